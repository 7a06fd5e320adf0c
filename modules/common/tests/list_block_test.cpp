/*
 * Builds list blocks byte by byte and compares them with what ReadListBlock and WriteListBlock
 * make of them. The first test runs a table of blocks through the reader and checks the result,
 * the entries and the message box, which a recording sink catches in place of a window. The second
 * writes a block, reads it back and compares the claimed count with the entries found.
 */
#include "modules/common/list_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/interaction.h"

namespace {

// Header words and commands go in low byte first; a code takes four bytes, padded with zeros or
// cut. The count is written as given and not taken from the entries, so a case can claim more
// entries than it holds.
std::vector<BYTE> Block(DWORD version, DWORD count, const std::vector<std::pair<std::string, WORD>>& entries) {
  std::vector<BYTE> bytes;
  for (DWORD word : {version, count})
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(word >> (8 * i)));
  for (const auto& [code, command] : entries) {
    for (size_t i = 0; i < 4; ++i) bytes.push_back(i < code.size() ? static_cast<BYTE>(code[i]) : 0);
    bytes.push_back(static_cast<BYTE>(command));
    bytes.push_back(static_cast<BYTE>(command >> 8));
  }
  return bytes;
}

}  // namespace

TEST(ListBlock, ReadsTheEntriesThatLieInTheBlock) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    ListBlockRead read;
    std::vector<std::pair<std::string, WORD>> entries;
    const char* box;
  };
  // Eight header bytes and one entry of six make 14, the smallest block with an entry; one byte
  // less gives the 13 byte case.
  std::vector<BYTE> short_block = Block(1, 1, {{"0100", 1}});
  short_block.pop_back();
  std::vector<BYTE> padded = Block(1, 1, {{"0100", 1}});
  // Three bytes are half an entry, which the reader has to leave out.
  padded.insert(padded.end(), {'X', 'Y', 'Z'});
  const Case cases[] = {
      {"empty", {}, ListBlockRead::kDefaults, {}, nullptr},
      {"13 bytes", short_block, ListBlockRead::kDefaults, {}, nullptr},
      {"14 bytes of version 2",
       Block(2, 1, {{"0100", 1}}),
       ListBlockRead::kRefused,
       {},
       "TobrinAnalyse.GMO: Unsupported version 2 in BLOB data!"},
      {"two entries",
       Block(1, 2, {{"0100", 1}, {"ZE", 0}}),
       ListBlockRead::kEntries,
       {{"0100", 1}, {"ZE", 0}},
       nullptr},
      {"a part entry after the last", padded, ListBlockRead::kEntries, {{"0100", 1}}, nullptr},
      {"a count beyond the block", Block(1, 1000000, {{"0100", 7}}), ListBlockRead::kEntries, {{"0100", 7}}, nullptr},
      {"a code filling its field",
       Block(1, 1, {{"ABCD", 0x0102}}),
       ListBlockRead::kEntries,
       {{"ABCD", 0x0102}},
       nullptr},
  };
  for (const Case& c : cases) {
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    CByteBuffer data;
    data.SetSize(static_cast<DWORD>(c.bytes.size()));
    if (!c.bytes.empty()) std::copy(c.bytes.begin(), c.bytes.end(), data.GetData());
    // The stale entry shows that the reader empties the vector even where it returns the defaults
    // or refuses the block.
    std::vector<ListBlockEntry> entries{{"old", 1}};
    EXPECT_EQ(c.read, ReadListBlock(data, "TobrinAnalyse.GMO", entries)) << c.what;
    std::vector<std::pair<std::string, WORD>> read;
    for (const ListBlockEntry& entry : entries) read.emplace_back(entry.code.c_str(), entry.command);
    EXPECT_EQ(c.entries, read) << c.what;
    // This has to stop the test on a mismatch, as the next check indexes the first box.
    ASSERT_EQ(c.box ? 1u : 0u, sink.boxes().size()) << c.what;
    if (c.box) {
      EXPECT_EQ(c.box, sink.boxes()[0].text) << c.what;
    }
  }
}

TEST(ListBlock, WritesVersionOneAndTellsTheClaimedCount) {
  CByteBuffer data;
  WriteListBlock({{"0100", 1}, {"ZE", 0}}, data);
  EXPECT_EQ(std::vector<BYTE>(data.GetData(), data.GetData() + data.GetSize()), Block(1, 2, {{"0100", 1}, {"ZE", 0}}));
  std::vector<ListBlockEntry> entries;
  DWORD claimed = 0;
  EXPECT_EQ(ReadListBlock(data, "X", entries, &claimed), ListBlockRead::kEntries);
  EXPECT_EQ(claimed, 2u);
  // The header claims nine entries and one follows, so the claimed count and the size of the
  // vector must differ.
  const std::vector<BYTE> cut = Block(1, 9, {{"0100", 1}});
  data.SetSize(static_cast<DWORD>(cut.size()));
  std::copy(cut.begin(), cut.end(), data.GetData());
  EXPECT_EQ(ReadListBlock(data, "X", entries, &claimed), ListBlockRead::kEntries);
  EXPECT_EQ(claimed, 9u) << "more than the block holds";
  EXPECT_EQ(entries.size(), 1u);
  WriteListBlock({}, data);
  EXPECT_EQ(data.GetSize(), 0u) << "no entry empties the block";
}
