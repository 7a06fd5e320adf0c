#pragma once
// Recipes for the ingredient form's tests, its benchmark and its end-to-end scenario, written through the
// database library's records: foods of the table with a serving, recipe categories and recipes with their
// ingredients in order. (Header only: the benchmark and the scenario's fixture program include it too.)

#include <string>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"

namespace ingredient_fixture {

inline CFK Recipe(const char* provider, const char* code) {
  CFK key;
  key.SetParts('R', provider, code, "    ");
  return key;
}
// Foods of the table: B LS B9 and five digits.
inline CFK Food(int number) {
  CFK key;
  key.SetParts('B', "LS", ("B9" + std::to_string(10000 + number)).c_str(), "    ");
  return key;
}
// A note between the ingredients: an own food of the separator group 49.
inline CFK Note() {
  CFK key;
  key.SetParts('X', "A0", "4900001", "    ");
  return key;
}

struct Ingredient {
  CFK key;
  double amount = 0;
};

// The unit of the foods' servings, once.
inline bool AddUnit() {
  CBlsKuRec unit(1);
  unit.UnitId = 7;
  unit.Singular = "Portion";
  unit.Plural = "Portionen";
  return unit.Insert() != 0;
}

// A food with its name and a serving of the grams (none for 0).
inline bool AddFood(const CFK& food, const char* name, double serving_grams) {
  const CString code(food.GetLastPart());
  CBlsKurzRec row(1);
  row.FKType = CString(food.GetTypeChar());
  row.FKProvider = food.GetProvider();
  row.Art = code.Left(1);
  row.Gruppe = code.Mid(1, 1);
  row.Ident = code.Mid(2);
  row.ST = name;
  if (!row.Insert()) return false;
  if (serving_grams <= 0) return true;
  CBlsSrvlRec serving(1);
  serving.FKType = row.FKType;
  serving.FKProvider = row.FKProvider;
  serving.Art = row.Art;
  serving.Gruppe = row.Gruppe;
  serving.Ident = row.Ident;
  serving.ServingNumber = 1;
  serving.UnitId = 7;
  serving.Grams = serving_grams;
  return serving.Insert() != 0;
}

inline bool AddCategory(const char* provider, const char* name) {
  CProviderRec row(1);
  row.FKType = "R";
  row.FKProvider = provider;
  row.ProviderName = name;
  return row.Insert() != 0;
}

template <typename Rec>
void SetKeyParts(Rec& rec, const CFK& key) {
  const CString code(key.GetLastPart());
  rec.FKType = CString(key.GetTypeChar());
  rec.FKProvider = key.GetProvider();
  rec.Art = code.Left(1);
  rec.Gruppe = code.Mid(1, 1);
  rec.Ident = code.Mid(2);
}

// The recipe with its ingredients at positions 1, 2, ...; the total is their sum.
inline bool AddRecipe(const CFK& key, const char* name, SHORT persons, const std::vector<Ingredient>& rows,
                      const char* description = "", const char* preparation = "") {
  double total = 0;
  for (const Ingredient& row : rows) total += row.amount;
  CRezRezRec recipe(1);
  SetKeyParts(recipe, key);
  recipe.RecipeName = name;
  recipe.TotalAmount = total;
  recipe.PortionAmount = persons > 0 ? total / persons : 0;
  recipe.Wert9 = persons;
  recipe.Text10 = description;
  recipe.Preparation = preparation;
  recipe.IngredientCount = static_cast<SHORT>(rows.size());
  if (!recipe.Insert()) return false;
  SHORT position = 0;
  for (const Ingredient& row : rows) {
    CRezZutRec ingredient(1);
    SetKeyParts(ingredient, key);
    ingredient.Sequence = ++position;
    const CString code(row.key.GetLastPart());
    ingredient.ZFKType = CString(row.key.GetTypeChar());
    ingredient.ZFKProvider = row.key.GetProvider();
    ingredient.ZArt = code.Left(1);
    ingredient.ZGruppe = code.Mid(1, 1);
    ingredient.ZIdent = code.Mid(2);
    ingredient.Amount = row.amount;
    ingredient.m_blank_amount = row.key == Note() ? 1 : 0;
    if (!ingredient.Insert()) return false;
  }
  return true;
}

// count foods B9 10001... with 10, 20, 30 g ...
inline std::vector<Ingredient> Foods(int count, int first = 1) {
  std::vector<Ingredient> rows;
  for (int i = 0; i < count; ++i) rows.push_back({Food(first + i), 10.0 * (i + 1)});
  return rows;
}

// The recipes every ingredient test starts from:
// - R A0 0100001 "Gemüsesuppe", 4 persons: 16 ingredients, the third a note;
// - R A0 0100002 "Eintopf", 2 persons: 17 ingredients;
// - R A0 0100003 "Menü" holds the recipe 0100004, which holds 0100005 (nested recipes);
// - R DG 0100001 "Geschützt" in a category that may not be edited.
inline bool AddStandardRecipes(int foods = 20) {
  if (!AddUnit()) return false;
  for (int i = 1; i <= foods; ++i)
    if (!AddFood(Food(i), ("Zutat " + std::to_string(i)).c_str(), i % 2 ? 50.0 : 0.0)) return false;
  if (!AddCategory("A0", "Eigene Rezepte") || !AddCategory("DG", "Gesch\xFCtzte Rezepte")) return false;
  std::vector<Ingredient> soup = Foods(16);
  soup[2] = {Note(), 0};
  return AddRecipe(Recipe("A0", "0100001"), "Gem\xFCsesuppe", 4, soup, "Herzhaft", "Waschen\nSchneiden") &&
         AddRecipe(Recipe("A0", "0100002"), "Eintopf", 2, Foods(17)) &&
         AddRecipe(Recipe("A0", "0100003"), "Men\xFC", 2, {{Food(1), 100}, {Recipe("A0", "0100004"), 200}}) &&
         AddRecipe(Recipe("A0", "0100004"), "Beilage", 2, {{Food(2), 50}, {Recipe("A0", "0100005"), 80}}) &&
         AddRecipe(Recipe("A0", "0100005"), "So\xDF" "e", 1, {{Food(3), 40}}) &&
         AddRecipe(Recipe("DG", "0100001"), "Gesch\xFCtzt", 1, Foods(3));
}

}  // namespace ingredient_fixture
