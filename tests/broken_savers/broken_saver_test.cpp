// Broken savers run full screen as real processes: content files cut short
// at every field, fields outside the data model, picture streams that do not
// decode or claim more pixels than a 32-bit process can hold, and song files
// that are not audio. Each saver must come up with its scene window, stay up
// and answer its messages, and end with exit code 0 on a key press; a saver
// without any content file ends by itself, without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "jpeg_fixture.h"
#include "saver_harness.h"
#include "song_fixture.h"

namespace {

using harness::SaverCopy;
using harness::SaverProcess;

constexpr char kSceneClass[] = "3DOpenGLWnd";
constexpr char kSaverClass[] = "WindowsScreenSaverClass";
constexpr DWORD kStartTimeout = 15000;
constexpr DWORD kEndTimeout = 5000;
// How long each saver must keep running with the same scene window before
// the key press ends it.
constexpr DWORD kHold = 600;

using Songs = std::vector<std::pair<std::string, std::string>>;  // file name, bytes

// A crash must show as a failed run, not as a debugger's dialog that holds
// the process (and the desktop) until someone answers it.
class BrokenSaver : public ::testing::Test {
 protected:
  BrokenSaver() : dialog_("Software\\Wine\\WineDbg", "ShowCrashDialog") { dialog_.SetNumber(0); }
  harness::ScopedValue dialog_;
};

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

uint32_t GetU32(const std::string &bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = (v << 8) | (unsigned char)bytes.at(at + i);
  return v;
}

void PutU32(std::string *bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) bytes->at(at + i) = (char)(v >> (8 * i));
}

uint32_t TableOf(const writer::SaverContent &c) {
  return content::PictureTableOffset((uint32_t)c.title.size(), (uint32_t)c.description.size());
}

// Offset of the first marker FF code in a JPEG stream, or npos.
size_t FindMarker(const std::string &jpeg, unsigned char code) {
  for (size_t i = 0; i + 1 < jpeg.size(); i++)
    if ((unsigned char)jpeg[i] == 0xFF && (unsigned char)jpeg[i + 1] == code) return i;
  return std::string::npos;
}

// A stream whose frame header claims width × height pixels for the scan
// data of a small picture.
std::string ClaimingSize(int width, int height) {
  std::string jpeg = Picture(0, 16, 16);
  const size_t sof = FindMarker(jpeg, 0xC0);  // baseline frame header
  if (sof == std::string::npos) return std::string();
  // FF C0, length (2), precision (1), height (2), width (2); big-endian.
  jpeg[sof + 5] = (char)(height >> 8);
  jpeg[sof + 6] = (char)height;
  jpeg[sof + 7] = (char)(width >> 8);
  jpeg[sof + 8] = (char)width;
  return jpeg;
}

// The stream with its bytes from begin to end scrambled.
std::string Scrambled(std::string jpeg, size_t begin, size_t end) {
  for (size_t i = begin; i < end && i < jpeg.size(); i++) jpeg[i] = (char)(jpeg[i] ^ 0x5A);
  return jpeg;
}

std::string LibraryTestImage(const std::string &name) {
  std::string bytes;
  fixture::ReadFile(std::string(JPEG_TEST_IMAGES) + "\\" + name, &bytes);
  return bytes;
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
  ASSERT_TRUE(run.Running()) << "ended with " << run.ExitCode();
  EXPECT_EQ(harness::FindChild(w, kSceneClass), scene) << "the same scene window throughout";
  EXPECT_EQ(OtherVisibleWindows(run.pid(), w), 0) << "no window of its own over the saver";
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0)
      << "the saver answers its messages";
  harness::PressKey('Q');
  ASSERT_TRUE(run.WaitForExit(kEndTimeout)) << "ends on a key press";
  EXPECT_EQ(run.ExitCode(), 0u);
}

