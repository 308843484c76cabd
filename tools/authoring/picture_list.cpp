/*
 * Keeps a list view in step with the document by rebuilding it whole: ShowPictureRows empties the
 * rows and the image list, then adds both again from the document. SetUpPictureList must run
 * first, since it creates the columns that the rows fill and the image list that the caller passes
 * back in. The column table gives the starting widths and also the least width that FitNoteColumn
 * leaves the note.
 */
#include "picture_list.h"

#include <algorithm>
#include <iterator>

#include "authoring_ids.h"
#include "authoring_layout.h"

namespace authoring {
namespace {

// A bitmap of the thumbnail's pixels, compatible with the screen; nullptr
// when it has none.
HBITMAP ThumbnailBitmap(const ThumbnailPixels &t) {
  if (t.side <= 0) return nullptr;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = t.side;
  bi.bmiHeader.biHeight = -t.side;  // top row first
  bi.bmiHeader.biPlanes = 1;
  // At 24 bits a row is read as padded to a multiple of four bytes, so t.bgr must be laid out that
  // way: a side of 50 takes 152 bytes a row, not 150.
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap =
      CreateDIBitmap(screen, &bi.bmiHeader, CBM_INIT, t.bgr.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// The list's columns and their widths at 96 dots per inch; the note's is
// its least, as it takes the room of a wider list.
constexpr struct {
  const char *title;
  int width;
} kColumns[] = {{"Picture", 170}, {"Face", 60}, {"Square", 90}, {"Note", 400}};
// FitNoteColumn sums the columns before kNoteColumn and ShowPictureRows writes cells by these
// identifiers, so reordering the table alone would put texts under the wrong titles.
static_assert(kFaceColumn == 1 && kSquareColumn == 2 && kNoteColumn == 3,
              "the columns in the identifiers' order");

}  // namespace

HIMAGELIST SetUpPictureList(HWND list, int layout_dpi, int thumbnail_side) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  HIMAGELIST thumbnails =
      ImageList_Create(thumbnail_side, thumbnail_side, ILC_COLOR24, content::kPictureSlots, 0);
  ListView_SetImageList(list, thumbnails, LVSIL_SMALL);
  for (int i = 0; i < (int)std::size(kColumns); i++) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = (char *)kColumns[i].title;
    column.cx = AtDpi(kColumns[i].width, layout_dpi);
    ListView_InsertColumn(list, i, &column);
  }
  // Measures the other columns, so it has to follow their insertion.
  FitNoteColumn(list, layout_dpi);
  return thumbnails;
}

void FitNoteColumn(HWND list, int layout_dpi) {
  RECT r;
  GetClientRect(list, &r);
  // At 96 dots per inch the others start at 170 + 60 + 90 = 320. A list 900 wide gives the note
  // 580; one 600 wide would leave 280, so the note keeps its 400.
  int others = 0;
  for (int i = 0; i < kNoteColumn; i++) others += ListView_GetColumnWidth(list, i);
  ListView_SetColumnWidth(list, kNoteColumn,
                          std::max(AtDpi(kColumns[kNoteColumn].width, layout_dpi),
                                   (int)r.right - others));
}

int SelectedPicture(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }

void SelectPicture(HWND list, int row) {
  // A row of -1 would change the state of all the rows, so callers check for no selection first.
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ShowPictureRows(HWND list, HIMAGELIST thumbnails, const AuthoringDocument &d) {
  // Read before the rows go, as deleting them loses the selection. It is kept by row number, not
  // by picture.
  const int selected = SelectedPicture(list);
  ListView_DeleteAllItems(list);
  ImageList_RemoveAll(thumbnails);
  std::vector<PictureRow> rows = PictureRows(d);
  for (int i = 0; i < (int)rows.size(); i++) {
    int image = -1;
    // An image's index can differ from its row: if picture 0 has no thumbnail, picture 1 gets
    // image 0. Hence the index ImageList_Add returns is used, not i.
    if (HBITMAP bitmap = ThumbnailBitmap(d.pictures[i].thumbnail)) {
      image = ImageList_Add(thumbnails, bitmap, nullptr);
      DeleteObject(bitmap);
    }
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = i;
    item.iImage = image;
    item.pszText = &rows[i].label[0];
    ListView_InsertItem(list, &item);
    ListView_SetItemText(list, i, kFaceColumn, &rows[i].face[0]);
    ListView_SetItemText(list, i, kSquareColumn, &rows[i].square[0]);
    ListView_SetItemText(list, i, kNoteColumn, &rows[i].note[0]);
  }
  // The list may have become shorter: with row 4 selected and four rows left, nothing is selected.
  if (selected >= 0 && selected < (int)rows.size()) SelectPicture(list, selected);
}

}  // namespace authoring
