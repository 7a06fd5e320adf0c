// The directory blocks of the modules' stored data: written in their order and size, and read only as far
// as their counts stay inside the block.
#include "modules/common/stored_directory.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/fuzzy/fuzzy.h"
#include "modules/common/tests/block_bytes.h"

namespace {

// Takes up to four bytes of the code in memory order and leaves the rest zero, so "VC" becomes
// 0x4356 on a little-endian machine.
DWORD Id(const char* code) {
  DWORD id = 0;
  std::memcpy(&id, code, std::min<std::size_t>(std::strlen(code), 4));
  return id;
}

std::vector<BYTE> Contents(const CByteBuffer& block) {
  return std::vector<BYTE>(block.GetData(), block.GetData() + block.GetSize());
}

// Checks the written block byte for byte, then reads the same block back, so that writer and
// reader are held to one layout.
TEST(StoredDirectory, IsWrittenHeaderRemovedAddedSetsDirectory) {
  StoredChanges changes;
  changes.removed = {Id("VC")};
  changes.added = {Id("ZB")};
  for (const char* code : {"VE", "MFE"}) {
    CKDFuzzy set;
    set.m_code = code;
    set.m_ref = 10, set.m_low = 5, set.m_upper = 20, set.m_bad = 30;
    StoredSet record{};
    set.SaveRecord(record.data());
    changes.sets.push_back(record);
  }
  CByteBuffer block;
  WriteStoredDirectory(changes, block);
  BlockBytes expected;
  // The second word is the offset of the directory: 12 header bytes, two ids of 4 and two set
  // areas of 254 give 528. The third is the number of entries.
  expected.U32(0).U32(12 + 4 + 4 + 2 * 254).U32(3).Code("VC").Code("ZB");
  // The records stand packed at the front, 56 bytes each, though 254 are reserved per set; the
  // unused room follows them both as zeros.
  expected.StoredSet("VE", 10, 5, 20, 30).StoredSet("MFE", 10, 5, 20, 30).Zeros(2 * 254 - 2 * 56);
  // Each entry is kind, offset and count: the removed id at 12, the added one at 16, the two sets
  // from 20 on.
  expected.U32(0).U32(12).U32(1).U32(1).U32(16).U32(1).U32(2).U32(20).U32(2);
  EXPECT_EQ(block.GetSize(), 12u + 4 * 2 + 254 * 2 + 12 * 3);
  EXPECT_EQ(Contents(block), expected.Data());

  const StoredDirectory read(block);
  ASSERT_EQ(read.Form(), StoredForm::kDirectory);
  ASSERT_EQ(read.Entries().size(), 3u);
  EXPECT_EQ(read.Ids(read.Entries()[0]), std::vector<DWORD>{Id("VC")});
  EXPECT_EQ(read.Ids(read.Entries()[1]), std::vector<DWORD>{Id("ZB")});
  CKDFuzzy sets[2];
  ASSERT_NE(CKDFuzzy::Load(sets, 2, read.Area(read.Entries()[2]), StoredDirectory::AreaSize(read.Entries()[2])), 0u);
  EXPECT_EQ(sets[1].m_code, CString("MFE"));
  EXPECT_EQ(sets[1].m_bad, 30);

  changes.removed.clear();
  changes.sets.clear();
  WriteStoredDirectory(changes, block);
  // With one id left the directory moves up to 12 + 4 = 16, and its single entry keeps kind 1.
  EXPECT_EQ(Contents(block), BlockBytes().U32(0).U32(16).U32(1).Code("ZB").U32(1).U32(12).U32(1).Data())
      << "a kind without items has no entry";
  WriteStoredDirectory(StoredChanges{}, block);
  EXPECT_EQ(block.GetSize(), 0u);
}

TEST(StoredDirectory, BlocksThatReachPastTheirEndAreBroken) {
  struct Case {
    const char* what;
    BlockBytes block;
    StoredForm form;
  };
  BlockBytes older;
  older.StoredSet("VC", 10, 5, 20, 30).Zeros(254 - 56);
  BlockBytes invalid_older;
  // A low of 50 above the reference of 10 makes the set invalid, so the size of 254 alone does not
  // pass for an older block.
  invalid_older.StoredSet("VC", 10, 50, 20, 30).Zeros(254 - 56);
  // In the overflow case 0x80000000 sets of 254 bytes come to 127 * 2^32, which is 0 in 32 bits,
  // so a size check done in 32 bits would let it through. The five ids would end at 12 + 20 = 32
  // in a block of 28 bytes.
  const Case cases[] = {
      {"eleven bytes", BlockBytes().Zeros(11), StoredForm::kEmpty},
      {"an older set", older, StoredForm::kOlder},
      {"254 bytes of no valid set", invalid_older, StoredForm::kIgnored},
      {"a first word not 0", BlockBytes().U32(1).U32(12).U32(0), StoredForm::kIgnored},
      {"the directory at the end", BlockBytes().U32(0).U32(12).U32(0), StoredForm::kBroken},
      {"two entries with room for one", BlockBytes().U32(0).U32(12).U32(2).U32(0).U32(0).U32(0), StoredForm::kBroken},
      {"five ids claimed, one there", BlockBytes().U32(0).U32(16).U32(1).Code("VC").U32(0).U32(12).U32(5),
       StoredForm::kBroken},
      {"a set area past the end", BlockBytes().U32(0).U32(12).U32(1).U32(2).U32(0).U32(1), StoredForm::kBroken},
      {"a count that overflows 32 bits", BlockBytes().U32(0).U32(12).U32(1).U32(2).U32(0).U32(0x80000000),
       StoredForm::kBroken},
      {"an entry outside, skipped", BlockBytes().U32(0).U32(12).U32(1).U32(0).U32(99).U32(1000000),
       StoredForm::kDirectory},
      {"a kind of no data", BlockBytes().U32(0).U32(12).U32(1).U32(7).U32(0).U32(1000000), StoredForm::kDirectory},
  };
  for (const Case& c : cases) {
    CByteBuffer data;
    c.block.Into(data);
    const StoredDirectory read(data);
    EXPECT_EQ(read.Form(), c.form) << c.what;
    // A broken block must offer no entries at all, not those before the bad one.
    if (c.form == StoredForm::kBroken) {
      EXPECT_TRUE(read.Entries().empty()) << c.what;
    }
  }
}

}  // namespace
