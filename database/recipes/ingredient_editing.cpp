// The ingredient editor's changes of single ingredients: moving one up or down the list, its measure and
// shown name, its amount, the recomputed total, and deleting some. Positions run 1, 2, 3 ... without gaps
// before and after every change.

#include <vector>

#include "brunok/recipe_editing.h"
#include "core/module_tag.h"
#include "nutrients/food_keys.h"
#include "recipes/category_rows.h"
#include "recipes/ingredient_rows.h"
#include "records/recipe_recs.h"
#include "search/search_entry.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

enum : LONG {
  kNoRecipeRecord = 200,
  kNoIngredientRecord = 201,
  kIndexFailed = 206,
  kRangeFailed = 207,
  kPositionNotWritten = 212,
  kDeletionFailed = 213,
  kRecipeNotWritten = 214,
  kIngredientNotWritten = 215,
  kNotInRecipe = 216,
};

// Returned by the exported functions when a required pointer is null, before a unit of work is
// begun or a table opened.
constexpr LONG kNullArgument = -1;

// Turns a position, which counts from 1, into the index handed to callers, which counts from 0:
// position 3 gives 2. Positions below 1 also give 0, so the result is never negative.
int IndexOf(SHORT position) { return position < 1 ? 0 : position - 1; }

BOOL FindAtPosition(CRezZutRec& rows, const CFK& recipe, SHORT position) {
  // The key is the recipe's five parts followed by the position, so it names one row of one
  // recipe. The parts are kept in a local because the c_str pointers must stay valid through the
  // call.
  const KeyParts r = RecipeParts(recipe);
  return rows.FindKey6(r.type.c_str(), r.provider.c_str(), r.art.c_str(), r.gruppe.c_str(), r.ident.c_str(), &position);
}

// The cursor on the ingredient, restricted to the recipe on the primary index.
BOOL PlaceInRecipe(CRezZutRec& rows, const CFK& recipe, SHORT position) {
  // The order matters: the range and the search by position both rely on the index chosen first.
  return rows.SwitchIndex("", nullptr) && RangeOnIngredients(rows, recipe) && FindAtPosition(rows, recipe, position);
}

struct MoveResult {
  // Code 0 with both indexes still -1 means that nothing was moved and there is nothing to report;
  // the caller's variables then keep their values.
  LONG code = 0;
  int old_index = -1;  // -1: not found
  int new_index = -1;
};

// The moving ingredient is parked at position 0 while each neighbour passed takes the position of the one
// before it; then it takes the position of the last neighbour passed. Below one place it goes to the end.
MoveResult Move(const CFK& recipe, const CFK& ingredient, bool towards_end, int places) {
  MoveResult result;
  // Two cursors on the same table: one stays on the ingredient being moved while the other walks
  // over the neighbours and renumbers them.
  CRezZutRec moving(1), passed(1);
  if (!moving.IsOpen()) return {kNoIngredientRecord};
  if (!passed.IsOpen()) {
    win::ShowMessageBox(0, "2 gehen nicht!", kBrunokModule, MB_OK);
    return {kNoIngredientRecord};
  }
  const bool found = FindIngredient(moving, recipe, ingredient);
  // The position is copied now because Last below takes this cursor to the recipe's final row. It
  // counts only if the ingredient was found, which is checked after the range is set.
  const SHORT position = moving.Sequence;
  // A recipe without ingredients ends here with code 0, not as an ingredient that is missing from
  // the recipe.
  if (!moving.SwitchIndex("", nullptr) || !RangeOnIngredients(moving, recipe) || !moving.Last()) return result;
  if (!found) return {kNotInRecipe};
  result.old_index = IndexOf(position);
  const SHORT last = moving.Sequence;
  if (!FindAtPosition(moving, recipe, position) || !FindIngredient(passed, recipe, ingredient) ||
      !PlaceInRecipe(passed, recipe, position))
    return {kNotInRecipe};
  // An ingredient already at the end it should move towards is no error: both indexes are reported
  // equal and no row is written.
  if (position == (towards_end ? last : 1)) {
    result.new_index = result.old_index;
    return result;
  }
  const auto step = [&] { return towards_end ? passed.Next() : passed.Prior(); };
  // The second cursor must leave the ingredient's row before that row is parked, since it finds
  // the first neighbour from the old position.
  if (!step()) return {kNotInRecipe};
  moving.Sequence = 0;
  if (!moving.Modify()) return {kPositionNotWritten};
  // Example: A1 B2 C3 D4 with A moved two places towards the end. A is parked at 0, B takes 1 and
  // frees 2, C takes 2 and frees 3, then A takes 3. The result is B1 C2 A3 D4, with old index 0
  // and new index 2.
  SHORT taken = position;
  SHORT freed = position;
  for (int count = 1;; ++count) {
    freed = passed.Sequence;
    passed.Sequence = taken;
    if (!passed.Modify()) return {kPositionNotWritten};
    // With places at 0 or less the count never matches, so the walk runs until no neighbour is
    // left. Towards the start, the parked row at 0 comes before all others and would be met as a
    // neighbour; the test for 0 stops there.
    if (count == places || !step() || (!towards_end && passed.Sequence == 0)) break;
    taken = freed;
  }
  moving.Sequence = freed;
  if (!moving.Modify()) return {kPositionNotWritten};
  result.new_index = IndexOf(freed);
  return result;
}

