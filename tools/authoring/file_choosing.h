// The files and the folder a user gives the authoring window: the open
// dialogs with their filters, the folder browser, the files of a drop, and
// a saver's content file read with the songs that lie beside it.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "make_saver.h"

namespace authoring {

// What an open dialog asks for.
enum class FileChoice { kPictures, kSongs, kSaver };

// The files chosen in the open dialog for what, owned by owner: as many
// pictures or songs as the user picks, one saver's content file; none when
// the dialog is cancelled.
std::vector<std::string> ChooseFiles(HWND owner, FileChoice what);

// The folder to make the saver in, chosen in the folder browser; empty
// when none is.
std::string ChooseSaverFolder(HWND owner);

// The files of a drop, which is finished.
std::vector<std::string> DroppedFiles(HDROP drop);

// The saver in the content file at path read back as a request, with the
// songs beside it; returns empty, or the status to show when it cannot be
// opened.
std::string ReadSaverFile(const std::string &path, maker::MakerRequest *r);

}  // namespace authoring
