#include <gtest/gtest.h>

#include <cstring>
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
      {"b  LS   1234567", true, 'b', "LS", "1234567"},          // runs of blanks are one separator
      {"R 01 00000042 und mehr", true, 'R', "01", "00000042"},  // further words are ignored
      {"A0 12345", true, 'b', nullptr, nullptr},                // two words: the empty key
      {"", true, 'b', nullptr, nullptr},
      {"B 01 0123456789", false, 'b', nullptr, nullptr},  // a word of ten characters is no key's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CFK key;
    EXPECT_EQ(c.accepted, KeyFromClipText(c.text, key));
    CFK expected(nullptr, 'b');
    if (c.provider) expected.SetParts(c.type, c.provider, c.ident, "    ");
    EXPECT_EQ(Shown(expected), Shown(key));
  }
  CFK one;
  ASSERT_TRUE(KeyFromClipText("B01", one));
  EXPECT_EQ(Shown(CFK("B01", 'B')), Shown(one)) << "one word is a foodstuff code";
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
