// The three amounts of a recipe that hang together (total, portion per person, persons) and the amounts of
// its ingredients, scaled in proportion when one of the three changes: pre-tests that only read, the
// changes that write, and the messages of the pre-tests' codes. Separator rows are never scaled, tested or
// summed as ingredients, but their amounts stay part of the recipe's total.

#include <cmath>
#include <vector>

#include "brunok/recipe_editing.h"
#include "common/numbers/quantity.h"
#include "common/text/string_helpers.h"
#include "core/module_tag.h"
#include "export/separator_keys.h"
#include "recipes/ingredient_rows.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

constexpr double kMinAmount = 0.1;
constexpr double kMaxTotal = 9999890000.1;
constexpr double kMaxPortion = 99999.9;
constexpr double kMaxIngredient = 9990000000.1;
constexpr double kIngredientAllowance = 0.05;
constexpr double kMaxDeviation = 5;
constexpr int kMinPersons = 1;
// The persons are stored in a SHORT, whose largest value is 32767, so a number within this limit
// survives the cast in NewPersons.
constexpr int kMaxPersons = 32000;
constexpr LONG kWriteFailed = 215;
// Shares its number with kTotalTooSmall: -1 from a change means refused, and SetRecipeErrorText
// would turn it into the text of the pre-test code.
constexpr LONG kRefused = -1;

enum : LONG {
  kTotalTooSmall = -1,
  kTotalTooLarge = -2,
  kPortionTooSmall = -3,
  kPortionTooLarge = -4,
  kIngredientTooSmall = -5,
  kIngredientTooLarge = -6,
  kTooFewPersons = -7,
  kTooManyPersons = -8,
  kNegativeCount = -20,
  kDeviation = -21,
  kNoFactor = -22,
};

// A NaN fails the lower test too.
bool Below(double value, double limit) { return !(value >= limit); }
bool Above(double value, double limit) { return value > limit; }

struct RecipeValues {
  double portion = 0;
  double total = 0;
  SHORT persons = 0;
};

// A recipe that is not found gives zeros. The pre-tests have no code of their own for that, since
// the zeros fail one of their lower limits.
RecipeValues ReadRecipe(const CFK& key) {
  CRezRezRec recipes(0);
  if (!FindRecipe(recipes, key)) return {};
  return {recipes.PortionAmount, recipes.TotalAmount, recipes.Wert9};
}

// Visits the amounts of the recipe's ingredients in position order until visit answers false.
template <typename Visit>
void ScanAmounts(const CFK& recipe, Visit visit) {
  CRezZutRec rows(0);
  if (!RangeOnIngredients(rows, recipe)) return;
  for (BOOL row = rows.First(); row; row = rows.Next()) {
    const CFK key = IngredientKeyOf(rows);
    if (!visit(rows.Amount, IsRecipeKeyWithPrefix49(&key) != 0)) return;
  }
}

// Persons are judged before the count. The callers treat a count of 0 as nothing to scale and stop
// there, before reading the recipe.
LONG TestPersons(int persons, int count) {
  if (persons < kMinPersons) return kTooFewPersons;
  if (persons > kMaxPersons) return kTooManyPersons;
  return count < 0 ? kNegativeCount : 0;
}

// Tests a change of persons that keeps the portion: first the new total, then the ingredients at
// their new amounts. With 4 stored persons and 6 wanted, 100 g becomes 100 * 6 / 4 = 150 g, plus
// the allowance.
LONG PreTestPersons(const CFK& recipe, int persons, int count) {
  if (LONG code = TestPersons(persons, count); code || count == 0) return code;
  const RecipeValues r = ReadRecipe(recipe);
  const double total = r.portion * persons;
  if (Below(total, kMinAmount)) return kTotalTooSmall;
  if (Above(total, kMaxTotal)) return kTotalTooLarge;
  LONG code = 0;
  double sum = 0;
  ScanAmounts(recipe, [&](double amount, bool separator) {
    if (separator) return true;
    const double scaled = amount * persons / r.persons + kIngredientAllowance;
    sum += scaled;
    if (Below(scaled, kMinAmount))
      code = kIngredientTooSmall;
    else if (Above(scaled, kMaxIngredient))
      code = kIngredientTooLarge;
    else if (Above(sum, kMaxTotal))
      code = kTotalTooLarge;
    return code == 0;
  });
  // The sum is judged before the code, so a scan that ends at a first ingredient of 0.03 + 0.05 =
  // 0.08 answers kTotalTooSmall, not kIngredientTooSmall. A recipe without ingredients ends the
  // same way, with a sum of 0.
  return Below(sum, kMinAmount) ? kTotalTooSmall : code;
}

