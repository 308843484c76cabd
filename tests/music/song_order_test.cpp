// The order of play without Win32: the shuffle flag, joining song paths and
// the reshuffle at the start of a pass, over a plain list of strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "song_order.h"

namespace {

// A list of song texts; entries listed in `unreadable` cannot be taken.
struct VectorSongs {
  std::vector<std::string> items;
  std::set<std::string> unreadable;
  bool Take(int index, std::string *text) {
    if (index < 0 || index >= (int)items.size() || unreadable.count(items[index])) return false;
    *text = items[index];
    return true;
  }
  void Replace(int index, const std::string &text) { items[index] = text; }
};

// Hands out scripted draws and counts them.
struct Draws {
  std::vector<int> values;
  size_t used = 0;
  int operator()() { return values.at(used++); }
};

TEST(SongOrder, ShuffleWantedByTheFourthCharacter) {
  struct Case {
    const char *name;
    int shuffle;
  } cases[] = {
      {"juk_0001.mp3", 1}, {"JUK_0001.MP3", 1}, {"jukx0001.mp3", 0}, {"juka_001.mp3", 0},
      {"_uk_", 1},         {"juk", 0},          {"", 0},
  };
  for (const Case &k : cases) EXPECT_EQ(music::ShuffleWanted(k.name), k.shuffle) << k.name;
}

TEST(SongOrder, JoinSongPathWithOneBackslashWithinTheBuffer) {
  char out[music::kSongPathBuffer];
  ASSERT_TRUE(music::JoinSongPath("C:\\Data", "juk_0001.mp3", out));
  EXPECT_STREQ(out, "C:\\Data\\juk_0001.mp3");
  ASSERT_TRUE(music::JoinSongPath("C:\\Data\\", "juk_0001.mp3", out));
  EXPECT_STREQ(out, "C:\\Data\\juk_0001.mp3") << "a trailing backslash is not doubled";

  // folder + "\" + name: 259 characters fit, 260 do not.
  const std::string name = "juk00001.wav";
  const std::string folder(259 - 1 - name.size(), 'd');
  ASSERT_TRUE(music::JoinSongPath(folder.c_str(), name.c_str(), out));
  EXPECT_EQ(std::string(out), folder + "\\" + name);
  const std::string longer = folder + "d";
  EXPECT_FALSE(music::JoinSongPath(longer.c_str(), name.c_str(), out));
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(music::JoinSongPath((longer + "\\").c_str(), "juk0001.wav", out))
      << "the trailing backslash does not count against the path";
}

// Scripted draws, worked out by hand: each index i is exchanged with the
// draw modulo the count; after the first pass the song that ended the pass
// (the last entry before the reshuffle) is moved off the front.
TEST(SongOrder, ReshuffleExchangesEachIndexWithADrawnOne) {
  struct Case {
    const char *what;
    std::vector<int> draws;
    bool first_pass;
    std::vector<std::string> expected;
  } cases[] = {
      // j = 2, 0, 1: CBA, BCA, BAC.
      {"plain exchanges", {2, 0, 1}, true, {"B", "A", "C"}},
      {"draws taken modulo the count", {32765, 32766, 32767}, true, {"B", "A", "C"}},
      {"every index drawn onto itself", {0, 1, 2}, false, {"A", "B", "C"}},
      // j = 2, 1, 2 gives CBA: C ended the last pass, so it goes to the back.
      {"first pass keeps a repeat", {2, 1, 2}, true, {"C", "B", "A"}},
      {"later pass moves the repeat away", {2, 1, 2}, false, {"A", "B", "C"}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    VectorSongs songs{{"A", "B", "C"}, {}};
    Draws draws{k.draws};
    bool first_pass = k.first_pass;
    music::ReshuffleSongs(songs, 3, &first_pass, std::ref(draws));
    EXPECT_EQ(songs.items, k.expected);
    EXPECT_FALSE(first_pass);
    EXPECT_EQ(draws.used, 3u) << "one draw per index";
  }
}

TEST(SongOrder, EntriesThatCannotBeTakenStayInPlace) {
  VectorSongs songs{{"A", "X", "C", "D"}, {"X"}};
  // j = 1 (X: left), 3 (i is X: left), 0, 0.
  Draws draws{{1, 3, 0, 0}};
  bool first_pass = true;
  music::ReshuffleSongs(songs, 4, &first_pass, std::ref(draws));
  EXPECT_EQ(draws.used, 4u) << "a draw for every index, readable or not";
  EXPECT_EQ(songs.items[1], "X");
  EXPECT_EQ(songs.items, (std::vector<std::string>{"D", "X", "A", "C"}));
}

// Whatever the draws, a reshuffle keeps every song once and, after the first
// pass, never starts with the song that ended the pass before.
TEST(SongOrder, SongThatEndedAPassNeverStartsTheNext) {
  std::mt19937 engine(729);
  std::uniform_int_distribution<int> draw(0, 32767);
  for (int count = 2; count <= 6; ++count) {
    VectorSongs songs;
    for (int i = 0; i < count; ++i) songs.items.push_back("song" + std::to_string(i));
    const std::vector<std::string> sorted = songs.items;
    bool first_pass = true;
    for (int pass = 0; pass < 2000; ++pass) {
      const std::string ended = songs.items.back();
      const bool was_first = first_pass;
      music::ReshuffleSongs(songs, count, &first_pass, [&] { return draw(engine); });
      std::vector<std::string> check = songs.items;
      std::sort(check.begin(), check.end());
      ASSERT_EQ(check, sorted) << "pass " << pass;
      if (!was_first) {
        ASSERT_NE(songs.items.front(), ended) << count << " songs, pass " << pass;
      }
    }
  }
}

}  // namespace
