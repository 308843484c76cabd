// The setup programs' payload: what the maker lays out reads back, and the
// reader refuses every setup program that is cut short, altered or whose
// table lies, before anything is installed. Built natively (Nettle's
// SHA-256, under the sanitizers too) and for Windows (the system's).
#include <gtest/gtest.h>

#include <functional>

#include "setup_fixture.h"
#include "setup_payload.h"

namespace {

using setup::ByteSource;
using setup::MemorySource;

std::string Hex(const setup::Sha256Digest &d) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d) s += {kDigits[b >> 4], kDigits[b & 15]};
  return s;
}

// Both checks together, as the stub runs them: empty when it would install.
std::string Damage(const std::string &program) {
  setup::SetupPayload p;
  const ByteSource source = MemorySource(&program);
  std::string why = setup::ReadSetupPayload(source, &p);
  if (why.empty()) why = setup::CheckPayloadFiles(source, p);
  return why;
}

TEST(Sha256, GivesTheKnownDigests) {
  EXPECT_EQ(Hex(setup::Sha256Of("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(setup::Sha256Of("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A million bytes, given in pieces of unequal sizes.
  setup::Sha256 hash;
  const std::string piece(4099, 'a');
  size_t given = 0;
  while (given < 1000000) {
    const size_t n = std::min(piece.size(), 1000000 - given);
    hash.Update(piece.data(), n);
    given += n;
  }
  setup::Sha256Digest d;
  ASSERT_TRUE(hash.Finish(&d));
  EXPECT_EQ(Hex(d), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(SetupPayload, WhatTheMakerLaysOutReadsBackFromTheEndOfTheImage) {
  const std::string stub = fixture::StandInStub();
  const std::string program_bytes = "the saver program", content = "the content file",
                    song = "a song", uninstaller = "the uninstaller";
  using setup::FileRole;
  std::string program;
  ASSERT_EQ(setup::LayOutSetupProgram(stub,
                                      {{FileRole::kSaverProgram, "Caf\xE9 Reef.scr", &program_bytes},
                                       {FileRole::kContentFile, "Caf\xE9 Reef.dat", &content},
                                       {FileRole::kSong, "juk_0001.mp3", &song},
                                       {FileRole::kUninstaller, "uninstaller.exe", &uninstaller}},
                                      &program),
            "");
  EXPECT_EQ(program.substr(0, stub.size()), stub);
  setup::SetupPayload p;
  ASSERT_EQ(setup::ReadSetupPayload(MemorySource(&program), &p), "");
  EXPECT_EQ(p.saver_name, "Caf\xE9 Reef");  // the name's bytes as given: its code page's
  EXPECT_EQ(p.begin, stub.size());
  EXPECT_EQ(p.end, program.size());
  ASSERT_EQ(p.files.size(), 4u);
  const std::string expected[] = {program_bytes, content, song, uninstaller};
  for (size_t i = 0; i < 4; i++) EXPECT_EQ(program.substr(p.files[i].offset, p.files[i].size), expected[i]);
  EXPECT_EQ(p.file_bytes, program_bytes.size() + content.size() + song.size() + uninstaller.size());
  EXPECT_EQ(setup::CheckPayloadFiles(MemorySource(&program), p), "");

  // The maker refuses what the reader would: a stub that is no program or
  // holds more than its image, and a name that is no plain file name.
  EXPECT_NE(setup::LayOutSetupProgram("MZ not a program", {}, &program), "");
  EXPECT_NE(setup::LayOutSetupProgram(stub + "tail", {}, &program), "");
  EXPECT_NE(setup::LayOutSetupProgram(stub, {{FileRole::kSaverProgram, "..\\x.scr", &song}}, &program), "");
}

// Every byte of a payload counts: cut anywhere or with any one byte
// changed, a setup program does not pass both checks.
TEST(SetupPayload, ACutOrOneChangedByteAnywhereIsDamage) {
  const std::string stub = fixture::StandInStub();
  const std::string program = fixture::SetupProgramOf(stub, fixture::SamplePayload("Reef", 2));
  ASSERT_EQ(Damage(program), "");
  for (size_t n = 0; n < program.size(); n++) ASSERT_NE(Damage(program.substr(0, n)), "") << "cut at " << n;
  for (size_t at = stub.size(); at < program.size(); at++) {
    std::string changed = program;
    changed[at] ^= 0x20;
    ASSERT_NE(Damage(changed), "") << "byte " << at;
  }
}

// A table that lies, with its own digest made to match: every bound is
// checked against the file, and every name and role against the rules.
TEST(SetupPayload, ATableThatLiesIsRefused) {
  using Lie = std::function<void(fixture::PayloadParts &)>;
  const auto name = [](size_t i, std::string n) { return Lie([=](fixture::PayloadParts &p) { p.entries[i].name = n; }); };
  const struct {
    const char *what;
    Lie lie;
  } kCases[] = {
      {"another version", [](fixture::PayloadParts &p) { p.version = 2; }},
      {"a count of two", [](fixture::PayloadParts &p) { p.count = 2; }},
      {"a count past the entries", [](fixture::PayloadParts &p) { p.count += 1; }},
      {"a count of four billion", [](fixture::PayloadParts &p) { p.count = 0xffffffffu; }},
      {"a table longer than the file", [](fixture::PayloadParts &p) { p.table_bytes = 1 << 20; }},
      {"a table longer than its entries", [](fixture::PayloadParts &p) { p.table_padding = 1; }},
      {"data past the end", [](fixture::PayloadParts &p) { p.data_bytes = (int64_t)p.data.size() + 1; }},
      {"data of 2^63 bytes", [](fixture::PayloadParts &p) { p.data_bytes = INT64_MAX; }},
      {"sizes that do not add up", [](fixture::PayloadParts &p) { p.entries[1].size += 1; }},
      {"a size past the end", [](fixture::PayloadParts &p) {
         p.data_bytes = (int64_t)(p.data.size() - p.entries.back().size) + 0xffffffffu;
         p.entries.back().size = 0xffffffffu; }},
      {"a backslash", name(1, "..\\Reef.dat")},
      {"a slash", name(2, "juk00001.wav/x")},
      {"a drive", name(0, "C:Reef.scr")},
      {"a parent folder", name(2, "juk..001.wav")},
      {"a control character", name(2, "juk0\x01" "001.wav")},
      {"a trailing dot", name(0, "Reef.scr.")},
      {"a device's name", name(0, "CON.scr")},
      {"an empty name", name(2, "")},
      {"a wildcard", name(2, "juk0000*.wav")},
      {"two files of one name", name(2, "JUK00002.wav")},
      {"a song not named as songs are", name(2, "song.wav")},
      {"a content file named otherwise", name(1, "Other.dat")},
      {"a program not named .scr", name(0, "Reef.exe")},
      {"a misnamed uninstaller", [](fixture::PayloadParts &p) { p.entries.back().name = "setup.exe"; }},
      {"an unknown role", [](fixture::PayloadParts &p) { p.entries[2].role = 9; }},
      {"two saver programs", [](fixture::PayloadParts &p) { p.entries[2].role = 1; }},
      {"no uninstaller", [](fixture::PayloadParts &p) { p.entries.back().role = 3; p.entries.back().name = "juk00009.exe"; }},
  };
  const std::string stub = fixture::StandInStub();
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::PayloadParts parts = fixture::SamplePayload("Reef", 2);
    c.lie(parts);
    EXPECT_NE(Damage(fixture::SetupProgramOf(stub, parts)), "");
  }
}

// A signing tool appends its certificate table after the payload, and the
// payload is still found from the image's end; a table that overlaps the
// payload is damage.
TEST(SetupPayload, ACertificateTableAfterThePayloadIsIgnored) {
  const std::string program = fixture::SetupProgramOf(fixture::StandInStub(), fixture::SamplePayload("Reef", 1));
  const std::string signed_program = fixture::WithCertificateTable(program);
  ASSERT_GT(signed_program.size(), program.size());
  EXPECT_EQ(Damage(signed_program), "");
  setup::PeLayout pe;
  ASSERT_TRUE(setup::ReadPeLayout(MemorySource(&signed_program), &pe));
  EXPECT_EQ(pe.security_offset % 8, 0u);
  EXPECT_GE(pe.security_offset, program.size());

  std::string overlapping = signed_program;
  overlapping[pe.security_entry] = (char)(pe.image_end + 4);
  overlapping[pe.security_entry + 1] = (char)((pe.image_end + 4) >> 8);
  EXPECT_NE(Damage(overlapping), "");
  // The stub alone has no payload.
  EXPECT_NE(Damage(fixture::StandInStub()), "");
}

}  // namespace
