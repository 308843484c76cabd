// The authoring window driven as a user drives it: its controls found by
// their identifiers, text typed and buttons clicked through real messages,
// files dropped on it as the Explorer drops them. What it makes is held
// against what makesaver.exe makes of the same choices, and what it marks
// against what makesaver --info says.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "authoring_ids.h"
#include "authoring_window.h"
#include "jpeg_fixture.h"
#include "maker_runner.h"
#include "photo_fixture.h"
#include "saver_harness.h"
#include "saver_writer.h"
#include "scene_host.h"
#include "shared_names.h"
#include "song_fixture.h"
#include "stored_photo.h"
#include "win_fixture.h"

namespace {

using namespace authoring;
using fixture::Rgb;

// How long a make of the tests' small pictures may take.
constexpr DWORD kMakeTimeout = 60000;
// The preview shows a change within a second.
constexpr DWORD kPreviewFollows = 1000;

// Everything before the last backslash of the built saver's path. A path with no backslash would
// come back whole, since find_last_of then gives npos and substr takes it all.
std::string ToolsFolder() {
  const std::string scr = fixture::Deliverable("ORVELL.scr");
  return scr.substr(0, scr.find_last_of('\\'));
}

// The window, and a user's hands on it.
class Authoring {
 public:
  // The window is created as the object is built and its handle is not checked here. A test that
  // needs to know asserts on window itself; a null handle is harmless to the destructor, as
  // IsWindow is false for it.
  Authoring() : window(CreateAuthoringWindow(GetModuleHandleA(nullptr), ToolsFolder(), false)) {}
  ~Authoring() {
    // Some tests destroy the window themselves to see what it leaves behind. Asking IsWindow first
    // keeps the destructor from destroying a window that is already gone.
    if (IsWindow(window)) DestroyWindow(window);
  }
  HWND item(int id) const { return GetDlgItem(window, id); }
  void Type(int id, const std::string &text) {
    // WM_SETTEXT replaces the whole text, so whatever default the control held is gone and nothing
    // needs to be cleared first. It is sent, not posted, so the new text is in place when Type
    // returns.
    SendMessageA(item(id), WM_SETTEXT, 0, (LPARAM)text.c_str());
  }
  // BM_CLICK makes the button notify its parent as a mouse click would, and SendMessage returns
  // after the parent's handler has run. Tests rely on this when they look at the window straight
  // after a click.
  void Click(int id) { SendMessageA(item(id), BM_CLICK, 0, 0); }
  void SetCheck(int id, bool on) {
    // Clicks just when the box is not yet as wanted, so asking twice for the same state leaves it
    // alone. BM_SETCHECK would change the box without sending the parent a BN_CLICKED, and the
    // window would not learn of it.
    if ((SendMessageA(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED) != on) Click(id);
  }
  std::string Text(int id) const { return harness::WindowText(item(id)); }
  // Files dropped from the Explorer, once the window has taken them in.
  void Drop(const std::vector<std::string> &paths) {
    // The drop is posted, so nothing has happened to it when Post returns. Pumping first lets the
    // window take it from the queue and start work; otherwise WaitForWork could find Cancel still
    // disabled and return before the work began.
    Post(paths);
    harness::Pump(50);
    WaitForWork();
  }
  // The drop itself: a DROPFILES block the window frees.
  void Post(const std::vector<std::string> &paths) {
    // A DROPFILES list is each path with its own null, then one more null to end the list: two
    // files become "a.jpg\0b.jpg\0\0". The string is built with its length counted, so the nulls
    // inside it are kept and copied.
    std::string names;
    for (const std::string &p : paths) names += p + '\0';
    names += '\0';
    // GHND zeroes the block, which leaves fWide false: the names after the structure are read as
    // ANSI text, one byte a character, as they are written here. The drop point is left at 0, 0.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
    DROPFILES *drop = (DROPFILES *)GlobalLock(block);
    // pFiles is the distance in bytes from the start of the block to the first name, so the list
    // has to be copied to exactly this place.
    drop->pFiles = sizeof(DROPFILES);
    memcpy((char *)drop + sizeof(DROPFILES), names.data(), names.size());
    GlobalUnlock(block);
    // Once posted, the block belongs to the window, so it is unlocked above and not freed or
    // touched here again.
    PostMessageA(window, WM_DROPFILES, (WPARAM)block, 0);
  }
  // Waits while the window stores pictures or makes a saver.
  void WaitForWork() {
    // The Cancel button is enabled just while there is work to cancel, which makes it the sign of
    // a busy window. The result of the wait is dropped, so a timeout shows up in whatever the
    // caller checks next; a test that must know waits for itself.
    harness::WaitUntil([this] { return !IsWindowEnabled(item(kCancel)); }, kMakeTimeout);
  }
  std::string Cell(int row, int column) const {
    // Starts as an empty string, so a cell the list cannot give reads as empty. Text longer than
    // 1023 characters would be cut to fit, with its null.
    char text[1024] = "";
    LVITEMA lv = {};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = sizeof text;
    SendMessageA(item(kPictureList), LVM_GETITEMTEXTA, row, (LPARAM)&lv);
    return text;
  }
  int PictureRows() const { return (int)SendMessageA(item(kPictureList), LVM_GETITEMCOUNT, 0, 0); }
  void Select(int row) {
    LVITEMA lv = {};
    // The mask names the same two bits as the state, so the row becomes selected and focused and
    // its other state bits stay as they were.
    lv.stateMask = lv.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(item(kPictureList), LVM_SETITEMSTATE, row, (LPARAM)&lv);
  }
  // Chooses how picture row becomes square, in the list under the
  // pictures, as a user picks it there; waits while it is stored again.
  void ChooseSquare(int row, maker::SquareFit fit) {
    // The row is selected first because the list under the pictures acts on the selected picture.
    Select(row);
    // The enumerator's own number is used as the index in the list, so the entries must stand in
    // the order of maker::SquareFit. Reordering either one alone would make every choice here pick
    // the wrong entry.
    SendMessageA(item(kPictureSquare), CB_SETCURSEL, (WPARAM)fit, 0);
    // CB_SETCURSEL changes the selection without notifying the parent, unlike a user's pick, so
    // the CBN_SELCHANGE is sent by hand. Without it the list would show the new choice and the
    // picture would keep its old one.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kPictureSquare, CBN_SELCHANGE),
                 (LPARAM)item(kPictureSquare));
    WaitForWork();
  }
  // Clicks Make and waits for the make to end; returns the status it left.
  std::string Make() {
    // No pumping is needed between the click and the wait, unlike in Drop: the handler runs inside
    // the click, so Cancel is already enabled if work began. A make refused at once leaves Cancel
    // disabled, and the reason is read from the status straight away.
    Click(kMake);
    WaitForWork();
    return Text(kStatus);
  }

