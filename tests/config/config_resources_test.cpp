// The resources of the built ORVELL.scr, read from the file: the four
// dialog templates control by control, the string table, the warranty text,
// the icon, and BackdropText kept only in its stored form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backdrop_text.h"
#include "resource_ids.h"
#include "site_settings.h"
#include "win_fixture.h"

namespace {

// ORVELL.scr loaded as data, for its resources.
class SaverResources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(fixture::Deliverable("ORVELL.scr").c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // The bytes of a resource; empty when it is missing.
  std::string Resource(const char *type, const char *name) {
    HRSRC found = FindResourceA(module_, name, type);
    if (!found) return std::string();
    const char *bytes = (const char *)LockResource(LoadResource(module_, found));
    return bytes ? std::string(bytes, SizeofResource(module_, found)) : std::string();
  }
  HMODULE module_ = nullptr;
};

// A dialog template (the DIALOG form, not DIALOGEX) taken apart.
struct Item {
  DWORD style;
  short x, y, cx, cy;
  WORD id;
  std::string kind;  // "Button", "Edit", "Static" (from the class atom or name)
  std::string text;
};
struct Dialog {
  DWORD style;
  short x, y, cx, cy;
  std::string caption;
  WORD point_size = 0;
  std::string font;
  std::vector<Item> items;
};

class TemplateReader {
 public:
  explicit TemplateReader(const std::string &bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  template <typename T>
  T Take() {
    T value{};
    if (at_ + sizeof value > bytes_.size()) {
      ok_ = false;
      return value;
    }
    memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  // A name or an ordinal; an ordinal reads as "#<number>".
  std::string TakeNameOrOrdinal() {
    WORD first = Take<WORD>();
    if (first == 0xFFFF) return "#" + std::to_string(Take<WORD>());
    std::string text;
    for (WORD c = first; ok_ && c != 0; c = Take<WORD>()) text += (char)c;
    return text;
  }
  void AlignToDword() { at_ = (at_ + 3) & ~(size_t)3; }

 private:
  const std::string &bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

std::string KindOf(const std::string &cls) {
  if (cls == "#128" || !_stricmp(cls.c_str(), "Button")) return "Button";
  if (cls == "#129" || !_stricmp(cls.c_str(), "Edit")) return "Edit";
  if (cls == "#130" || !_stricmp(cls.c_str(), "Static")) return "Static";
  return cls;
}

bool ParseDialog(const std::string &bytes, Dialog *d) {
  TemplateReader r(bytes);
  d->style = r.Take<DWORD>();
  r.Take<DWORD>();  // extended style
  WORD count = r.Take<WORD>();
  d->x = r.Take<short>();
  d->y = r.Take<short>();
  d->cx = r.Take<short>();
  d->cy = r.Take<short>();
  r.TakeNameOrOrdinal();  // menu
  r.TakeNameOrOrdinal();  // class
  d->caption = r.TakeNameOrOrdinal();
  if (d->style & DS_SETFONT) {
    d->point_size = r.Take<WORD>();
    d->font = r.TakeNameOrOrdinal();
  }
  for (WORD i = 0; i < count && r.ok(); i++) {
    r.AlignToDword();
    Item item;
    item.style = r.Take<DWORD>();
    r.Take<DWORD>();
    item.x = r.Take<short>();
    item.y = r.Take<short>();
    item.cx = r.Take<short>();
    item.cy = r.Take<short>();
    item.id = r.Take<WORD>();
    item.kind = KindOf(r.TakeNameOrOrdinal());
    item.text = r.TakeNameOrOrdinal();
    WORD extra = r.Take<WORD>();
    for (WORD b = 0; b < extra; b++) r.Take<BYTE>();
    d->items.push_back(item);
  }
  return r.ok();
}

// The kinds of control in the tables, as class and the style bits that
// make them what they are.
enum Kind { DefPush, Push, AutoCheck, CText, CTextNoPrefix, LText, RText, Icon, EditCentred, EditLeft };
struct KindStyle {
  const char *cls;
  DWORD mask;
  DWORD bits;
};
constexpr DWORD kEditBits = ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEditMask = kEditBits | ES_CENTER | ES_RIGHT;
constexpr KindStyle kKinds[] = {
    {"Button", BS_TYPEMASK, BS_DEFPUSHBUTTON},
    {"Button", BS_TYPEMASK, BS_PUSHBUTTON},
    {"Button", BS_TYPEMASK, BS_AUTOCHECKBOX},
    {"Static", SS_TYPEMASK, SS_CENTER},
    {"Static", SS_TYPEMASK | SS_NOPREFIX, SS_CENTER | SS_NOPREFIX},
    {"Static", SS_TYPEMASK, SS_LEFT},
    {"Static", SS_TYPEMASK, SS_RIGHT},
    {"Static", SS_TYPEMASK, SS_ICON},
    {"Edit", kEditMask, kEditBits | ES_CENTER},
    {"Edit", kEditMask, kEditBits | ES_LEFT},
};

constexpr WORD kNoId = 0xFFFF;
const char *const kOurs = nullptr;  // a text of our own wording: any, but not empty

struct Control {
  WORD id;
  Kind kind;
  const char *text;
  short x, y, cx, cy;
};

struct DialogTable {
  int id;
  const char *caption;
  short cx, cy;
  bool centred;  // the configuration dialog; the others sit at 0, 0
  std::vector<Control> controls;
};

std::vector<DialogTable> Tables() {
  return {
      {IDD_CONFIGURE, "NAME Screen Saver", 263, 247, true,
       {
           {IDOK, DefPush, "OK", 29, 202, 61, 14},
           {IDCANCEL, Push, "Cancel", 99, 202, 66, 14},
           {IDC_WARRANTY_BUTTON, Push, "&Warranty", 173, 202, 62, 14},
           {IDC_SAVER_TITLE, CTextNoPrefix, "NAME", 11, 20, 233, 8},
           {IDC_DESCRIPTION, EditCentred, "", 15, 36, 233, 81},
           {IDC_HOW_TO_BUTTON, Push, "&How to Make Your Own Screen Saver", 29, 182, 208, 14},
           {kNoId, CText, kOurs, 29, 224, 207, 19},
           {kNoId, RText, "6.00", 226, 237, 35, 8},
           {IDC_ENABLE_SOUND, AutoCheck, "&Enable Sound", 103, 127, 57, 10},
           {kNoId, Icon, "SSAVERICON", 29, 14, 20, 20},
           {kNoId, Icon, "SSAVERICON", 213, 14, 20, 20},
           {IDC_PRODUCT_PAGE_BUTTON, Push, "", 30, 162, 207, 14},
           {IDC_TROUBLESHOOTING_BUTTON, Push, "&Troubleshooting", 29, 142, 208, 14},
       }},
      {IDD_ORDERING_INFO, "Lumivale Ordering Info", 263, 205, false,
       {
           {IDOK, DefPush, "OK", 106, 184, 50, 14},
           {kNoId, CText, kOurs, 7, 13, 250, 8},
           {kNoId, LText, kOurs, 7, 33, 250, 29},
           {kNoId, LText, kOurs, 7, 65, 250, 29},
           {kNoId, LText, kOurs, 7, 97, 250, 10},
           {kNoId, LText, kOurs, 7, 106, 250, 29},
           {kNoId, LText, kOurs, 7, 137, 27, 8},
           {IDC_MAKER_SITE, CText, MakerSiteName, 35, 137, 92, 10},
           {kNoId, LText, kOurs, 129, 137, 101, 8},
           {kNoId, LText, kOurs, 7, 149, 250, 18},
       }},
      {IDD_WARRANTY, "Warranty", 357, 207, false,
       {
           {IDOK, DefPush, "OK", 153, 187, 50, 14},
           {IDC_WARRANTY_TEXT, EditLeft, "", 11, 10, 334, 166},
       }},
      {IDD_TROUBLESHOOTING, "Troubleshooting", 204, 145, false,
       {
           {IDOK, DefPush, "OK", 123, 124, 50, 14},
           {kNoId, LText, kOurs, 12, 9, 179, 24},
           {kNoId, CText, SupportPageAddress, 0, 46, 203, 14},
           {kNoId, LText, kOurs, 12, 67, 179, 34},
           {IDC_DOWNLOAD_BUTTON, Push, "&Download Now", 30, 124, 77, 14},
       }},
  };
}

TEST_F(SaverResources, DialogsHoldEveryControlOfTheirTables) {
  for (const DialogTable &table : Tables()) {
    SCOPED_TRACE("dialog " + std::to_string(table.id));
    Dialog d;
    ASSERT_TRUE(ParseDialog(Resource(RT_DIALOG, MAKEINTRESOURCEA(table.id)), &d));
    EXPECT_EQ(d.caption, table.caption);
    EXPECT_EQ(d.cx, table.cx);
    EXPECT_EQ(d.cy, table.cy);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.point_size, 8);
    EXPECT_EQ(d.font, "MS Sans Serif");
    const DWORD always = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    EXPECT_EQ(d.style & always, always);
    if (table.centred) {
      EXPECT_EQ(d.style & (DS_CENTER | WS_SYSMENU), (DWORD)DS_CENTER);
    } else {
      EXPECT_EQ(d.style & (DS_CENTER | WS_SYSMENU | WS_VISIBLE), (DWORD)(WS_SYSMENU | WS_VISIBLE));
    }
    ASSERT_EQ(d.items.size(), table.controls.size());
    for (size_t i = 0; i < d.items.size(); i++) {
      const Item &item = d.items[i];
      const Control &want = table.controls[i];
      const KindStyle &kind = kKinds[want.kind];
      SCOPED_TRACE("control " + std::to_string(i) + " (id " + std::to_string(want.id) + ")");
      EXPECT_EQ(item.id, want.id);
      EXPECT_EQ(item.kind, kind.cls);
      EXPECT_EQ(item.style & kind.mask, kind.bits);
      EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), (DWORD)(WS_CHILD | WS_VISIBLE));
      EXPECT_EQ(item.x, want.x);
      EXPECT_EQ(item.y, want.y);
      EXPECT_EQ(item.cx, want.cx);
      EXPECT_EQ(item.cy, want.cy);
      if (!want.text) {
        EXPECT_FALSE(item.text.empty());
      } else {
        EXPECT_EQ(item.text, want.text);
      }
    }
  }
}

TEST_F(SaverResources, StringTableHoldsTheTitleFormatAndThePasswordTexts) {
  struct Case {
    UINT id;
    const char *text;
  } cases[] = {
      {20, "%s Screen Saver"},
      {1000, "Screen Saver"},
      {1001, "Password"},
      {1002, "The password you typed is incorrect."},
      {1003, "Change Password"},
      {1004, "The new passwords do not match."},
      {1005, "The password could not be changed."},
      {1006, "The screen saver password could not be checked."},
      {1007, "Type your screen saver password:"},
      {1008, "Confirm new password:"},
      {1009, "Old password:"},
  };
  for (const Case &k : cases) {
    char text[256] = "";
    EXPECT_GT(LoadStringA(module_, k.id, text, sizeof text), 0) << k.id;
    EXPECT_STREQ(text, k.text) << k.id;
  }
}

TEST_F(SaverResources, WarrantyIsPlainTextWithCrLfAndNoTerminator) {
  const std::string text = Resource("TEXT", MAKEINTRESOURCEA(IDR_WARRANTY_TEXT));
  EXPECT_GE(text.size(), 1500u);
  EXPECT_LE(text.size(), 2100u);
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); i++) {
    const unsigned char c = (unsigned char)text[i];
    if (c == '\n') {
      lines++;
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a line break without CR at " << i;
    } else if (c == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a lone CR at " << i;
    } else {
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << (int)c << " at " << i;
    }
  }
  EXPECT_GT(lines, 10u);
}

