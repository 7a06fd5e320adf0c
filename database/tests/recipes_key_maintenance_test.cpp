// The upkeep of changed and vanished foodstuff keys: the key change over every table in both layouts,
// the in-use test, the delete of change records and the clean-up of own foods without values.
#include <cstring>
#include <string>

#include "brunok/key_maintenance.h"
#include "plans/plan_item_cache.h"
#include "plans_support.h"
#include "recipes/key_maintenance.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"

namespace {

// Rows of a table whose foodstuff columns hold the code.
template <typename Rec, typename Code>
int RowsOf(const char* code, Code code_of) {
  // A table that does not open and one without rows both count as 0, because the loop asks IsOpen
  // before it calls First.
  Rec rows(0);
  int n = 0;
  for (BOOL row = rows.IsOpen() && rows.First(); row; row = rows.Next())
    if (code_of(rows) == code) ++n;
  return n;
}
// A key is spread over three columns, so they are joined in this order before they are compared
// with a whole code such as B101001.
int IngredientRows(const char* code) {
  return RowsOf<CRezZutRec>(code, [](CRezZutRec& r) { return r.ZArt + r.ZGruppe + r.ZIdent; });
}
int ConsumptionRows(const char* code) {
  return RowsOf<CVerzehrRec>(code, [](CVerzehrRec& r) { return r.Art + r.Gruppe + r.Ident; });
}
int ChangeRows(const char* code) {
  return RowsOf<CBlsAendRec>(code, [](CBlsAendRec& r) { return r.Art + r.Gruppe + r.Ident; });
}

// The parameter is the table layout: 1 stands for the older one and 2 for the newer, and every
// case table below holds an expectation for both.
class KeyChanges : public records_test::RecordTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(nutrient_fixture::Build(GetParam()));
    plan_cache::Delete();
  }
  bool Newer() const { return GetParam() == 2; }
  // The texts of a food-table or recipe key as the forms pass them.
  LONG Change(const char* type, const char* old_code, const char* new_type, const char* new_code) {
    // The provider follows from the first letter of the type: B gives LS and anything else gives
    // A0.
    const char* provider = *type == 'B' ? "LS" : "A0";
    const char* new_provider = *new_type == 'B' ? "LS" : "A0";
    // In the older layout the old type and provider stay empty, and so do the new ones unless the
    // new key is a recipe. The case that turns M101001 into a recipe key therefore still passes R
    // and A0 there, and is answered with 1023.
    return BrunokKey_Change(0, 4, Newer() ? type : "", Newer() ? provider : "", old_code,
                            Newer() || *new_type == 'R' ? new_type : "",
                            Newer() || *new_type == 'R' ? new_provider : "", new_code, 0, nullptr, nullptr);
  }
};

TEST_P(KeyChanges, EveryTableTakesTheNewKeyOrNoneIsTouched) {
  ASSERT_TRUE(portion_fixture::ChangeRow(nutrient_fixture::FoodKey(GetParam(), "S101001"), 1, "alt", 0, 0, "", ""));
  ASSERT_TRUE(portion_fixture::ChangeRow(nutrient_fixture::FoodKey(GetParam(), "S109999"), 1, "neu", 0, 0, "", ""));
  // The cases run in order on the same tables. The first uses one code as old and new, so both
  // counts read the same four rows; only then does the second move those four from B101001 to
  // B109999. In the third the older layout refuses and keeps its consumption row under M101001,
  // while the newer one moves it.
  const struct {
    const char* what;
    const char *type, *old_code, *new_type, *new_code;
    LONG older, newer;  // the results in the two layouts
    int (*rows)(const char*);
    int old_left_older, new_found_older, old_left_newer, new_found_newer;
  } cases[] = {
      {"the same key", "B", "B101001", "B", "B101001", 1001, 1001, IngredientRows, 4, 4, 4, 4},
      {"a food in four recipes", "B", "B101001", "B", "B109999", 0, 0, IngredientRows, 0, 4, 0, 4},
      {"eaten food to a recipe key", "B", "M101001", "R", "0100009", 1023, 0, ConsumptionRows, 1, 0, 0, 1},
      {"a change record under the new key gives way", "B", "S101001", "B", "S109999", 0, 0, ChangeRows, 0, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Newer() ? c.newer : c.older, Change(c.type, c.old_code, c.new_type, c.new_code));
    EXPECT_EQ(Newer() ? c.old_left_newer : c.old_left_older, c.rows(c.old_code));
    EXPECT_EQ(Newer() ? c.new_found_newer : c.new_found_older, c.rows(c.new_code));
  }
  // A count of 1 cannot tell which of the two change records survived, so the user name is read:
  // "alt" was stored under S101001 and "neu" under S109999.
  CBlsAendRec changes(0);
  ASSERT_TRUE(changes.First());
  EXPECT_EQ("alt", changes.UserName) << "the old key's record moved, the one under the new key went";
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, KeyChanges, ::testing::Values(1, 2));

