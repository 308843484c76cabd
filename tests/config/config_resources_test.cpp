// The resources of the built ORVELL.scr, read from the file: the controls
// of the four dialog templates that the code uses, the string table, the
// warranty text, the icon, and BackdropText kept only in its stored form.
#include <gtest/gtest.h>

#include <algorithm>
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

// The kinds of control the code relies on, as class and the style bits
// that make them what the code expects: OK as the default button, the
// sound box as an auto check box (the dialog reads its state and never
// sets it on a click), read-only multi-line edits that scroll, a title
// static that shows an ampersand as it is.
enum Kind { DefPush, Push, AutoCheck, TextNoPrefix, Text, Icon, ReadOnlyText };
struct KindStyle {
  const char *cls;
  DWORD mask;
  DWORD bits;
};
constexpr DWORD kEditBits = ES_MULTILINE | ES_READONLY | WS_VSCROLL;
constexpr KindStyle kKinds[] = {
    {"Button", BS_TYPEMASK, BS_DEFPUSHBUTTON},
    {"Button", BS_TYPEMASK, BS_PUSHBUTTON},
    {"Button", BS_TYPEMASK, BS_AUTOCHECKBOX},
    {"Static", SS_NOPREFIX, SS_NOPREFIX},
    {"Static", 0, 0},
    {"Static", SS_TYPEMASK, SS_ICON},
    {"Edit", kEditBits, kEditBits},
};

const char *const kAny = nullptr;  // a text the code sets at run time

// A control the code uses by its identifier, or (without one) a text the
// user reads, found by its text.
struct Control {
  WORD id;
  Kind kind;
  const char *text;
};
constexpr WORD kNoId = 0xFFFF;

struct DialogTable {
  int id;
  const char *caption;
  bool centred;  // the configuration dialog; the others sit where Windows puts them
  std::vector<Control> controls;
};

std::vector<DialogTable> Tables() {
  return {
      {IDD_CONFIGURE, "NAME Screen Saver", true,
       {
           {IDOK, DefPush, "OK"},
           {IDCANCEL, Push, "Cancel"},
           {IDC_WARRANTY_BUTTON, Push, "&Warranty"},
           {IDC_SAVER_TITLE, TextNoPrefix, kAny},
           {IDC_DESCRIPTION, ReadOnlyText, kAny},
           {IDC_HOW_TO_BUTTON, Push, "&How to Make Your Own Screen Saver"},
           {IDC_ENABLE_SOUND, AutoCheck, "&Enable Sound"},
           {IDC_PRODUCT_PAGE_BUTTON, Push, kAny},
           {IDC_TROUBLESHOOTING_BUTTON, Push, "&Troubleshooting"},
           {kNoId, Text, "6.00"},
           {kNoId, Icon, "SSAVERICON"},
       }},
      {IDD_ORDERING_INFO, "Lumivale Ordering Info", false,
       {
           {IDOK, DefPush, "OK"},
           {IDC_MAKER_SITE, Text, MakerSiteName},
       }},
      {IDD_WARRANTY, "Warranty", false,
       {
           {IDOK, DefPush, "OK"},
           {IDC_WARRANTY_TEXT, ReadOnlyText, kAny},
       }},
      {IDD_TROUBLESHOOTING, "Troubleshooting", false,
       {
           {IDOK, DefPush, "OK"},
           {IDC_DOWNLOAD_BUTTON, Push, "&Download Now"},
           {kNoId, Text, SupportPageAddress},
       }},
  };
}

const Item *FindControl(const Dialog &d, const Control &want) {
  for (const Item &item : d.items) {
    if (want.id != kNoId ? item.id == want.id : item.text == want.text) return &item;
  }
  return nullptr;
}

// Every control the code uses is there, once, of the kind and style the
// code relies on and with the text the user reads; every control shows.
TEST_F(SaverResources, DialogsHoldTheControlsTheCodeUses) {
  for (const DialogTable &table : Tables()) {
    SCOPED_TRACE("dialog " + std::to_string(table.id));
    Dialog d;
    ASSERT_TRUE(ParseDialog(Resource(RT_DIALOG, MAKEINTRESOURCEA(table.id)), &d));
    EXPECT_EQ(d.caption, table.caption);
    const DWORD always = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    EXPECT_EQ(d.style & always, always);
    EXPECT_EQ((d.style & DS_CENTER) != 0, table.centred);
    for (const Item &item : d.items) {
      EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), (DWORD)(WS_CHILD | WS_VISIBLE)) << item.id;
      if (item.id != kNoId) {
        EXPECT_EQ(std::count_if(d.items.begin(), d.items.end(),
                                [&](const Item &other) { return other.id == item.id; }),
                  1)
            << "identifier " << item.id << " used once";
      }
    }
    for (const Control &want : table.controls) {
      SCOPED_TRACE("control " + std::to_string(want.id) + " " + (want.text ? want.text : ""));
      const Item *item = FindControl(d, want);
      ASSERT_NE(item, nullptr);
      const KindStyle &kind = kKinds[want.kind];
      EXPECT_EQ(item->kind, kind.cls);
      EXPECT_EQ(item->style & kind.mask, kind.bits);
      if (want.text) {
        EXPECT_EQ(item->text, want.text);
      }
    }
  }
}

// What the string table's loaders rely on: the configuration dialog loads
// the title format into 64 bytes and formats the saver's title with it, one
// text argument (its caption is checked in the dialog's own tests); the
// platform's screen-saver library loads the password texts by their
// numbers, so each of them is there.
TEST_F(SaverResources, StringTableHoldsWhatItsLoadersRelyOn) {
  char format[256] = "";
  const int length = LoadStringA(module_, IDS_TITLE_FORMAT, format, sizeof format);
  EXPECT_GT(length, 0);
  EXPECT_LT(length, 64) << "the dialog's buffer holds 63 characters";
  const std::string text = format;
  const size_t conversion = text.find('%');
  ASSERT_NE(conversion, std::string::npos) << text;
  EXPECT_EQ(text.compare(conversion, 2, "%s"), 0) << text;
  EXPECT_EQ(text.find('%', conversion + 1), std::string::npos) << "one conversion only: " << text;
  for (UINT id = 1000; id <= 1009; id++) {
    char password_text[256] = "";
    EXPECT_GT(LoadStringA(module_, id, password_text, sizeof password_text), 0) << id;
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