// Tests the other change of persons, where the total stays and the portion gives way: 1000 g for 5
// persons makes 200 g each. No ingredient is scanned, as none changes.
LONG PreTestPersonsKeepingTotal(const CFK& recipe, int persons, int count) {
  if (LONG code = TestPersons(persons, count); code || count == 0) return code;
  const double total = ReadRecipe(recipe).total;
  if (Below(total, kMinAmount)) return kTotalTooSmall;
  if (Above(total, kMaxTotal)) return kTotalTooLarge;
  const double portion = total / persons;
  if (Below(portion, kMinAmount)) return kPortionTooSmall;
  if (Above(portion, kMaxPortion)) return kPortionTooLarge;
  return 0;
}

// The scan of the total and portion pre-tests: every ingredient scaled by the factor. The sum of the
// scaled ingredients is compared with the wanted total less the scaled separators, which stay in the total.
LONG TestScaledIngredients(const CFK& recipe, double factor, double wanted_total, bool too_large_ends_scan) {
  LONG code = 0;
  double sum = 0;
  double separators = 0;
  ScanAmounts(recipe, [&](double amount, bool separator) {
    if (separator) {
      separators += amount;
      return true;
    }
    const double scaled = factor * amount;
    sum += scaled;
    if (Below(scaled + kIngredientAllowance, kMinAmount)) {
      code = kIngredientTooSmall;
      return false;
    }
    if (Above(scaled + kIngredientAllowance, kMaxIngredient)) {
      code = kIngredientTooLarge;
      // When the scan goes on, the finding is kept in code, but a later ingredient that is too
      // small replaces it, and a sum above the total's limit outranks it after the scan.
      return !too_large_ends_scan;
    }
    if (too_large_ends_scan && Above(sum, kMaxTotal)) {
      code = kTotalTooLarge;
      return false;
    }
    return true;
  });
  if (Below(sum, kMinAmount)) return kTotalTooSmall;
  if (Above(sum, kMaxTotal)) return kTotalTooLarge;
  // Only a scan without a finding has summed all ingredients, so only then does the comparison
  // mean anything. With factor 2, a wanted total of 1000, separators of 100 and ingredients of 400
  // it reads 1000 - 200 - 800 = 0.
  if (code == 0 && std::fabs(wanted_total - factor * separators - sum) > kMaxDeviation) return kDeviation;
  return code;
}

LONG PreTestTotal(const CFK& recipe, int count, double total) {
  if (Below(total, kMinAmount)) return kTotalTooSmall;
  if (Above(total, kMaxTotal)) return kTotalTooLarge;
  if (count <= 0) return 0;
  const RecipeValues r = ReadRecipe(recipe);
  // A stored total of 0 gives factor 0 instead of a division by zero; the portion is then 0 as
  // well and fails its lower limit.
  const double factor = r.total > 0 ? total / r.total : 0;
  const double portion = factor * r.portion;
  if (Below(portion, kMinAmount)) return kPortionTooSmall;
  if (Above(portion, kMaxPortion)) return kPortionTooLarge;
  if (!(factor > 0)) return kNoFactor;
  return TestScaledIngredients(recipe, factor, total, true);
}

LONG PreTestPortion(const CFK& recipe, int count, double portion) {
  if (Below(portion, kMinAmount)) return kPortionTooSmall;
  if (Above(portion, kMaxPortion)) return kPortionTooLarge;
  if (count <= 0) return 0;
  const RecipeValues r = ReadRecipe(recipe);
  // The stored persons turn the portion into a total, and the factor follows from that total: 250
  // g for 4 persons is 1000 g, and a stored total of 500 g gives factor 2. The total does not
  // depend on the factor here, so a stored total of 0 can get as far as kNoFactor.
  const double total = portion * r.persons;
  const double factor = r.total > 0 ? total / r.total : 0;
  if (Below(total, kMinAmount)) return kTotalTooSmall;
  if (Above(total, kMaxTotal)) return kTotalTooLarge;
  if (!(factor > 0)) return kNoFactor;
  return TestScaledIngredients(recipe, factor, total, false);
}

