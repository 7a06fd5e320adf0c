/*
 * Writes test recipes through the record classes and reads them back as plain structs that a test
 * can compare. The recipe row and its ingredient rows are stored by separate helpers that don't
 * adjust each other, so a test can build a recipe whose total contradicts its ingredients;
 * AddRecipeWith is the way to a consistent one. The keys are made for table layout 2.
 */
#pragma once
// Recipes of the ingredient editor's tests on top of the search tests' fixture (the nutrient fixture in the
// newer layout, boxes recorded): recipes of their own with persons, ingredients written and read back in position
// order, and the trigger of the client tests that refuses a table's writes.

#include <string>
#include <vector>

#include "clients_support.h"
#include "nutrient_fixture.h"
#include "nutrients/food_keys.h"
#include "recipes/ingredient_rows.h"
#include "records/recipe_recs.h"
#include "search_fixture.h"

namespace recipe_edit_test {

using nutrient_fixture::FoodKey;
using nutrient_fixture::Own;

inline CFK RecipeKey(const char* code) { return nutrient_fixture::Recipe(2, code); }
inline CFK Flour() { return FoodKey(2, "B101001"); }
inline CFK Sugar() { return FoodKey(2, "S101001"); }
inline CFK Curd() { return FoodKey(2, "M101001"); }
inline CFK Water() { return FoodKey(2, "N101001"); }
// The amount tests count this food in a recipe's total but expect its own amount to stay when the
// recipe is rescaled.
inline CFK Separator() { return Own(2, "4900001"); }

// The using lines make the two functions public, so a test built on another fixture can call
// Refusals::RefuseWrites without deriving from the client tests.
struct Refusals : clients_test::ClientTest {
  using ClientTest::AllowWrites;
  using ClientTest::RefuseWrites;
};

// The zeros are also the answer for a recipe that isn't found.
struct RecipeRow {
  double portion = 0;
  double total = 0;
  SHORT persons = 0;
  SHORT count = 0;
  std::string marks;  // the two marks of an empty recipe
};

// Equality compares amounts exactly, so expected values must be ones the calculation reaches
// without rounding error.
struct IngredientRow {
  SHORT position;
  std::string key;
  double amount;
  LONG svl = 0;
  LONG bez = 0;
  bool operator==(const IngredientRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const IngredientRow& row) {
  return out << row.position << ":" << row.key << "=" << row.amount << "/" << row.svl << "/" << row.bez;
}

class RecipeEditTest : public search_test::SearchTest {
 protected:
  // Total and count are stored as given. A count of 0 sets both marks to "+", otherwise they stay
  // empty. A failed insert ends this helper and fails the test, but the test's body goes on.
  static void AddRecipe(const CFK& key, double portion, double total, SHORT persons, SHORT count = 0) {
    CRezRezRec rec(1);
    SetParts(rec, key);
    rec.RecipeName = "Testrezept";
    rec.PortionAmount = portion;
    rec.TotalAmount = total;
    rec.Wert9 = persons;
    rec.IngredientCount = count;
    rec.Mark1 = rec.Mark2 = count == 0 ? "+" : "";
    ASSERT_TRUE(rec.Insert());
  }

  static void AddIngredient(const CFK& recipe, SHORT position, const CFK& food, double amount, LONG svl = 0,
                            LONG bez = 0) {
    CRezZutRec rec(1);
    SetParts(rec, recipe);
    rec.Sequence = position;
    const KeyParts p = PartsOf(food);
    rec.ZFKType = p.type;
    rec.ZFKProvider = p.provider;
    rec.ZArt = p.art;
    rec.ZGruppe = p.gruppe;
    rec.ZIdent = p.ident;
    rec.Amount = amount;
    rec.SvlNumber = svl;
    rec.NameNumber = bez;
    ASSERT_TRUE(rec.Insert());
  }

  // A recipe with its ingredients at positions 1, 2, ...
  static void AddRecipeWith(const CFK& key, double portion, SHORT persons,
                            const std::vector<std::pair<CFK, double>>& rows) {
    // Flour 200 and sugar 50 give a total of 250 and a count of 2. The portion isn't derived: the
    // caller passes a fitting one, such as 62.5 for 4 persons.
    double total = 0;
    for (const auto& row : rows) total += row.second;
    AddRecipe(key, portion, total, persons, static_cast<SHORT>(rows.size()));
    SHORT position = 0;
    for (const auto& [food, amount] : rows) AddIngredient(key, ++position, food, amount);
  }

  static RecipeRow Recipe(const CFK& key) {
    CRezRezRec rec(0);
    if (!FindRecipe(rec, key)) return {};
    return {rec.PortionAmount, rec.TotalAmount, rec.Wert9, rec.IngredientCount, (rec.Mark1 + rec.Mark2).str()};
  }

  static std::vector<IngredientRow> Ingredients(const CFK& recipe) {
    std::vector<IngredientRow> rows;
    CRezZutRec rec(0);
    if (!RangeOnIngredients(rec, recipe)) return rows;
    for (BOOL row = rec.First(); row; row = rec.Next())
      rows.push_back(
          {rec.Sequence, IngredientKeyOf(rec).GetKeyText().str(), rec.Amount, rec.SvlNumber, rec.NameNumber});
    return rows;
  }

  static std::string Text(const CFK& key) { return key.GetKeyText().str(); }

 private:
  // Serves recipe and ingredient rows alike, since both hold the recipe's key in columns of the
  // same names.
  template <typename Rec>
  static void SetParts(Rec& rec, const CFK& key) {
    rec.FKType = CString(key.GetTypeChar());
    rec.FKProvider = key.GetProvider();
    rec.Art = key.GetArt();
    rec.Gruppe = key.GetGruppe();
    rec.Ident = PartsOf(key).ident;
  }
};

}  // namespace recipe_edit_test
