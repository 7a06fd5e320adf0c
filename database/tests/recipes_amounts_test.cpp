/*
 * Tests how a recipe is rescaled to new persons, a new total or a new portion. Pre-tests answer 0
 * or a negative code for a limit that would be broken, and a separate call turns the code into a
 * message; the changing calls store the recipe and its ingredients together and fill the caller's
 * out values. Separator rows keep their amount through a rescale, though they count in the total.
 * Out values start at -1 here, so one left alone can be told from one written.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "brunok/recipe_editing.h"
#include "framework/ansi_literal.h"
#include "recipe_edit_fixture.h"

using namespace recipe_edit_test;

namespace {

class RecipeAmounts : public RecipeEditTest {
 protected:
  void SetUp() override {
    RecipeEditTest::SetUp();
    // 250 g for 4 persons, so factors such as 2 or 0.5 give amounts without rounding error.
    AddRecipeWith(kFour, 62.5, 4, {{Flour(), 200}, {Sugar(), 50}});
    // This recipe and the next lie on either side of the smallest ingredient amount: sugar of 0.04
    // g is refused, 0.05 g passes.
    AddRecipeWith(kSmall, 50, 2, {{Flour(), 100}, {Sugar(), 0.04}});
    AddRecipeWith(kJustEnough, 50, 2, {{Flour(), 100}, {Sugar(), 0.05}});
    // Has an ingredient of 100 g but a stored total of 0, so there is no total to form a factor
    // from.
    AddRecipe(kNoTotal, 50, 0, 2, 1);
    AddIngredient(kNoTotal, 1, Flour(), 100);
    AddRecipeWith(kSeparated, 100, 2, {{Flour(), 100}, {Separator(), 100}});
    // The stored total is 100 g while the ingredient gives 50 g. Rescaled to 200 g, the ingredient
    // reaches 100 g and misses the new total by 100 g.
    AddRecipe(kHalfStored, 50, 100, 2, 1);
    AddIngredient(kHalfStored, 1, Flour(), 50);
  }

  const CFK kFour = RecipeKey("0200001");
  const CFK kSmall = RecipeKey("0200002");
  const CFK kJustEnough = RecipeKey("0200003");
  const CFK kNoTotal = RecipeKey("0200004");
  const CFK kSeparated = RecipeKey("0200005");
  const CFK kHalfStored = RecipeKey("0200006");
};

}  // namespace

TEST_F(RecipeAmounts, PreTestsReportTheFirstLimitACaseBreaks) {
  struct Case {
    const char* what;
    std::function<LONG()> test;
    LONG expected;
  };
  // No recipe is stored under this key, so what is answered for it can't come from stored amounts.
  const CFK missing = RecipeKey("0299999");
  // The persons calls take the persons before the ingredient count; the total and portion calls
  // take the count first. 250 g among 32000 persons is about 0.008 g each, hence -3. Totals of
  // 100.04 and 100.05 equal the stored ones, so the factor is 1 and the sugar amount itself
  // decides. For the separated recipe, 2000 g lifts flour to 1000 g and leaves the separator at
  // 100 g, and the gap to 2000 g isn't counted as a deviation.
  const Case cases[] = {
      {"persons 0", [&] { return BrunokPreTestNeueAnzahlPersonen(&missing, 0, 2); }, -7},
      {"persons 32001", [&] { return BrunokPreTestNeueAnzahlPersGmF(&missing, 32001, 2); }, -8},
      {"persons 1", [&] { return BrunokPreTestNeueAnzahlPersonen(&kFour, 1, 2); }, 0},
      {"persons 32000", [&] { return BrunokPreTestNeueAnzahlPersonen(&kFour, 32000, 2); }, 0},
      {"persons 1 keeping the total", [&] { return BrunokPreTestNeueAnzahlPersGmF(&kFour, 1, 2); }, 0},
      {"persons 32000 keeping 250 g", [&] { return BrunokPreTestNeueAnzahlPersGmF(&kFour, 32000, 2); }, -3},
      {"count 0, persons", [&] { return BrunokPreTestNeueAnzahlPersonen(&missing, 3, 0); }, 0},
      {"count -1, persons", [&] { return BrunokPreTestNeueAnzahlPersonen(&kFour, 3, -1); }, -20},
      {"count -1, persons keeping the total", [&] { return BrunokPreTestNeueAnzahlPersGmF(&kFour, 3, -1); }, -20},
      {"count 0, total", [&] { return BrunokPreTestNeueGesamtMenge(&missing, 0, 500); }, 0},
      {"count -1, portion", [&] { return BrunokPreTestNeueMenge(&missing, -1, 50); }, 0},
      {"total below 0.1", [&] { return BrunokPreTestNeueGesamtMenge(&kFour, 2, 0.09); }, -1},
      {"total above its limit", [&] { return BrunokPreTestNeueGesamtMenge(&kFour, 2, 9999890000.2); }, -2},
      {"portion below 0.1", [&] { return BrunokPreTestNeueMenge(&kFour, 2, 0.05); }, -3},
      {"portion above its limit", [&] { return BrunokPreTestNeueMenge(&kFour, 2, 100000); }, -4},
      {"0.04 g", [&] { return BrunokPreTestNeueGesamtMenge(&kSmall, 2, 100.04); }, -5},
      {"0.05 g", [&] { return BrunokPreTestNeueGesamtMenge(&kJustEnough, 2, 100.05); }, 0},
      {"a stored total of 0, total", [&] { return BrunokPreTestNeueGesamtMenge(&kNoTotal, 1, 100); }, -3},
      {"a stored total of 0, portion", [&] { return BrunokPreTestNeueMenge(&kNoTotal, 1, 50); }, -22},
      {"separators, tenfold total", [&] { return BrunokPreTestNeueGesamtMenge(&kSeparated, 2, 2000); }, 0},
      {"separators, tenfold portion", [&] { return BrunokPreTestNeueMenge(&kSeparated, 2, 1000); }, 0},
      {"ingredients short of the stored total", [&] { return BrunokPreTestNeueGesamtMenge(&kHalfStored, 1, 200); },
       -21},
      {"a key of nothing", [&] { return BrunokPreTestNeueMenge(nullptr, 2, 0); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.test()) << c.what;
}

TEST_F(RecipeAmounts, EveryPreTestCodeHasItsMessage) {
  struct Case {
    int code;
    const char* text;
  };
  // 0, 215, -9 and -23 have no message and must leave the text as it was. 215 is what the changing
  // calls answer when a write is refused.
  const Case cases[] = {
      {-1, "\nDie kleinste zulässige Gesamtmenge von 0,1 g wird unterschritten."_ansi},
      {-2, "\nDie größte zulässige Gesamtmenge von 9999890000,1 g wird überschritten."_ansi},
      {-3, "\nDie kleinste zulässige Portionsgröße von 0,1 g wird unterschritten."_ansi},
      {-4, "\nDie größte zulässige Portionsgröße von 99999,9 g wird überschritten."_ansi},
      {-5, "\nDie kleinste zulässige Menge einer Zutat von 0,1 g wird unterschritten."_ansi},
      {-6, "\nDie größte zulässige Menge einer Zutat von 9990000000,1 g wird überschritten."_ansi},
      {-7, "\nDie kleinste zulässige Anzahl von Peronen 1 wird unterschritten."_ansi},
      {-8, "\nDie größte zulässige Anzahl von Peronen 32000 wird überschritten."_ansi},
      {-20, "Mengenfehler beim Umrechnen des Rezepts."},
      {-21, "Rechenfehler beim Umrechnen des Rezepts, Abweichungen bei Berechung der Gesamtmenge größe wie 5 g."_ansi},
      {-22, "Faktorfehler beim Umrechnen des Rezepts, alle Zutatenmengen wären 0."_ansi},
      {0, "unverändert"_ansi},
      {215, "unverändert"_ansi},
      {-9, "unverändert"_ansi},
      {-23, "unverändert"_ansi},
  };
  for (const Case& c : cases) {
    CString text = "unverändert"_ansi;
    const char* answered = BrunokMakeRecipeErrorString(c.code, &text);
    EXPECT_EQ(CString(c.text), text) << c.code;
    // Compares pointers: the answer must be the buffer of the caller's string, not a copy.
    EXPECT_EQ(text.c_str(), answered) << c.code;
  }
  EXPECT_EQ(nullptr, BrunokMakeRecipeErrorString(-1, nullptr));
}

TEST_F(RecipeAmounts, DoublingThePersonsDoublesEveryIngredientAndSeparatorsKeepTheirAmount) {
  const CFK separated = RecipeKey("0200007");
  // 200 + 0.1 + 50 + 0.1 makes 250.2 g. From 4 to 8 persons the foods double to 400 and 100 and
  // the separators stay, so the new total is 500.2 g, the sum of the rows, and not 500.4 g, twice
  // the old total.
  AddRecipeWith(separated, 62.5, 4, {{Flour(), 200}, {Separator(), 0.1}, {Sugar(), 50}, {Separator(), 0.1}});
  struct Case {
    CFK recipe;
    int count;
    std::vector<double> amounts;
    double total;
  };
  for (const Case& c : {Case{kFour, 2, {400, 100}, 500}, Case{separated, 4, {400, -1, 100, -1}, 500.2}}) {
    // A separator has its own slot in the array, but nothing is written to it, so the -1 remains
    // there.
    std::vector<double> amounts(static_cast<std::size_t>(c.count), -1);
    double portion = -1, total = -1;
    ASSERT_EQ(0, BrunokNeueAnzahlPersonen(&c.recipe, 8, c.count, amounts.data(), &portion, &total));
    EXPECT_EQ(c.amounts, amounts);
    EXPECT_DOUBLE_EQ(c.total, total);
    EXPECT_EQ(-1, portion) << "the portion stays, and so does its out value";
    const RecipeRow row = Recipe(c.recipe);
    EXPECT_DOUBLE_EQ(c.total, row.total);
    EXPECT_EQ(62.5, row.portion);
    EXPECT_EQ(8, row.persons);
    double sum = 0;
    for (const IngredientRow& ingredient : Ingredients(c.recipe)) sum += ingredient.amount;
    EXPECT_DOUBLE_EQ(c.total, sum);
  }
}

TEST_F(RecipeAmounts, PersonsWithoutAnArrayKeepTheAmountsAndShareTheTotal) {
  double portion = -1, total = -1;
  // Without an array the total of 250 g stays and is shared anew: 250 / 5 = 50 g a portion. The
  // total's out value is left alone because the total doesn't change.
  ASSERT_EQ(0, BrunokNeueAnzahlPersonen(&kFour, 5, 2, nullptr, &portion, &total));
  EXPECT_EQ(50, portion);
  EXPECT_EQ(-1, total);
  const RecipeRow row = Recipe(kFour);
  EXPECT_EQ(250, row.total);
  EXPECT_EQ(5, row.persons);
  EXPECT_EQ(200, Ingredients(kFour)[0].amount);
}

TEST_F(RecipeAmounts, TotalAndPortionScaleEveryIngredient) {
  std::vector<double> amounts(2, -1);
  double portion = -1;
  // The factor is 125 / 250 = 0.5, which takes 200 and 50 to 100 and 25, and the portion from 62.5
  // to 31.25.
  ASSERT_EQ(0, BrunokNeueGesamtMenge(&kFour, 2, amounts.data(), 125, &portion));
  EXPECT_EQ((std::vector<double>{100, 25}), amounts);
  EXPECT_EQ(31.25, portion);
  EXPECT_EQ(125, Recipe(kFour).total);

  double total = -1;
  // Builds on the result stored above: the new 500 g is four times the current 125 g, so 100 and
  // 25 become 400 and 100.
  ASSERT_EQ(0, BrunokNeueMenge(&kFour, 2, amounts.data(), 125, &total));
  EXPECT_EQ(500, total) << "4 persons of 125 g";
  EXPECT_EQ((std::vector<double>{400, 100}), amounts);
  const RecipeRow row = Recipe(kFour);
  EXPECT_EQ(500, row.total);
  EXPECT_EQ(125, row.portion);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(RecipeAmounts, ADeviationFromTheNewTotalIsShownAndTheTotalIsKept) {
  std::vector<double> amounts(1, -1);
  // The pre-test answers -21 for this same change, yet the change itself goes through: it shows a
  // box and stores the requested 200 g over an ingredient sum of 100 g. The null at the end shows
  // that the portion's out value is optional.
  ASSERT_EQ(0, BrunokNeueGesamtMenge(&kHalfStored, 1, amounts.data(), 200, nullptr));
  EXPECT_EQ(100, amounts[0]);
  EXPECT_EQ(200, Recipe(kHalfStored).total);
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_NE(std::string::npos, boxes_.boxes()[0].text.view().find(" - "));

  std::vector<double> separated(2, -1);
  ASSERT_EQ(0, BrunokNeueGesamtMenge(&kSeparated, 2, separated.data(), 2000, nullptr));
  EXPECT_EQ((std::vector<double>{1000, -1}), separated);
  EXPECT_EQ(1u, boxes_.boxes().size()) << "the separator's unscaled amount is no deviation";
}

TEST_F(RecipeAmounts, RefusedValuesAnswerMinusOneAndWriteNothing) {
  const CFK zero_persons = RecipeKey("0200008");
  // With 0 persons stored, there is no ratio to a new number of persons and no total to be had
  // from a portion.
  AddRecipeWith(zero_persons, 50, 0, {{Flour(), 100}});
  struct Case {
    const char* what;
    std::function<LONG(double*)> change;
    CFK recipe;
  };
  // The last field names the recipe that is read before and after the call. For the null key it is
  // a bystander that must stay unchanged.
  const Case cases[] = {
      {"persons 0", [&](double* a) { return BrunokNeueAnzahlPersonen(&kFour, 0, 2, a, nullptr, nullptr); }, kFour},
      {"persons 32001", [&](double* a) { return BrunokNeueAnzahlPersonen(&kFour, 32001, 2, a, nullptr, nullptr); },
       kFour},
      {"total 0", [&](double* a) { return BrunokNeueGesamtMenge(&kFour, 2, a, 0, nullptr); }, kFour},
      {"portion -1", [&](double* a) { return BrunokNeueMenge(&kFour, 2, a, -1, nullptr); }, kFour},
      {"no key", [&](double* a) { return BrunokNeueMenge(nullptr, 2, a, 50, nullptr); }, kFour},
      {"stored persons 0, persons",
       [&](double* a) { return BrunokNeueAnzahlPersonen(&zero_persons, 2, 1, a, nullptr, nullptr); }, zero_persons},
      {"stored persons 0, portion", [&](double* a) { return BrunokNeueMenge(&zero_persons, 1, a, 80, nullptr); },
       zero_persons},
  };
  for (const Case& c : cases) {
    std::vector<double> amounts(2, -1);
    const RecipeRow before = Recipe(c.recipe);
    const std::vector<IngredientRow> rows = Ingredients(c.recipe);
    EXPECT_EQ(-1, c.change(amounts.data())) << c.what;
    EXPECT_EQ((std::vector<double>{-1, -1}), amounts) << c.what;
    const RecipeRow after = Recipe(c.recipe);
    EXPECT_EQ(before.total, after.total) << c.what;
    EXPECT_EQ(before.persons, after.persons) << c.what;
    EXPECT_EQ(rows, Ingredients(c.recipe)) << c.what;
  }
}

TEST_F(RecipeAmounts, AFailedIngredientWriteChangesNothingAlsoInsideTheCallersUnit) {
  // The condition is meant for the ingredient at position 2, the sugar. The flour before it can
  // already be written when the refusal comes, so its new amount has to be taken back.
  Refusals::RefuseWrites(kIngredientTable, "UPDATE", "ROW.f6 = 2");
  for (bool outer_unit : {false, true}) {
    SCOPED_TRACE(outer_unit);
    {
      // The optional unit lets the same calls run both alone and nested. The block around it ends
      // the unit before the tables are read back.
      std::optional<CWriteUnit> outer;
      if (outer_unit) outer.emplace(std::initializer_list<LONG>{kRecipeTable, kIngredientTable, kNutrientCacheTable});
      std::vector<double> amounts(2, -1);
      double total = -1;
      EXPECT_EQ(215, BrunokNeueAnzahlPersonen(&kFour, 8, 2, amounts.data(), nullptr, &total));
      EXPECT_EQ((std::vector<double>{-1, -1}), amounts);
      EXPECT_EQ(-1, total);
      EXPECT_EQ(215, BrunokNeueGesamtMenge(&kFour, 2, amounts.data(), 500, nullptr));
      if (outer) {
        // A failed change inside spoils the surrounding unit too: its commit answers 0, and the
        // recipe below still has its old values.
        EXPECT_EQ(0, outer->Commit());
      }
    }
    const RecipeRow row = Recipe(kFour);
    EXPECT_EQ(250, row.total);
    EXPECT_EQ(62.5, row.portion);
    EXPECT_EQ(4, row.persons);
    EXPECT_EQ((std::vector<IngredientRow>{{1, Text(Flour()), 200}, {2, Text(Sugar()), 50}}), Ingredients(kFour));
  }
}
