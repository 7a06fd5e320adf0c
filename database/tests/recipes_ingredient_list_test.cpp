/*
 * Checks the ingredient list built for a recipe and the details fetched for a single ingredient,
 * including what comes back for empty, missing and null input. The fixture completes a prepared
 * recipe with two more ingredients and adds a recipe that has none. A list or detail record is
 * handed out as a pointer, and the tests give it back through the matching free call. The feature
 * switch is stored outside the test object, so it is set back after each test.
 */
#include <gtest/gtest.h>

#include "brunok/recipes.h"
#include "framework/ansi_literal.h"
#include "portion_fixture.h"
#include "recipes/recipe_services.h"
#include "records_support.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

using namespace portion_fixture;

namespace {

class IngredientLists : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    win::SetInteractionSink(&boxes_);
    ASSERT_TRUE(Build());
    nutrient_fixture::Writer writer(2);
    writer.Recipe("0100009", "Leer", 80, 0);
    ASSERT_TRUE(writer.ok());
    // The last two arguments reappear in the list entry as its serving number 1 and its name
    // number 2.
    ASSERT_TRUE(Ingredient(R1(), 2, Flour(), 1, 2));
    ASSERT_TRUE(Ingredient(R1(), 3, Water(), 0, 0));
  }
  void TearDown() override {
    // One test ends with the new features switched on. Writing 0 and reading the settings again
    // keeps that from reaching the next test.
    KTWriteNewFeatures(0);
    KTReadIniFiles();
    // The sink is a member of the fixture, so it must be unregistered before the fixture object is
    // destroyed.
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }
  // The entries are stored as untyped pointers, so the cast holds only for lists built by the
  // function under test, and i must be below the entry count.
  static const IngredientEntry& Entry(const RecipeIngredientList* list, int i) {
    return *static_cast<const IngredientEntry*>(list->Entries.GetAt(i));
  }

  win::RecordingSink boxes_;
};

}  // namespace

