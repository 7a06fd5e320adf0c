/*
 * Finds the grams of one unit by asking several sources in turn and gathering the outcome in a
 * Conversion. A serving, mass unit or changed portion comes first, the plan's smallest portion
 * overrides it, and the food's own portion is tried only when neither resolved the unit. The two
 * conversion functions differ just in that first step, and AmountInUnitsText divides by the result
 * of one of them. The look-ups move the caller's cursors, so a caller must not rely on their
 * position afterwards. GramTables::Ready prepares the master cursor so that its field 0 is "GP".
 */
#include "clients/item_grams.h"

#include <cstdio>

#include "clients/gram_tables.h"
#include "common/numbers/quantity.h"
#include "framework/ansi_literal.h"
#include "nutrients/food_keys.h"
#include "recipes/amount_ranges.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr double kLowestPortion = 0.1;
constexpr double kHighestPortion = 99999.9;
constexpr LONG kServingListBase = 20000000;

// Both bounds are included: 0.1 and 99999.9 pass, 0 and NaN do not.
bool InRange(double grams) { return grams >= kLowestPortion && grams <= kHighestPortion; }
bool Usable(CBDETCursor* table) { return table && table->IsOpen() && !table->IsEmpty(); }

void ShowRecipePortion(const CString& key_text, const CString& name, double portion) {
  char limits[128];
  std::snprintf(limits, sizeof limits, "%.8f <= %.8f <= %.8f", kLowestPortion, portion, kHighestPortion);
  KAMsgInfo("Portionsgröße"_ansi,
            (CString("Bitte überprüfen Sie beim Rezept\n\n"_ansi) + key_text + " " + name +
             "\n\ndie Portionsgröße für eine Person. Zulässiger Bereich in [g]: \n\n"_ansi + limits)
                .c_str());
}

// Starts at the 10 g default. The flag resolved keeps the food's own portion from being asked,
// while range_error is independent of grams, so a usable weight can come with an error.
struct Conversion {
  double grams = 10.0;
  bool resolved = false;
  bool range_error = false;
};

// The smallest portion the plan used the food in, with its names.
void TakePlanPortion(const AmountRangeMap* plan_portions, const KeyParts& parts, Conversion& c, CString& first_name,
                     CString& second_name) {
  if (!plan_portions) return;
  const AmountRange* range = plan_portions->Find(AmountRange::KeyText(parts.type, parts.provider, parts.Code()));
  if (!range) return;
  // Overwrites the grams and both names an earlier source may have set, even when these names are
  // empty.
  c.grams = range->m_smallest;
  first_name = range->m_smallest_a;
  second_name = range->m_smallest_b;
  c.resolved = true;
}

// The food's own portion: a recipe's portion per person, then an own food's portion, then the food
// table's "GP"; each source that knows the code overrides the one before.
void TakeOwnPortion(CBlsDatRec* master, CBlsExtSRec* own_foods, CRezRezRec* recipes, const KeyParts& parts,
                    Conversion& c) {
  const CString code = parts.Code();
  // An empty art becomes a zero character, which matches neither the recipes nor the own foods and
  // leaves just the food table.
  const char kind = parts.art.IsEmpty() ? '\0' : parts.art[0];
  // The recipe's portion is taken before the range test, so a bad one stays in force unless a
  // later source replaces it. range_error is not taken back in that case.
  if (kind == '0' && Usable(recipes) && FindByParts(*recipes, recipes->GetLayoutMode(), parts)) {
    c.grams = recipes->PortionAmount;
    if (!InRange(c.grams)) {
      c.range_error = true;
      ShowRecipePortion(code, recipes->RecipeName, c.grams);
    }
  }
  // Unlike a recipe's portion, one out of range here leaves the grams found so far.
  if ((kind == '0' || kind == '2' || kind == '3' || kind == '4') && Usable(own_foods) &&
      FindExtension(*own_foods, parts)) {
    if (InRange(own_foods->PortionAmount))
      c.grams = own_foods->PortionAmount;
    else
      c.range_error = true;
  }
  // Asked last and therefore wins: recipe 250, own food 30 and "GP" 125 give 125. With "GP" 0 the
  // 30 stays, but range_error is set.
  if (master && master->IsOpen() && master->FindKey1(code.c_str())) {
    const double gp = master->GetDataFieldValue(0);
    if (InRange(gp))
      c.grams = gp;
    else
      c.range_error = true;
  }
}

KeyParts Parts(const CString& type, const CString& provider, const CString& art, const CString& gruppe,
               const CString& ident) {
  return {type, provider, art, gruppe, ident};
}

}  // namespace