// The file cut at each field boundary and inside each field, from an empty
// file to one that ends just before the last stream's end marker.
TEST_F(BrokenSaver, ContentFileCutAtEveryField) {
  const writer::SaverContent c = Content({Picture(0), Picture(1), Picture(2)});
  const std::string whole = writer::LayOutSaverData(c);
  const uint32_t n = (uint32_t)c.title.size(), m = (uint32_t)c.description.size();
  const uint32_t title = content::kTitleLengthOffset + 2, description = title + n + 2;
  const uint32_t reserved = description + m, table = TableOf(c);
  const uint32_t stream0 = GetU32(whole, table), stream1 = GetU32(whole, table + 8);
  ASSERT_EQ(reserved + content::kReservedSize, table);
  ASSERT_EQ(stream0, table + 3 * content::kPictureEntrySize) << "streams behind the table";
  const struct {
    const char *what;
    uint32_t length;
  } cuts[] = {
      {"an empty file", 0},
      {"the authoring area only", content::kBannerOffset},
      {"inside the banner", content::kBannerOffset + 4},
      {"before the settings", content::kSettingsOffset},
      {"inside the settings", content::kSettingsOffset + 4},
      {"before the title length", content::kTitleLengthOffset},
      {"inside the title length", content::kTitleLengthOffset + 1},
      {"before the title", title},
      {"inside the title", title + n / 2},
      {"before the description length", title + n},
      {"inside the description length", title + n + 1},
      {"before the description", description},
      {"inside the description", description + m / 2},
      {"before the reserved block", reserved},
      {"inside the reserved block", reserved + 4},
      {"before the picture table", table},
      {"inside the first entry's offset", table + 2},
      {"inside the first entry's second half", table + 6},
      {"after the first entry", table + 8},
      {"after the second entry", table + 16},
      {"inside the third entry", table + 19},
      {"before the first stream", stream0},
      {"inside the first stream's header", stream0 + 20},
      {"inside the first stream's scan", stream0 + (stream1 - stream0) / 2},
      {"inside the last stream", (uint32_t)whole.size() - 200},
      {"just before the last end marker", (uint32_t)whole.size() - 2},
  };
  for (const auto &cut : cuts) {
    ASSERT_LE(cut.length, whole.size());
    ExpectRunsAndEnds(std::string("cut ") + cut.what + " (" + std::to_string(cut.length) +
                          " bytes)",
                      whole.substr(0, cut.length));
  }
}

// Counts, distances, a title and table offsets that no writer of the data
// model produces.
TEST_F(BrokenSaver, FieldsOutsideTheDataModel) {
  struct Row {
    std::string what;
    std::string bytes;
  };
  std::vector<Row> rows;
  auto add = [&](const std::string &what, const writer::SaverContent &c) {
    rows.push_back({what, writer::LayOutSaverData(c)});
  };
  const std::vector<std::string> seven = {Picture(0), Picture(1), Picture(2), Picture(3),
                                          Picture(4), Picture(5), Picture(0)};
  for (int count : {7, 127, -1}) {
    writer::SaverContent c = Content(seven);
    c.settings.PictureCount = (int8_t)count;
    add("PictureCount " + std::to_string(count) + " with seven table entries", c);
  }
  for (int distance : {4, -1}) {
    writer::SaverContent c = Content({Picture(0)});
    c.settings.DistanceIndex = (int8_t)distance;
    add("DistanceIndex " + std::to_string(distance), c);
  }
  {
    writer::SaverContent c = Content({Picture(0), Picture(1)});
    c.title = std::string(65535, 'T');
    add("a title of 65535 bytes", c);
    c.title = fixture::UniqueName("Broken ");
    c.description = std::string(65535, 'D');
    add("a description of 65535 bytes", c);
  }
  {
    writer::SaverContent c = Content({"", "", "", "", "", ""});
    add("six table entries of offset 0", c);
  }
  // Offsets patched into a laid-out file with two pictures.
  const writer::SaverContent two = Content({Picture(0), Picture(1)});
  const std::string laid = writer::LayOutSaverData(two);
  const uint32_t table = TableOf(two), stream0 = GetU32(laid, table),
                 stream1 = GetU32(laid, table + 8);
  const struct {
    const char *what;
    uint32_t first, second;
  } offsets[] = {
      {"offsets past the end", (uint32_t)laid.size() + 1000, (uint32_t)laid.size()},
      {"an offset into the middle of the other stream", stream1 + (stream1 - stream0) / 2,
       stream1},
      {"an offset into the middle of its own stream's header", stream0 + 2, stream1},
      {"an offset into the picture table", table, stream1},
      {"an offset into the authoring area", 1, stream1},
      {"offsets of 2^31 - 1 and 2^32 - 1", 0x7FFFFFFFu, 0xFFFFFFFFu},
  };
  for (const auto &o : offsets) {
    std::string bytes = laid;
    PutU32(&bytes, table, o.first);
    PutU32(&bytes, table + 8, o.second);
    rows.push_back({o.what, bytes});
  }
  for (const Row &row : rows) ExpectRunsAndEnds(row.what, row.bytes);
}

