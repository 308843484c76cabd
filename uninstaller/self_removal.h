// The uninstaller's removal of itself after it has exited.
#pragma once

// Writes "\DelUS.bat" in the root of the current drive and starts it hidden
// at idle priority; the batch deletes the uninstaller's file once that is
// possible, removes the InstallFolder when it is empty, and deletes itself.
// Called as the last step of a removal, right before the uninstaller exits.
void ScheduleSelfRemoval();