// The caller's amount array, written back only when the change is kept.
class AmountSlots {
 public:
  // Copies the caller's amounts, so entries that no Set reaches go back unchanged. A null array or
  // a count of 0 or less leaves the slots empty, and WriteBack then does not touch target_.
  AmountSlots(double* amounts, int count)
      : target_(amounts),
        slots_(amounts && count > 0 ? amounts : nullptr, amounts && count > 0 ? amounts + count : nullptr) {}
  void Set(int index, double amount) {
    if (index < static_cast<int>(slots_.size())) slots_[static_cast<std::size_t>(index)] = amount;
  }
  void WriteBack() const {
    for (std::size_t i = 0; i < slots_.size(); ++i) target_[i] = slots_[i];
  }

 private:
  double* target_;
  std::vector<double> slots_;
};

struct ScaledSums {
  double ingredients = 0;
  double separators = 0;
};

// Writes every ingredient but the separators with its scaled amount.
template <typename Scale>
LONG ScaleIngredients(const CFK& recipe, AmountSlots& slots, Scale scale, ScaledSums& sums) {
  CRezZutRec rows(1);
  if (!RangeOnIngredients(rows, recipe)) return kWriteFailed;
  int index = 0;
  // The index counts separators too, so the slots line up with the rows in position order and a
  // separator's slot keeps the caller's value.
  for (BOOL row = rows.First(); row; row = rows.Next(), ++index) {
    const CFK key = IngredientKeyOf(rows);
    if (IsRecipeKeyWithPrefix49(&key)) {
      sums.separators += rows.Amount;
      continue;
    }
    rows.Amount = scale(rows.Amount);
    if (!rows.Modify()) return kWriteFailed;
    slots.Set(index, rows.Amount);
    sums.ingredients += rows.Amount;
  }
  return 0;
}

// Runs change and then MarkRecipeDirty inside one ChangeInUnit call over the three tables. A
// non-zero code from change returns before the recipe is marked.
template <typename Change>
LONG ChangeAmounts(const CFK& recipe, Change change) {
  return ChangeInUnit({kRecipeTable, kIngredientTable, kNutrientCacheTable}, kWriteFailed, [&]() -> LONG {
    if (LONG code = change()) return code;
    return MarkRecipeDirty(recipe);
  });
}

void ShowDeviation(double first, double second) {
  const CString text = DoubleToString(first) + " - " + DoubleToString(second);
  win::ShowMessageBox(0, text, kBrunokModule, MB_OK);
}

LONG NewPersons(const CFK& recipe, int persons, int count, double* amounts, double* out_portion, double* out_total) {
  if (persons < kMinPersons || persons > kMaxPersons) return kRefused;
  // With ingredients to scale, the portion stays and the total follows; otherwise the total stays
  // and is shared out anew.
  const bool scaled = count > 0 && amounts;
  AmountSlots slots(amounts, count);
  double portion = 0, total = 0;
  const LONG result = ChangeAmounts(recipe, [&]() -> LONG {
    CRezRezRec recipes(1);
    if (!recipes.IsOpen()) return kWriteFailed;
    if (!FindRecipe(recipes, recipe)) return 0;
    // Kept before the field is overwritten, since per_persons divides by the old number.
    const SHORT stored_persons = recipes.Wert9;
    recipes.Wert9 = static_cast<SHORT>(persons);
    if (!scaled) {
      recipes.PortionAmount = recipes.TotalAmount / persons;
      portion = recipes.PortionAmount;
      return recipes.Modify() ? 0 : kWriteFailed;
    }
    // Without the stored persons no amount per person is known.
    if (stored_persons < kMinPersons) return kRefused;
    recipes.TotalAmount = persons * recipes.PortionAmount;
    if (!recipes.Modify()) return kWriteFailed;
    ScaledSums sums;
    const auto per_persons = [&](double amount) { return amount * persons / stored_persons; };
    if (LONG code = ScaleIngredients(recipe, slots, per_persons, sums)) return code;
    // Replaces the first total made from the portion by the sum of the rows as written, with
    // separators at their unchanged amounts: from 4 to 6 persons, ingredients of 600 and 300 and a
    // separator of 100 give 900 + 450 + 100 = 1450.
    recipes.TotalAmount = sums.ingredients + sums.separators;
    total = recipes.TotalAmount;
    return recipes.Modify() ? 0 : kWriteFailed;
  });
  // On a failure the caller's array and both outputs stay as they were, even if some slots were
  // already filled.
  if (result != 0) return result;
  slots.WriteBack();
  if (scaled && out_total) *out_total = total;
  if (!scaled && out_portion) *out_portion = portion;
  return 0;
}

