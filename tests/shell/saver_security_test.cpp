// IsSaverSecure over the values it reads: the policy's number and the
// desktop's text. The values in the registry are put back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "saver_harness.h"
#include "saver_security.h"

namespace {

// Both keys lie under HKEY_CURRENT_USER, where ScopedValue works, and hold a value of the same
// name.
constexpr char kPolicyKey[] = "Software\\Policies\\Microsoft\\Windows\\Control Panel\\Desktop";
constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kValue[] = "ScreenSaverIsSecure";

// How a row sets one value: left out, a number, a text or raw bytes.
struct Setting {
  // The kind tells which field counts: number for Number, bytes for Text and Bytes, neither for
  // None.
  enum Kind { None, Number, Text, Bytes } kind;
  DWORD number;
  std::string bytes;  // the text without its zero, or the raw bytes
};

Setting None() { return {Setting::None, 0, ""}; }
Setting Number(DWORD n) { return {Setting::Number, n, ""}; }
Setting Text(const std::string &t) { return {Setting::Text, 0, t}; }
Setting Bytes(const std::string &b) { return {Setting::Bytes, 0, b}; }

// Replaces type and data together, so nothing of the row before remains.
void Apply(harness::ScopedValue &value, const Setting &s) {
  switch (s.kind) {
    case Setting::None:
      value.Delete();
      break;
    case Setting::Number:
      value.SetNumber(s.number);
      break;
    case Setting::Text:
      value.SetText(s.bytes);
      break;
    case Setting::Bytes:
      // The size comes from the string, not from a terminating zero, so zero bytes inside the data
      // are kept.
      value.Set(REG_BINARY, s.bytes.data(), (DWORD)s.bytes.size());
      break;
  }
}

TEST(IsSaverSecure, PolicyNumberFirstThenDesktopText) {
  harness::ScopedValue policy(kPolicyKey, kValue);
  harness::ScopedValue desktop(kDesktopKey, kValue);
  // The policy's bytes are read as a little-endian number whatever their type: the text "0" is
  // stored as 0x30 0x00, which gives 48, the empty text is a lone zero byte, and the bytes 0, 1
  // give 256. Five bytes do not fit a DWORD, so the desktop's text is asked instead.
  struct Row {
    const char *what;
    Setting policy, desktop;
    bool secure;
  } rows[] = {
      {"policy 1", Number(1), Text("0"), true},
      {"policy 0 wins over the desktop's 1", Number(0), Text("1"), false},
      {"policy 256", Number(256), Text("0"), true},
      {"policy text \"0\" is a number that is not zero", Text("0"), Text("0"), true},
      {"policy text \"1\"", Text("1"), Text("0"), true},
      {"policy empty text reads as zero", Text(""), Text("1"), false},
      {"policy one zero byte", Bytes(std::string(1, '\0')), Text("1"), false},
      {"policy two bytes, the second set", Bytes(std::string("\0\1", 2)), Text("0"), true},
      {"policy of 5 bytes does not read: the desktop decides", Bytes("12345"), Text("0"), false},
      {"policy of 5 bytes, desktop 1", Bytes("12345"), Text("1"), true},
      {"no policy, desktop 1", None(), Text("1"), true},
      {"no policy, desktop 0", None(), Text("0"), false},
      {"no policy, desktop 10", None(), Text("10"), true},
      {"no policy, desktop \" 1\"", None(), Text(" 1"), false},
      {"no policy, desktop empty", None(), Text(""), false},
      {"no policy, desktop number 1 is not the text 1", None(), Number(1), false},
      {"no policy, desktop of 40 characters does not read", None(), Text(std::string(40, '0')),
       true},
      {"no policy, no desktop value", None(), None(), true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    Apply(policy, row.policy);
    Apply(desktop, row.desktop);
    // Called anew for each row, so the function must not keep an earlier answer. Comparing with 0
    // lets any nonzero result count as secure.
    EXPECT_EQ(IsSaverSecure() != 0, row.secure);
  }
}

}  // namespace
