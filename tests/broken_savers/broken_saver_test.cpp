// Broken savers run full screen as real processes: the representative cases
// of the catalogue of broken content (content files cut short, fields
// outside the data model, picture streams that do not decode or claim more
// pixels than a 32-bit process can hold), and song files that are not
// audio. Each saver must come up with its scene window, stay up
// and answer its messages, and end with exit code 0 on a key press; a saver
// without any content file ends by itself, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "broken_content.h"
#include "jpeg_fixture.h"
#include "saver_harness.h"
#include "song_fixture.h"

namespace {

using harness::SaverCopy;
using harness::SaverProcess;

using harness::kSceneClass;
using harness::kSaverClass;
using harness::kStartTimeout;
using harness::kEndTimeout;
// How long each saver must keep running with the same scene window before
// the key press ends it.
constexpr DWORD kHold = 600;

using Songs = std::vector<std::pair<std::string, std::string>>;  // file name, bytes

// A picture of its own for each slot: a diagonal gradient in colour.
std::string Picture(int i, int width = 96, int height = 64) {
  return fixture::EncodeJpeg(width, height, [i](int x, int y) {
    return fixture::Rgb{(uint8_t)(x * 2 + 40 * i), (uint8_t)(y * 3), (uint8_t)(200 - 30 * i)};
  });
}

writer::SaverContent Content(const std::vector<std::string> &pictures) {
  writer::SaverContent c;
  c.banner = "Broken reef";
  c.title = fixture::UniqueName("Broken ");
  c.description = "Fields and pictures out of shape.";
  c.settings.PictureCount = (int8_t)pictures.size();
  c.settings.DistanceIndex = 1;
  c.settings.SpinStepY = 2;
  c.pictures = pictures;
  return c;
}

struct WindowCount {
  DWORD pid;
  HWND saver;
  int n;
};

BOOL CALLBACK CountOtherVisible(HWND window, LPARAM lp) {
  auto *c = (WindowCount *)lp;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == c->pid && window != c->saver && IsWindowVisible(window)) c->n++;
  return TRUE;
}

// Visible top-level windows of process pid other than the saver window.
int OtherVisibleWindows(DWORD pid, HWND saver) {
  WindowCount count = {pid, saver, 0};
  EnumWindows(CountOtherVisible, (LPARAM)&count);
  return count.n;
}

// Runs one broken saver full screen from the content file bytes (and the
// songs beside it) and checks that it comes up, stays up with the same scene
// window and no other window of its own over it, answers its messages, and
// ends with exit code 0 on a key press.
void ExpectRunsAndEnds(const std::string &what, const std::string &bytes,
                       const Songs &songs = Songs(), DWORD hold = kHold) {
  SCOPED_TRACE(what);
  SaverCopy saver(Content({}));
  ASSERT_TRUE(saver.ok());
  ASSERT_TRUE(fixture::WriteFile(saver.data_path(), bytes));
  for (const auto &song : songs)
    ASSERT_TRUE(fixture::WriteFile(saver.folder() + "\\" + song.first, song.second));

  SaverProcess run(saver.path(), "/s");
  ASSERT_TRUE(run.started());
  HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
  ASSERT_NE(w, nullptr) << "no full-screen saver with its scene window; the process "
                        << (run.Running() ? "runs" : "ended with " + std::to_string(run.ExitCode()));
  HWND scene = harness::FindChild(w, kSceneClass);
  harness::Pump(hold);
  ASSERT_TRUE(run.Running()) << "ended with " << run.ExitCode() << "; its trace:\n"
                             << harness::SaverTrace(run.pid());
  EXPECT_EQ(harness::FindChild(w, kSceneClass), scene) << "the same scene window throughout";
  EXPECT_EQ(OtherVisibleWindows(run.pid(), w), 0) << "no window of its own over the saver";
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0)
      << "the saver answers its messages";
  harness::PressKey('Q');
  ASSERT_TRUE(run.WaitForExit(kEndTimeout)) << "ends on a key press";
  EXPECT_EQ(run.ExitCode(), 0u);
}

// The representative cuts of the catalogue: at field boundaries and inside
// fields, from an empty file to one that ends just before the last
// stream's end marker.
TEST(BrokenSaver, ContentFileCutAtEveryField) {
  const writer::SaverContent c = Content({Picture(0), Picture(1), Picture(2)});
  const std::string whole = writer::LayOutSaverData(c);
  for (const broken::Cut &cut : broken::CutsOf(c)) {
    if (!cut.representative) continue;
    ASSERT_LE(cut.length, whole.size());
    ExpectRunsAndEnds("cut " + cut.what + " (" + std::to_string(cut.length) + " bytes)",
                      whole.substr(0, cut.length));
  }
}

// The representative fields of the catalogue that no writer of the data
// model produces: counts, distances, texts and table offsets.
TEST(BrokenSaver, FieldsOutsideTheDataModel) {
  for (const broken::Settings &k : broken::SettingsOutsideTheDataModel()) {
    if (!k.representative) continue;
    writer::SaverContent c = Content(std::vector<std::string>((size_t)k.entries, Picture(0)));
    c.settings.PictureCount = k.picture_count;
    c.settings.DistanceIndex = k.distance_index;
    ExpectRunsAndEnds(k.what, writer::LayOutSaverData(c));
  }
  for (const broken::Texts &k : broken::LongTexts()) {
    if (!k.representative) continue;
    writer::SaverContent c = Content({Picture(0), Picture(1)});
    c.title = k.title;
    c.description = k.description;
    ExpectRunsAndEnds(k.what, writer::LayOutSaverData(c));
  }
  ExpectRunsAndEnds("six table entries of offset 0",
                    writer::LayOutSaverData(Content({"", "", "", "", "", ""})));
  const writer::SaverContent three = Content({Picture(0), Picture(1), Picture(2)});
  const std::string laid = writer::LayOutSaverData(three);
  const uint32_t table = broken::TableOf(three);
  for (const broken::Offset &k :
       broken::OffsetsNamingNoStream(laid, table, (uint32_t)three.pictures[0].size())) {
    if (!k.representative) continue;
    std::string bytes = laid;
    broken::PutU32(&bytes, table + 8, k.offset);
    ExpectRunsAndEnds("an offset of " + k.what, bytes);
  }
}