LONG NewTotal(const CFK& recipe, int count, double* amounts, double total, double* out_portion) {
  if (!(total > 0)) return kRefused;
  AmountSlots slots(amounts, count);
  bool written = false;
  double portion = 0;
  const LONG result = ChangeAmounts(recipe, [&]() -> LONG {
    if (count <= 0 || !amounts) return 0;
    CRezRezRec recipes(1);
    if (!recipes.IsOpen()) return kWriteFailed;
    if (!FindRecipe(recipes, recipe) || !(recipes.TotalAmount > 0)) return 0;
    // Has to be taken before TotalAmount is overwritten. From 500 to 1000 it is 2, and a portion
    // of 125 becomes 250.
    const double factor = total / recipes.TotalAmount;
    recipes.PortionAmount *= factor;
    recipes.TotalAmount = total;
    if (!recipes.Modify()) return kWriteFailed;
    written = true;
    portion = recipes.PortionAmount;
    ScaledSums sums;
    if (LONG code = ScaleIngredients(
            recipe, slots, [&](double amount) { return factor * amount; }, sums))
      return code;
    // The factor relates to the whole old total, separators included, though their rows are not
    // scaled. Their scaled share is taken off so that only ingredients are compared. A deviation
    // is merely shown; the change still returns 0.
    const double wanted = total - factor * sums.separators;
    if (std::fabs(wanted - sums.ingredients) > kMaxDeviation) ShowDeviation(wanted, sums.ingredients);
    return 0;
  });
  if (result != 0) return result;
  slots.WriteBack();
  if (written && out_portion) *out_portion = portion;
  return 0;
}

// Counterpart of NewTotal with the portion as the given value: the stored persons make the total,
// and the ingredients follow the ratio of new to old total, not that of the portions.
LONG NewPortion(const CFK& recipe, int count, double* amounts, double portion, double* out_total) {
  if (!(portion > 0)) return kRefused;
  AmountSlots slots(amounts, count);
  bool written = false;
  double total = 0;
  const LONG result = ChangeAmounts(recipe, [&]() -> LONG {
    if (count <= 0 || !amounts) return 0;
    CRezRezRec recipes(1);
    if (!recipes.IsOpen()) return kWriteFailed;
    if (!FindRecipe(recipes, recipe) || !(recipes.TotalAmount > 0)) return 0;
    // Without persons the new total would be 0 while every ingredient kept its amount.
    if (recipes.Wert9 < kMinPersons) return kRefused;
    total = portion * recipes.Wert9;
    const double factor = total / recipes.TotalAmount;
    recipes.PortionAmount = portion;
    recipes.TotalAmount = total;
    if (!recipes.Modify()) return kWriteFailed;
    written = true;
    ScaledSums sums;
    if (LONG code = ScaleIngredients(
            recipe, slots, [&](double amount) { return factor * amount; }, sums))
      return code;
    const double wanted = total - factor * sums.separators;
    if (std::fabs(sums.ingredients - wanted) > kMaxDeviation) ShowDeviation(sums.ingredients, wanted);
    return 0;
  });
  if (result != 0) return result;
  slots.WriteBack();
  if (written && out_total) *out_total = total;
  return 0;
}

// A limit with one decimal in the configured decimal character, as the quantities show it.
CString LimitText(double limit) {
  CQuantity quantity(static_cast<char>(KTGetIniDecimalChar() & 0xFF), 11, 1);
  quantity.m_allowed = kPrefixNone;
  quantity.m_value = limit;
  char text[40] = {};  // the rounding may add the decimal character, zeros and a carry digit
  quantity.Format(text, 32);
  KNutCorrectFixedUnitFixedCommaText(text, 1);
  return text;
}