TEST_F(IngredientLists, TheListHoldsTheHeaderAndOneEntryPerIngredient) {
  const CFK recipe = R1();
  RecipeIngredientList* list = BrunokGetZutListFromRecipe(0, &recipe, nullptr, kBuildIngredientList);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(recipe, list->Key);
  // The header repeats the values stored with the recipe and is not a sum: the three entries below
  // add up to only 50 + 10 + 10 = 70 g.
  EXPECT_EQ(200, list->TotalAmount);
  EXPECT_EQ(100, list->PortionSize);
  EXPECT_EQ(CString("Zuckerteig"), list->Name);
  ASSERT_EQ(3, list->Entries.GetCount());
  struct Expected {
    CFK key;
    LONG position;
    double amount;
    const char* name;
    double unit_grams;
    LONG svl;
  };
  const Expected expected[] = {
      {Sugar(), 1, 50, "n.n.", 10, 0}, {Flour(), 2, 10, "n.n.", 100, 1}, {Water(), 3, 10, "Wasser, kurz", 10, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const IngredientEntry& e = Entry(list, i);
    EXPECT_EQ(expected[i].key, e.Key);
    EXPECT_EQ(expected[i].position, e.Position);
    EXPECT_EQ(expected[i].amount, e.Amount);
    EXPECT_EQ(expected[i].amount, e.AmountCopy);
    EXPECT_EQ(CString(expected[i].name), e.Name);
    EXPECT_DOUBLE_EQ(expected[i].unit_grams, e.UnitGrams);
    EXPECT_EQ(expected[i].svl, e.SvlNumber);
    EXPECT_EQ(-1, e.Marker);
    EXPECT_EQ(nullptr, e.Values);
  }
  EXPECT_EQ(2, Entry(list, 1).BezNumber);
  // The same function frees the list: the mode selects this, the recipe key may be null, and the
  // result is null.
  EXPECT_EQ(nullptr, BrunokGetZutListFromRecipe(0, nullptr, list, kFreeIngredientList));
}

TEST_F(IngredientLists, NewFeaturesMeasureByTheServingNumber) {
  const CFK recipe = R1();
  for (LONG on : {0, 1}) {
    KTWriteNewFeatures(on);
    KTReadIniFiles();
    RecipeIngredientList* list = BrunokGetZutListFromRecipe(0, &recipe, nullptr, kBuildIngredientList);
    ASSERT_NE(nullptr, list);
    const IngredientEntry& flour = Entry(list, 1);
    // Serving number 1 is stored in both rounds, but it decides the unit only with the features
    // on: 50 g named "Scheibe" instead of 100 g without a name.
    EXPECT_DOUBLE_EQ(on ? 50 : 100, flour.UnitGrams) << on;
    EXPECT_EQ(CString(on ? "Scheibe" : ""), flour.FirstUnitName) << on;
    EXPECT_EQ(1, flour.SvlNumber) << on;
    BrunokGetZutListFromRecipe(0, nullptr, list, kFreeIngredientList);
  }
}

TEST_F(IngredientLists, EmptyMissingAndRefusedLists) {
  const CFK empty = nutrient_fixture::Recipe(2, "0100009");
  RecipeIngredientList* list = BrunokGetZutListFromRecipe(0, &empty, nullptr, kBuildIngredientList);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(CString("Leer"), list->Name);
  EXPECT_EQ(80, list->PortionSize);
  EXPECT_EQ(0, list->Entries.GetCount());
  BrunokGetZutListFromRecipe(0, nullptr, list, kFreeIngredientList);

  // A missing recipe still yields a list that has to be freed. A caller recognises it by the type
  // 'b' of its key, not by a null pointer.
  const CFK missing = nutrient_fixture::Recipe(2, "0100099");
  list = BrunokGetZutListFromRecipe(0, &missing, nullptr, kBuildIngredientList);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ('b', list->Key.GetTypeChar());
  EXPECT_EQ(0, list->Entries.GetCount());
  BrunokGetZutListFromRecipe(0, nullptr, list, kFreeIngredientList);

  EXPECT_EQ(nullptr, BrunokGetZutListFromRecipe(0, nullptr, nullptr, kBuildIngredientList));
  EXPECT_EQ(nullptr, BrunokGetZutListFromRecipe(0, nullptr, nullptr, kFreeIngredientList));
  // 7 is neither the build nor the free mode, and an unknown mode gives null.
  EXPECT_EQ(nullptr, BrunokGetZutListFromRecipe(0, &empty, nullptr, 7));
}

TEST_F(IngredientLists, SingleIngredientShowsNamesPortionsAndChanges) {
  CFK gone = nutrient_fixture::Recipe(2, "0100077");
  CFK own = nutrient_fixture::Own(2, "2000001");
  CFK other;
  other.SetParts('c', "A0", "0000001", "    ");
  // The recipe behind this key is never written, so the ingredient refers to something that cannot
  // be looked up.
  ASSERT_TRUE(Ingredient(R1(), 4, gone, 0, 0));
  ASSERT_TRUE(Ingredient(R1(), 5, own, 0, 0));
  ASSERT_TRUE(Ingredient(R1(), 6, other, 0, 0));
  ASSERT_TRUE(ChangeRow(own, 1, "Mein Pulver", 0, 45, "Löffel"_ansi, "Löffel"_ansi));
  struct Case {
    const char* what;
    CFK key;
    const char* name;
    double food_portion, portion_in_use, unit_weight;
    LONG order;
  };
  // Where no portion is found, 0.1 stands in for it and the unit weight is 10. The change row of
  // the own food replaces the unit weight with 45 but leaves the portion at 30. The order equals
  // the position in the recipe.
  const Case cases[] = {
      {"food", Sugar(), "Zucker", 10, 10, 10, 1},
      {"recipe that no longer exists", gone, "kein Rezeptname", 0.1, 0.1, 10, 4},
      {"own food with a change row of unchanged portion", own, "Eiweisspulver", 30, 30, 45, 5},
      {"type c", other, "n.n.", 0.1, 0.1, 10, 6},
  };
  const CFK recipe = R1();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SingleRecipePos* pos = KLGetSingleRecipePos(&recipe, &c.key);
    ASSERT_NE(nullptr, pos);
    EXPECT_EQ(CString(c.name), pos->Name);
    EXPECT_DOUBLE_EQ(c.food_portion, pos->FoodPortion);
    EXPECT_DOUBLE_EQ(c.portion_in_use, pos->PortionInUse);
    EXPECT_DOUBLE_EQ(c.unit_weight, pos->UnitWeight);
    EXPECT_EQ(c.order, pos->Order);
    KLDeleteSingleRecipePos(pos);
  }
  SingleRecipePos* pos = KLGetSingleRecipePos(&recipe, &own);
  ASSERT_NE(nullptr, pos);
  // The changed name is kept beside the original: the loop above still found "Eiweisspulver" in
  // Name for this food.
  EXPECT_EQ(CString("Mein Pulver"), pos->ChangedName);
  EXPECT_EQ(1, pos->NameFlag);
  EXPECT_EQ(CString("Löffel"_ansi), pos->FirstUnitName);
  EXPECT_EQ(10, pos->Amount);
  KLDeleteSingleRecipePos(pos);
  KLDeleteSingleRecipePos(nullptr);

  const CFK no_recipe = nutrient_fixture::Recipe(2, "0100099");
  const CFK curd = Curd();
  // Null stands for a recipe that is missing, an ingredient the recipe lacks, and a null key on
  // either side, so the caller cannot tell these apart.
  EXPECT_EQ(nullptr, KLGetSingleRecipePos(&no_recipe, &recipe));
  EXPECT_EQ(nullptr, KLGetSingleRecipePos(&recipe, &curd));
  EXPECT_EQ(nullptr, KLGetSingleRecipePos(nullptr, &curd));
  EXPECT_EQ(nullptr, KLGetSingleRecipePos(&recipe, nullptr));
  // The fixture's two sessions: three consumption rows, no stored plan.
  EXPECT_EQ(3, BrunokGetSitzungAssumeRecAndExtInMenus());
}

TEST_F(IngredientLists, OnlyTheShortGraphicsLayoutResetsTheFolders) {
  EXPECT_EQ(0, CheckGrafikLayout());
  // The same call gives 0 before this table is shaped and 1 after it, so the layout made here is
  // what triggers the reset.
  records_test::MakeShaped(100005, {3, 4, 5, 6});
  EXPECT_EQ(1, CheckGrafikLayout());
}
