/*
 * These tests check how new codes for own foods are chosen and how the tables of kinds and groups
 * follow the foods. Insert writes a master row straight through its record class, which is enough
 * for the tests of free codes. Add goes through KLAddFoodstuff, which also enters the food's kind
 * and group, and Kinds and Groups read those tables back as text. The last two tests change or
 * delete master rows directly, then call the function that has to bring the kinds and groups back
 * in line.
 */
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brunok/own_foods.h"
#include "common/arrays/growable_arrays.h"
#include "dbengine/server.h"
#include "dbengine/unit_of_work.h"
#include "nutrient_fixture.h"
#include "nutrients/nutrient_cache.h"
#include "records/food_extension_recs.h"
#include "records/search_recs.h"
#include "records_support.h"
#include "win/interaction.h"

namespace {

// Own foods of the newer layout, master rows only.
class OwnFoodKeys : public records_test::RecordTest {
 protected:
  // The sink is registered by address, so TearDown clears it while boxes_ still exists.
  void SetUp() override {
    RecordTest::SetUp();
    win::SetInteractionSink(&boxes_);
    ASSERT_TRUE(CreateEveryTable());
  }
  void TearDown() override {
    CloseNutrientCache(1);
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }
  // Kind and group come from the first two characters: 2100000 is kind 2, group 1. A failed
  // assertion leaves this helper, not the calling test.
  static void Insert(const char* provider, const char* code) {
    CBlsExtSRec food(1);
    food.FKType = "X";
    food.FKProvider = provider;
    food.Code = code;
    food.Kind = CString(code[0]);
    food.Group = CString(code[1]);
    food.FoodName = code;
    ASSERT_EQ(1, food.Insert()) << code;
  }
  static CFK Key(const char* code, const char* provider = "A0") {
    CFK key;
    key.SetParts('X', provider, code, "    ");
    return key;
  }
  // With no name and no source food given, the new food gets the default name that the listing
  // test expects.
  static LONG Add(const char* code) {
    const CFK key = Key(code);
    return KLAddFoodstuff("", &key, nullptr, nullptr, nullptr);
  }
  // A result of 0 is appended to the code, so one comparison covers both: a code can be filled in
  // even though the result is 0. The buffer holds seven digits and the terminator.
  static std::string NewCode(LONG range, const char* provider = "A0", LONG* result = nullptr) {
    char code[8] = {};
    const LONG found = KLGetNewFoodKey("X", provider, code, range);
    if (result) *result = found;
    return std::string(code) + (found ? "" : " (0)");
  }
  static std::string Groups() {
    std::string all;
    CGruppenRec groups(0);
    for (BOOL row = groups.First(); row; row = groups.Next()) all += (groups.Art + groups.Gruppe + " ").c_str();
    return all;
  }
  static std::string Kinds() {
    std::string all;
    CArtenRec kinds(0);
    for (BOOL row = kinds.First(); row; row = kinds.Next()) all += (kinds.Art + " ").c_str();
    return all;
  }

  win::RecordingSink boxes_;
};

}  // namespace

TEST_F(OwnFoodKeys, NewCodesCountUpPerProviderFromTheStartOfTheirRange) {
  EXPECT_EQ("2000000", NewCode(0));
  EXPECT_EQ("4900000", NewCode(1));
  for (int i = 0; i < 10; ++i) Insert("A0", ("200000" + std::to_string(i)).c_str());
  EXPECT_EQ("2000010", NewCode(0)) << "a carry from the last digit";
  EXPECT_EQ("2000000", NewCode(0, "B7")) << "another provider counts apart";
  const CFK used = Key("2000003");
  EXPECT_EQ(1, KLDoesKeyExist(&used, "2000003"));
  const CFK other = Key("2000003", "B7");
  EXPECT_EQ(0, KLDoesKeyExist(&other, "2000003"));
  EXPECT_EQ(0, KLDoesKeyExist(nullptr, "2000003"));
}

