// The rules file names are judged by, which the installer, the setup
// programs, the authoring window and the saver's readers all ask: a song
// file's name, the kinds of song, a plain file name and the case fold under
// them.
#include "file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNames, ASongFileNameIsTheLeadFiveCharactersADotAndAnExtension) {
  const struct {
    const char *name;
    bool song;
  } cases[] = {
      {"juk00001.mp3", true},   {"juk_0001.wav", true},  {"JUK00001.WAV", true},
      {"Juk_9999.m", true},     {"juk00001.", false},    {"juk00001", false},
      {"juk0001.mp3", false},   {"juk000001.mp3", false}, {"jux00001.mp3", false},
      {"juk00001_mp3", false},  {"juk", false},          {"", false},
      {"song.mp3", false},      {"xjuk0001.mp3", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSongFileName(c.name), c.song);
  }
  // The names the makers give their songs are songs' names by the rule.
  for (const char *extension : kSongExtensions) {
    SCOPED_TRACE(extension);
    EXPECT_TRUE(IsSongFileName((std::string(kSongLead) + kShuffledSongMark + "0001" + extension).c_str()));
    EXPECT_TRUE(IsSongFileName((std::string(kSongLead) + kSortedSongMark + "0001" + extension).c_str()));
  }
}

TEST(FileNames, ASongIsToldByItsKindsExtensionInEitherCase) {
  const struct {
    const char *path;
    bool song;
  } cases[] = {
      {"C:\\a.WAV", true}, {"b.mp3", true},   {"c.Mid", true},    {"d.rmi", true},
      {"e.wma", true},     {".mp3", false},   {"f.mp3x", false},  {"g.jpg", false},
      {"mp3", false},      {"h.mp", false},   {"i.mp3.dat", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(HasSongExtension(c.path), c.song);
  }
  // The open dialog's filter: its name says the patterns it holds, and they
  // are every kind and nothing else.
  const char *text = kSongFilter.text;
  const std::string name = text, patterns = text + name.size() + 1;
  EXPECT_EQ(name, "Songs (" + patterns + ")");
  EXPECT_EQ(text[name.size() + 1 + patterns.size() + 1], '\0');
  int kinds = 0;
  for (size_t at = 0, end = 0; end != std::string::npos; at = end + 1, kinds++) {
    end = patterns.find(';', at);
    const std::string pattern = patterns.substr(at, end - at);
    SCOPED_TRACE(pattern);
    ASSERT_EQ(pattern.rfind("*.", 0), 0u);
    EXPECT_TRUE(HasSongExtension("song" + pattern.substr(1)));
  }
  EXPECT_EQ(kinds, (int)(sizeof kSongExtensions / sizeof kSongExtensions[0]));
}

TEST(FileNames, APlainFileNameIsOneWindowsKeepsAsItStands) {
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"Ocean Reef.scr", true},
      {"Caf\xE9.dat", true},
      {"console.scr", true},  // a device's name only as the whole base
      {"juk00001.wav", true},
      {std::string(kPlainNameMax, 'a'), true},
      {std::string(kPlainNameMax + 1, 'a'), false},
      {"", false},
      {"CON", false},
      {"nul.txt", false},
      {"Com1.scr", false},
      {"CONOUT$", false},
      {"Reef.", false},
      {"Reef ", false},
      {"a..b", false},
      {"a\\b", false},
      {"a/b", false},
      {"C:b", false},
      {"a*b", false},
      {"a?b", false},
      {"a\"b", false},
      {"a<b", false},
      {"a>b", false},
      {"a|b", false},
      {"a\tb", false},
      {"a\x7f" "b", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPlainFileName(c.name), c.plain ? 1 : 0);
  }
}

TEST(FileNames, TheCaseFoldChangesOnlyAsciiLetters) {
  for (int b = 0; b < 256; b++) {
    const char c = (char)b;
    const bool upper = b >= 'A' && b <= 'Z', lower = b >= 'a' && b <= 'z';
    SCOPED_TRACE(b);
    EXPECT_EQ(AsciiLower(c), upper ? (char)(b + 32) : c);
    EXPECT_EQ(AsciiUpper(c), lower ? (char)(b - 32) : c);
  }
  EXPECT_EQ(AsciiFolded("Ocean REEF \xC9.SCR"), "ocean reef \xC9.scr");
  const struct {
    const char *name, *extension;
    bool has;
  } cases[] = {
      {"Reef.SCR", ".scr", true}, {"Reef.scr", ".SCR", true}, {".scr", ".scr", false},
      {"Reef.scrx", ".scr", false}, {"Reefscr", ".scr", false}, {"", ".scr", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.extension);
    EXPECT_EQ(HasExtension(c.name, c.extension), c.has);
  }
}

}  // namespace
