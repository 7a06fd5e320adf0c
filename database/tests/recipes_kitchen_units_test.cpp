/*
 * Checks how kitchen units are created, renamed, looked up, listed and deleted. Each test starts
 * on tables the fixture has just built, and units are read back by id, so that the stored names
 * are judged as well as the return values. The list list_ carries data both ways: the listing
 * calls append entries to it, and the delete call takes its ids from it. It has to be emptied with
 * KLRemoveAllPortion between runs, since entries otherwise add up. The last two tests also record
 * the progress bar, which comes up for more than 20 entries and can end a deletion early.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "portion_fixture.h"
#include "progress/recording_presenter.h"
#include "records_support.h"
#include "tables/table_definitions.h"

using namespace portion_fixture;

namespace {

class KitchenUnits : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(Build());
  }
  // The list holds bare pointers to entries made with new, so it is emptied through
  // KLRemoveAllPortion before the tables go.
  void TearDown() override {
    KLRemoveAllPortion(&list_);
    RecordTest::TearDown();
  }

  std::vector<LONG> Ids() const {
    std::vector<LONG> ids;
    for (int i = 0; i < list_.GetCount(); ++i) ids.push_back(static_cast<PortionListEntry*>(list_.GetAt(i))->m_unit_id);
    return ids;
  }
  // Joins both names as "singular/plural"; "fehlt" marks an id that is not found, so one
  // comparison covers the names and the absence of a unit.
  static CString SingularOf(LONG id) {
    CString singular, plural;
    return KLGetKUPortion(id, &singular, &plural) ? singular + "/" + plural : CString("fehlt");
  }
  void ListIds(std::initializer_list<LONG> ids) {
    for (LONG id : ids) {
      auto* entry = new PortionListEntry;
      // Only the id is filled in, which shows that the deletion needs nothing else from an entry.
      entry->Set(nullptr, id, nullptr, nullptr, 0, 0, 0.0, 0, nullptr, 0, 0.0);
      list_.Add(entry);
    }
  }

  CPointerArray list_;
};

}  // namespace

TEST_F(KitchenUnits, CreatingAndRenamingFollowTheHighestIdAndThePlaceholders) {
  struct Case {
    const char* what;
    LONG id;
    const char* singular;
    const char* plural;
    LONG result;
    const char* stored;  // unit "result" afterwards
  };
  // The cases build on each other: the highest id is 7 at first, so the new units get 8 and then
  // 9. A missing name is replaced by a placeholder, with two question marks for a new unit and
  // three for a rename. A rename returns the id it was given even when there is no such unit, as
  // with 42, so the names are read back too.
  const Case cases[] = {
      {"new above 7", 0, "Prise", "Prisen", 8, "Prise/Prisen"},
      {"new without names", 0, nullptr, nullptr, 9, "PG??x/PG??x"},
      {"rename", 2, "Kanne", "Kannen", 2, "Kanne/Kannen"},
      {"rename without names", 4, nullptr, nullptr, 4, "PG???x/PG???x"},
      {"rename without plural", 1, "Scheibchen", nullptr, 1, "Scheibchen/PG???x"},
      {"rename of a missing id", 42, "Nichts", "Nichts", 42, "fehlt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, KLKUPortion(c.id, c.singular, c.plural)) << c.what;
    EXPECT_EQ(CString(c.stored), SingularOf(c.result)) << c.what;
  }
  EXPECT_EQ(CString("Glas/Gläser"_ansi), SingularOf(6)) << "other units stay";

  ASSERT_TRUE(CreateTableFromDefinition(10100006, true));
  EXPECT_EQ(1, KLKUPortion(0, "Stange", "Stangen")) << "an empty table begins with 1";
}

// Unit 3 has an empty singular, so the empty name is taken.
TEST_F(KitchenUnits, ANameTestCountsCase) {
  // The name must match exactly: a small letter or a trailing blank is enough to miss. "Stück" is
  // found only in the ANSI form tried below, because the comparison goes by bytes. A null name
  // gives 0, unlike the empty one.
  const std::pair<const char*, LONG> cases[] = {{"Tasse", 1},  {"Stück", 0}, {"tasse", 0}, {"Tasse ", 0},
                                                {"Teller", 0}, {"", 1},      {nullptr, 0}};
  for (auto [name, found] : cases) EXPECT_EQ(found, KLKUPortionTest(0, name)) << "[" << (name ? name : "null") << "]";
  EXPECT_EQ(1, KLKUPortionTest(0, "Stück"_ansi));
}

TEST_F(KitchenUnits, ListsLeaveOutEmptyNamesAndSplitByUse) {
  struct Case {
    const char* what;
    LONG (*run)(CPointerArray*);
    std::vector<LONG> ids;
  };
  // The flag 0 gives the units in use and 1 the unused ones. Together they make up the full list,
  // and unit 3 with its empty singular is in none of them.
  const Case cases[] = {
      {"all", KLGetAllPortion, {1, 2, 4, 5, 6, 7}},
      {"used", [](CPointerArray* l) { return KLGetAllUnUsedPortion(l, 0); }, {1, 2, 4, 5}},
      {"unused", [](CPointerArray* l) { return KLGetAllUnUsedPortion(l, 1); }, {6, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<LONG>(c.ids.size()), c.run(&list_)) << c.what;
    EXPECT_EQ(c.ids, Ids()) << c.what;
    KLRemoveAllPortion(&list_);
    EXPECT_EQ(0, list_.GetCount());
  }
  // The result counts only what was appended, so it is 2 although the list then holds three
  // entries; unit 6 stands at index 1, behind the 99.
  ListIds({99});
  EXPECT_EQ(2, KLGetAllUnUsedPortion(&list_, 1)) << "appends to what the list holds";
  EXPECT_EQ((std::vector<LONG>{99, 6, 7}), Ids());
  const auto* entry = static_cast<PortionListEntry*>(list_.GetAt(1));
  EXPECT_EQ(CString("Glas"), entry->m_singular);
  EXPECT_EQ(CString("Gläser"_ansi), entry->m_plural);
  EXPECT_EQ('b', entry->m_key.GetTypeChar());
  EXPECT_TRUE(entry->m_key.IsIdentEmpty());
  EXPECT_EQ(-1, KLGetAllPortion(nullptr));

  ASSERT_TRUE(CreateTableFromDefinition(10100009, true));
  KLRemoveAllPortion(&list_);
  EXPECT_EQ(6, KLGetAllUnUsedPortion(&list_, 1)) << "without servings every unit is unused";
  // With no units at all the result is -1 and not 0, the same as for a null list.
  ASSERT_TRUE(CreateTableFromDefinition(10100006, true));
  EXPECT_EQ(-1, KLGetAllPortion(&list_)) << "an empty table";
  EXPECT_EQ(-1, KLGetAllUnUsedPortion(&list_, 0));
}

TEST_F(KitchenUnits, DeletionKeepsUnitsThatServingsReferTo) {
  ListIds({6, 1, 7, 42, 3});
  EXPECT_EQ(3, KLDeleteSelectedPortionFromDB(0, &list_)) << "6, 7 and the empty 3; 1 is used, 42 missing";
  for (LONG id : {3, 6, 7}) EXPECT_EQ(CString("fehlt"), SingularOf(id)) << id;
  EXPECT_EQ(CString("Scheibe/Scheiben"), SingularOf(1));
  // A new unit gets the highest remaining id plus one, so the 6 that was just deleted is given out
  // again.
  EXPECT_EQ(6, KLKUPortion(0, "Neu", "Neu")) << "the highest left is 5";

  KLRemoveAllPortion(&list_);
  EXPECT_EQ(0, KLDeleteSelectedPortionFromDB(0, &list_));
  EXPECT_EQ(-1, KLDeleteSelectedPortionFromDB(0, nullptr));
}

TEST_F(KitchenUnits, DeletingMoreThanTwentyShowsProgressFromTheFirst) {
  for (LONG id = 100; id < 121; ++id) ASSERT_TRUE(Unit(id, "Einheit", "Einheiten"));
  // The first round deletes units 100 to 119. The second lists 21 ids of which only 120 still
  // exists, so it deletes 1, yet the bar appears because the length of the list counts and not the
  // number of units found.
  for (int count : {20, 21}) {
    progress::RecordingPresenter bar;
    KLRemoveAllPortion(&list_);
    for (LONG id = 100; id < 100 + count; ++id) ListIds({id});
    EXPECT_EQ(count == 20 ? 20 : 1, KLDeleteSelectedPortionFromDB(0, &list_)) << count;
    if (count == 20) {
      EXPECT_TRUE(bar.events.empty());
      EXPECT_TRUE(bar.positions.empty());
      continue;
    }
    ASSERT_EQ(2u, bar.events.size());
    EXPECT_EQ("open " + std::string("Kücheneinheiten löschen"_ansi) + "|", bar.events[0]);
    EXPECT_EQ("close", bar.events[1]);
    // The bar is set before each entry, from "0 von 21" to "20 von 21", so it never reaches 100:
    // the last position is 20 * 100 / 21, cut to 95.
    ASSERT_EQ(21u, bar.texts.size());
    EXPECT_EQ("0 von 21", bar.texts[0]);
    EXPECT_EQ(0, bar.positions[0]);
    EXPECT_EQ("20 von 21", bar.texts[20]);
    EXPECT_EQ(95, bar.positions[20]);
  }
}

TEST_F(KitchenUnits, AStopAtTheBarEndsTheDeletion) {
  for (LONG id = 100; id < 130; ++id) ASSERT_TRUE(Unit(id, "Einheit", "Einheiten"));
  for (LONG id = 100; id < 130; ++id) ListIds({id});
  progress::RecordingPresenter bar;
  // With 30 entries the bar reaches 50 at entry 15, since 15 * 100 / 30 = 50. By then units 100 to
  // 114 are deleted, and 115 is the first to stay.
  bar.stop_at = 50;
  EXPECT_EQ(15, KLDeleteSelectedPortionFromDB(0, &list_));
  EXPECT_EQ(CString("Einheit/Einheiten"), SingularOf(115));
}