TEST_F(OwnFoodKeys, TheFirstGapCountsWhateverLiesAroundIt) {
  struct Case {
    const char* why;
    std::vector<std::pair<const char*, const char*>> foods;  // provider, code
    const char* expected;
  };
  // The expected code is the lowest free one from 2000000 up for provider A0: with 2000000,
  // 2000001 and 2000003 in use it is 2000002.
  const Case cases[] = {
      {"a gap after the start", {{"A0", "2000000"}, {"A0", "2000001"}, {"A0", "2000003"}}, "2000002"},
      {"the start free, codes after it used", {{"A0", "2000001"}, {"A0", "2000002"}}, "2000000"},
      {"codes below the range count for nothing", {{"A0", "1999999"}, {"A0", "2000000"}}, "2000001"},
      {"another provider's code fills no gap", {{"A0", "2000000"}, {"B7", "2000001"}, {"A0", "2000002"}}, "2000001"},
      {"a code not of digits in between", {{"A0", "2000000"}, {"A0", "200000A"}, {"A0", "2000001"}}, "2000002"},
  };
  for (const Case& c : cases) {
    {
      // The table is emptied first, so no case sees the foods of the one before.
      CBlsExtSRec foods(1);
      ASSERT_EQ(1, foods.DeleteAll()) << c.why;
    }
    for (const auto& [provider, code] : c.foods) Insert(provider, code);
    EXPECT_EQ(c.expected, NewCode(0)) << c.why;
  }
  {
    CBlsExtSRec foods(1);
    ASSERT_EQ(1, foods.DeleteAll());
  }
  for (int n = 2000000; n <= 2000100; ++n) Insert("A0", std::to_string(n).c_str());
  EXPECT_EQ("2000101", NewCode(0)) << "the carry over several digits with every code before it in use";
}

TEST_F(OwnFoodKeys, AFullRangeGivesTheFirstFreeCodeBeyondItWith0) {
  {
    // On a server the rows travel together, as a restore sends them.
    std::unique_ptr<dbengine::ServerWork> work;
    if (dbengine::ServerInUse()) {
      ASSERT_EQ(0, dbengine::ServerWork::Begin(work));
      work->BatchInserts();
    }
    std::unique_ptr<dbengine::UnitOfWork> unit;
    ASSERT_EQ(0, dbengine::UnitOfWork::Begin({nutrient_fixture::PathOf(100000)}, unit));
    CBlsExtSRec food(1);
    food.FKType = "X";
    food.FKProvider = "A0";
    char code[8] = {};
    // Both ends are included, 100001 rows in all. With 5000000 used too, the next free number is
    // 5000001, which is returned with result 0.
    for (int n = 4900000; n <= 5000000; ++n) {
      std::snprintf(code, sizeof code, "%d", n);
      food.Code = code;
      ASSERT_EQ(1, food.Insert()) << code;
    }
    // The unit of work is committed before the server work that was begun around it.
    ASSERT_EQ(0, unit->Commit());
    if (work) {
      ASSERT_EQ(0, work->Commit());
    }
  }
  EXPECT_EQ("5000001 (0)", NewCode(1));
  EXPECT_EQ("2000000", NewCode(0));
}

TEST_F(OwnFoodKeys, WithoutTheTableNoCodeIsGiven) {
  // The table is removed while the database is closed; after reopening, the search meets an open
  // database that lacks it. The start of the range still comes back, but with result 0.
  CBDEDatabase::Instance().Close();
  records_test::RemoveTable(100000);
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  LONG result = -1;
  EXPECT_EQ("2000000 (0)", NewCode(0, "A0", &result)) << "creating under it would fail on the same table";
}

