#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "common/clip/pipe_clip_record.h"

namespace {

std::string Shown(const CFK& key) { return std::string(key.RawText(), CFK::kTextSize) + char(key.GetTypeChar()); }

TEST(PipeClipRecord, KeyTextsReadAsTheProgramsWroteThem) {
  struct Case {
    const char* text;
    bool accepted;
    char type;
    const char* provider;
    const char* ident;
  };
  const Case cases[] = {
      {"C A0 12345", true, 'C', "A0", "12345"},
      {"X  A0   2000001", true, 'X', "A0", "2000001"},          // runs of blanks are one separator
      {"R 01 00000042 und mehr", true, 'R', "01", "00000042"},  // further words are ignored
      {"A0 12345", true, 'b', nullptr, nullptr},                // two words: the empty key
      {"", true, 'b', nullptr, nullptr},
      {"B 01 0123456789", false, 'b', nullptr, nullptr},  // a word of ten characters is no key's
      // Keys whose shown text would come back as another key: a type that shows no ident, a code alone.
      {"A A0 12345", false, 'b', nullptr, nullptr},
      {"B01", false, 'b', nullptr, nullptr},
      {"b LS 1234567", false, 'b', nullptr, nullptr},  // a key of type b shows its code alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CFK key;
    EXPECT_EQ(c.accepted, KeyFromClipText(c.text, key));
    CFK expected(nullptr, 'b');
    if (c.provider) expected.SetParts(c.type, c.provider, c.ident, "    ");
    EXPECT_EQ(Shown(expected), Shown(key));
  }
}

// What the programs write, a key's shown text, reads back as the key.
TEST(PipeClipRecord, EveryKeyTheProgramsWriteReadsBackAsItself) {
  for (const char* parts :
       {"C A0 0000004", "B LS B101011", "R A0 0100042", "X A0 2000001", "U A0 0012345", "S A0 PROT1", "F A0 0000007"}) {
    SCOPED_TRACE(parts);
    std::string type, provider, ident;
    std::istringstream(parts) >> type >> provider >> ident;
    CFK written;
    written.SetParts(type[0], provider.c_str(), ident.c_str(), "    ");
    CFK read;
    ASSERT_TRUE(KeyFromClipText(written.GetDisplayText(), read)) << written.GetDisplayText().c_str();
    EXPECT_EQ(Shown(written), Shown(read));
  }
}

TEST(PipeClipRecord, FieldsAreCutToTheirRoomAndReadToTheirEnd) {
  std::uint8_t record[kClipRecordBytes];
  std::memset(record, 0xEE, sizeof record);
  WriteClipRecord(std::string(40, 'K').c_str(), std::string(300, 'N').c_str(), record);
  EXPECT_EQ(0, record[31]);
  EXPECT_EQ(0, record[287]);
  CString key_text, name;
  ReadClipRecord(record, key_text, name);
  EXPECT_EQ(31, key_text.GetLength());
  EXPECT_EQ(255, name.GetLength());
  // Fields without a terminator stop at their end, never in the next field.
  std::memset(record, 'X', sizeof record);
  ReadClipRecord(record, key_text, name);
  EXPECT_EQ(31, key_text.GetLength());
  EXPECT_EQ(255, name.GetLength());
}

TEST(PipeClipRecord, CountsOutsideTheLimitAreRefused) {
  struct Case {
    LONG count;
    bool valid;
  };
  for (const Case c :
       {Case{0, true}, Case{1, true}, Case{32000, true}, Case{32001, false}, Case{-1, false}, Case{1 << 30, false}}) {
    SCOPED_TRACE(c.count);
    std::uint8_t bytes[kClipCountBytes];
    WriteClipCount(c.count, bytes);
    EXPECT_EQ(c.count, ReadClipCount(bytes));
    std::size_t size = 99;
    EXPECT_EQ(c.valid, ClipRecordBytes(c.count, size));
    EXPECT_EQ(c.valid ? static_cast<std::size_t>(c.count) * 288 : 0u, size);
  }
  const std::uint8_t minus_one[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(-1, ReadClipCount(minus_one)) << "little-endian and signed";
  const std::uint8_t three[4] = {3, 0, 0, 0};
  EXPECT_EQ(3, ReadClipCount(three));
}

}  // namespace
