/*
 * Checks the selection record: a 12-byte header of total length, checksum and entry count, then 12
 * bytes of code, length and offset for each entry, then the entries' data. Records come from the
 * writers MakeDefaultData and Write, or word by word from FromWords when their lengths have to be
 * wrong. They go through IsAcceptable and Entries directly, or as text through EncodeText and
 * DecodeText, whose rounding to groups of three bytes is why a little padding must be accepted.
 */
#include "diet/selection_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

std::vector<BYTE> Bytes(const CByteBuffer& buffer) {
  return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// A record from 32-bit words, its checksum computed (whatever the words claim).
void FromWords(CByteBuffer& record, std::initializer_list<DWORD> words, DWORD extra_bytes = 0) {
  record.SetSize(0);
  record.SetSize(static_cast<DWORD>(4 * words.size()) + extra_bytes);
  BYTE* at = record.GetData();
  // Words are stored low byte first whatever the host's byte order, so 20000 (0x4E20) becomes
  // 0x20, 0x4E, 0, 0.
  for (DWORD word : words)
    for (int i = 0; i < 4; ++i) *at++ = static_cast<BYTE>(word >> (8 * i));
  selection::ComputeChecksum(record);
}

std::string Text(CByteBuffer& record) {
  CHeapText text = record.EncodeText();
  // A std::string must not be built from a null pointer, so a failed encoding turns into an empty
  // text.
  return text ? std::string(text.get()) : std::string();
}

}  // namespace

TEST(SelectionRecord, TheDefaultRecordByteForByte) {
  CByteBuffer record;
  selection::MakeDefaultData(20000, record);
  // The checksum 0x87 equals the sum of the bytes from the entry count on: 1 + 0x20 + 0x4E + 0x18.
  // The last word, 24, is the offset of an entry without data, just past the header and its one
  // table row.
  EXPECT_EQ((std::vector<BYTE>{0x18, 0, 0, 0, 0x87, 0, 0, 0, 1, 0, 0, 0, 0x20, 0x4E, 0, 0, 0, 0, 0, 0, 0x18, 0, 0, 0}),
            Bytes(record));
  const std::string text = Text(record);
  EXPECT_EQ(32u, text.size());
  CByteBuffer decoded;
  decoded.DecodeText(text.c_str());
  EXPECT_EQ(Bytes(record), Bytes(decoded));
  EXPECT_TRUE(selection::IsAcceptable(decoded));
  EXPECT_EQ(20000, selection::GroupCodeOfText(text.c_str()));

  selection::MakeDefaultData(0, record);
  EXPECT_EQ(0, selection::GroupCodeOfText(Text(record).c_str()));
}

TEST(SelectionRecord, WritesTheEntriesWithoutGapsAndRefusesTooLargeSelections) {
  std::vector<BYTE> group(100, 7), first(30, 9);
  CByteBuffer record;
  // Three entries need 12 + 3 * 12 = 48 bytes before the data, so the data starts at 48, 148 and
  // 178. An entry of length 0 may have a null pointer and still gets an offset.
  ASSERT_TRUE(selection::Write({{20000, group.data(), 100}, {80000, first.data(), 30}, {81000, nullptr, 0}}, record));
  EXPECT_EQ(178u, record.GetSize());
  const std::vector<selection::Entry> entries = selection::Entries(record);
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(48u, entries[0].offset);
  EXPECT_EQ(148u, entries[1].offset);
  EXPECT_EQ(178u, entries[2].offset);
  EXPECT_EQ(80000, entries[1].code);
  EXPECT_EQ(0, std::memcmp(first.data(), record.GetData() + 148, 30));

  // A 25-byte record becomes 36 characters and 27 decoded bytes, which readers take.
  const BYTE one = 5;
  ASSERT_TRUE(selection::Write({{20000, &one, 1}}, record));
  const std::string text = Text(record);
  EXPECT_EQ(36u, text.size());
  CByteBuffer decoded;
  decoded.DecodeText(text.c_str());
  EXPECT_EQ(27u, decoded.GetSize());
  EXPECT_TRUE(selection::IsAcceptable(decoded));

  // Two entries take 36 bytes of header and table, so 23953 + 11 bytes of data reach exactly
  // 24000, the largest size accepted. One byte more must be refused.
  std::vector<BYTE> large(24000 - 36 - 11, 1);
  EXPECT_TRUE(selection::Write({{1, large.data(), static_cast<DWORD>(large.size())}, {2, large.data(), 11}}, record));
  EXPECT_EQ(24000u, record.GetSize());
  EXPECT_FALSE(selection::Write({{1, large.data(), static_cast<DWORD>(large.size())}, {2, large.data(), 12}}, record));
  EXPECT_EQ(24000u, record.GetSize()) << "nothing written";
}