TEST_F(OwnFoodKeys, KindsAndGroupsFollowTheOwnFoods) {
  ASSERT_TRUE(nutrient_fixture::Build(2));  // the food table, so that the cache marks succeed
  // Build wrote 2000001, 2000002 and 4900001 as plain rows, which enter no kind or group, so kind
  // 4 does not appear below.
  ASSERT_EQ(1, Add("2000000"));
  EXPECT_EQ("2 ", Kinds());
  EXPECT_EQ("20 ", Groups());
  {
    CGruppenRec groups(0);
    ASSERT_EQ(1, groups.First());
    EXPECT_EQ(CString("BLS-Erweiterung"), groups.Name);
  }
  ASSERT_EQ(1, Add("2000003"));
  ASSERT_EQ(1, Add("2100000"));
  EXPECT_EQ("20 21 ", Groups()) << "2000003 enters nothing new";

  // The last food of group 1 moves to group 0: its old group goes, the kind stays.
  {
    // Modify changes the master row alone. The groups follow in the later call, which takes the
    // new key first and the old one second.
    CBlsExtSRec food(1);
    ASSERT_EQ(1, food.FindKey3("X", "A0", "2100000"));
    food.Code = "2000005";
    food.Group = "0";
    ASSERT_EQ(1, food.Modify());
  }
  const CFK moved_from = Key("2100000");
  const CFK moved_to = Key("2000005");
  EXPECT_EQ(1, KLTesteArtundGruppeBLSExtGruppen(&moved_to, &moved_from));
  EXPECT_EQ("20 ", Groups());
  EXPECT_EQ("2 ", Kinds());
}

TEST_F(OwnFoodKeys, TheUnusedGroupsOfAKindAreRemovedAndItsFoodsListed) {
  ASSERT_TRUE(nutrient_fixture::Build(2));  // the food table, so that the cache marks succeed
  for (const char* code : {"3000000", "3100000", "3200000"}) ASSERT_EQ(1, Add(code)) << code;
  {
    // Deleting through the record leaves groups 31 and 32 entered without a food, which is what
    // the removal has to find.
    CBlsExtSRec food(1);
    ASSERT_EQ(1, food.FindKey3("X", "A0", "3100000"));
    ASSERT_EQ(1, food.Delete());
    ASSERT_EQ(1, food.FindKey3("X", "A0", "3200000"));
    ASSERT_EQ(1, food.Delete());
  }
  CPointerArray keys;
  // The array holds the address of this local, so it must outlive every use of keys.
  CFK group_zero = Key("3000000");
  keys.Add(&group_zero);
  EXPECT_EQ(1, KLRemoveBLSExtGruppen(&keys));
  EXPECT_EQ("30 ", Groups()) << "every unused group of kind 3, not only the key's";

  keys.Add(&group_zero);  // the same kind twice lists its foods twice
  CPointerArray* food_keys = nullptr;
  CPointerArray* names = nullptr;
  EXPECT_EQ(1, KLGetBLSExtGruppenInhalt(&keys, &food_keys, &names));
  ASSERT_NE(nullptr, food_keys);
  ASSERT_EQ(2, food_keys->GetCount());
  ASSERT_EQ(2, names->GetCount());
  EXPECT_EQ(Key("3000000"), *static_cast<CFK*>(food_keys->GetAt(1)));
  EXPECT_EQ(CString("<Neues Lebensmittel>"), *static_cast<CString*>(names->GetAt(0)));
  // Both pointers still hold the earlier lists here, so the null checks show that a call without
  // keys resets them.
  EXPECT_EQ(1, KLGetBLSExtGruppenInhalt(nullptr, &food_keys, &names));
  EXPECT_EQ(nullptr, food_keys);
  EXPECT_EQ(nullptr, names);

  {
    // This was the last food of kind 3, so the kind itself can now go.
    CBlsExtSRec food(1);
    ASSERT_EQ(1, food.FindKey3("X", "A0", "3000000"));
    ASSERT_EQ(1, food.Delete());
  }
  EXPECT_EQ(1, KLRemoveBLSExtArten(&keys));
  EXPECT_EQ("", Kinds());
}