void SetRecipeErrorText(int code, CString& text) {
  // The head differs per limit, while the tail depends on the side: 9506049 closes the lower
  // limits and 9506019 the upper ones.
  const auto grams = [&](LONG head, double limit, LONG tail) { text = T(head) + LimitText(limit) + " g" + T(tail); };
  switch (code) {
    case kTotalTooSmall:
      return grams(9506051, kMinAmount, 9506049);
    case kTotalTooLarge:
      return grams(9506018, kMaxTotal, 9506019);
    case kPortionTooSmall:
      return grams(9506042, kMinAmount, 9506049);
    case kPortionTooLarge:
      return grams(9506020, kMaxPortion, 9506019);
    case kIngredientTooSmall:
      return grams(9506040, kMinAmount, 9506049);
    case kIngredientTooLarge:
      return grams(9506022, kMaxIngredient, 9506019);
    case kTooFewPersons:
      // The limits are spelled out in this text and the next, so a change to kMinPersons or
      // kMaxPersons has to be made here too.
      text = CString(T(9506052)) + "1" + T(9506049);
      return;
    case kTooManyPersons:
      text = CString(T(9506053)) + "32000" + T(9506019);
      return;
    case kNegativeCount:
      text = "Mengenfehler beim Umrechnen des Rezepts.";
      return;
    case kDeviation:
      // The literal is split after \xDF because a hex escape takes all hex digits that follow and
      // would swallow the e. The 5 g repeats kMaxDeviation and has to change with it.
      text =
          "Rechenfehler beim Umrechnen des Rezepts, Abweichungen bei Berechung der Gesamtmenge gr\xF6\xDF"
          "e wie 5 g.";
      return;
    case kNoFactor:
      text = "Faktorfehler beim Umrechnen des Rezepts, alle Zutatenmengen w\xE4ren 0.";
      return;
    default:
      return;
  }
}

// A pre-test that fails by an exception refuses the change.
template <typename Test>
LONG GuardPreTest(const char* name, const CFK* recipe, Test test) {
  // A null recipe answers 0 without running the test, unlike GuardChange, which refuses it.
  return win::GuardExport(kBrunokModule, name, LONG{kNegativeCount}, [&] { return recipe ? test(*recipe) : 0; });
}

template <typename Change>
LONG GuardChange(const char* name, const CFK* recipe, Change change) {
  return win::GuardExport(kBrunokModule, name, kWriteFailed, [&] { return recipe ? change(*recipe) : kRefused; });
}

}  // namespace

// __func__ is taken here, outside the lambda, so that the guard gets the name of the exported
// function; inside the lambda it would name the call operator.
BRUNOK_API LONG BrunokPreTestNeueAnzahlPersonen(const CFK* recipe, int persons, int count) {
  return GuardPreTest(__func__, recipe, [&](const CFK& key) { return PreTestPersons(key, persons, count); });
}

BRUNOK_API LONG BrunokPreTestNeueAnzahlPersGmF(const CFK* recipe, int persons, int count) {
  return GuardPreTest(__func__, recipe,
                      [&](const CFK& key) { return PreTestPersonsKeepingTotal(key, persons, count); });
}

BRUNOK_API LONG BrunokPreTestNeueGesamtMenge(const CFK* recipe, int count, double total) {
  return GuardPreTest(__func__, recipe, [&](const CFK& key) { return PreTestTotal(key, count, total); });
}

BRUNOK_API LONG BrunokPreTestNeueMenge(const CFK* recipe, int count, double portion) {
  return GuardPreTest(__func__, recipe, [&](const CFK& key) { return PreTestPortion(key, count, portion); });
}

BRUNOK_API LONG BrunokNeueAnzahlPersonen(const CFK* recipe, int persons, int count, double* amounts,
                                         double* out_portion, double* out_total) {
  return GuardChange(__func__, recipe,
                     [&](const CFK& key) { return NewPersons(key, persons, count, amounts, out_portion, out_total); });
}

BRUNOK_API LONG BrunokNeueGesamtMenge(const CFK* recipe, int count, double* amounts, double total,
                                      double* out_portion) {
  return GuardChange(__func__, recipe,
                     [&](const CFK& key) { return NewTotal(key, count, amounts, total, out_portion); });
}

BRUNOK_API LONG BrunokNeueMenge(const CFK* recipe, int count, double* amounts, double portion, double* out_total) {
  return GuardChange(__func__, recipe,
                     [&](const CFK& key) { return NewPortion(key, count, amounts, portion, out_total); });
}

BRUNOK_API const char* BrunokMakeRecipeErrorString(int code, CString* text) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<const char*>(nullptr), [&]() -> const char* {
    if (!text) return nullptr;
    SetRecipeErrorText(code, *text);
    // The pointer leads into the caller's text and holds only as long as that string lives
    // unchanged. A code without a message leaves the text as it was.
    return text->c_str();
  });
}