class KeysInUse : public plans_test::PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    plan_cache::Delete();
  }
  // The cached plan goes before the base class tears down, so that no plan of this test is left
  // for a later one.
  void TearDown() override {
    plan_cache::Delete();
    PlanTest::TearDown();
  }
  static LONG InUse(const char* type, const char* provider, const char* code, CString& text) {
    return BrunokKey_In_Use(4, type, provider, code, &text, nullptr, 1);
  }
};

TEST_F(KeysInUse, TheFirstPlaceThatHoldsTheKeyIsReported) {
  Store(session_, {plans_test::Item(portion_fixture::R1(), 100)});
  ASSERT_TRUE(portion_fixture::Position("A0", "Woche", 1, portion_fixture::Curd(), 0, 0));
  ASSERT_TRUE(portion_fixture::Eats("00000001", 3, nutrient_fixture::Recipe(2, "0100007"), 0, 0));
  // Recipe 0100007 gets its consumption row before its position, yet the position is expected in
  // the report: the order of the search decides, not the order in which the rows were written.
  ASSERT_TRUE(portion_fixture::Position("A0", "Woche", 2, nutrient_fixture::Recipe(2, "0100007"), 0, 0));
  const struct {
    const char* what;
    const char *type, *provider, *code;
    LONG result;
    const char* text;
  } cases[] = {
      {"in a plan and a recipe: the plan", "R", "A0", "0100001", -1,
       "\"R A0 0100001 vorher  im Plan von Klient C A0 00000001 0001\"\n"},
      {"in a recipe", "R", "A0", "0100003", -1, "\"R A0 0100003 vorher  in Rezept R A0 0100002"},
      {"in consumption and a position: the position", "R", "A0", "0100007", -1,
       "\"R A0 0100007 vorher  in Standardprotokoll S A0 Woche\"\n"},
      {"a food-table key keeps the text", "B", "LS", "M101001", -1, "vorher "},
      {"used nowhere", "R", "A0", "0100008", 0, "vorher "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The text goes in filled, to show what becomes of it. For a recipe in use it ends up between
    // the key and the place found; for a food-table key, and when nothing is found, it must come
    // back unchanged.
    CString text = "vorher ";
    EXPECT_EQ(c.result, InUse(c.type, c.provider, c.code, text));
    EXPECT_STREQ(c.text, text.c_str());
  }
}

TEST_F(KeysInUse, ChangeRecordsAreDeletedInEveryModeButOnlyWithAWorker) {
  const CFK sugar = portion_fixture::Sugar();
  ASSERT_TRUE(portion_fixture::ChangeRow(sugar, 1, "Zucker fein", 0, 0, "", ""));
  // All these calls return 0, so only the row count shows their effect. Mode 2 without an earlier
  // mode 1 leaves the record in place; after mode 1 and then mode 3 it is gone.
  EXPECT_EQ(0, BrunokKey_Delete(2, "B", "LS", "S101001"));
  EXPECT_EQ(1, ChangeRows("S101001")) << "no worker without a begin";
  EXPECT_EQ(0, BrunokKey_Delete(1, "B", "LS", "S101001"));
  EXPECT_EQ(0, BrunokKey_Delete(3, "B", "LS", "S101001"));
  EXPECT_EQ(0, ChangeRows("S101001"));
  // An ident too long for its room is cut to its first characters.
  const CFK cut = DeleteKeyFromTexts("Z", "XY", "ABCDEFGHIJKLMNOPQ");
  // Of the 17 letters the first 14, A to N, remain behind the type letter Z, and the provider XY
  // does not show in the raw text.
  EXPECT_STREQ("ZABCDEFGHIJKLMN", cut.RawText());
}

TEST_F(KeysInUse, TheCleanUpRemovesOwnFoodsWithoutValuesThatNothingUses) {
  // A GKB value alone does not keep a food: 2000004 has one and goes, as does 2000005 without
  // values. 2000003 has the same single value but stays, because recipe 0100001 uses it as an
  // ingredient.
  nutrient_fixture::Writer w(2);
  w.OwnFood("2000003", "Nur GKB, im Rezept", 100, {{"GKB", "1"}});
  w.OwnFood("2000004", "Nur GKB", 100, {{"GKB", "1"}});
  w.OwnFood("2000005", "Ohne Werte", 100, {}, {"ZE", "5 g"});
  w.Ingredient("0100001", 2, 'X', "2000003", 10);
  ASSERT_TRUE(w.ok());
  // The result is 0 although two foods are removed, so the tables are read back to see what was
  // done.
  EXPECT_EQ(0, BrunokBLSEXT_Reinigen(4));
  std::vector<std::string> kept;
  CBlsExtSRec foods(0);
  for (BOOL row = foods.First(); row; row = foods.Next()) kept.push_back(foods.Code.str());
  EXPECT_EQ((std::vector<std::string>{"2000001", "2000002", "2000003", "4900001"}), kept);
  CBlsExtIRec values(0);
  for (BOOL row = values.First(); row; row = values.Next()) EXPECT_NE("2000005", values.Code);
}

}  // namespace
