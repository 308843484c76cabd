// The window a receiver of a setup program sees: the saver in its own
// words (title, description, its pictures as thumbnails), the space it
// takes and where it goes, Install and Cancel; then a last page with "Make
// it my screen saver", "Try it now" and Close.
#pragma once

#include <windows.h>

#include "setup_job.h"

namespace setup {

// Shows the window until it closes; returns the program's exit code.
int RunSetupWindow(HINSTANCE instance, const SetupJob &job);

}  // namespace setup
