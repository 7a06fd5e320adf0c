/*
 * Checks how servings are collected, created and described. KLGetPortionsList gathers the weights
 * of a food, KLTestAndOverTake finds or adds a serving for a unit and weight, and KLGetNewBLSAend
 * fills in food and serving data together. The tests change real tables and then count rows or
 * read the new ones back, so the order of the cases matters where a table of cases adds rows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "portion_fixture.h"
#include "recipes/portion_tables.h"
#include "records_support.h"
#include "win/interaction.h"

using namespace portion_fixture;

namespace {

class Servings : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(Build());
  }
  void TearDown() override {
    // The weights are separate heap values, so they are freed here even when a failed assertion
    // ends a test early.
    KLRemovePortionsList(&weights_);
    RecordTest::TearDown();
  }

  std::vector<double> Weights() const {
    std::vector<double> values;
    for (int i = 0; i < weights_.GetCount(); ++i) values.push_back(*static_cast<double*>(weights_.GetAt(i)));
    return values;
  }
  // Walks the whole serving table and adds 1 for each row whose joined code equals that of the
  // key. Type and provider are not compared.
  static LONG ServingCount(const CFK& key) {
    CBlsSrvlRec servings;
    LONG count = 0;
    for (BOOL row = servings.First(); row; row = servings.Next())
      count += CString(servings.Art + servings.Gruppe + servings.Ident) == PartsOf(key).Code();
    return count;
  }
  static LONG UnitCount() {
    CBlsKuRec units;
    return units.GetRecordCount();
  }

  CPointerArray weights_;
};

// Carries only the two names; the numbers are 0 and the other pointers null. The grams are passed
// to KLTestAndOverTake separately.
PortionListEntry UnitEntry(const char* singular, const char* plural) {
  PortionListEntry entry;
  entry.Set(nullptr, 0, singular, plural, 0, 0, 0.0, 0, nullptr, 0, 0.0);
  return entry;
}

}  // namespace

TEST_F(Servings, PortionWeightsAreDistinctSortedAndMarkTheChosenServing) {
  struct Case {
    const char* what;
    CFK key;
    LONG serving, unit;
    std::vector<double> weights;
    LONG index;  // -7: untouched
  };
  // Flour's two servings of 50 g give one weight and its piece of 0 g gives none, which leaves 25
  // and 50. The index is a zero-based position in that list, written only if serving number and
  // unit both match: serving 2 with unit 1 leaves it at -7.
  const Case cases[] = {
      {"no serving chosen", Flour(), 0, 0, {25, 50}, -7},
      {"slice of 50 g", Flour(), 1, 1, {25, 50}, 1},
      {"cup of 25 g", Flour(), 2, 2, {25, 50}, 0},
      {"number without its unit", Flour(), 2, 1, {25, 50}, -7},
      {"sugar", Sugar(), 3, 2, {10, 20}, 1},
      {"water has none", Water(), 1, 1, {}, -7},
  };
  for (const Case& c : cases) {
    LONG index = -7;
    EXPECT_EQ(static_cast<LONG>(c.weights.size()), KLGetPortionsList(&c.key, &weights_, c.serving, c.unit, &index))
        << c.what;
    EXPECT_EQ(c.weights, Weights()) << c.what;
    EXPECT_EQ(c.index, index) << c.what;
    KLRemovePortionsList(&weights_);
    EXPECT_EQ(0, weights_.GetCount());
  }
  const CFK flour = Flour(), sugar = Sugar();
  LONG index = -7;
  // Sugar's weights stay in the list for the next call. Its result of 4 and index of 3 therefore
  // count the whole list, not just flour's part.
  KLGetPortionsList(&sugar, &weights_, 0, 0, nullptr);
  EXPECT_EQ(4, KLGetPortionsList(&flour, &weights_, 1, 1, &index)) << "appends to the caller's weights";
  EXPECT_EQ((std::vector<double>{10, 20, 25, 50}), Weights());
  EXPECT_EQ(3, index);
  EXPECT_EQ(0, KLGetPortionsList(nullptr, &weights_, 1, 1, &index));
  EXPECT_EQ(0, KLGetPortionsList(&flour, nullptr, 1, 1, &index));
}

TEST_F(Servings, TakingOverAUnitFindsOrCreatesItsServing) {
  struct Case {
    const char* what;
    CFK key;
    const char* singular;
    double grams;
    LONG serving;
    LONG servings_after;
    LONG units_after;
  };
  // The cases build on each other, so their order must stay. A unit is matched by its singular:
  // "Scheibe" is found although the plural given is "Mehrzahl". Sugar has servings 1 and 3, and a
  // new one gets 4 instead of filling the gap at 2. "Prise" adds unit 8 once and is reused for
  // water.
  const Case cases[] = {
      {"present unit and weight", Sugar(), "Scheibe", 10, 1, 2, 7},
      {"new weight above 1 and 3", Sugar(), "Scheibe", 12, 4, 3, 7},
      {"new unit gets id 8", Sugar(), "Prise", 1, 5, 4, 8},
      {"a food without servings", Water(), "Glas", 200, 1, 1, 8},
      {"same unit again", Water(), "Prise", 2, 2, 2, 8},
  };
  for (const Case& c : cases) {
    const PortionListEntry unit = UnitEntry(c.singular, "Mehrzahl");
    EXPECT_EQ(c.serving, KLTestAndOverTake(&c.key, &unit, c.grams)) << c.what;
    EXPECT_EQ(c.servings_after, ServingCount(c.key)) << c.what;
    EXPECT_EQ(c.units_after, UnitCount()) << c.what;
  }
  // Reads back the serving created for "Prise" to show that weight, unit and both names were
  // stored.
  LONG unit = 0;
  const CFK sugar = Sugar();
  EXPECT_EQ(1.0, KLGetHelpingFromServingList(&sugar, 5, &unit));
  EXPECT_EQ(8, unit);
  CString singular, plural;
  EXPECT_EQ(1, KLGetKUPortion(8, &singular, &plural));
  EXPECT_EQ(CString("Prise"), singular);
  EXPECT_EQ(CString("Mehrzahl"), plural);

  const PortionListEntry entry = UnitEntry("Tasse", "Tassen");
  EXPECT_EQ(0, KLTestAndOverTake(nullptr, &entry, 1));
  EXPECT_EQ(0, KLTestAndOverTake(&sugar, nullptr, 1));
}

TEST_F(Servings, ANewServingNumberLiesAboveWhatReferringRowsStillHold) {
  // Serving 3 of sugar was deleted while a consumption row and an ingredient still refer to it.
  ASSERT_TRUE(Eats("00000001", 5, Sugar(), 3, 0));
  // The highest number in use is now the 6 in this ingredient, so the next serving becomes 7. The
  // serving table alone would suggest 2, because only serving 1 is left after the deletion.
  ASSERT_TRUE(Ingredient(R1(), 7, Sugar(), 6, 0));
  const CFK sugar = Sugar();
  ASSERT_EQ(1, KLFSDeleteSRVL(&sugar, 3));
  const PortionListEntry unit = UnitEntry("Becher", "Becher");
  EXPECT_EQ(7, KLTestAndOverTake(&sugar, &unit, 150));
  ASSERT_TRUE(ResultRow(Water(), 9, 0));
  const CFK water = Water();
  EXPECT_EQ(10, KLTestAndOverTake(&water, &unit, 150)) << "result rows count too";
}

TEST_F(Servings, FoodDataComeFromTheSourceAndTheServingsUnit) {
  struct Case {
    const char* what;
    CFK key;
    LONG serving;
    const char* food_name;
    double food_grams;
    double serving_grams;
    const char* singular;
    LONG unit;
  };
  CFK user;
  user.SetFromText("0000001", 'U');
  CFK client = nutrient_fixture::Client(2, "00000001");
  const Case cases[] = {
      {"food of the food table", Flour(), 2, "Weizenmehl", 100, 25, "Tasse", 2},
      {"mass unit gives its grams", Curd(), 1, "Quark", 125, 500, "Pfund", 20},
      {"recipe", R1(), 1, "Zuckerteig", 100, -1, "vorher", -1},
      {"missing recipe still finds its serving", Recipe(2, "0100099"), 1, "kein Rezeptname", 0.1, 33, "Glas", 6},
      {"own food", nutrient_fixture::Own(2, "2000001"), 1, "Eiweisspulver", 30, -1, "vorher", -1},
      {"missing own food", nutrient_fixture::Own(2, "2999999"), 1, "kein BLS-Erweiterungsname", 0.1, -1, "vorher", -1},
      {"missing food", FoodKey(2, "Z999999"), 1, "kein BLS-Name", 0.1, -1, "vorher", -1},
      {"another type", client, 1, "n.n.", 0.1, -1, "vorher", -1},
      {"type U reads nothing", user, 1, "vorher", -1, -1, "vorher", -1},
  };
  // Gives the recipe that does not exist a serving, which its case above relies on.
  ASSERT_TRUE(Serving(Recipe(2, "0100099"), 1, 6, 33));
  for (const Case& c : cases) {
    double food_grams = -1, serving_grams = -1;
    CString singular = "vorher", plural = "vorher", text, name = "vorher";
    LONG unit = -1;
    // The result is 0 for found and missing foods alike, so only the out arguments show what was
    // read. They start as -1 or "vorher" to expose values left untouched.
    EXPECT_EQ(0, KLGetNewBLSAend(&c.key, c.serving, 0, &serving_grams, &singular, &plural, &text, 0, &food_grams, &name,
                                 &unit))
        << c.what;
    EXPECT_EQ(CString(c.food_name), name) << c.what;
    EXPECT_EQ(c.food_grams, food_grams) << c.what;
    EXPECT_EQ(c.serving_grams, serving_grams) << c.what;
    EXPECT_EQ(CString(c.singular), singular) << c.what;
    EXPECT_EQ(c.unit, unit) << c.what;
  }
  const CFK flour = Flour();
  double serving_grams = -1;
  CString singular, plural, text;
  EXPECT_EQ(0, KLGetNewBLSAendMin(&flour, 1, 0, &serving_grams, &singular, &plural, &text));
  EXPECT_EQ(50, serving_grams);
  EXPECT_EQ(CString("Scheiben"), plural);
  // Reset because the call before it stored 50, which would hide whether this one writes.
  serving_grams = -1;
  EXPECT_EQ(0, KLGetNewBLSAendMin(&flour, 1, 0, &serving_grams, &singular, &plural, nullptr));
  EXPECT_EQ(-1, serving_grams) << "nothing without the text argument";
}
