// Whether the screen saver is password-protected on Windows 2000 and later.
#pragma once

// Non-zero when the saver is, or must be taken to be, password-protected:
// the policy's "ScreenSaverIsSecure" read as a number when it is there,
// otherwise the desktop's "ScreenSaverIsSecure" text beginning with '1';
// a desktop key or value that cannot be read counts as protected.
int IsSaverSecure();
