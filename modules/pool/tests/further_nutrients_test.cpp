// The further nutrients: the choice dialog over the profile's sets, and the stored directory that OK
// writes from what was added and taken away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui_controls/control_messages.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "modules/common/stored_directory.h"
#include "modules/pool/dialogs/further_nutrients_dlg.h"
#include "modules/pool/dialogs/pool_dialogs.h"
#include "pool_fixture.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace {

using pool_test::Bytes;
using pool_test::Contents;
using pool_test::Display;
using pool_test::Profile;

// Moves nutrients between the offered and the chosen list of the dialog and checks the directory
// that OK leaves in data_. The helpers address the two lists by nutrient code or index with plain
// list box messages, from inside the driver's steps. Run opens the dialog over a given profile
// with data_ as input and result, so a second Run in the same test starts from what the first one
// stored. The last test covers input for which no dialog opens and the block must stay untouched.
constexpr int kAvailable = CFurtherNutrientsDlg::kAvailable;
constexpr int kChosen = CFurtherNutrientsDlg::kChosen;

// Finds the item by the nutrient's long name, matching the whole text. The start index of -1
// searches the list from its top; a nutrient that is not listed gives LB_ERR, which is -1, hence
// the tests for less than 0.
int ItemOf(HWND dialog, int list, const char* code) {
  const char* name = KNutNameLong(KNutMakeId(code));
  return static_cast<int>(::SendMessage(::GetDlgItem(dialog, list), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(name)));
}

int Count(HWND dialog, int list) { return static_cast<int>(::SendMessage(::GetDlgItem(dialog, list), LB_GETCOUNT, 0, 0)); }

