// The picture list: the document's pictures in the list view, one row
// each with its thumbnail, its face and its note. The thumbnails' bitmaps
// are made here, on the window's thread, from the pixels the document
// holds, and freed once the image list has taken its copy.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "authoring_document.h"

namespace authoring {

// Gives the list view its columns at layout_dpi and an image list of
// thumbnails of side; returns the image list, which the caller frees.
HIMAGELIST SetUpPictureList(HWND list, int layout_dpi, int thumbnail_side);

// Widens the note column to the list's width beyond the other columns.
void FitNoteColumn(HWND list, int layout_dpi);

// Fills the list with the document's rows, keeping the selected row.
void ShowPictureRows(HWND list, HIMAGELIST thumbnails, const AuthoringDocument &d);

// The selected row, or -1.
int SelectedPicture(HWND list);
void SelectPicture(HWND list, int row);

}  // namespace authoring
