// The writers of several rows, each killed right after every one of its row writes in turn: none leaves
// half its rows behind, whether a category or group is made or renamed, an own food moved, measured
// values deselected, categories deleted or the deletion protocol carried out.
#include "brunok/measured_values.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "kill_support.h"
#include "moves_support.h"

namespace {

using namespace moves_test;

// Table numbers for the lists given to ExpectWholeOrNothing; each list names the tables that one
// operation must change together.
constexpr LONG kOwnFoods = 100000, kOwnFoodValues = 100001, kRecipeGroups = 100002, kRecipes = 100003,
               kIngredients = 100004, kPictures = 100005, kCategories = 100006, kKinds = 103000, kGroups = 103001,
               kSearch = 103002, kChanges = 10100004;
// The tables for deleting a client category, among them 10100018 and 10100016, which the test of
// deselected values also names.
constexpr LONG kClientTables[] = {10100000, 10100005, 10100001, 10100018, 10100016, kCategories};

// A writer that wrote nothing would also leave no half rows, so the checks after the runs demand
// that the group and the category's kind row exist in the end.
TEST_F(Moves, ANewGroupOrCategoryIsWrittenWithItsSearchRowOrNotAtAll) {
  const CFK group = Group('R', "A0", "05"), category = Category('R', "07");
  kill_test::ExpectWholeOrNothing({kRecipeGroups, kGroups}, [group] { KLNewProviderOrGroup(&group); });
  EXPECT_TRUE(HasGroup(group));
  kill_test::ExpectWholeOrNothing({kCategories, kKinds}, [category] { KLNewProviderOrGroup(&category); });
  EXPECT_TRUE(HasKind("R", "07", "0"));
}

// The group's rows are added beforehand, so that the rename has something to change in both
// tables.
TEST_F(Moves, AGroupIsRenamedInBothItsTablesOrInNeither) {
  const CFK group = Group('R', "A0", "05");
  AddGroupRows(group);
  kill_test::ExpectWholeOrNothing({kRecipeGroups, kGroups}, [group] {
    const CString name = "Neue Suppen";
    BrunokRecipeChangeName(&group, &name);
  });
}

TEST_F(Moves, AnOwnFoodMovesWithEveryNutrientRowOrStays) {
  const CFK mousse = Key('X', "A0", "2000002"), free = Key('X', "A0", "2000009");
  kill_test::ExpectWholeOrNothing({kOwnFoods, kOwnFoodValues},
                                  [mousse, free] { KLChangeBLSExt(0, &mousse, &free, 0, nullptr, nullptr); });
  // Both nutrient rows must carry the new code after the runs, which shows that the move was
  // carried out and not just refused each time.
  EXPECT_EQ(2, Count<CBlsExtIRec>([](CBlsExtIRec& r) { return r.Code == "2000009"; }));
}

TEST_F(Moves, AnEmptyGroupGoesWithItsSearchRowsOrStays) {
  const CFK group = Group('R', "A0", "05");
  AddGroupRows(group);
  {
    // Kind "0" is inserted only if the lookup does not find it, so a row that is already there is
    // not added twice.
    CArtenRec kinds(1);
    kinds.FKType = "R", kinds.FKProvider = "A0", kinds.Art = "0", kinds.Name = "Art";
    if (!kinds.FindKey3("R", "A0", "0")) {
      ASSERT_EQ(1, kinds.Insert());
    }
  }
  kill_test::ExpectWholeOrNothing({kRecipeGroups, kGroups, kKinds}, [group] {
    // The array holds the address of the captured key, hence the const_cast, and is emptied before
    // it goes out of scope.
    CPointerArray keys;
    keys.Add(const_cast<CFK*>(&group));
    KLDeleteGroups(&keys);
    keys.RemoveAll();
  });
  EXPECT_FALSE(HasGroup(group));
}

// Both cases share the steps prepare, ask and clear up; they differ in the question, the tables
// and the function that carries the protocol out.
TEST_F(Moves, TheDeletionProtocolDeletesARecipeOrAnOwnFoodWhole) {
  struct Case {
    CFK key;
    const char* question;
    std::vector<LONG> tables;
    LONG (*carry_out)(HWND);
  };
  const Case cases[] = {
      {Key('R', "A0", "0100004"),
       "Das Rezept ",
       {kRecipes, kIngredients, kSearch, kPictures, kChanges},
       KLDeleteRecipeDoIt},
      {Key('X', "A0", "2000005"),
       "Das BLS-Erweiterung ",
       {kOwnFoods, kOwnFoodValues, kChanges, kSearch, kGroups, kKinds},
       KLDeleteBLSExtDoIt},
  };
  {
    // An own food nothing uses, with two nutrient rows.
    CBlsExtSRec food(1);
    food.FKType = "X", food.FKProvider = "A0", food.Code = "2000005", food.FoodName = "Unbenutzt";
    ASSERT_EQ(1, food.Insert());
    CBlsExtIRec value(1);
    // With two value rows a kill can also fall between rows of the same table.
    for (const char* nutrient : {"ZE", "ZK"}) {
      value.FKType = "X", value.FKProvider = "A0", value.Code = "2000005", value.InUse = 1;
      value.NutrientCode = nutrient, value.ValueText = "1 g";
      ASSERT_EQ(1, value.Insert());
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.GetKeyText().c_str());
    CPointerArray keys;
    keys.Add(const_cast<CFK*>(&c.key));
    ASSERT_NE(nullptr, KLDeleteRecipeOrBLSExtPrepare(0, &keys, nullptr, nullptr));
    keys.RemoveAll();
    // The answer is registered before the question is asked, because the Ask call below must
    // already return IDYES.
    boxes_.AnswerBox(c.question, IDYES);
    ASSERT_EQ(IDYES, KLDeleteRecipeOrBLSExtAsk(0));
    // Each run carries out the confirmed protocol this process holds.
    kill_test::ExpectWholeOrNothing(c.tables, [&c] { c.carry_out(0); });
    // Comes only after all runs of a case, since each of them needs the protocol; the next case
    // then prepares its own.
    KLDeleteProviderClearUp();
  }
}

TEST_F(Clients, DeselectedMeasuredValuesGoWithTheirSelectionOrAllStay) {
  const CFK client = clients_test::Key('C', "A1", "00000001");
  AddClients('C', "A1", 1, 3, 0);
  {
    CZIndiSelRec selection(1);
    selection.SetKey(client, "Y001", 2);
    ASSERT_EQ(1, selection.Insert());
    CZIndiDatRec values(1);
    // Three values and one selection share "Y001" and 2, so four rows must go together. The value
    // counted at the end is not one of those inserted here.
    for (const char* session : {"0001", "0002", "0003"}) {
      values.SetKey(ClientParts::Of(client).SessionKey(session), "Y001", 2, 80, 0);
      ASSERT_EQ(1, values.Insert());
    }
  }
  kill_test::ExpectWholeOrNothing({10100018, 10100016}, [client] { BrunokDelIndiKatFromClient(&client, "Y001", 2); });
  EXPECT_EQ(1, RowsOf<CZIndiDatRec>(client)) << "the other category's value stays";
}

TEST_F(Clients, AClientCategoryGoesWithEverythingUnderItOrStays) {
  AddClients('C', "A1", 2, 2, 2);
  AddProvider('C', "A1");
  const CFK category = moves_test::Category('C', "A1");
  kill_test::ExpectWholeOrNothing(std::vector<LONG>(std::begin(kClientTables), std::end(kClientTables)), [category] {
    CPointerArray keys;
    keys.Add(const_cast<CFK*>(&category));
    KLDeleteProvider(0, &keys);
    keys.RemoveAll();
  });
  // After the runs nothing may be left under the category, so a deletion that never happened fails
  // here.
  EXPECT_EQ(0, RowsUnder('C', "A1"));
}

}  // namespace
