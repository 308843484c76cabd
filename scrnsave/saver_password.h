// The screen-saver password of Windows 95, 98 and Me. The system keeps it
// and its dialogs in its own password provider, which the saver loads from
// the system folder when it needs it; on a system without one there is no
// password to ask for.
#pragma once

#include <windows.h>

// 1 on Windows 95, 98 and Me, where a saver asks for the password itself.
int IsPasswordPlatform();

// 1 when the user has asked for a screen-saver password (the desktop's
// "ScreenSaveUsePassword" setting).
int SaverPasswordIsSet();

// Asks for the password through the provider's dialog, owned by window.
// Returns 1 when the saver may close: the password was right, or no
// provider is there to ask.
int VerifySaverPassword(HWND window);

// The provider's dialog that changes the screen-saver password, owned by
// parent. Returns 1 when the provider was there to show it.
int ChangeSaverPassword(HWND parent);