template <typename Set>
LONG SetIngredientNumber(const CFK& recipe, const CFK& ingredient, Set set) {
  return ChangeInUnit({kIngredientTable}, kIngredientNotWritten, [&]() -> LONG {
    CRezZutRec rows(1);
    if (!rows.IsOpen()) return kNoIngredientRecord;
    bool index_failed = false;
    // An ingredient that the recipe does not hold changes nothing and still returns 0; only a
    // failed index is reported as an error.
    if (!FindIngredient(rows, recipe, ingredient, &index_failed)) return index_failed ? kIndexFailed : 0;
    set(rows);
    return rows.Modify() ? 0 : kIngredientNotWritten;
  });
}

struct RecipeAmounts {
  double portion = 0;
  double total = 0;
  // Stays false when no recipe record was found, so that WriteTo leaves the caller's variables
  // alone instead of writing zeros.
  bool set = false;

  void WriteTo(double* out_portion, double* out_total) const {
    if (!set) return;
    if (out_portion) *out_portion = portion;
    if (out_total) *out_total = total;
  }
};

// The recipe's total by the change, its portion from the persons when it has any.
template <typename Change>
LONG ChangeRecipeTotal(const CFK& recipe, RecipeAmounts& amounts, Change change) {
  CRezRezRec recipes(1);
  if (!recipes.IsOpen()) return kNoRecipeRecord;
  // A missing recipe record counts as success, so changes made to the ingredient rows in the same
  // unit of work stand.
  if (!FindRecipe(recipes, recipe)) return 0;
  change(recipes);
  // A total of 900 with Wert9 at 4 gives a portion of 225. With Wert9 at 0 the division is skipped
  // and the stored portion stays as it was.
  if (recipes.Wert9 > 0) recipes.PortionAmount = recipes.TotalAmount / recipes.Wert9;
  amounts = {recipes.PortionAmount, recipes.TotalAmount, true};
  return recipes.Modify() ? 0 : kRecipeNotWritten;
}

LONG NewIngredientAmount(const CFK& recipe, const CFK& ingredient, double amount, RecipeAmounts& amounts) {
  return ChangeInUnit({kRecipeTable, kIngredientTable, kNutrientCacheTable}, kIngredientNotWritten, [&]() -> LONG {
    CRezZutRec rows(1);
    if (!rows.IsOpen()) return kNoIngredientRecord;
    bool index_failed = false;
    if (FindIngredient(rows, recipe, ingredient, &index_failed)) {
      const double old_amount = rows.Amount;
      rows.Amount = amount;
      if (!rows.Modify()) return kIngredientNotWritten;
      // The total moves by the difference and is not summed anew: 500 with an ingredient going
      // from 120 to 150 becomes 530. A total that was already off stays off by the same amount
      // until RecomputeTotal runs.
      const auto add = [&](CRezRezRec& r) { r.TotalAmount = amount - old_amount + r.TotalAmount; };
      if (LONG code = ChangeRecipeTotal(recipe, amounts, add)) return code;
    } else if (index_failed) {
      return kIndexFailed;
    }
    return MarkRecipeDirty(recipe);
  });
}

LONG RecomputeTotal(const CFK& recipe, RecipeAmounts& amounts) {
  return ChangeInUnit({kRecipeTable, kIngredientTable, kNutrientCacheTable}, kRecipeNotWritten, [&]() -> LONG {
    // Sums the rows themselves and ignores the stored total; a recipe without ingredients gets 0.
    double sum = 0;
    {
      CRezZutRec rows(0);
      if (!RangeOnIngredients(rows, recipe)) return kRangeFailed;
      for (BOOL row = rows.First(); row; row = rows.Next()) sum += rows.Amount;
    }
    if (LONG code = ChangeRecipeTotal(recipe, amounts, [&](CRezRezRec& r) { r.TotalAmount = sum; })) return code;
    return MarkRecipeDirty(recipe);
  });
}

// The rest of the recipe's ingredients take positions 1, 2, 3 ... in their order.
bool Renumber(CRezZutRec& rows, const CFK& recipe) {
  if (!rows.SwitchIndex("", nullptr) || !RangeOnIngredients(rows, recipe)) return false;
  SHORT position = 0;
  for (BOOL row = rows.First(); row; row = rows.Next()) {
    // Positions only shrink here and never pass the row before, so changing them during the walk
    // keeps the order: 1, 3, 4 becomes 1, 2, 3. Rows already in place are not written.
    if (rows.Sequence == ++position) continue;
    rows.Sequence = position;
    if (!rows.Modify()) return false;
  }
  return true;
}