TEST_F(SaverResources, IconIsOne32By32ImageIn16Colours) {
  const std::string group = Resource(RT_GROUP_ICON, "SSAVERICON");
  ASSERT_EQ(group.size(), 6u + 14u);  // the header and one entry
  WORD header[3];
  memcpy(header, group.data(), sizeof header);
  EXPECT_EQ(header[1], 1);  // icons
  EXPECT_EQ(header[2], 1);  // one image
  const BYTE *entry = (const BYTE *)group.data() + 6;
  EXPECT_EQ(entry[0], 32);
  EXPECT_EQ(entry[1], 32);
  EXPECT_EQ(entry[2], 16);
  WORD bit_count, image_id;
  memcpy(&bit_count, entry + 6, 2);
  memcpy(&image_id, entry + 12, 2);
  EXPECT_EQ(bit_count, 4);

  const std::string image = Resource(RT_ICON, MAKEINTRESOURCEA(image_id));
  ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER info;
  memcpy(&info, image.data(), sizeof info);
  EXPECT_EQ(info.biWidth, 32);
  EXPECT_EQ(info.biHeight, 64);  // the colour rows and the mask
  EXPECT_EQ(info.biBitCount, 4);
  // Header, 16 colours, 4-bit rows and the 1-bit mask.
  EXPECT_EQ(image.size(), 40u + 16 * 4 + 32 * 16 + 32 * 4);
}

TEST(BackdropTextInTheProgram, OnlyItsStoredFormIsInTheFile) {
  std::string program;
  ASSERT_TRUE(fixture::ReadFile(fixture::Deliverable("ORVELL.scr"), &program));
  char clear[backdrop::kBackdropBuffer] = {};
  memcpy(clear, backdrop::BackdropText.data(), backdrop::BackdropText.size());
  backdrop::Unscramble(clear, backdrop::BackdropShift);
  const std::string stored(backdrop::BackdropText.data(), backdrop::BackdropText.size() - 1);
  EXPECT_EQ(program.find(clear), std::string::npos) << "BackdropText in the clear";
  EXPECT_NE(program.find(stored), std::string::npos) << "the stored form is missing";
}

}  // namespace