// Streams that decode with damage, that the decoder refuses, and forms the
// saver converts; each beside a good picture, which the saver still shows.
TEST_F(BrokenSaver, PictureStreamsOfEveryKind) {
  fixture::JpegOptions progressive, arithmetic;
  progressive.progressive = true;
  arithmetic.arithmetic = true;
  auto gradient = [](int x, int y) { return fixture::Rgb{(uint8_t)(x * 3), (uint8_t)(y * 3), 90}; };
  const std::string good = Picture(1), other = Picture(2);
  const size_t good_scan = FindMarker(good, 0xDA), other_scan = FindMarker(other, 0xDA);
  ASSERT_NE(good_scan, std::string::npos);
  ASSERT_NE(other_scan, std::string::npos);
  const std::string twelve_bit = LibraryTestImage("testorig12.jpg");
  const std::string library_arithmetic = LibraryTestImage("testimgari.jpg");
  ASSERT_FALSE(twelve_bit.empty()) << "the JPEG library's test images are missing";
  ASSERT_FALSE(library_arithmetic.empty());
  const std::string huge = ClaimingSize(65000, 65000);
  ASSERT_FALSE(huge.empty());
  const struct {
    const char *what;
    std::string stream;
  } rows[] = {
      {"a stream cut in half, the next stream behind it", good.substr(0, good.size() / 2)},
      {"a stream of its headers only", good.substr(0, good_scan + 14)},
      {"a stream with scrambled scan data",
       Scrambled(other, other_scan + 20, other_scan + (other.size() - other_scan) / 2)},
      {"a stream with scrambled headers", Scrambled(other, 2, other_scan)},
      {"a stream that is not a JPEG stream", std::string(4096, '\x55')},
      {"a progressive stream", fixture::EncodeJpeg(80, 60, gradient, progressive)},
      {"an arithmetic-coded stream", fixture::EncodeJpeg(80, 60, gradient, arithmetic)},
      {"the library's arithmetic-coded test image", library_arithmetic},
      {"a 12-bit stream", twelve_bit},
      {"a grayscale stream", fixture::EncodeJpeg(80, 60, gradient, {}, fixture::Space::Gray)},
      {"a CMYK stream", fixture::EncodeJpeg(80, 60, gradient, {}, fixture::Space::Cmyk)},
      {"a stream claiming 65000 x 65000 pixels", huge},
      {"a stream claiming 40000 x 30000 pixels", ClaimingSize(40000, 30000)},
      {"a stream claiming 1 x 65000 pixels", ClaimingSize(1, 65000)},
  };
  for (const auto &row : rows) {
    ASSERT_FALSE(row.stream.empty()) << row.what;
    ExpectRunsAndEnds(row.what, writer::LayOutSaverData(Content({row.stream, good})));
  }
  // Six pictures that all fail: the object is drawn without any.
  ExpectRunsAndEnds("six streams claiming 65000 x 65000 pixels",
                    writer::LayOutSaverData(Content({huge, huge, huge, huge, huge, huge})));
}

// Song files that are not audio, by the extension's device and as
// "MPEGVideo": the music stops, the saver runs on. A picture under a song's
// name plays as a still video, whose window must stay hidden: shown, it
// takes the activation, and the device it belongs to then never closes.
TEST_F(BrokenSaver, SongsThatAreNotAudio) {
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
TEST_F(BrokenSaver, SettingsKeyThatCannotBeRead) {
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
TEST_F(BrokenSaver, NoContentFileEndsQuietly) {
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
