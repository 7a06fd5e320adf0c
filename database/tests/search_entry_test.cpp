/*
 * Checks RefreshSearchEntry and GetFoodstuffName on the nutrient fixture's data, with the suite
 * run once per table layout. A test prepares recipes, ingredients, own foods or changed names,
 * refreshes single keys, and then reads the search, group and kind tables back through newly
 * opened records. Keys are built for the layout under test, since the older one has no type and
 * provider. TearDown also fails a test that raised a message box.
 */
#include "search/search_entry.h"

#include "nutrient_fixture.h"
#include "nutrients/food_keys.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "records_support.h"
#include "win/interaction.h"

using nutrient_fixture::FoodKey;
using nutrient_fixture::Own;
using nutrient_fixture::Recipe;

namespace {

// The parameter is the table layout: 1 is the older one, 2 the newer with type and provider
// columns.
class SearchEntry : public records_test::RecordTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // Set before the build, so that a box raised while the fixture is written is recorded too.
    win::SetInteractionSink(&boxes_);
    ASSERT_TRUE(nutrient_fixture::Build(layout()));
  }
  void TearDown() override {
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(boxes_.boxes().empty()) << boxes_.boxes().front().text;
    // The sink points at a member of this object and must be detached before the object goes.
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }
  int layout() const { return GetParam(); }

  // The search name of the key, or "-" without an entry.
  std::string Searched(const CFK& key) {
    CBlsKurzRec table(0);
    const KeyParts parts = PartsOf(key);
    return FindByParts(table, table.GetLayoutMode(), parts) ? table.ST.c_str() : "-";
  }
  bool KindListed(const char* art) {
    CArtenRec kinds(0);
    for (BOOL row = kinds.First(); row; row = kinds.Next())
      if (kinds.Art == art) return true;
    return false;
  }
  // The name of the group row, or "-" without one.
  std::string GroupName(const char* art, const char* gruppe) {
    CGruppenRec groups(0);
    for (BOOL row = groups.First(); row; row = groups.Next())
      if (groups.Art == art && groups.Gruppe == gruppe) return groups.Name.c_str();
    return "-";
  }
  void DeleteIngredients(const char* recipe) {
    CRezZutRec ingredients(1);
    // Each round searches afresh, because the row found last is gone. A failed delete leaves the
    // helper through the ASSERT, so the loop cannot spin on the same row.
    const KeyParts parts = PartsOf(Recipe(layout(), recipe));
    while (FindByParts(ingredients, ingredients.GetLayoutMode(), parts)) ASSERT_EQ(1, ingredients.Delete());
  }

  win::RecordingSink boxes_;
};

}  // namespace

TEST_P(SearchEntry, ARecipeLeavesTheSearchWithItsLastIngredientAndTakesItsGroupAndKind) {
  const CFK dough = Recipe(layout(), "0100003");
  ASSERT_EQ(0, RefreshSearchEntry(&dough, 0));
  EXPECT_EQ("Mehlbrei", Searched(dough));
  EXPECT_TRUE(KindListed("0"));
  EXPECT_EQ("", GroupName("0", "1")) << "a recipe group the group table lacks gets an empty name";

  DeleteIngredients("0100003");
  ASSERT_EQ(0, RefreshSearchEntry(&dough, 0));
  EXPECT_EQ("-", Searched(dough));
  // No other recipe was entered, so the group and the kind lose their last food together with the
  // entry.
  EXPECT_EQ("-", GroupName("0", "1"));
  EXPECT_FALSE(KindListed("0"));
}

TEST_P(SearchEntry, AGroupStaysWhileAnotherFoodOfItIsSearchable) {
  // Both codes begin with "01", kind "0" and group "1", so the two recipes share one group row.
  const CFK first = Recipe(layout(), "0100001"), second = Recipe(layout(), "0100003");
  CRezGrpRec group(1);
  if (layout() == 2) {
    group.FKType = "R";
    group.FKProvider = "A0";
  }
  group.Art = "0";
  group.Gruppe = "1";
  group.GroupName = "Teige";
  ASSERT_EQ(1, group.Insert());
  ASSERT_EQ(0, RefreshSearchEntry(&first, 0));
  ASSERT_EQ(0, RefreshSearchEntry(&second, 0));
  EXPECT_EQ("Teige", GroupName("0", "1"));
  // The first recipe is still entered, which is what keeps the group and kind below.
  ASSERT_EQ(0, RefreshSearchEntry(&second, 1)) << "the remove flag, though it has ingredients";
  EXPECT_EQ("-", Searched(second));
  EXPECT_EQ("Teige", GroupName("0", "1"));
  EXPECT_TRUE(KindListed("0"));
}

