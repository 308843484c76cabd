// The live preview: the saver program itself in its preview mode, a child
// process whose window lies in the authoring window's pane, showing a
// temporary saver folder of its own. A change starts it again on the new
// content file.
#pragma once

#include <windows.h>

#include <string>

namespace authoring {

struct PreviewState {
  std::string Folder;    // the temporary saver folder, empty until made
  std::string Program;   // the saver program in it, under the preview's name
  std::string DataPath;  // its content file
  std::string Shown;     // the content file the running preview shows
  PROCESS_INFORMATION Process;
};

// Shows content (a content file's bytes) in pane with the saver program
// saver_program: starts the preview, or starts it again when content
// differs from what it shows. Returns 1 when a preview runs.
int ShowPreview(PreviewState *p, const std::string &saver_program, HWND pane,
                const std::string &content);

// Ends the preview process and removes its temporary folder.
void StopPreview(PreviewState *p);

}  // namespace authoring