// The buffer starts zeroed, so an index without an item gives an empty string.
std::string ItemText(HWND dialog, int list, int index) {
  char text[200] = {};
  ::SendMessage(::GetDlgItem(dialog, list), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

// Replaces the selection of a multiple-selection list: index -1 addresses all items, so the first
// message clears them. For the same reason a -1 from ItemOf, passed on as an item, would select
// the whole list.
void Choose(HWND dialog, int list, std::initializer_list<int> items) {
  const HWND box = ::GetDlgItem(dialog, list);
  ::SendMessage(box, LB_SETSEL, FALSE, -1);
  for (const int item : items) ::SendMessage(box, LB_SETSEL, TRUE, item);
}

class FurtherNutrientsDialog : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }
  LONG Run(CKDEsser& profile) { return RunPoolDialog(PoolHandle(FurtherNutrients), nullptr, &data_, &profile, 0); }
  // Two sets only, so that these two are missing from the offered list and VC is still to be had
  // there.
  std::unique_ptr<CKDEsser> profile_ = Profile({{"GJZB", 8000, 5600, 11000, 16000}, {"ZE", 48000, 34000, 67000, 96000}});
  CByteBuffer data_;
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(FurtherNutrientsDialog, AnAddedNutrientIsStoredWithItsPlaceholderAndTakenAwayAgain) {
  int offered_before = -1, chosen_after = -1;
  // The steps run inside Run below and write to the locals above, which therefore have to outlive
  // that call.
  driver_.Expect(CFurtherNutrientsDlg::kTemplate)
      .Then([&](HWND window) {
        offered_before = ItemOf(window, kAvailable, "VC");
        EXPECT_LT(ItemOf(window, kAvailable, "ZE"), 0) << "a set of the profile is not offered";
        EXPECT_LT(ItemOf(window, kAvailable, "GJZB"), 0);
        Choose(window, kAvailable, {offered_before});
      })
      .Click(CFurtherNutrientsDlg::kTake)
      .Then([&](HWND window) { chosen_after = ItemOf(window, kChosen, "VC"); })
      .Screenshot(std::string(quillar_test::kArtifacts) + "/pool/further_nutrients.png")
      .Click(IDOK);
  EXPECT_EQ(Run(*profile_), IDOK);
  EXPECT_GE(offered_before, 0);
  EXPECT_EQ(chosen_after, 0);
  const StoredDirectory directory(data_);
  ASSERT_EQ(directory.Form(), StoredForm::kDirectory);
  // One added nutrient makes two entries: its id, and the set of limits that goes with it.
  ASSERT_EQ(directory.Entries().size(), 2u);
  EXPECT_EQ(directory.Entries()[0].kind, kAddedIds);
  EXPECT_EQ(directory.Ids(directory.Entries()[0]), std::vector<DWORD>{KNutMakeId("VC")});
  const StoredEntry& sets = directory.Entries()[1];
  ASSERT_EQ(sets.kind, kChangedSets);
  ASSERT_EQ(sets.count, 1u);
  CKDFuzzy stored;
  ASSERT_NE(CKDFuzzy::Load(&stored, 1, directory.Area(sets), StoredDirectory::AreaSize(sets)), 0u);
  EXPECT_EQ(std::string(stored.m_code.c_str()), "VC");
  // The profile has no VC, so its set carries the placeholder: reference 200, low 100, upper 300
  // and bad 400, with a count of 4.
  EXPECT_EQ(stored.m_count, 4);
  EXPECT_EQ(stored.m_ref, 200);
  EXPECT_EQ(stored.m_low, 100);
  EXPECT_EQ(stored.m_upper, 300);
  EXPECT_EQ(stored.m_bad, 400);
  // 294 bytes: a header of 12, one id of 4, one set of 254 and two directory entries of 12 each.
  EXPECT_EQ(data_.GetSize(), 12u + 4u + 254u + 2u * 12u);

  // Back to the offered list: nothing is left to store.
  driver_.Expect(CFurtherNutrientsDlg::kTemplate)
      .Then([&](HWND window) { Choose(window, kChosen, {ItemOf(window, kChosen, "VC")}); })
      .Click(CFurtherNutrientsDlg::kGive)
      .Then([&](HWND window) { EXPECT_GE(ItemOf(window, kAvailable, "VC"), 0); })
      .Click(IDOK);
  // The first run's block is the input here, so VC opened on the chosen side. Giving it back
  // leaves an empty block, not a directory without entries.
  EXPECT_EQ(Run(*profile_), IDOK);
  EXPECT_EQ(data_.GetSize(), 0u);
  CPoolModule module;
  EXPECT_EQ(Display(module, FurtherNutrients, &data_, 1), "Weitere Inhaltsstoffe: keine");
}

TEST_F(FurtherNutrientsDialog, AHeadingNeverMovesAndCancelStoresNothing) {
  int chosen = -1;
  std::string first;
  // Items 0 and 1 are selected together, a heading and a nutrient below it; taking both must move
  // the nutrient alone.
  driver_.Expect(CFurtherNutrientsDlg::kTemplate)
      .Then([&](HWND window) {
        first = ItemText(window, kAvailable, 0);
        Choose(window, kAvailable, {0, 1});
      })
      .Click(CFurtherNutrientsDlg::kTake)
      .Then([&](HWND window) { chosen = Count(window, kChosen); })
      .Click(IDCANCEL);
  EXPECT_EQ(Run(*profile_), IDCANCEL);
  // A search from the end limited to position 0 finds the text only at the start, which marks the
  // item as a heading.
  EXPECT_EQ(first.rfind("---", 0), 0u) << first;
  EXPECT_EQ(chosen, 1) << "only the nutrient moved";
  EXPECT_EQ(data_.GetSize(), 0u);
}

TEST_F(FurtherNutrientsDialog, WithoutSetsOrWithABrokenDirectoryTheBlockStaysAsItWas) {
  auto special = Profile({{"@A", 1, 1, 1, 1}, {"@B", 1, 1, 1, 1}});
  // The profile does hold two definitions, but codes beginning with "@" do not count as sets to
  // choose among.
  EXPECT_EQ(Run(*special), 3) << "no dialog";
  EXPECT_NE(std::string(KTGetLastErrText()).find("GMO::LAST:No fuzzy sets available."), std::string::npos)
      << KTGetLastErrText();

  // An entry whose data lies beyond the block.
  const Bytes broken = Bytes().U32(0).U32(12).U32(1).U32(kAddedIds).U32(400).U32(1);
  // The block is 24 bytes long: the header puts the directory at offset 12 with one entry, and
  // that entry claims one id at offset 400.
  broken.Into(data_);
  EXPECT_EQ(Run(*profile_), 3);
  // A block that cannot be read is left byte for byte as it was, neither emptied nor rewritten.
  EXPECT_EQ(Contents(data_), broken.Data());
  EXPECT_TRUE(driver_.Unused().empty());
}

}  // namespace