TEST_P(SearchEntry, ARecipeOfTotalZeroAndAFoodOfTheTableAreNotEntered) {
  const CFK empty = Recipe(layout(), "0100004");
  ASSERT_EQ(0, RefreshSearchEntry(&empty, 0));
  EXPECT_EQ("-", Searched(empty));
  if (layout() == 2) {
    const CFK water = FoodKey(2, "N101001");
    ASSERT_EQ(0, RefreshSearchEntry(&water, 0));
    EXPECT_EQ("-", Searched(water)) << "only recipes and own foods are refreshed";
  }
}

TEST_P(SearchEntry, AChangedNameComesFromTheChangeTable) {
  const CFK dough = Recipe(layout(), "0100001");
  CBlsAendRec change(1);
  const KeyParts parts = PartsOf(dough);
  // Type and provider stay empty in the older layout, so that the row carries the same key as the
  // recipe there.
  change.FKType = layout() == 2 ? parts.type : CString();
  change.FKProvider = layout() == 2 ? parts.provider : CString();
  change.Art = parts.art;
  change.Gruppe = parts.gruppe;
  change.Ident = parts.ident;
  change.NameChanged = 1;
  change.UserName = "Omas Teig";
  ASSERT_EQ(1, change.Insert());
  ASSERT_EQ(0, RefreshSearchEntry(&dough, 0));
  EXPECT_EQ("Omas Teig", Searched(dough));
}

TEST_P(SearchEntry, AnOwnFoodIsSearchableOnlyWithAnEnteredValue) {
  nutrient_fixture::Writer writer(layout());
  // The list of entered values is empty; the "ZE" pair alone must not make the food searchable.
  writer.OwnFood("2000003", "Nur Vorgaben", 100, {}, {"ZE", "0 g"});
  ASSERT_TRUE(writer.ok());
  const CFK entered = Own(layout(), "2000001"), defaults = Own(layout(), "2000003");
  ASSERT_EQ(0, RefreshSearchEntry(&entered, 0));
  ASSERT_EQ(0, RefreshSearchEntry(&defaults, 0));
  EXPECT_EQ("Eiweisspulver", Searched(entered));
  EXPECT_EQ("-", Searched(defaults));
  EXPECT_EQ("BLS-Erweiterung", GroupName("2", "0"));
  EXPECT_TRUE(KindListed("2"));
}

TEST_P(SearchEntry, NamesComeByKeyTypeAndOtherTypesChangeNothing) {
  struct Case {
    CFK key;
    const char* name;
  };
  CFK compact, client;
  compact.SetFromText("B101001", 'b');
  client.SetParts('C', "A0", "00000001", "0001");
  // In layout 1 even the recipe and the own food leave the name alone, while the food table's
  // "B101001" is found in both layouts. "B999999" stands for a code without a food.
  const Case cases[] = {
      {Recipe(layout(), "0100001"), layout() == 2 ? "Zuckerteig" : "unveraendert"},
      {Own(layout(), "2000001"), layout() == 2 ? "Eiweisspulver" : "unveraendert"},
      {FoodKey(2, "B101001"), "Weizenmehl"},
      {FoodKey(2, "B999999"), "unveraendert"},
      {compact, "unveraendert"},
      {client, "unveraendert"},
  };
  for (const Case& c : cases) {
    // Preset to a marker, so that a name left alone differs from one that was emptied.
    CString name = "unveraendert";
    GetFoodstuffName(&name, &c.key);
    EXPECT_EQ(CString(c.name), name) << c.key.RawText();
  }
  // A null name must be tolerated; getting past the call is the whole check.
  GetFoodstuffName(nullptr, &compact);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, SearchEntry, ::testing::Values(1, 2));
