// The nutrients of a recipe, the amount-weighted sum of its ingredients (foods of the food table, own foods
// and nested recipes, computed in turn unless their entries are clean), and the test whether a recipe
// would contain itself.

#include <algorithm>

#include "brunok/nutrients.h"
#include "core/module_tag.h"
#include "nutrients/food_keys.h"
#include "nutrients/mixture_sum.h"
#include "nutrients/nutrient_cache.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// Caps the nested recipes counted over the whole walk, not the depth: ten recipes side by side use
// it up just as ten inside each other do.
constexpr LONG kDeepLimit = 10;
// One above the limit, so a count that ran full at 10 stays distinct from a found recipe.
constexpr LONG kContainsItself = 11;

// A recipe row's key columns, kept while nested recipes move the cursors.
struct RecipeColumns {
  LONG layout = 1;
  KeyParts parts;
  CFK key;

  // The members are built in their declared order, and the key needs the layout, so the layout has
  // to stay declared first.
  explicit RecipeColumns(const CRezRezRec& recipe)
      : layout(recipe.GetLayoutMode()),
        parts{recipe.FKType, recipe.FKProvider, recipe.Art, recipe.Gruppe, recipe.Ident},
        key(KeyOfColumns(layout, recipe.FKType, recipe.FKProvider, recipe.Art, recipe.Gruppe, recipe.Ident)) {}

  // The recipe and its ingredient row of a sequence number found again after a nested walk.
  BOOL FindAgain(CRezRezRec& recipes, CRezZutRec& ingredients, SHORT sequence) const {
    // The recipe is found first, then the range over its ingredients is set anew, because the
    // nested walk set a range of its own on the same cursor. The sequence number leads back to the
    // row, so the caller's loop goes on with the next one.
    if (!FindByParts(recipes, layout, parts)) return 0;
    if (!RangeOverParts(ingredients, ingredients.GetLayoutMode(), parts)) return 0;
    const KeyParts& p = parts;
    // In layout 2 the type and provider stand in front of the other key columns, so the sequence
    // is the sixth column there and the fourth otherwise.
    if (ingredients.GetLayoutMode() == 2)
      return ingredients.FindKey6(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(), p.ident.c_str(),
                                  &sequence);
    return ingredients.FindKey4(p.art.c_str(), p.gruppe.c_str(), p.ident.c_str(), &sequence);
  }
};

KeyParts IngredientParts(const CRezZutRec& row) {
  return {row.ZFKType, row.ZFKProvider, row.ZArt, row.ZGruppe, row.ZIdent};
}

CFK IngredientKey(const CRezZutRec& row) {
  return KeyOfColumns(row.GetLayoutMode(), row.ZFKType, row.ZFKProvider, row.ZArt, row.ZGruppe, row.ZIdent);
}

}  // namespace

// One level of recipe nesting: entered with the recipe's key, left on every way out.
class RecipeLevel {
 public:
  // The key goes on the path before the depth or a repeat is tested, so Depth counts this level
  // too.
  RecipeLevel(CFSFDNutrientCache& cache, const CFK& key) : cache_(cache) { cache_.path_.push_back(key); }
  ~RecipeLevel() {
    // Leaving the outermost recipe clears the cycle flag, so that a cycle met in one computation
    // cannot fail the next.
    cache_.path_.pop_back();
    if (cache_.path_.empty()) cache_.in_cycle_ = false;
  }
  RecipeLevel(const RecipeLevel&) = delete;
  RecipeLevel& operator=(const RecipeLevel&) = delete;

  int Depth() const { return static_cast<int>(cache_.path_.size()); }
  // Whether the key is a recipe of the current path outside this level: its nutrients depend on its own.
  bool IsOnPath(const CFK& key) const {
    // The last key on the path is this level's own, pushed by the constructor. It is left out of
    // the search, or each recipe would seem to contain itself.
    return std::find(cache_.path_.begin(), cache_.path_.end() - 1, key) != cache_.path_.end() - 1;
  }

 private:
  CFSFDNutrientCache& cache_;
};