TEST(SelectionRecord, EveryChangedByteFromTheEntryCountOnIsNoticed) {
  CByteBuffer record;
  const BYTE data[] = {1, 2, 3};
  ASSERT_TRUE(selection::Write({{20000, data, 3}}, record));
  for (DWORD i = 0; i < record.GetSize(); ++i) {
    if (i >= 4 && i < 8) continue;  // the checksum itself
    CByteBuffer changed;
    changed.Copy(record);
    // The total length is changed too: 27 becomes 11 in its first byte, less than the header, or
    // 4123 in its second, more than the record holds.
    changed.GetData()[i] ^= 0x10;
    EXPECT_FALSE(selection::IsAcceptable(changed)) << "byte " << i;
  }
}

TEST(SelectionRecord, AcceptsOnlyRecordsWhoseLengthsHold) {
  struct Case {
    const char* what;
    // The braces' backing array lives as long as the cases array it initializes. A copied Case
    // would share that array, not own one.
    std::initializer_list<DWORD> words;
    DWORD extra;
    bool acceptable;
  };
  const Case cases[] = {
      {"no entries, lengths and checksum right", {12, 0, 0}, 0, true},
      {"one entry of 4 bytes", {28, 0, 1, 20000, 4, 24}, 4, true},
      {"two bytes of padding", {24, 0, 1, 20000, 0, 24}, 2, true},
      {"three bytes of padding", {24, 0, 1, 20000, 0, 24}, 3, false},
      {"shorter than its total length", {28, 0, 1, 20000, 4, 24}, 0, false},
      {"total length below the header", {8, 0, 0}, 0, false},
      {"an entry length missing from the total", {28, 0, 1, 20000, 0, 24}, 4, false},
      {"more entries than fit", {24, 0, 2, 20000, 0, 24}, 0, false},
      // Sums that a 32-bit total would let wrap to the record's length.
      {"entry lengths that wrap", {36, 0, 2, 20000, 0xFFFFFFFF, 36, 81000, 1, 35}, 0, false},
      {"an entry count whose entries wrap", {24, 0, 0x15555555, 20000, 0, 24}, 0, false},
      {"an entry beyond the total length", {28, 0, 1, 20000, 4, 100}, 4, false},
      {"an offset that wraps past the end", {28, 0, 1, 20000, 4, 0xFFFFFFFE}, 4, false},
  };
  // In 32 bits, 36 + 0xFFFFFFFF + 1 gives 36 again, 12 + 12 * 0x15555555 gives 8, and 0xFFFFFFFE +
  // 4 gives 2. Each would pass a plain comparison, so these cases fail if the sums are made in a
  // DWORD.
  for (const Case& c : cases) {
    CByteBuffer record;
    FromWords(record, c.words, c.extra);
    EXPECT_EQ(c.acceptable, selection::IsAcceptable(record) != FALSE) << c.what;
    // The third word is the entry count the record claims. A refused record must give no entries
    // at all, not the first few that look right.
    EXPECT_EQ(c.acceptable ? c.words.begin()[2] : 0u, selection::Entries(record).size()) << c.what;
  }
}

TEST(SelectionRecord, TextsThatAreNoSelectionGiveNoGroup) {
  // The cast gives the list one element type, without which the loop would not compile. The texts
  // range from null to one long enough for a whole header.
  for (const char* text : {static_cast<const char*>(nullptr), "", "Q9f", "Q9fH", "000000000000000000000000"})
    EXPECT_EQ(0, selection::GroupCodeOfText(text)) << (text ? text : "null");
}
