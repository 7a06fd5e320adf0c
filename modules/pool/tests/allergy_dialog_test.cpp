// The allergies modifier's dialog: the allergy dialog of the display library over the stored words, with
// the allergen groups marked while it is open and cleared from what it stores.
#include <gtest/gtest.h>

#include "common/allergy/allergen_table.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "modules/pool/dialogs/pool_dialogs.h"
#include "pool_fixture.h"

namespace {

using pool_test::Bytes;
using pool_test::Contents;

constexpr int kAllergyTemplate = 105;

// The four words of contained allergens with the given rows of the allergen table set.
std::array<DWORD, 4> Words(std::initializer_list<int> rows) {
  std::array<DWORD, 4> words{1, 2, 4, 8};
  for (const int row : rows) {
    const DWORD allergen = AllergenRows()[static_cast<size_t>(row)].allergen;
    for (int word = 0; word < 4; ++word)
      if (allergen & (1u << word)) {
        words[static_cast<size_t>(word)] |= allergen;
        break;
      }
  }
  return words;
}

Bytes Block(const std::array<DWORD, 4>& words) {
  Bytes block;
  for (const DWORD word : words) block.U32(word);
  return block;
}

class AllergyDialog : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }
  LONG Run(CByteBuffer& data) { return RunPoolDialog(PoolHandle(Allergies), nullptr, &data, nullptr, 0); }
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(AllergyDialog, OkStoresTheMembersWithoutTheirGroupEntries) {
  // A cereal (row 27) and a nut (row 41): their groups show as marked, the stored words keep only them.
  const std::array<DWORD, 4> members = Words({27, 41});
  CByteBuffer data;
  Block(members).Into(data);
  driver_.Expect(kAllergyTemplate).Click(IDOK);
  EXPECT_EQ(Run(data), IDOK);
  EXPECT_EQ(Contents(data), Block(members).Data());

  // Two bytes of an older block: the words after them are the markers alone.
  Bytes().U16(static_cast<WORD>(Words({}).at(0))).Into(data);
  driver_.Expect(kAllergyTemplate).Click(IDOK);
  EXPECT_EQ(Run(data), IDOK);
  EXPECT_EQ(Contents(data), Block(Words({})).Data()) << "16 bytes with the markers";
}

TEST_F(AllergyDialog, CancelLeavesTheStoredWordsAsTheyWere) {
  CByteBuffer data;
  Bytes().U16(0xF0).Into(data);
  driver_.Expect(kAllergyTemplate).Click(IDCANCEL);
  EXPECT_EQ(Run(data), IDCANCEL);
  EXPECT_EQ(Contents(data), Bytes().U16(0xF0).Data());
  EXPECT_EQ(RunPoolDialog(PoolHandle(Allergies), nullptr, nullptr, nullptr, 0), 3) << "no data, no dialog";
}

}  // namespace
