// The real scene window hosted as the saver window hosts it, for the scene
// window's own tests and the fault and broken-content tests: the content
// file is named after the test program (the saver's name is the program's)
// and lies beside it, so each program's cases take turns. Paints are
// counted on their way to SceneWindowProc, which is what the class runs.
#pragma once

#include <windows.h>

#include <string>

#include "jpeg_fixture.h"
#include "scene_state.h"
#include "win_fixture.h"

namespace scene_test {

class SceneHost {
 public:
  // The temporary folder (TMP and TEMP) is a scratch folder of its own
  // unless a case points it elsewhere.
  SceneHost();
  ~SceneHost();
  SceneHost(const SceneHost &) = delete;
  SceneHost &operator=(const SceneHost &) = delete;

  std::string saver_name;  // this program's SaverName
  std::string data_path;   // the content file beside the program
  fixture::ScratchFolder temp{"hostile-temp"};

  // Creates the host window (of class "SceneTestHost") and in it the
  // scene window; a preview puts one more window between them, as a
  // preview host would. Returns the scene window, or nullptr when it
  // refused to be created.
  HWND Open(int width = 400, bool preview = false, int height = 400);
  // Pumps messages for ms and returns how many frames the window painted.
  int FramesIn(DWORD ms);
  // The centre pixel of a frame drawn now, or the pixel dx right of and dy
  // above it.
  fixture::Rgb Centre() { return Pixel(0, 0); }
  fixture::Rgb Pixel(int dx, int dy);
  // Destroys the windows; true when the scene window released its context,
  // timer, pictures and bitmaps on the way.
  bool Close();

  HWND host() const { return host_; }
  // The open scene window's state; an empty one when there is no window.
  SceneState &state();

  HWND scene = nullptr, middle = nullptr;

 private:
  HWND host_ = nullptr;
};

// Threads this process runs now (the decoding workers among them while
// they run).
int ThreadsOfThisProcess();

// Runs one scene window over the content file as it lies: it must be
// created, paint frames that show the object, and be destroyed with
// everything released, and leave no temporary picture file behind.
// Returns which slots held a texture, bit i for slot i; -1 when the window
// was refused.
int RunScene(SceneHost &host);

}  // namespace scene_test
