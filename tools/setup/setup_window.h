// The window a receiver of a setup program sees: the saver in its own
// words (title, description, its pictures as thumbnails), the space it
// takes and where it goes, Install and Cancel; then a last page with "Make
// it my screen saver" (made on Close), "Try it now" and Close.
//
// Install copies the files on a worker thread (an InstallJob): the window
// answers meanwhile, a progress bar follows the bytes written, and Cancel
// stops the copy, which the install takes back as it takes back any
// failure. Each failure, and a saver that cannot be tried, is said in
// words with its reason.
//
// The pictures show as thumbnails decoded from the payload's content file
// in memory, not as the payload's saver program running in a preview pane:
// before it is installed, that program would look for its content in its
// uninstall entry and create that entry empty, from an elevated process,
// and it would have to be written to a temporary folder first.
#pragma once

#include <windows.h>

#include "setup_job.h"

namespace setup {

// Shows the window until it closes; returns the program's exit code.
int RunSetupWindow(HINSTANCE instance, const SetupJob &job);

}  // namespace setup