// The recipe cursor must stand on the recipe to compute. The method calls itself for nested
// recipes with the same cursors, writes the finished entry to the cache table and also hands the
// values back. A null result means no values: too deep, in a cycle, without ingredients, with a
// zero total, or with a row that could not be computed. When a parent is given, the ingredients'
// flags are merged into it as well.
std::unique_ptr<NutrientVector> CFSFDNutrientCache::NutrientsFromOneRecipe(CRezRezRec& recipes, CRezZutRec& ingredients,
                                                                           CBlsExtSRec& names, CBlsExtIRec& values,
                                                                           CAlFlags* parent) {
  if (!value_count_) return nullptr;
  // Key, name, portion and total are copied now, since the cursor stands elsewhere once a nested
  // recipe has been computed.
  const RecipeColumns recipe(recipes);
  const CString recipe_name = recipes.RecipeName;
  const double portion = recipes.PortionAmount;
  const double total = recipes.TotalAmount;
  RecipeLevel level(*this, recipe.key);
  // This way out leaves in_cycle_ alone, so a recipe that is nested too deep is left out by its
  // caller, which goes on with its other rows.
  if (level.Depth() > kRecipeDepthLimit) {
    ShowNutrientNotice(
        CString(FormatText("Schachteltiefe f\xFCr Rezepte bei: %s\n\nTiefe > Erlaubt: %d > %d = 2 * %d",
                           recipe.key.GetKeyText().c_str(), level.Depth(), kRecipeDepthLimit, kRecipeDepthLimit / 2)));
    return nullptr;
  }
  const auto fail = [] {
    E0(kBrunokModule, "CFSFDNutrientCache::NutrientsFromOneRecipe", 1);
    return nullptr;
  };
  // A recipe that contains itself, directly or through others, has no nutrients of its own.
  if (level.IsOnPath(recipe.key)) {
    // The key tells the levels above where the cycle closes. With the path A, B, C, B the inner B
    // sets it, C fails, the outer B recognises its own key, clears the flag and fails, and A goes
    // on without B.
    cycle_key_ = recipe.key;
    in_cycle_ = true;
    return fail();
  }

  CAlFlags flags;
  flags.Clear();
  const LONG layout = ingredients.GetLayoutMode();
  // The zero total is refused here because each weight below is divided by it.
  if (!RangeOverParts(ingredients, layout, recipe.parts) || ingredients.IsEmpty() || total == 0.0) return fail();
  MixtureSum sum(layout == 2);
  const auto merge = [&](const CAlFlags& ingredient) {
    ingredient.MergeIngredient(flags);
    if (parent) ingredient.MergeIngredient(*parent);
  };
  for (BOOL row = ingredients.First(); row; row = ingredients.Next()) {
    const double amount = ingredients.Amount;
    // The share is taken of the stored total, not of the sum of the rows: 50 in a recipe of 200
    // weighs 0.25. Rows that are left out do not raise the weight of the others.
    const double weight = amount / total;
    const CFK key = IngredientKey(ingredients);
    const KeyParts parts = IngredientParts(ingredients);
    switch (KindOf(layout, ingredients.ZFKType, ingredients.ZArt)) {
      case FoodKind::recipe: {
        // A clean entry saves the recursion, and the cursors of this recipe stay where they are.
        if (LookUpEntry(key) == EntryState::clean) {
          if (amount == 0.0) break;
          sum.Add(lookup_cursor_->Werte, weight);
          merge(lookup_cursor_->Flags);
          break;
        }
        // Read before the recursion moves the ingredient cursor; FindAgain needs it to come back
        // to this row.
        const SHORT sequence = ingredients.Sequence;
        if (!FindByParts(recipes, recipes.GetLayoutMode(), parts)) {
          if (layout == 2) break;  // a recipe gone from the table is left out
          return fail();
        }
        CAlFlags nested_flags;
        nested_flags.Clear();
        // The nested recipe is computed even when its amount is zero, so its entry is written and
        // a cycle through such a row is noticed. Only the adding below depends on the amount.
        std::unique_ptr<NutrientVector> nested =
            NutrientsFromOneRecipe(recipes, ingredients, names, values, &nested_flags);
        if (!nested && in_cycle_) {
          // This is the recipe where the cycle closes, so the failure stops spreading here: the
          // level above sees a missing result without the flag and leaves this recipe out.
          if (recipe.key == cycle_key_) in_cycle_ = false;
          return fail();
        }
        if (!recipe.FindAgain(recipes, ingredients, sequence)) return fail();
        if (nested && amount != 0.0) {
          sum.AddPlain(*nested, weight);
          merge(nested_flags);
        }
        break;
      }
      case FoodKind::extension: {
        // An own food whose entry is neither clean nor can be built fails the whole recipe, unlike
        // a food missing from the food table, which is passed over.
        if (LookUpEntry(key) != EntryState::clean &&
            !(FindExtension(names, parts) && BuildExtensionEntry(names, values)))
          return fail();
        // An own food without value rows has no entry and nothing to give.
        if (amount == 0.0 || LookUpEntry(key) != EntryState::clean) break;
        if (IsEmptyExtensionCode(ingredients.ZArt, ingredients.ZGruppe)) break;
        sum.Add(lookup_cursor_->Werte, weight);
        merge(lookup_cursor_->Flags);
        break;
      }
      case FoodKind::food: {
        // The amount is tested first, so a row of amount zero costs no look-up.
        if (amount == 0.0 || !value_cursor_->FindKey1(PartsOf(key).Code().c_str())) break;
        NutrientVector food{};
        CopyFoodValues(food);
        sum.Add(food, weight);
        merge(value_cursor_->Flags);
        break;
      }
    }
  }

  // The entry is looked up only after the loop, because nested recipes write their entries through
  // this same cursor.
  const BOOL found = result_cursor_->Find(recipe.key);
  FillEntry(*result_cursor_, recipe.key, recipe_name, sum.Values(), portion, flags);
  WriteEntry(*result_cursor_, found);
  auto result = std::make_unique<NutrientVector>();
  // The copy stops short of the reference amount. The portion goes into the stored entry alone,
  // and a caller gets only values it can weigh and add.
  for (int i = kFirstStoredPosition; i < kReferenceAmountPosition; ++i) (*result)[i] = sum.Values()[i];
  return result;
}