double ItemAmountToGrams(CBlsDatRec* master, CBlsExtSRec* own_foods, CRezRezRec* recipes, CBlsSrvlRec* servings,
                         CBlsKuRec* units, CBlsMuRec* mass_units, LONG unit, const CString& type,
                         const CString& provider, const CString& art, const CString& gruppe, const CString& ident, LONG,
                         CString& first_name, CString& second_name, LONG& error, const AmountRangeMap* plan_portions) {
  Conversion c;
  error = 0;
  const KeyParts parts = Parts(type, provider, art, gruppe, ident);
  if (Usable(servings)) {
    if (unit >= kServingListBase) {
      if (mass_units && mass_units->IsOpen() && mass_units->FindKey1(&unit)) {
        c.grams = mass_units->Grams;
        first_name = mass_units->Singular;
        second_name = mass_units->Plural;
        c.resolved = true;
      }
    } else if (servings->FindKey6(type.c_str(), provider.c_str(), art.c_str(), gruppe.c_str(), ident.c_str(), &unit)) {
      // The serving's weight counts even if its unit name cannot be found; the names then stay as
      // the caller passed them.
      c.grams = servings->Grams;
      LONG unit_id = servings->UnitId;
      if (units && units->IsOpen() && units->FindKey1(&unit_id)) {
        first_name = units->Singular;
        second_name = units->Plural;
      }
      c.resolved = true;
    }
  }
  // Comes after the serving on purpose of precedence: a 30 g serving gives way to a smallest plan
  // portion of 25 g.
  TakePlanPortion(plan_portions, parts, c, first_name, second_name);
  if (!c.resolved) TakeOwnPortion(master, own_foods, recipes, parts, c);
  if (c.range_error) error = kPortionOutOfRange;
  return c.grams;
}

double IngredientAmountToGrams(CBlsDatRec* master, CBlsAendRec* changes, CBlsExtSRec* own_foods, CRezRezRec* recipes,
                               const CString& type, const CString& provider, const CString& art, const CString& gruppe,
                               const CString& ident, LONG ignore_changed_portion, CString& first_name,
                               CString& second_name, LONG& error, const AmountRangeMap* plan_portions) {
  Conversion c;
  error = 0;
  const KeyParts parts = Parts(type, provider, art, gruppe, ident);
  if (Usable(changes) && FindByParts(*changes, changes->GetLayoutMode(), parts)) {
    // Without a changed portion the row still supplies the names below, but the grams are left to
    // the plan or the food's own portion.
    if (!ignore_changed_portion && changes->PortionChanged) {
      c.grams = changes->PortionAmount;
      c.resolved = true;
    }
    first_name = changes->UnitSingular;
    second_name = changes->UnitPlural;
  }
  TakePlanPortion(plan_portions, parts, c, first_name, second_name);
  if (!c.resolved) TakeOwnPortion(master, own_foods, recipes, parts, c);
  if (c.range_error) error = kPortionOutOfRange;
  return c.grams;
}

CString AmountInUnitsText(CBlsDatRec* master, CBlsExtSRec* own_foods, CRezRezRec* recipes, CBlsSrvlRec* servings,
                          CBlsKuRec* units, CBlsMuRec* mass_units, LONG unit, const CString& type,
                          const CString& provider, const CString& art, const CString& gruppe, const CString& ident,
                          double grams, LONG& error, const AmountRangeMap* plan_portions) {
  error = 0;
  CString first, second;
  const double unit_grams = ItemAmountToGrams(master, own_foods, recipes, servings, units, mass_units, unit, type,
                                              provider, art, gruppe, ident, 0, first, second, error, plan_portions);
  // The negated test also stops NaN and keeps the division below from a zero divisor. A range
  // error gives empty text even though grams were returned.
  if (!(unit_grams > 0) || error) return CString();
  char count[32];
  FormatQuantity(count, grams / unit_grams, static_cast<char>(KTGetIniDecimalChar()), 2, 1);
  // Either name stands in for the other, so after these two lines an empty first name means that
  // there are none.
  if (first.IsEmpty()) first = second;
  if (second.IsEmpty()) second = first;
  if (first.IsEmpty()) return count;
  // Singular or plural is chosen by the formatted text, not the quotient, so the name fits the
  // number shown. 45 g at 30 g per unit is 1.5 and takes the second name.
  return CString(count) + " " + (CString(count) == "1" ? first : second);
}

// Stops at the first failure, so the index and the field are set only once all seven tables are
// open. A false result can leave the index already switched.
bool GramTables::Ready() {
  constexpr LONG kFoodTableIndex = 103004;
  constexpr LONG kCodeTagText = 600002;
  const char* gp[] = {"GP"};
  return master.IsOpen() && changes.IsOpen() && own_foods.IsOpen() && recipes.IsOpen() && servings.IsOpen() &&
         units.IsOpen() && mass_units.IsOpen() && master.SwitchIndexById(kFoodTableIndex, kCodeTagText) &&
         master.SelectDataFields(1, gp);
}