// The representative streams of the catalogue, each before a good picture,
// which the saver still shows.
TEST(BrokenSaver, PictureStreamsOfEveryKind) {
  const std::string good = Picture(1);
  const std::vector<broken::Stream> streams = broken::BrokenStreams(JPEG_TEST_IMAGES);
  ASSERT_TRUE(std::any_of(streams.begin(), streams.end(), [](const broken::Stream &k) {
    return k.what.find("library") != std::string::npos;
  })) << "the JPEG library's test images are missing";
  for (const broken::Stream &k : streams) {
    if (!k.representative) continue;
    ExpectRunsAndEnds(k.what, writer::LayOutSaverData(Content({k.bytes, good})));
  }
  // Six pictures that all fail: the object is drawn without any.
  const std::string huge = broken::Claiming(Picture(0, 16, 16), 65000, 65000);
  ExpectRunsAndEnds("six streams claiming 65000 x 65000 pixels",
                    writer::LayOutSaverData(Content({huge, huge, huge, huge, huge, huge})));
}

// Song files that are not audio, by the extension's device and as
// "MPEGVideo": the music stops, the saver runs on. A picture under a song's
// name plays as a still video, whose window must stay hidden: shown, it
// takes the activation, and the device it belongs to then never closes.
TEST(BrokenSaver, SongsThatAreNotAudio) {
  const std::string data = writer::LayOutSaverData(Content({Picture(0)}));
  const std::string text = "These are not the sounds of the sea.\r\n";
  const struct {
    const char *what;
    Songs songs;
  } rows[] = {
      {"a .wav song of text", {{"juka0001.wav", text}}},
      {"a .wav song cut inside its header", {{"juka0001.wav", fixture::WavSong(500).substr(0, 30)}}},
      {"an empty .wav song", {{"juka0001.wav", ""}}},
      {"an .mp3 song that is a picture, then a good song",
       {{"juka0001.mp3", Picture(0)}, {"jukb0002.wav", fixture::WavSong(400)}}},
      {"a song of an unknown kind", {{"juka0001.xyz", text}}},
  };
  // Long enough for the short songs to end and start again many times.
  for (const auto &row : rows) ExpectRunsAndEnds(row.what, data, row.songs, 2000);
}

// A settings key that nobody may open: "Sound" cannot be read, so it counts
// as on, as when it was never stored, and the song plays. The key's handle,
// taken before its rights went, gives them back at the end.
TEST(BrokenSaver, SettingsKeyThatCannotBeRead) {
  const writer::SaverContent c = Content({Picture(0)});
  const std::string key_path = std::string(kSettingsRoot) + c.title;
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD off = 0;
  ASSERT_EQ(RegSetValueExA(key, "Sound", 0, REG_DWORD, (const BYTE *)&off, sizeof off),
            ERROR_SUCCESS);
  SECURITY_DESCRIPTOR none;
  ACL empty;
  ASSERT_TRUE(InitializeSecurityDescriptor(&none, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(InitializeAcl(&empty, sizeof empty, ACL_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&none, TRUE, &empty, FALSE));
  ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &none), ERROR_SUCCESS);
  HKEY probe;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key_path.c_str(), 0, KEY_QUERY_VALUE, &probe),
            ERROR_ACCESS_DENIED)
      << "the key cannot be read";

  SaverCopy saver(c);
  ASSERT_TRUE(saver.ok());
  const std::string song = saver.folder() + "\\juka0001.wav";
  ASSERT_TRUE(fixture::WriteFile(song, fixture::WavSong(3000)));
  SaverProcess run(saver.path(), "/s");
  ASSERT_TRUE(run.started());
  HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
  ASSERT_NE(w, nullptr);
  // The playing song is held open against writers.
  EXPECT_TRUE(harness::WaitUntil(
      [&] {
        HANDLE f = CreateFileA(song.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
        CloseHandle(f);
        return false;
      },
      3000))
      << "the song plays";
  harness::PressKey('Q');
  ASSERT_TRUE(run.WaitForExit(kEndTimeout));
  EXPECT_EQ(run.ExitCode(), 0u);

  SECURITY_DESCRIPTOR open;
  ASSERT_TRUE(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&open, FALSE, nullptr, FALSE));
  EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &open), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, key_path.c_str()), ERROR_SUCCESS);
}

// Without a content file the saver window refuses its creation: the
// program ends at once and quietly, with exit code 0 and no window.
TEST(BrokenSaver, NoContentFileEndsQuietly) {
  SaverCopy saver(Content({Picture(0)}));
  ASSERT_TRUE(saver.ok());
  ASSERT_TRUE(DeleteFileA(saver.data_path().c_str()));
  SaverProcess run(saver.path(), "/s");
  ASSERT_TRUE(run.started());
  bool window = false;
  EXPECT_TRUE(harness::WaitUntil(
      [&] {
        HWND saver = harness::FindTopWindow(run.pid(), kSaverClass);
        window = window || (saver && IsWindowVisible(saver));
        return !run.Running();
      },
      kStartTimeout));
  EXPECT_EQ(run.ExitCode(), 0u);
  EXPECT_FALSE(window) << "no saver window shows";
}

}  // namespace
