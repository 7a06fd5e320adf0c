/*
 * Checks the sizing lists, which pair each serving of a food with its kitchen unit and a display
 * text, and the deletion of the servings they list. Lists can be built for one food, for all
 * foods, or split by whether other rows refer to the food. A list belongs to the caller until
 * KLFSRemoveSizingList takes it back, which the helper Texts does after copying the entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "portion_fixture.h"
#include "progress/recording_presenter.h"
#include "records_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

using namespace portion_fixture;

namespace {

class SizingLists : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(Build());
  }

  // "code number list text" of each entry; the list is handed back.
  static std::vector<std::string> Texts(CPointerArray* list) {
    // The list is gone when this returns, so a caller must not use its pointer or entries
    // afterwards.
    std::vector<std::string> texts;
    for (int i = 0; i < list->GetCount(); ++i) {
      const auto* e = static_cast<SizingListEntry*>(list->GetAt(i));
      texts.push_back(std::string(PartsOf(e->m_key).Code()) + " " + std::to_string(e->m_serving) + " " +
                      e->m_list_text.c_str());
    }
    KLFSRemoveSizingList(list);
    return texts;
  }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(SizingLists, EntriesShowTheUnitAndTheGramsWithTheDecimalCharacter) {
  ASSERT_TRUE(Serving(Water(), 1, 2, 40.5) && Serving(Water(), 2, 2, 30));
  const CFK water = Water();
  CPointerArray* list = KLFSGetSizingList(&water, nullptr);
  ASSERT_EQ(2, list->GetCount());
  // Both entries have the same unit, so the grams decide the order: serving 2 with 30 g comes
  // before serving 1 with 40.5 g. Whole grams show no decimal part.
  const auto* first = static_cast<SizingListEntry*>(list->GetAt(0));
  const auto* second = static_cast<SizingListEntry*>(list->GetAt(1));
  EXPECT_EQ(CString("30"), first->m_grams_text);
  EXPECT_EQ(CString("40,5"), second->m_grams_text);
  EXPECT_EQ(CString("Tasse\t40,5 g"), second->m_list_text);
  EXPECT_EQ(CString("Tassen"), second->m_plural);
  EXPECT_EQ(40.5, second->m_grams);
  EXPECT_EQ(water, second->m_key);
  EXPECT_EQ(1, second->m_serving);
  EXPECT_EQ(2, second->m_unit_id);
  EXPECT_EQ(0, second->m_reserved);
  EXPECT_TRUE(second->m_third_text.IsEmpty());
  KLFSRemoveSizingList(list);

  // The decimal character comes from the profile, and KTReadIniFiles has to read it again before
  // new lists use the point.
  WriteProfileString("intl", "sDecimal", ".");
  KTReadIniFiles();
  EXPECT_EQ((Lines{"N101001 2 Tasse\t30 g", "N101001 1 Tasse\t40.5 g"}), Texts(KLFSGetSizingListKU(&water, nullptr)));
}

TEST_F(SizingLists, ListsSortByNameThenGramsAndLeaveOutMassUnits) {
  const CFK flour = Flour(), curd = Curd();
  const Lines flour_lines = {"B101001 3 Becher\t50 g", "B101001 1 Scheibe\t50 g", "B101001 4 Stück\t0 g"_ansi,
                             "B101001 2 Tasse\t25 g"};
  EXPECT_EQ(flour_lines, Texts(KLFSGetSizingList(&flour, nullptr)));
  EXPECT_EQ(Lines{}, Texts(KLFSGetSizingList(&curd, nullptr))) << "its serving is on a mass unit";
  EXPECT_EQ(Lines{}, Texts(KLFSGetSizingList(nullptr, nullptr))) << "a null key gives the new list";
  // Foods are mixed because the key does not lead the order: sugar's slice of 10 g stands between
  // flour's cup and flour's slice of 50 g.
  EXPECT_EQ((Lines{"B101001 3 Becher\t50 g", "S101001 1 Scheibe\t10 g", "B101001 1 Scheibe\t50 g",
                   "B101001 4 Stück\t0 g"_ansi, "S101001 3 Tasse\t20 g", "B101001 2 Tasse\t25 g"}),
            Texts(KLFSGetSizingListKUALL(nullptr)));

  // Curd adds no entry, but the same list comes back. The flour check after it builds a separate
  // list, so this one is still valid when sugar's two servings are added.
  CPointerArray* list = KLFSGetSizingList(&flour, nullptr);
  EXPECT_EQ(list, KLFSGetSizingListKU(&curd, list));
  EXPECT_EQ(flour_lines, Texts(KLFSGetSizingList(&flour, nullptr)));
  const CFK sugar = Sugar();
  EXPECT_EQ((Lines{"B101001 3 Becher\t50 g", "S101001 1 Scheibe\t10 g", "B101001 1 Scheibe\t50 g",
                   "B101001 4 Stück\t0 g"_ansi, "S101001 3 Tasse\t20 g", "B101001 2 Tasse\t25 g"}),
            Texts(KLFSGetSizingList(&sugar, list)))
      << "a list passed in is extended and sorted again";
  EXPECT_EQ(0, KLFSRemoveSizingList(nullptr));
}

TEST_F(SizingLists, UsedFoodsAreThoseARowHoldsWhateverServingItNames) {
  ASSERT_TRUE(Serving(Water(), 1, 6, 200));
  struct Case {
    const char* what;
    bool (*refer)();
    Lines used;
  };
  // The rows name serving 0 or 9, which these foods do not have, yet all servings of the food
  // count as used. The lambdas delay each insertion until the tables have been emptied.
  const Case cases[] = {
      {"ingredient",
       [] { return Ingredient(R1(), 9, Sugar(), 0, 0); },
       {"S101001 1 Scheibe\t10 g", "S101001 3 Tasse\t20 g"}},
      {"position", [] { return Position("A0", "Woche", 1, Water(), 0, 0); }, {"N101001 1 Glas\t200 g"}},
      {"consumption",
       [] { return Eats("00000002", 4, Sugar(), 9, 0); },
       {"S101001 1 Scheibe\t10 g", "S101001 3 Tasse\t20 g"}},
  };
  for (const Case& c : cases) {
    // Empties the referring tables in each round. Otherwise a row from an earlier case would keep
    // its food among the used ones.
    ASSERT_TRUE(CreateTableFromDefinition(100004, true) && CreateTableFromDefinition(10100003, true) &&
                CreateTableFromDefinition(10100001, true));
    ASSERT_TRUE(c.refer()) << c.what;
    EXPECT_EQ(c.used, Texts(KLFSGetSizingListKUALL_Unused(nullptr, 1))) << c.what;
    const Lines unused = Texts(KLFSGetSizingListKUALL_Unused(nullptr, 0));
    // The six entries of the full list plus the new glass of water make seven, and used and unused
    // must share them without overlap.
    EXPECT_EQ(static_cast<std::size_t>(7) - c.used.size(), unused.size()) << c.what;
    for (const std::string& line : c.used)
      EXPECT_EQ(unused.end(), std::find(unused.begin(), unused.end(), line)) << c.what;
  }
}

TEST_F(SizingLists, DeletionsRemoveListedServingsOnly) {
  const CFK flour = Flour();
  CPointerArray* list = KLFSGetSizingList(&flour, nullptr);
  // The cup is last in the sorted list, at index 3. RemoveAt only takes the pointer out, so the
  // entry needs its own owner; KLFSRemoveSizingList no longer reaches it.
  const std::unique_ptr<SizingListEntry> cup(static_cast<SizingListEntry*>(list->GetAt(3)));
  list->RemoveAt(3);
  {
    progress::RecordingPresenter bar;
    // The result is the number of rows deleted. The entries stay in the list, so a second call
    // finds nothing and gives 0, unlike the -1 for having nothing to work on.
    EXPECT_EQ(3, KLFSDeleteViewSizingListKU_SVL(0, list));
    EXPECT_EQ(0, KLFSDeleteViewSizingListKU_SVL(0, list)) << "gone already";
    EXPECT_TRUE(bar.events.empty());
  }
  KLFSRemoveSizingList(list);
  EXPECT_EQ((Lines{"B101001 2 Tasse\t25 g"}), Texts(KLFSGetSizingList(&flour, nullptr)));
  CString singular, plural;
  EXPECT_EQ(1, KLGetKUPortion(4, &singular, &plural)) << "the unit stays";

  EXPECT_EQ(1, KLFSDeleteSRVL(&flour, 2));
  EXPECT_EQ(0, KLFSDeleteSRVL(&flour, 2));
  EXPECT_EQ(0, KLFSDeleteSRVL(nullptr, 1));

  progress::RecordingPresenter bar;
  CPointerArray empty;
  EXPECT_EQ(-1, KLFSDeleteViewSizingListKU_SVL(0, &empty));
  EXPECT_EQ(-1, KLFSDeleteViewSizingListKU_SVL(0, nullptr));
  EXPECT_TRUE(bar.events.empty()) << "no bar for an empty list";
  const CFK sugar = Sugar();
  // Built before the serving table is emptied; afterwards it would have no entries and would test
  // the empty list again.
  list = KLFSGetSizingList(&sugar, nullptr);
  ASSERT_TRUE(CreateTableFromDefinition(10100009, true));
  EXPECT_EQ(-1, KLFSDeleteViewSizingListKU_SVL(0, list)) << "an empty serving list";
  KLFSRemoveSizingList(list);
}

TEST_F(SizingLists, DeletingMoreThanTwentyServingsShowsProgress) {
  // One more than the twenty that are deleted without a bar. The weights differ, but they all use
  // unit 1.
  for (LONG n = 1; n <= 21; ++n) ASSERT_TRUE(Serving(Water(), n, 1, n));
  const CFK water = Water();
  CPointerArray* list = KLFSGetSizingList(&water, nullptr);
  progress::RecordingPresenter bar;
  EXPECT_EQ(21, KLFSDeleteViewSizingListKU_SVL(0, list));
  KLFSRemoveSizingList(list);
  ASSERT_EQ(2u, bar.events.size());
  EXPECT_EQ("open " + std::string("Kücheneinheiten löschen"_ansi) + "|", bar.events[0]);
  // One text per serving, starting at "0 von 21", so the first is shown before any deletion is
  // counted.
  ASSERT_EQ(21u, bar.texts.size());
  EXPECT_EQ("0 von 21", bar.texts[0]);
  EXPECT_EQ(0, bar.positions[0]);
  EXPECT_EQ(Lines{}, Texts(KLFSGetSizingList(&water, nullptr)));
}
