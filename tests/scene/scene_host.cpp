/*
 * Puts a scene window in a plain popup host, drives its messages, and reports the frames it
 * paints, the pixels it draws and whether its destruction let go of what it held. CountingProc
 * stands in front of the scene's own procedure and notes paints and release in two file-level
 * variables, which FramesIn and Close read back. The variables belong to the process, not to a
 * SceneHost, so two hosts open at once would mix their results. RunScene strings the steps
 * together: open, look at the slots, pump messages, read a pixel, close, then search for leftover
 * files.
 */
#include "scene_host.h"

#include <GL/gl.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>

#include "saver_identity.h"
#include "scene_state.h"
#include "scene_window.h"

namespace scene_test {

namespace {

int paints = 0;  // frames painted by the scene window, counted by CountingProc
bool released = false;  // the last scene window destroyed released everything

bool SceneReleased(const SceneState &state);

// The release can be judged only after SceneWindowProc has handled WM_DESTROY, hence the stored
// result. A window without a state leaves the flag false.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) paints++;
  const LRESULT result = SceneWindowProc(hwnd, msg, wp, lp);
  // The state lives until WM_NCDESTROY, so what WM_DESTROY left shows.
  if (msg == WM_DESTROY) released = SceneStateOf(hwnd) && SceneReleased(*SceneStateOf(hwnd));
  return result;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Window classes last for the process, and registering a name twice fails, so later hosts reuse
// the first registration.
void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA scene = {};
  scene.lpfnWndProc = CountingProc;
  scene.hInstance = GetModuleHandleA(nullptr);
  scene.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  scene.lpszClassName = fixture::kSceneClass;
  RegisterClassA(&scene);
  WNDCLASSA host = {};
  host.lpfnWndProc = HostProc;
  host.hInstance = GetModuleHandleA(nullptr);
  host.lpszClassName = "SceneTestHost";
  RegisterClassA(&host);
}

bool SceneReleased(const SceneState &state) {
  if (state.Context || state.Palette || state.Timer || state.Songs.SongList ||
      state.Songs.SongDeviceId)
    return false;
  for (const PictureSlot &slot : state.PictureSlots)
    if (slot.side || slot.texture) return false;
  return true;
}

// Temporary picture files: QVF and QVP with 1234 in a folder (a folder of
// such a name is not one).
bool HasPictureFile(const std::string &folder) {
  for (const char *name : {"\\QVF4D2.TMP", "\\QVP4D2.TMP", "\\QVF1234.TMP", "\\QVP1234.TMP"}) {
    const DWORD attributes = GetFileAttributesA((folder + name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return true;
  }
  return false;
}

std::string WindowsFolder() {
  char folder[MAX_PATH];
  // The returned length leaves out the terminator; a failed call gives 0 and so an empty string.
  UINT n = GetWindowsDirectoryA(folder, sizeof folder);
  return std::string(folder, n);
}

}  // namespace

SceneHost::SceneHost() {
  RegisterClasses();
  char name[kPathBuffer];
  if (SaverName(nullptr, name)) saver_name = name;
  data_path = fixture::ProgramFolder() + "\\" + saver_name + ".dat";
  // Windows looks at TMP first and TEMP next for the temporary folder, so files made there land
  // where RunScene searches.
  SetEnvironmentVariableA("TMP", temp.path().c_str());
  SetEnvironmentVariableA("TEMP", temp.path().c_str());
}

SceneHost::~SceneHost() {
  Close();
  DeleteFileA(data_path.c_str());
}

// Returns null if the scene refuses its creation; the host window still exists then, and Close
// must destroy it.
HWND SceneHost::Open(int width, bool preview, int height) {
  Close();
  const int kHeight = height;
  // Shown without taking the activation, which would end a full-screen
  // saver of another test running meanwhile.
  host_ = CreateWindowExA(WS_EX_NOACTIVATE, "SceneTestHost", "host", WS_POPUP, 0, 0, width, kHeight,
                          nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ShowWindow(host_, SW_SHOWNOACTIVATE);
  HWND parent = host_;
  if (preview)
    parent = middle = CreateWindowExA(0, "SceneTestHost", "", WS_CHILD | WS_VISIBLE, 0, 0, width,
                                      kHeight, host_, nullptr, nullptr, nullptr);
  scene = CreateWindowExA(0, fixture::kSceneClass, "",
                          WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                          0, 0, width, kHeight, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  return scene;
}

int SceneHost::FramesIn(DWORD ms) {
  const int before = paints;
  const DWORD end = GetTickCount() + ms;
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // The signed difference survives the tick count's wrap: begun at 0xFFFFFFF0 for 250 ms, the
    // end is 0xEA, and at 0xFFFFFFF8 there are still 242 ms left.
    Sleep(5);
  } while ((LONG)(end - GetTickCount()) > 0);
  return paints - before;
}

fixture::Rgb SceneHost::Pixel(int dx, int dy) {
  UpdateWindow(scene);
  RedrawWindow(scene, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(scene);
  wglMakeCurrent(dc, state().Context);
  glReadBuffer(GL_BACK);
  RECT r;
  GetClientRect(scene, &r);
  unsigned char px[4] = {};
  // OpenGL counts rows from the bottom, so a positive dy lies above the centre: in a 400 x 300
  // window, (10, 20) reads column 210, row 170.
  glReadPixels(r.right / 2 + dx, r.bottom / 2 + dy, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(scene, dc);
  return {px[0], px[1], px[2]};
}

bool SceneHost::Close() {
  if (!host_) return true;
  const bool had_scene = scene != nullptr;
  // Cleared first, so that an earlier window's success can't pass for this one's. DestroyWindow
  // sends WM_DESTROY to the child scene before it returns, which sets the flag again.
  released = false;
  const BOOL destroyed = DestroyWindow(host_);
  host_ = scene = middle = nullptr;
  return destroyed && (!had_scene || released);
}

SceneState &SceneHost::state() {
  static SceneState none;
  // Blanked at each call, so nothing written through an earlier reference remains.
  none = {};
  SceneState *state = SceneStateOf(scene);
  return state ? *state : none;
}

int ThreadsOfThisProcess() {
  // The snapshot covers the threads of the whole system, whatever process id is passed, so the
  // loop filters by owner.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) count++;
  CloseHandle(snapshot);
  return count;
}

// Returns a bit per slot with a picture, so slots 0 and 2 give 5, or -1 without a window. The
// slots are read before Close, which ends the state.
int RunScene(SceneHost &host) {
  if (!host.Open()) {
    EXPECT_TRUE(host.Close());
    return -1;
  }
  int loaded = 0;
  for (int i = 0; i < (int)host.state().PictureSlots.size(); i++)
    if (host.state().PictureSlots[i].side > 0) loaded |= 1 << i;
  EXPECT_NE(host.state().Context, nullptr);
  EXPECT_GE(host.FramesIn(250), 3) << "the scene timer drives frames";
  const fixture::Rgb centre = host.Centre();
  EXPECT_TRUE(centre.r || centre.g || centre.b) << "the frame shows the object";
  EXPECT_TRUE(host.Close()) << "destroyed with everything released";
  EXPECT_FALSE(HasPictureFile(host.temp.path())) << "the temporary picture file is deleted";
  EXPECT_FALSE(HasPictureFile(WindowsFolder())) << "the fallback's picture file is deleted";
  return loaded;
}

}  // namespace scene_test
