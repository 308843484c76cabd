// The native maker's texts in the saver's code page: UTF-8 in, the code
// page's bytes out, and back for the system's file names; a character the
// code page lacks, text that is not UTF-8 and an unknown code page refused
// by name.
#include "code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SaverCodePage, ConvertsOrRefusesByName) {
  const struct {
    const char *what;
    const char *utf8;
    int code_page;
    const char *stored;   // the saver's bytes, when converted
    const char *refusal;  // how the refusal begins, when not
  } cases[] = {
      {"ASCII", "Ocean Reef", 0, "Ocean Reef", nullptr},
      {"accents", "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", 0,
       "Caf\xE9 cr\xE8me br\xFBl\xE9" "e", nullptr},
      {"the euro sign", "\xE2\x82\xAC" "5", 0, "\x80" "5", nullptr},
      {"the default is Windows-1252", "\xC3\x9F\xC3\xBF", 1252, "\xDF\xFF", nullptr},
      {"the euro sign in Cyrillic", "\xE2\x82\xAC", 1251, "\x88", nullptr},
      {"Greek", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xAE", 1253, "\xCA\xE1\xEB\xDE", nullptr},
      {"a snowman", "Snow \xE2\x98\x83!", 0, nullptr,
       "holds \"\xE2\x98\x83\" (U+2603), which code page 1252 cannot hold"},
      {"Greek in Windows-1252", "\xCE\xB1", 0, nullptr,
       "holds \"\xCE\xB1\" (U+03B1), which code page 1252 cannot hold"},
      {"an accent Cyrillic lacks", "Caf\xC3\xA9", 1251, nullptr,
       "holds \"\xC3\xA9\" (U+00E9), which code page 1251 cannot hold"},
      {"outside the basic plane", "\xF0\x9F\x8C\x8A", 0, nullptr,
       "holds \"\xF0\x9F\x8C\x8A\" (U+1F30A)"},
      {"Windows-1252 bytes given as they are", "Caf\xE9", 0, nullptr, "is not UTF-8 text"},
      {"a sequence cut short", "Caf\xC3", 0, nullptr, "is not UTF-8 text"},
      {"an unknown code page", "Reef", 9999, nullptr, "cannot be converted: this system has no code page 9999"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string stored = "left over";
    const std::string problem = content::ToSaverCodePage(c.utf8, c.code_page, &stored);
    if (c.stored) {
      EXPECT_EQ(problem, "");
      EXPECT_EQ(stored, c.stored);
      // The system's file names and the look inside show it as it was given.
      EXPECT_EQ(content::SystemText(stored, c.code_page), c.utf8);
    } else {
      EXPECT_EQ(problem.rfind(c.refusal, 0), 0u) << problem;
    }
  }
}

}  // namespace