namespace {

// The walk of a recipe looking for a: counts the nested recipes met, 11 once a is met.
class DeepWalk {
 public:
  // The key is kept by reference and has to outlive the walk.
  DeepWalk(CRezRezRec& recipes, CRezZutRec& ingredients, const CFK& a)
      : recipes_(recipes), ingredients_(ingredients), a_(a) {}

  // Needs the recipe cursor on the recipe to walk. The count runs on through the recursion and
  // through a second call, so it is the sum of the nested recipes met, whatever their depth.
  void Walk() {
    if (count_ > kDeepLimit) return;
    const RecipeColumns recipe(recipes_);
    const LONG layout = ingredients_.GetLayoutMode();
    if (!RangeOverParts(ingredients_, layout, recipe.parts) || ingredients_.IsEmpty() || recipes_.TotalAmount == 0.0)
      return;
    for (BOOL row = ingredients_.First(); row; row = ingredients_.Next()) {
      // The key is compared before the kind is asked, so a match ends the walk without opening the
      // nested recipe.
      if (IngredientKey(ingredients_) == a_) {
        count_ = kContainsItself;
        return;
      }
      if (KindOf(layout, ingredients_.ZFKType, ingredients_.ZArt) != FoodKind::recipe) continue;
      const SHORT sequence = ingredients_.Sequence;
      if (!FindByParts(recipes_, recipes_.GetLayoutMode(), IngredientParts(ingredients_))) continue;
      // Tested before counting, so that counting alone never gets past 10 and 11 keeps its one
      // meaning.
      if (count_ >= kDeepLimit) return;
      ++count_;
      Walk();
      // A match further down ends each level above it. Otherwise both cursors must return to this
      // recipe's row before the loop can take the next one.
      if (count_ == kContainsItself || !recipe.FindAgain(recipes_, ingredients_, sequence)) return;
    }
  }

  LONG Count() const { return count_; }

 private:
  CRezRezRec& recipes_;
  CRezZutRec& ingredients_;
  const CFK& a_;
  LONG count_ = 0;
};

bool IsRecipeKey(const CFK& key) { return key.GetArtChar() == '0'; }

// Answers 11 when the keys are equal or when a turns up inside itself or inside b. Otherwise the
// answer is the number of nested recipes met, or 0 when either key is no recipe.
LONG RecipeDeepFK(const CFK& a, const CFK& b) {
  if (a == b) return kContainsItself;
  if (!IsRecipeKey(a)) return 0;
  CRezRezRec recipes;
  CRezZutRec ingredients;
  DeepWalk walk(recipes, ingredients, a);
  if (FindByParts(recipes, recipes.GetLayoutMode(), PartsOf(a))) walk.Walk();
  if (!IsRecipeKey(b)) return walk.Count() == kContainsItself ? kContainsItself : 0;
  // The same walk goes on, so its count adds up: three nested recipes in a and four in b give 7.
  // With the count at 10 already, b's rows are still compared with a until a nested recipe would
  // have to be opened.
  if (walk.Count() != kContainsItself && FindByParts(recipes, recipes.GetLayoutMode(), PartsOf(b))) walk.Walk();
  return walk.Count();
}

}  // namespace

BRUNOK_API LONG KLFoodstuffRecipeDeepFK(const CFK* a, const CFK* b) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!a || !b) return 0;
    return RecipeDeepFK(*a, *b);
  });
}