  HWND window;
};

// The choices of a makesaver command line made in the window, option by
// option, as a user would make them: texts typed, boxes ticked, pictures
// and songs dropped in their order.
void Choose(Authoring &w, const std::vector<std::string> &args) {
  // Options in this table take the next argument as the text of their control; those in the table
  // below are switches and take none. An option in neither must have a branch of its own in the
  // loop, or it is reported as having no control.
  static const std::map<std::string, int> kTyped = {
      {"--folder", kFolder},       {"--name", kName},         {"--title", kTitle},
      {"--description", kDescription}, {"--banner", kBanner}, {"--copies", kCopies},
      {"--distance", kDistance},   {"--orbit-step", kOrbitStep}};
  static const std::map<std::string, int> kTicked = {
      {"--orbit", kOrbit}, {"--slow", kSlow}, {"--shuffle", kShuffle},
      {"--keep-metadata", kKeepMetadata}, {"--full-size", kFullSize}};
  std::vector<std::string> files, fits;
  // Options with a value step i themselves through args[++i], so the list must never end in such
  // an option: the value would be read past the end.
  for (size_t i = 0; i < args.size(); i++) {
    const std::string &a = args[i];
    if (a == "--fit") {
      // Held back until the pictures are dropped, because a fit is chosen on a row and there are
      // no rows yet. This lets "--fit" stand before the pictures in a list, as it does in the case
      // where every picture is fitted.
      fits.push_back(args[++i]);
    } else if (kTicked.count(a)) {
      w.SetCheck(kTicked.at(a), true);
    } else if (kTyped.count(a)) {
      w.Type(kTyped.at(a), args[++i]);
    } else if (a == "--spin") {
      // "3,-2,7" has its commas at 1 and 4: the first field is "3", the second is the 4 - 1 - 1 =
      // 2 characters from 2, "-2", and the third is the rest, "7". Both commas must be there.
      const std::string v = args[++i];
      const size_t c1 = v.find(','), c2 = v.find(',', c1 + 1);
      w.Type(kSpinX, v.substr(0, c1));
      w.Type(kSpinY, v.substr(c1 + 1, c2 - c1 - 1));
      w.Type(kSpinZ, v.substr(c2 + 1));
    } else if (a == "--picture" || a == "--song") {
      // Pictures and songs go into one list and so into one drop, in the order of the command
      // line. The window has to tell the two kinds apart itself and keep the order within each.
      files.push_back(args[++i]);
    } else {
      // Marks the test as failed but goes on. If the unknown option had a value, that value is
      // looked up next as an option and reported too.
      ADD_FAILURE() << "no control for " << a;
    }
  }
  w.Drop(files);
  // "HOW" for every picture, "N:HOW" for picture N, once they are there.
  const std::map<std::string, maker::SquareFit> kFits = {
      {"fill", maker::SquareFit::kFill}, {"fit", maker::SquareFit::kFit},
      {"stretch", maker::SquareFit::kStretch}};
  for (const std::string &fit : fits) {
    const size_t colon = fit.find(':');
    const std::string how = colon == std::string::npos ? fit : fit.substr(colon + 1);
    // The assertion leaves this function, not the test that called it. A fill at a chosen place,
    // such as "fill@80,0", is not in the table: the list offers no such entry, and a place is set
    // by moving the square instead.
    ASSERT_TRUE(kFits.count(how)) << "no choice in the square list for " << fit;
    // Rows count from 0 and pictures from 1. atoi stops at the colon, so "2:fit" gives 2 and
    // matches row 1, while a fit without a colon matches each row. Fits are applied in their
    // order, so a later one overrides an earlier one for the same row.
    for (int row = 0; row < w.PictureRows(); row++)
      if (colon == std::string::npos || row + 1 == atoi(fit.c_str()))
        w.ChooseSquare(row, kFits.at(how));
  }
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string &folder) {
  // A map keeps the names sorted, so two folders can be compared whatever order the file system
  // lists them in. A folder that does not exist gives an empty map, the same as an empty one.
  std::map<std::string, std::string> files;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    // Folders inside are recorded by name with this text in place of bytes and are not entered, so
    // one where a file was expected still shows as a difference.
    std::string bytes = "(a folder)";
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      fixture::ReadFile(folder + "\\" + name, &bytes);
    files[name] = bytes;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

// Compares the names first and the contents after, so a file that is missing or extra is reported
// by name before any bytes are looked at.
void ExpectSameFolders(const std::string &made, const std::string &expected) {
  const auto a = FolderFiles(made), b = FolderFiles(expected);
  // Two empty folders would be equal, and the comparison would pass having compared nothing.
  ASSERT_FALSE(b.empty());
  std::vector<std::string> names_a, names_b;
  for (const auto &f : a) names_a.push_back(f.first);
  for (const auto &f : b) names_b.push_back(f.first);
  // This has to stop the function: a.at below throws for a name that the made folder lacks.
  ASSERT_EQ(names_a, names_b);
  // The contents are compared inside EXPECT_TRUE so that a failure prints the file's name;
  // EXPECT_EQ would print both files' bytes.
  for (const auto &f : b) EXPECT_TRUE(a.at(f.first) == f.second) << f.first << " differs";
}

// The pictures and songs the cases choose from, written once per case.
class Inputs {
 public:
  // The files live in a scratch folder owned by this object, so it must outlive both the window
  // and the makesaver runs that read them.
  Inputs() : scratch_("authoring-inputs") {}
  std::string Solid(const std::string &name, Rgb colour, int w = 64, int h = 48,
                    fixture::JpegOptions o = {}) {
    return Put(name, fixture::SolidJpeg(w, h, colour, o));
  }
  // A phone photograph stored turned, with its orientation tag and the
  // place it was taken.
  std::string Turned(const std::string &name, int orientation) {
    // The largest values are 39 * 6 = 234 and 23 * 9 = 207, so no colour wraps. Red grows across
    // and green grows down, which makes a picture turned the wrong way, or mirrored, differ from
    // the right one; a solid colour could not show that.
    const std::string jpeg = fixture::EncodeJpeg(
        40, 24, [](int x, int y) { return Rgb{(uint8_t)(x * 6), (uint8_t)(y * 9), 90}; });
    // 0xE1 is the marker of a JPEG's APP1 segment, where EXIF data, the orientation tag included,
    // is kept.
    return Put(name, fixture::WithSegments(jpeg, {{0xE1, fixture::ExifPayload(orientation)}}));
  }
  // A photograph of w x h whose every region differs, as a camera of
  // options and colour space stores it, with its orientation tag if any.
  std::string Photo(const std::string &name, int w, int h, fixture::JpegOptions o = {},
                    fixture::Space space = fixture::Space::Rgb, int orientation = 0) {
    // The casts let the values wrap at 256: along the top row red goes 252 at x = 36 and 3 at x =
    // 37. Wide pictures so keep changing from block to block instead of reaching one flat colour.
    const std::string jpeg = fixture::EncodeJpeg(
        w, h, [](int x, int y) { return Rgb{(uint8_t)(x * 7 + y), (uint8_t)(y * 5), (uint8_t)(x + y)}; },
        o, space);
    // Orientation 0 stands for no tag at all: the file is written without an EXIF segment. It is
    // not the same input as a picture tagged 1.
    return Put(name, orientation ? fixture::WithSegments(jpeg, {{0xE1, fixture::ExifPayload(orientation)}})
                                 : jpeg);
  }
  std::string Song(const std::string &name, int ms) { return Put(name, fixture::WavSong(ms)); }
  std::string Put(const std::string &name, const std::string &bytes) {
    const std::string path = scratch_ / name;
    fixture::WriteFile(path, bytes);
    return path;
  }
  std::string operator/(const std::string &name) const { return scratch_ / name; }

 private:
  fixture::ScratchFolder scratch_;
};

// Any two of these differ by 190 in at least one channel, far more than the 60 that Near allows,
// so a colour read back from the screen can match just one of them.
constexpr Rgb kColours[6] = {{220, 30, 30}, {30, 200, 30}, {30, 30, 220},
                             {220, 220, 30}, {30, 220, 220}, {220, 30, 220}};

// Gives the pairs "--picture", path, ready to add to a command line. n must not exceed the 6
// colours. The names start again at "colour 1.jpg" in each call, so one Inputs should be asked
// once.
std::vector<std::string> SolidPictures(Inputs &in, int n, fixture::JpegOptions o = {}) {
  std::vector<std::string> args;
  for (int i = 0; i < n; i++) {
    args.push_back("--picture");
    args.push_back(in.Solid("colour " + std::to_string(i + 1) + ".jpg", kColours[i], 64, 48, o));
  }
  return args;
}

// Joins two argument lists in order, so a case can write its options first and add its pictures
// after them. The left list is a copy, and neither argument is changed for the caller.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One set of choices for both makers. choices writes its files into the given Inputs and returns
// the arguments without "--folder", which the test adds with a different folder for each side. It
// is a plain function pointer, so the lambdas can capture nothing. Each list needs a "--name",
// from which the setup program's file name is formed.
struct MakeCase {
  const char *what;
  std::vector<std::string> (*choices)(Inputs &in);
};

const MakeCase kMakeCases[] = {
    {"one picture and every default",
     [](Inputs &in) { return std::vector<std::string>{"--name", "Plain"} + SolidPictures(in, 1); }},
    {"a cube with every setting changed",
     [](Inputs &in) {
       // Every kind of control is moved from its default here, with negative numbers in the orbit
       // step and the spin so that a lost sign would show. Two copies is the top of the range the
       // window accepts.
       return std::vector<std::string>{"--name", "Ocean Reef", "--description", "Fish and coral.",
                                       "--banner", "Welcome to the reef", "--copies", "2",
                                       "--distance", "3", "--orbit", "--orbit-step", "-5",
                                       "--spin", "3,-2,7", "--slow"} +
              SolidPictures(in, 6);
     }},
    {"a pyramid whose title differs from its name",
     [](Inputs &in) {
       // Five pictures give the pyramid, four sides and a base. Name and title are separate
       // controls, so this case shows that a title typed after the name is not replaced by it.
       return std::vector<std::string>{"--name", "Reef", "--title", "Reef at Night", "--distance",
                                       "0"} +
              SolidPictures(in, 5);
     }},
    {"phone photographs turned upright, their metadata kept",
     [](Inputs &in) {
       // Orientation 6 needs a quarter turn clockwise and 3 a half turn. Stored 40 x 24, the first
       // is 24 x 40 once upright, so its sides change places as well.
       return std::vector<std::string>{"--name", "Phone", "--keep-metadata", "--picture",
                                       in.Turned("portrait.jpg", 6), "--picture",
                                       in.Turned("upside down.jpg", 3)};
     }},
    {"progressive pictures and shuffled songs",
     [](Inputs &in) {
       fixture::JpegOptions progressive;
       progressive.progressive = true;
       return std::vector<std::string>{"--name", "Songs", "--shuffle", "--song",
                                       in.Song("calm.wav", 200), "--song",
                                       in.Song("waves.wav", 300)} +
              SolidPictures(in, 3, progressive);
     }},
    // Each picture becomes square as its own choice asks (the first and
    // the last filled, as every picture is unless chosen otherwise).
    {"photographs of every shape, each filled, fitted or stretched",
     [](Inputs &in) {
       // Without full chroma the colour is stored at a lower resolution and the JPEG's blocks are
       // 16 pixels wide instead of 8, which also sets where a square may be cut without decoding.
       // The portrait is stored 120 x 90 with orientation 6, so upright it is 90 x 120.
       fixture::JpegOptions subsampled;
       subsampled.full_chroma = false;
       return std::vector<std::string>{
           "--name", "Shapes",
           "--picture", in.Photo("four by three.jpg", 128, 96, subsampled),
           "--picture", in.Photo("portrait phone.jpg", 120, 90, subsampled, fixture::Space::Rgb, 6),
           "--picture", in.Photo("wide.jpg", 160, 90, subsampled),
           "--picture", in.Photo("gray.jpg", 100, 60, {}, fixture::Space::Gray),
           "--picture", in.Photo("inks.jpg", 96, 64, {}, fixture::Space::Cmyk),
           "--picture", in.Photo("square.jpg", 96, 96, subsampled),
           "--fit", "2:fit", "--fit", "3:stretch", "--fit", "4:fit", "--fit", "5:stretch"};
     }},
    {"every picture fitted",
     [](Inputs &in) {
       // 101 x 67 is a multiple of 8 in neither direction (12 blocks and 5 pixels, 8 blocks and
       // 3), so the last column and row of blocks are partly padding that must not appear in the
       // fitted picture.
       fixture::JpegOptions progressive;
       progressive.progressive = true;
       return std::vector<std::string>{
           "--name", "Fitted", "--fit", "fit",
           "--picture", in.Photo("progressive.jpg", 144, 96, progressive),
           "--picture", in.Photo("odd.jpg", 101, 67),
           "--picture", in.Photo("ycck.jpg", 64, 96, {}, fixture::Space::Ycck)};
     }},
    {"every picture stretched",
     [](Inputs &in) {
       // One picture is wider than high and the other higher than wide, so the stretch is tried in
       // both directions.
       return std::vector<std::string>{"--name", "Stretched", "--fit", "stretch", "--picture",
                                       in.Photo("wide.jpg", 160, 90), "--picture",
                                       in.Photo("tall.jpg", 80, 120)};
     }},
    // Larger than the saver draws: averaged down to it, or kept whole.
    {"a photograph larger than the saver draws",
     [](Inputs &in) {
       return std::vector<std::string>{"--name", "Large", "--picture",
                                       in.Photo("large.jpg", 2600, 2100)};
     }},
    {"a photograph kept at its own size",
     [](Inputs &in) {
       // The same picture as in the case above, with "--full-size" as the one option that differs,
       // so a window that ignored the tick box would make the averaged picture and fail here.
       return std::vector<std::string>{"--name", "Whole", "--full-size", "--picture",
                                       in.Photo("large.jpg", 2600, 2100)};
     }},
    {"arithmetic-coded pictures and a sorted song",
     [](Inputs &in) {
       // One song, no shuffle and a spin of zero on each axis: zeros have to be taken as typed
       // values and not as controls left empty. The song comes before the pictures, so the drop
       // starts with it.
       fixture::JpegOptions arithmetic;
       arithmetic.arithmetic = true;
       return std::vector<std::string>{"--name", "Sorted", "--song", in.Song("one.wav", 100),
                                       "--spin", "0,0,0"} +
              SolidPictures(in, 2, arithmetic);
     }},
};

// Each case is made twice from the same files, by makesaver and by the window, and the two folders
// must match byte for byte. A failed assertion ends the whole test, so the cases after it are not
// tried; the trace names the case it happened in.
TEST(AuthoringWindow, MakesTheFolderMakesaverMakesOfTheSameChoices) {
  for (const MakeCase &c : kMakeCases) {
    SCOPED_TRACE(c.what);
    // A fresh set for each case, so names used again, such as "large.jpg", do not meet the files
    // of an earlier case.
    Inputs in;
    const std::vector<std::string> choices = c.choices(in);
    maker_test::Scratch made("window"), expected("command");
    const maker_test::Result command =
        maker_test::RunMaker(std::vector<std::string>{"--folder", expected.path()} + choices);
    ASSERT_EQ(command.status, 0) << command.output;

    Authoring w;
    ASSERT_NE(w.window, nullptr);
    Choose(w, std::vector<std::string>{"--folder", made.path()} + choices);
    const std::string status = w.Make();
    // rfind with a start of 0 can match just at the beginning of the text, so 0 means that the
    // status starts with "Made ".
    ASSERT_EQ(status.rfind("Made ", 0), 0u) << status;
    ExpectSameFolders(made.path(), expected.path());
    EXPECT_TRUE(IsWindowEnabled(w.item(kInstall)));

    // Its setup program, beside it: the bytes makesaver --setup writes, and
    // the notes name the file.
    std::string name;
    // Takes the argument after "--name". Stopping at i + 1 keeps choices[i + 1] inside the list,
    // even for an empty one.
    for (size_t i = 0; i + 1 < choices.size(); i++)
      if (choices[i] == "--name") name = choices[i + 1];
    const std::string setup_file = name + " Setup.exe";
    const maker_test::Result setup_command = maker_test::RunMaker(
        std::vector<std::string>{"--setup", expected / setup_file} + choices);
    ASSERT_EQ(setup_command.status, 0) << setup_command.output;
    w.Click(kMakeSetup);
    w.WaitForWork();
    const std::string setup_status = w.Text(kStatus);
    EXPECT_NE(setup_status.find(made / setup_file), std::string::npos) << setup_status;
    // The whole folders are compared again, now with a setup program in each. This checks the
    // setup's bytes and also that making it left the saver's own files as they were.
    ExpectSameFolders(made.path(), expected.path());
  }
}

// What makesaver --info says of a content file holding these photographs
// as they are: its warnings, without their "warning: " lead.
std::vector<std::string> InfoWarnings(const std::vector<std::string> &photos) {
  writer::SaverContent c;
  c.title = "Marks";
  for (const std::string &p : photos) {
    std::string bytes;
    fixture::ReadFile(p, &bytes);
    c.pictures.push_back(bytes);
  }
  // The count has to agree with the pictures put in above, as it is a setting of its own. It is
  // stored in a signed byte, so at most 127 photographs fit.
  c.settings.PictureCount = (int8_t)photos.size();
  maker_test::Scratch scratch("marks");
  fixture::WriteSaverData(scratch / "marks.dat", c);
  const maker_test::Result r = maker_test::RunMaker({"--info", scratch / "marks.dat"});
  std::vector<std::string> warnings;
  // The line break is part of the lead, so the words are found just where they begin a line.
  // sizeof counts the closing null, hence the - 1 when stepping over it.
  constexpr char kLead[] = "\n  warning: ";
  for (size_t at = 0; (at = r.output.find(kLead, at)) != std::string::npos;) {
    at += sizeof kLead - 1;
    // Stops at either line ending, so a carriage return does not end up in the warning. The line
    // break itself is not stepped over: the next search starts at the warning's text and can use
    // that break as the start of the following lead.
    const size_t end = r.output.find_first_of("\r\n", at);
    warnings.push_back(r.output.substr(at, end - at));
  }
  return warnings;
}

TEST(AuthoringWindow, MarksWhatTheSaverWouldRefuseAndWritesNothing) {
  Inputs in;
  const std::string images = JPEG_TEST_IMAGES;
  const std::string good = in.Solid("good.jpg", kColours[0]);
  const struct {
    const char *what;
    std::string photo;
    const char *in_refusal;  // a word of the maker's refusal of it
  } kRefused[] = {
      {"12 bits a sample", images + "\\testorig12.jpg", "12-bit"},
      {"two colour components", in.Put("two.jpg", fixture::TwoComponentJpeg(32, 32)), "colour space"},
      {"not a JPEG", in.Put("notes.jpg", "a shopping list, not a picture"), "not a JPEG"},
  };
  for (const auto &r : kRefused) {
    SCOPED_TRACE(r.what);
    maker_test::Scratch out("refused");
    // This folder is not created beforehand, so its absence at the end shows that the refused make
    // did not even create the place for its files.
    const std::string folder = out / "saver";
    Authoring w;
    w.Type(kFolder, folder);
    w.Type(kName, "Refused");
    // The good picture comes first so that the bad one is row 1, picture 2. That shows the mark
    // falls on the right row and is numbered by its place in the window.
    w.Drop({good, r.photo});
    ASSERT_EQ(w.PictureRows(), 2);
    EXPECT_EQ(w.Cell(0, kNoteColumn), "");
    // The mark is the look inside's own words about picture 1 of a content
    // file holding the photograph as it is.
    const std::vector<std::string> info = InfoWarnings({r.photo});
    ASSERT_FALSE(info.empty());
    const std::string note = w.Cell(1, kNoteColumn);
    // The 10 is the length of "picture 1 ". The number is cut off because the photograph is
    // picture 1 in the content file and picture 2 in the window; what follows it has to be the
    // same in both.
    const std::string said = info[0].substr(info[0].find("picture 1 ") + 10);
    EXPECT_NE(note.find(said), std::string::npos) << note << "\nbut --info says " << info[0];
    EXPECT_NE(w.Text(kShapeText).find("Picture 2 will not show: " + said), std::string::npos)
        << w.Text(kShapeText);

    const std::string status = w.Make();
    EXPECT_EQ(status.rfind("Nothing was made: ", 0), 0u) << status;
    EXPECT_NE(status.find(r.in_refusal), std::string::npos) << status;
    EXPECT_FALSE(maker_test::Exists(folder));
  }
}

// Drops each count of pictures into a new window and reads the face column row by row. With 3 or 4
// pictures just the first two have a face, and the rest stay in the list marked as not shown.
TEST(AuthoringWindow, SaysWhichFacesAndShapeTheCountGives) {
  Inputs in;
  const struct {
    int count;
    std::vector<std::string> faces;
  } kShapes[] = {
      {2, {"front", "back"}},
      {3, {"front", "back", "not shown"}},
      {4, {"front", "back", "not shown", "not shown"}},
      {5, {"front side", "back side", "left side", "right side", "base"}},
      {6, {"front", "back", "left", "right", "top", "bottom"}},
  };
  for (const auto &shape : kShapes) {
    SCOPED_TRACE(shape.count);
    Authoring w;
    std::vector<std::string> photos;
    for (int i = 0; i < shape.count; i++)
      photos.push_back(in.Solid("face " + std::to_string(i) + ".jpg", kColours[i]));
    w.Drop(photos);
    ASSERT_EQ(w.PictureRows(), shape.count);
    for (int i = 0; i < shape.count; i++) EXPECT_EQ(w.Cell(i, kFaceColumn), shape.faces[i]);
    // A count of 3 or 4 is marked in the look inside's words.
    for (const std::string &warning : InfoWarnings(photos))
      EXPECT_NE(w.Text(kShapeText).find(warning), std::string::npos)
          << w.Text(kShapeText) << "\nbut --info says " << warning;
  }
}

// Each block has its own window and ends a make, or an adding of pictures, in a different way,
// then looks at both the status text and the disk.
TEST(AuthoringWindow, ACancelledOrFailedMakeLeavesNothingBehind) {
  Inputs in;
  std::vector<std::string> photos;
  for (int i = 0; i < 6; i++)
    photos.push_back(in.Solid("large " + std::to_string(i) + ".jpg", kColours[i], 2400, 1600));
  // A saver called name in folder of the pictures, ready to make.
  const auto choose = [](Authoring &w, const std::string &folder, const char *name,
                         const std::vector<std::string> &pictures) {
    w.Type(kFolder, folder);
    w.Type(kName, name);
    w.Drop(pictures);
  };

  {
    SCOPED_TRACE("cancelled while the pictures are stored");
    maker_test::Scratch out("cancel");
    Authoring w;
    // Neither "new" nor "saver" exists yet, so checking for "new" afterwards shows that no parent
    // folder was left either.
    choose(w, out / "new\\saver", "Cancelled", photos);
    w.Click(kMake);
    EXPECT_TRUE(IsWindowEnabled(w.item(kCancel)));
    EXPECT_FALSE(IsWindowEnabled(w.item(kMake)));
    // Nothing is pumped between the two clicks, and the checks above show the work has started.
    // The six pictures of 2400 x 1600 are there to keep it going long enough for the cancel to
    // arrive in time.
    w.Click(kCancel);
    // Waits here instead of calling WaitForWork, which drops the result, so that a make which
    // never stops fails the test.
    ASSERT_TRUE(harness::WaitUntil([&w] { return !IsWindowEnabled(w.item(kCancel)); },
                                   kMakeTimeout));
    const std::string status = w.Text(kStatus);
    EXPECT_NE(status.find("cancelled"), std::string::npos) << status;
    EXPECT_FALSE(maker_test::Exists(out / "new"));
    EXPECT_TRUE(IsWindowEnabled(w.item(kMake)));
  }
  {
    SCOPED_TRACE("closed while the pictures are stored");
    maker_test::Scratch out("closed");
    const std::string folder = out / "saver";
    Authoring w;
    choose(w, folder, "Closed", photos);
    // Counted once the drop has finished and before the make starts, so a worker left running by
    // the closed window would make the later count higher.
    const int threads = scene_test::ThreadsOfThisProcess();
    w.Click(kMake);
    EXPECT_TRUE(IsWindowEnabled(w.item(kCancel)));
    // The window waits for its worker as it goes: no thread outlives it,
    // and the make it stopped wrote nothing.
    DestroyWindow(w.window);
    EXPECT_EQ(scene_test::ThreadsOfThisProcess(), threads);
    EXPECT_FALSE(maker_test::Exists(folder));
  }
  {
    SCOPED_TRACE("cancelled while the pictures are added");
    Authoring w;
    // Post and not Drop, because Drop would return after the pictures were all stored and leave
    // nothing to cancel. The wait for Cancel to be enabled takes the place of its pumping.
    w.Post(photos);
    ASSERT_TRUE(harness::WaitUntil([&w] { return IsWindowEnabled(w.item(kCancel)); }, 5000));
    w.Click(kCancel);
    w.WaitForWork();
    // Pictures stored before the cancel may stay in the list, so the count is not fixed; it just
    // has to be short of the six dropped.
    EXPECT_LT(w.PictureRows(), 6);
    EXPECT_EQ(w.Text(kStatus).rfind("Stopped adding: ", 0), 0u) << w.Text(kStatus);
    EXPECT_TRUE(IsWindowEnabled(w.item(kAddPictures)));
  }
  {
    SCOPED_TRACE("a number typed outside its range");
    maker_test::Scratch out("range");
    const std::string folder = out / "saver";
    Authoring w;
    choose(w, folder, "Range", {photos[0]});
    w.Type(kCopies, "5");
    const std::string status = w.Make();
    EXPECT_EQ(status.rfind("Nothing was made: the extra copies must be a whole number from 0 to 2", 0),
              0u)
        << status;
    EXPECT_FALSE(maker_test::Exists(folder));
  }
  {
    SCOPED_TRACE("a file that cannot be written");
    maker_test::Scratch out("failed");
    const std::string folder = out / "saver";
    // The saver program's place is taken by a folder.
    fixture::MakeFolders(folder + "\\Failed.scr");
    Authoring w;
    choose(w, folder, "Failed", {photos[0]});
    const std::string status = w.Make();
    EXPECT_EQ(status.rfind("Nothing was made: cannot write ", 0), 0u) << status;
    // The one thing left must be the folder put there by the test: files the make had written
    // before it failed have to be gone. The size is asserted first because begin() may not be read
    // on an empty map.
    const auto left = FolderFiles(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->first, "Failed.scr");
  }
}

// Makes a saver with makesaver, opens its content file in the window and makes it again with
// nothing typed but the folder. Any setting lost on opening, or any picture turned or encoded a
// second time, would change the bytes.
TEST(AuthoringWindow, OpensASaverAndMakesItAgainByteForByte) {
  Inputs in;
  maker_test::Scratch original("original"), again("again");
  const maker_test::Result made = maker_test::RunMaker(
      std::vector<std::string>{"--folder", original.path(), "--name", "Family",
                               "--title", "Family at home", "--banner", "Hello",
                               "--description", "Our year.", "--copies", "1", "--orbit",
                               "--spin", "2,1,-1", "--keep-metadata", "--shuffle",
                               "--song", in.Song("first.wav", 100), "--song",
                               in.Song("second.wav", 100), "--picture",
                               in.Turned("turned.jpg", 8)} +
      SolidPictures(in, 4));
  ASSERT_EQ(made.status, 0) << made.output;

  Authoring w;
  w.Drop({original / "Family.dat"});
  EXPECT_EQ(w.Text(kName), "Family");
  EXPECT_EQ(w.Text(kTitle), "Family at home");
  EXPECT_EQ(w.PictureRows(), 5);
  w.Type(kFolder, again.path());
  const std::string status = w.Make();
  ASSERT_EQ(status.rfind("Made ", 0), 0u) << status;
  ExpectSameFolders(again.path(), original.path());
}

// The content file the window's preview process shows, found in its own
// temporary folder.
std::string PreviewContent() {
  // Returns an empty string when there is no such folder, which callers use both as "not yet" and
  // as "cleaned up". The process id in the pattern keeps out other runs' folders, and the hyphen
  // after it keeps process 12 from matching those of 123. The content file bears its folder's name
  // with ".dat" added.
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string pattern =
      std::string(temp) + "Lumivale preview " + std::to_string(GetCurrentProcessId()) + "-*";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return "";
  FindClose(search);
  const std::string folder = std::string(temp) + found.cFileName;
  std::string bytes;
  fixture::ReadFile(folder + "\\" + found.cFileName + ".dat", &bytes);
  return bytes;
}

// The preview's saver window in the pane, of a process other than this one.
HWND PreviewSaver(const Authoring &w) {
  // The window's process is compared because a saver window drawn by this process would not be the
  // preview. With no window found pid stays 0, and the answer is null.
  HWND saver = harness::FindChild(w.item(kPreviewPane), fixture::kSaverClass);
  DWORD pid = 0;
  if (saver) GetWindowThreadProcessId(saver, &pid);
  return pid && pid != GetCurrentProcessId() ? saver : nullptr;
}

// Each channel may be off by up to 59, which leaves room for JPEG loss and for the drawing of the
// scene. The test colours lie more than twice that apart, so nothing can be near two of them.
bool Near(Rgb a, Rgb b) {
  return abs(a.r - b.r) < 60 && abs(a.g - b.g) < 60 && abs(a.b - b.b) < 60;
}

// The centre of a frame of the real scene over the preview's content file.
Rgb PreviewCentre(scene_test::SceneHost &host) {
  // The content is copied to the host's own file and drawn there, so the colour comes from what
  // the preview was given and not from pixels read out of another process's window.
  fixture::WriteFile(host.data_path, PreviewContent());
  // Stays black when the scene does not open or draws no frame. Black is not near red or blue as
  // used here, so such a failure fails the colour check too.
  Rgb seen{0, 0, 0};
  if (host.Open() && host.FramesIn(150) >= 1) seen = host.Centre();
  host.Close();
  return seen;
}

TEST(AuthoringWindow, PreviewShowsTheCurrentPicturesAndFollowsAChange) {
  Inputs in;
  scene_test::SceneHost host;
  Authoring w;
  // The picture faces the viewer and stays so.
  w.Type(kSpinX, "0");
  w.Type(kSpinY, "0");
  w.Type(kSpinZ, "0");
  w.Type(kDistance, "0");
  w.Drop({in.Solid("red.jpg", kColours[0])});
  ASSERT_TRUE(harness::WaitUntil([&w] { return PreviewSaver(w) != nullptr; }, 5000))
      << "no preview in the pane";
  // Kept so that the later check can tell a new preview from this one still running.
  HWND first = PreviewSaver(w);
  EXPECT_TRUE(harness::WaitUntil(
      [first] { return harness::FindChild(first, fixture::kSceneClass) != nullptr; }, 5000))
      << "no scene in the preview";
  const Rgb red = PreviewCentre(host);
  EXPECT_PRED2(Near, red, kColours[0]) << (int)red.r << "," << (int)red.g << "," << (int)red.b;

  // Another picture in front, and the cube of six.
  w.Select(0);
  w.Click(kRemovePicture);
  w.Drop(std::vector<std::string>{in.Solid("blue.jpg", kColours[2])});
  std::vector<std::string> sides;
  // (i + 2) % 6 gives 3, 4, 5, 0 and 1, each colour but number 2, the blue in front. Blue at the
  // centre can therefore come from no other side.
  for (int i = 1; i < 6; i++)
    sides.push_back(in.Solid("side " + std::to_string(i) + ".jpg", kColours[(i + 2) % 6]));
  w.Drop(sides);
  // All three must hold at once: a preview is there, it is not the first one, and its content has
  // 6 as the first byte of its settings, the picture count. The size is checked before that byte
  // is read, as the content is empty between two previews.
  const auto shows_the_cube = [&w, first] {
    const std::string shown = PreviewContent();
    return PreviewSaver(w) != nullptr && PreviewSaver(w) != first &&
           shown.size() > content::kSettingsOffset && shown[content::kSettingsOffset] == 6;
  };
  ASSERT_TRUE(harness::WaitUntil(shows_the_cube, kPreviewFollows))
      << "the preview did not follow the change";
  const Rgb blue = PreviewCentre(host);
  EXPECT_PRED2(Near, blue, kColours[2]) << (int)blue.r << "," << (int)blue.g << "," << (int)blue.b;

  // Destroyed here and not left to the destructor, so that the folder can be looked for
  // afterwards. There is no wait: the window must have cleaned up by the time DestroyWindow
  // returns.
  DestroyWindow(w.window);
  EXPECT_EQ(PreviewContent(), "") << "the preview's folder outlived the window";
}

}  // namespace

namespace {

// A missing key, a missing value and a text too long for the buffer all give an empty string, so
// callers check for that alone.
std::string RegistryText(HKEY root, const std::string &key, const char *name) {
  char value[1024] = "";
  DWORD size = sizeof value;
  HKEY k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "";
  const LONG read = RegQueryValueExA(k, name, nullptr, nullptr, (BYTE *)value, &size);
  RegCloseKey(k);
  return read == ERROR_SUCCESS ? value : "";
}

TEST(AuthoringWindow, InstallsWhatItMadeSaysHowToRemoveItAndRunsIt) {
  Inputs in;
  maker_test::Scratch made("install");
  // A name of its own for each run keeps the registry key, the folder and the uninstaller apart
  // from those of any saver already installed.
  const std::string name = fixture::UniqueName("Window Saver ");
  Authoring w;
  Choose(w, std::vector<std::string>{"--folder", made.path(), "--name", name} +
                SolidPictures(in, 2));
  ASSERT_EQ(w.Make().rfind("Made ", 0), 0u);
  // The registry is read straight after this click, so the installing has to be finished when the
  // click returns.
  w.Click(kInstall);
  const std::string key = kUninstallRoot + name;
  const std::string uninstall = RegistryText(HKEY_LOCAL_MACHINE, key, "UninstallString");
  const std::string install = RegistryText(HKEY_LOCAL_MACHINE, key, "InstallLocation");
  ASSERT_FALSE(uninstall.empty()) << w.Text(kStatus);
  EXPECT_NE(w.Text(kStatus).find(uninstall), std::string::npos) << w.Text(kStatus);
  EXPECT_NE(w.Text(kStatus).find(name + " Screen Saver"), std::string::npos) << w.Text(kStatus);

  w.Click(kTry);
  HWND saver = nullptr;
  // FindWindow looks at top-level windows, so the preview's saver, a child of the pane, is not
  // taken for the one that Try starts. The handle is kept from inside the condition for use after
  // the wait.
  ASSERT_TRUE(harness::WaitUntil([&saver] {
    return (saver = FindWindowA(fixture::kSaverClass, nullptr)) != nullptr;
  }, harness::kStartTimeout));
  DWORD pid = 0;
  GetWindowThreadProcessId(saver, &pid);
  EXPECT_NE(harness::WaitForFullScreenSaver(pid, harness::kStartTimeout), nullptr);
  harness::PressKey(VK_SPACE);
  EXPECT_TRUE(harness::WaitUntil([] { return !FindWindowA(fixture::kSaverClass, nullptr); },
                                 harness::kEndTimeout));

  // Removed again as the status says, silently.
  EXPECT_EQ(fixture::RunProcess(uninstall + " /S", 30000, install), 0);
  // The uninstaller's exit does not mean the folder is gone yet, so its disappearance is waited
  // for, and then that of the batch file, before the test ends.
  EXPECT_TRUE(harness::WaitUntil([&] { return !fixture::FileExists(install); }, 90000));
  EXPECT_TRUE(harness::WaitUntil([] { return !fixture::FileExists("C:\\DelUS.bat"); }, 30000));
}

}  // namespace

namespace {

// The letter after a control text's '&', or 0.
char Mnemonic(const std::string &text) {
  // "&Make" gives 'm'. The letter is made lower case because Alt+M and Alt+m are the same key; a
  // text with no '&', or with one at its very end, gives 0.
  const size_t amp = text.find('&');
  return amp == std::string::npos || amp + 1 >= text.size() ? 0 : (char)tolower(text[amp + 1]);
}

TEST(AuthoringWindow, EveryControlIsReachedWithTabAndEveryButtonHasItsOwnKey) {
  Authoring w;
  // Tab from the first control round to it again, as the keyboard handling
  // moves the focus.
  std::vector<HWND> reached;
  // A null starting point asks for the first control with a tab stop.
  HWND first = GetNextDlgTabItem(w.window, nullptr, FALSE);
  // The walk normally ends on coming back to first. The bound of 200 ends it when Tab goes round a
  // smaller ring that never includes first, which would otherwise loop for ever.
  for (HWND at = first; at && reached.size() < 200;) {
    reached.push_back(at);
    at = GetNextDlgTabItem(w.window, at, FALSE);
    if (at == first) break;
  }
  std::map<char, std::string> keys;
  // GW_HWNDFIRST gives the first of the picture list's siblings, so this visits every direct child
  // of the window, labels included.
  for (HWND child = GetWindow(w.item(kPictureList), GW_HWNDFIRST); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const std::string cls = harness::ClassOf(child), text = harness::WindowText(child);
    const bool input = cls == "Button" || cls == "Edit" || cls == WC_LISTVIEWA || cls == "ListBox";
    // Tab skips disabled controls, so one that is disabled in a new window, as Cancel is, cannot
    // be expected among those reached.
    if (input && IsWindowEnabled(child)) {
      EXPECT_NE(std::find(reached.begin(), reached.end(), child), reached.end())
          << cls << " \"" << text << "\" is not reached with Tab";
    }
    // Labels are counted along with buttons, since a label's letter takes the user to the control
    // after it and would clash just the same. A text without a letter is accepted for any class
    // but Button.
    if (const char key = Mnemonic(text)) {
      EXPECT_EQ(keys.count(key), 0u) << "Alt+" << key << " is both \"" << keys[key] << "\" and \""
                                     << text << "\"";
      keys[key] = text;
    } else {
      EXPECT_NE(cls, "Button") << "\"" << text << "\" has no key of its own";
    }
  }

  // Alt+M makes, as clicking Make does: here it asks for the folder first.
  MSG alt_m = {w.item(kName), WM_SYSCHAR, 'm', 1 << 29, 0, {0, 0}};
  SetFocus(w.item(kName));
  // The message goes to the keyboard handling directly, as a message loop would hand it over. Bit
  // 29 of its lParam is the one Windows sets while Alt is held, and true means that the message
  // was dealt with.
  EXPECT_TRUE(AuthoringDialogMessage(w.window, &alt_m));
  harness::Pump(50);
  EXPECT_EQ(w.Text(kStatus), "Choose the folder to make the saver in.");
}

}  // namespace

namespace {

// Top left, top right, bottom left, bottom right of the upright picture.
constexpr Rgb kQuadrants[4] = {{230, 20, 20}, {20, 210, 20}, {20, 20, 230}, {235, 225, 20}};
// The halves, 48 and 32, are multiples of 16, so the borders between the colours fall on block
// edges and no block mixes two of them.
constexpr int kUprightWidth = 96, kUprightHeight = 64;

// The colour at (x, y) of a photograph stored w x h in EXIF orientation o
// whose upright picture has the four quadrants above.
Rgb StoredColour(int o, int x, int y, int w, int h) {
  // Row o gives the upright position of the stored point (x, y); row 0 repeats row 1. With
  // orientation 6, stored 64 x 96, the point (0, 0) maps to (95 - 0, 0), the upright picture's top
  // right, and is given green.
  const int map[9][2] = {{x, y},         {x, y},         {w - 1 - x, y},
                         {w - 1 - x, h - 1 - y}, {x, h - 1 - y}, {y, x},
                         {h - 1 - y, x}, {h - 1 - y, w - 1 - x}, {y, w - 1 - x}};
  // Each comparison is 0 or 1: the lower half adds 2 and the right half adds 1, which matches the
  // order of kQuadrants.
  return kQuadrants[(map[o][1] >= kUprightHeight / 2) * 2 + (map[o][0] >= kUprightWidth / 2)];
}

// The thumbnail of a list row, as 0x00RRGGBB pixels top row first.
harness::Capture Thumbnail(const Authoring &w, int row) {
  harness::Capture c;
  // The list view's small images stand in row order, so the row serves as the index of its image.
  HIMAGELIST list = (HIMAGELIST)SendMessageA(w.item(kPictureList), LVM_GETIMAGELIST, LVSIL_SMALL, 0);
  IMAGEINFO info = {};
  // The capture returned here is empty, with a width of 0, which callers notice by its size or by
  // finding no frame in it.
  if (!list || !ImageList_GetImageInfo(list, row, &info)) return c;
  c.width = info.rcImage.right - info.rcImage.left;
  c.height = info.rcImage.bottom - info.rcImage.top;
  BITMAP bm;
  // An image list keeps its images together in one bitmap. The whole bitmap is read, and the row's
  // part is cut out of it afterwards by rcImage.
  GetObjectA(info.hbmImage, sizeof bm, &bm);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = bm.bmWidth;
  // A negative height asks for the rows from the top down; a positive one would give them bottom
  // first and turn the thumbnail over.
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> all((size_t)bm.bmWidth * bm.bmHeight);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, info.hbmImage, 0, bm.bmHeight, all.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  // Copies the row's rectangle out of the full bitmap. At 32 bits a pixel the lines have no
  // padding, so a line is exactly bmWidth values long. The mask clears the top byte, which holds
  // no colour.
  for (int y = 0; y < c.height; y++)
    for (int x = 0; x < c.width; x++)
      c.pixels.push_back(all[(size_t)(info.rcImage.top + y) * bm.bmWidth + info.rcImage.left + x] &
                         0xFFFFFF);
  return c;
}

TEST(AuthoringWindow, ThumbnailsShowEachPictureUprightAsTheSaverShowsIt) {
  Inputs in;
  // The four orientations that turn without mirroring: none, a half turn and a quarter turn each
  // way.
  const int orientations[] = {1, 3, 6, 8};
  std::vector<std::string> photos;
  for (int o : orientations) {
    // Orientations from 5 up swap the sides, so the 96 x 64 picture has to be stored 64 x 96 to
    // come out upright at its proper size.
    const bool turned = o >= 5;
    const int w = turned ? kUprightHeight : kUprightWidth, h = turned ? kUprightWidth : kUprightHeight;
    photos.push_back(in.Put(
        "turned " + std::to_string(o) + ".jpg",
        fixture::WithSegments(
            fixture::EncodeJpeg(w, h, [=](int x, int y) { return StoredColour(o, x, y, w, h); }),
            {{0xE1, fixture::ExifPayload(o)}})));
  }
  Authoring w;
  w.Drop(photos);
  ASSERT_EQ(w.PictureRows(), 4);
  for (int row = 0; row < 4; row++) {
    SCOPED_TRACE("orientation " + std::to_string(orientations[row]));
    const harness::Capture t = Thumbnail(w, row);
    ASSERT_GT(t.width, 8);
    // Upright and 3:2, the picture spans the square's width, centred.
    const int h = t.width * kUprightHeight / kUprightWidth, top = (t.height - h) / 2;
    for (int q = 0; q < 4; q++) {
      // Samples the middle of each quarter, away from the borders that scaling blurs. For a
      // thumbnail 48 wide and high, h is 32 and top is 8, so quadrant 3 is read at (36, 32).
      const uint32_t p = t.at((q % 2 ? 3 : 1) * t.width / 4, top + (q / 2 ? 3 : 1) * h / 4);
      const Rgb seen{(uint8_t)(p >> 16), (uint8_t)(p >> 8), (uint8_t)p};
      EXPECT_PRED2(Near, seen, kQuadrants[q])
          << "quadrant " << q << " shows " << (int)seen.r << "," << (int)seen.g << "," << (int)seen.b;
    }
  }
}

// The leftmost column of the thumbnail's middle row drawn in the fill
// square's white frame; -1 when none is.
int FrameColumn(const harness::Capture &t) {
  // Looks for pure white along the middle row, where the frame's left side is crossed, so the
  // result follows the square as it moves sideways. An empty capture gives -1 as well.
  for (int x = 0; x < t.width; x++)
    if ((t.at(x, t.height / 2) & 0xFFFFFF) == 0xFFFFFF) return x;
  return -1;
}

// Presses the mouse on row 0's thumbnail, moves it by dx and lets go.
void DragThumbnail(Authoring &w, int dx) {
  HWND list = w.item(kPictureList);
  RECT icon;
  ASSERT_TRUE(ListView_GetItemRect(list, 0, &icon, LVIR_ICON));
  // Mouse messages carry positions in the list's own client area, as this rectangle does. They are
  // sent to the list directly, so the real mouse pointer takes no part.
  const int x = (icon.left + icon.right) / 2, y = (icon.top + icon.bottom) / 2;
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  // A move halfway comes first, as a real drag passes through points between, so the square must
  // follow from step to step and not add up the distances wrongly.
  SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx / 2, y));
  SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y));
  SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y));
  // Letting go has the picture stored again, so the cell and the thumbnail are ready to be read
  // when this returns.
  w.WaitForWork();
}

