// The entry point of a screen saver: reads the command line and runs the
// configuration dialog, the full-screen saver or the preview.
#include "command_line.h"
#include "opengl_driver.h"
#include "saver_run.h"
#include "scrnsave_api.h"

namespace {

int RunConfiguration(HINSTANCE instance, HWND owner) {
  if (!RegisterDialogClasses(instance)) return 0;
  return (int)DialogBoxParamA(instance, MAKEINTRESOURCEA(kConfigureDialogId), owner,
                              ScreenSaverConfigureDialog, 0);
}

// A run that shows a scene: the OpenGL driver loads on a thread of its own
// while the saver window and its scenes are made, and the program never
// ends during the load.
int RunScene(HINSTANCE instance, HWND parent) {
  StartOpenGLDriverLoad();
  const int result = RunSaverWindow(instance, parent);
  AwaitOpenGLDriverLoad();
  return result;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const SaverCommand cmd = ParseSaverCommandLine(SaverArguments(GetCommandLineA()));
  const HWND window = (HWND)(UINT_PTR)cmd.window;
  // A handle that names no window ends the program quietly where the mode
  // uses one; a full-screen run uses none, so a number after 's' changes
  // nothing.
  const bool named = cmd.has_window && IsWindow(window);
  if (cmd.has_window && !named && cmd.mode != SaverMode::FullScreen) return 0;
  switch (cmd.mode) {
    case SaverMode::Configure:
      return RunConfiguration(instance, nullptr);
    case SaverMode::ConfigureOwned:
      return RunConfiguration(instance, named ? window : GetForegroundWindow());
    case SaverMode::FullScreen:
      return RunScene(instance, nullptr);
    case SaverMode::Preview:
      return named ? RunScene(instance, window) : 0;
    case SaverMode::ChangePassword:
      return named ? RunChangePassword(window) : 0;
    case SaverMode::Unknown:
      break;
  }
  return 0;
}