LONG DeleteIngredients(const CFK& recipe, const CPointerArray& keys, RecipeAmounts& amounts) {
  return ChangeInUnit(
      {kRecipeTable, kIngredientTable, kNutrientCacheTable, kSearchKindTable, kSearchGroupTable, kSearchTable},
      kDeletionFailed, [&]() -> LONG {
        double deleted_amount = 0;
        SHORT deleted = 0;
        {
          CRezZutRec rows(1);
          if (!rows.IsOpen()) return kNoIngredientRecord;
          for (int i = 0; i < keys.GetCount(); ++i) {
            const auto* key = static_cast<const CFK*>(keys.GetAt(i));
            bool index_failed = false;
            const bool found = key && FindIngredient(rows, recipe, *key, &index_failed);
            if (index_failed) return kIndexFailed;
            // Null keys and keys the recipe does not hold are skipped. Only rows really deleted
            // enter the amount and the count.
            if (!found) continue;
            // The amount has to be read before the row is deleted.
            deleted_amount += rows.Amount;
            if (!rows.Delete()) return kDeletionFailed;
            ++deleted;
          }
          // Runs once after all deletions, closing every gap together.
          if (!Renumber(rows, recipe)) return kDeletionFailed;
        }
        const auto lower = [&](CRezRezRec& r) {
          r.TotalAmount -= deleted_amount;
          r.IngredientCount = static_cast<SHORT>(r.IngredientCount - deleted);
          // Both marks are "+" exactly when no ingredient is left: a count of 2 less 2 sets them,
          // 5 less 2 clears them.
          r.Mark1 = r.Mark2 = r.IngredientCount > 0 ? "" : "+";
        };
        if (LONG code = ChangeRecipeTotal(recipe, amounts, lower)) return code;
        // Comes after the recipe record is written, so that the search entry follows the new count
        // and marks.
        if (LONG code = RefreshSearchEntry(&recipe, 0)) return code;
        return MarkRecipeDirty(recipe);
      });
}

template <typename Work>
LONG GuardEdit(const char* name, Work work) {
  return win::GuardExport(kBrunokModule, name, LONG{kIngredientNotWritten}, work);
}

}  // namespace

BRUNOK_API LONG BrunokVerschieben(const CFK* recipe, const CFK* ingredient, int* out_old_index, int* out_new_index,
                                  int direction, int places) {
  return GuardEdit(__func__, [&]() -> LONG {
    if (!recipe || !ingredient) return kNullArgument;
    MoveResult moved;
    const LONG result = ChangeInUnit({kIngredientTable}, kPositionNotWritten, [&] {
      // Any direction other than 0 moves towards the end of the list, 0 towards its start.
      moved = Move(*recipe, *ingredient, direction != 0, places);
      return moved.code;
    });
    // A failed move leaves every position as it was, and so the indexes it would report.
    if (result != 0 && result != kNotInRecipe) return result;
    if (out_old_index && moved.old_index >= 0) *out_old_index = moved.old_index;
    if (out_new_index && moved.new_index >= 0) *out_new_index = moved.new_index;
    return result;
  });
}

BRUNOK_API LONG BrunokNeueSVLNummer(const CFK* recipe, const CFK* ingredient, int number) {
  return GuardEdit(__func__, [&]() -> LONG {
    if (!recipe || !ingredient) return kNullArgument;
    return SetIngredientNumber(*recipe, *ingredient, [&](CRezZutRec& row) { row.SvlNumber = number; });
  });
}

BRUNOK_API LONG BrunokNeueBezNummer(const CFK* recipe, const CFK* ingredient, int number) {
  return GuardEdit(__func__, [&]() -> LONG {
    if (!recipe || !ingredient) return kNullArgument;
    return SetIngredientNumber(*recipe, *ingredient, [&](CRezZutRec& row) { row.NameNumber = number; });
  });
}

BRUNOK_API LONG BrunokNeueMengeZutat(const CFK* recipe, const CFK* ingredient, double amount, double* out_portion,
                                     double* out_total) {
  return GuardEdit(__func__, [&]() -> LONG {
    if (!recipe || !ingredient) return kNullArgument;
    RecipeAmounts amounts;
    const LONG result = NewIngredientAmount(*recipe, *ingredient, amount, amounts);
    // The amounts are handed out only once the whole unit of work has succeeded, so a failed
    // change never shows the caller figures that were not stored.
    if (result == 0) amounts.WriteTo(out_portion, out_total);
    return result;
  });
}

BRUNOK_API LONG BrunokMengeNachRechnen(const CFK* recipe, double* out_portion, double* out_total) {
  return GuardEdit(__func__, [&]() -> LONG {
    if (!recipe) return kNullArgument;
    RecipeAmounts amounts;
    const LONG result = RecomputeTotal(*recipe, amounts);
    if (result == 0) amounts.WriteTo(out_portion, out_total);
    return result;
  });
}

// The keys are only read; the array and its elements stay with the caller.
BRUNOK_API LONG BrunokDeleteZutat(const CFK* recipe, const CPointerArray* keys, double* out_portion,
                                  double* out_total) {
  return GuardEdit(__func__, [&]() -> LONG {
    if (!recipe || !keys) return kNullArgument;
    RecipeAmounts amounts;
    const LONG result = DeleteIngredients(*recipe, *keys, amounts);
    if (result == 0) amounts.WriteTo(out_portion, out_total);
    return result;
  });
}