// A 4:3 photograph of 640 x 480 (blocks of 16): its fill square of 480
// starts in the middle, at 80, with room from 0 to 160.
TEST(AuthoringWindow, ASquareDraggedOnItsThumbnailIsMadeAndPreviewedWhereItWasLeft) {
  Inputs in;
  fixture::JpegOptions subsampled;
  subsampled.full_chroma = false;
  const std::string photo = in.Photo("four by three.jpg", 640, 480, subsampled);
  Authoring w;
  w.Drop({photo});
  ASSERT_EQ(w.PictureRows(), 1);
  EXPECT_EQ(w.Cell(0, kSquareColumn), "fill at 80, 0");
  // The starting column is compared with later. It must be above 0, or the frame would have no
  // room to move left.
  const int middle = FrameColumn(Thumbnail(w, 0));
  ASSERT_GT(middle, 0) << "no frame on the thumbnail";

  DragThumbnail(w, -40);  // past the picture's left edge
  EXPECT_EQ(w.Cell(0, kSquareColumn), "fill at 0, 0");
  // How far 4 thumbnail pixels go in the photograph depends on the thumbnail's scale, so the place
  // is read back and checked for its rules: inside the range, on a block edge, and still at the
  // top.
  DragThumbnail(w, 4);
  const std::string dragged = w.Cell(0, kSquareColumn);
  int x = -1, y = -1;
  ASSERT_EQ(sscanf(dragged.c_str(), "fill at %d, %d", &x, &y), 2) << dragged;
  EXPECT_GT(x, 0);
  EXPECT_LT(x, 80);
  EXPECT_EQ(x % 16, 0);
  EXPECT_EQ(y, 0);
  EXPECT_LT(FrameColumn(Thumbnail(w, 0)), middle) << "the frame did not move with the square";

  // With the keyboard: Ctrl and an arrow move it a block (16 pixels) at a
  // time, within the picture; an arrow alone moves the selection.
  {
    // A sent key message does not say whether Ctrl is held, so the thread's keyboard state is
    // changed instead. 0x80 is the bit that marks a key as down.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageA(w.item(kPictureList), WM_KEYDOWN, VK_RIGHT, 0);
    w.WaitForWork();
    EXPECT_EQ(w.Cell(0, kSquareColumn), "fill at " + std::to_string(x + 16) + ", 0");
    SendMessageA(w.item(kPictureList), WM_KEYDOWN, VK_LEFT, 0);
    w.WaitForWork();
    // Ctrl is released before the last arrow, so that one should leave the square alone. The cell
    // is then back at the dragged place: one block right, one block left, and no third move.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    SendMessageA(w.item(kPictureList), WM_KEYDOWN, VK_LEFT, 0);
    w.WaitForWork();
    EXPECT_EQ(w.Cell(0, kSquareColumn), dragged);
  }

  // The preview shows the square where it was left.
  std::string photo_bytes;
  fixture::ReadFile(photo, &photo_bytes);
  const fixture::Decoded whole = fixture::DecodeBlockExact(photo_bytes);
  // The place is on a block edge, so the pixels must be exactly those of the photograph, x further
  // right, and not merely close. Steps of 37 and 41 fall at different points within the blocks. A
  // preview not yet written or still showing another square gives false, and the wait tries again.
  const auto previews_the_square = [&] {
    const fixture::Decoded shown =
        fixture::DecodeBlockExact(fixture::StoredStream(PreviewContent(), 0));
    if (!shown.ok || shown.width != 480 || shown.height != 480) return false;
    for (int py = 0; py < 480; py += 37)
      for (int px = 0; px < 480; px += 41) {
        const Rgb a = shown.At(px, py), b = whole.At(x + px, py);
        if (a.r != b.r || a.g != b.g || a.b != b.b) return false;
      }
    return true;
  };
  EXPECT_TRUE(harness::WaitUntil(previews_the_square, 5000)) << "the preview did not follow";

  // Made, it is what makesaver makes of the same place.
  maker_test::Scratch made("window"), expected("command");
  // No fit is listed here, because the window has its square from the drag. The command line is
  // given the same place in writing, as "1:fill@" with the x read from the cell.
  const std::vector<std::string> choices = {"--name", "Dragged", "--picture", photo};
  const maker_test::Result command = maker_test::RunMaker(
      std::vector<std::string>{"--folder", expected.path(), "--fit", "1:fill@" + std::to_string(x) + ",0"} +
      choices);
  ASSERT_EQ(command.status, 0) << command.output;
  w.Type(kFolder, made.path());
  w.Type(kName, "Dragged");
  const std::string status = w.Make();
  ASSERT_EQ(status.rfind("Made ", 0), 0u) << status;
  ExpectSameFolders(made.path(), expected.path());
}

}  // namespace
