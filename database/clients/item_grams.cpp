#include "clients/item_grams.h"

#include <cstdio>

#include "framework/ansi_literal.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "zentor/zentor.h"

namespace {

constexpr double kLowestPortion = 0.1;
constexpr double kHighestPortion = 99999.9;
constexpr LONG kServingListBase = 20000000;

bool InRange(double grams) { return grams >= kLowestPortion && grams <= kHighestPortion; }

void ShowRecipePortion(const CString& key_text, const CString& name, double portion) {
  char limits[128];
  std::snprintf(limits, sizeof limits, "%.8f <= %.8f <= %.8f", kLowestPortion, portion, kHighestPortion);
  KAMsgInfo("Portionsgröße"_ansi,
            (CString("Bitte überprüfen Sie beim Rezept\n\n"_ansi) + key_text + " " + name +
             "\n\ndie Portionsgröße für eine Person. Zulässiger Bereich in [g]: \n\n"_ansi + limits)
                .c_str());
}

}  // namespace

double ItemAmountToGrams(CBlsDatRec* master, CBlsExtSRec* own_foods, CRezRezRec* recipes, CBlsSrvlRec* servings,
                         CBlsKuRec* units, CBlsMuRec* mass_units, LONG unit, const CString& type,
                         const CString& provider, const CString& art, const CString& gruppe, const CString& ident, LONG,
                         CString& first_name, CString& second_name, LONG& error) {
  double grams = 10.0;
  error = 0;
  bool range_error = false;
  if (servings && servings->IsOpen() && !servings->IsEmpty()) {
    if (unit >= kServingListBase) {
      if (mass_units && mass_units->IsOpen() && mass_units->FindKey1(&unit)) {
        first_name = mass_units->Singular;
        second_name = mass_units->Plural;
        return mass_units->Grams;
      }
    } else if (servings->FindKey6(type.c_str(), provider.c_str(), art.c_str(), gruppe.c_str(), ident.c_str(), &unit)) {
      LONG unit_id = servings->UnitId;
      if (units && units->IsOpen() && units->FindKey1(&unit_id)) {
        first_name = units->Singular;
        second_name = units->Plural;
      }
      return servings->Grams;
    }
  }
  const CString code = art + gruppe + ident;
  const char kind = art.IsEmpty() ? '\0' : art[0];
  if (kind == '0' && recipes && recipes->IsOpen() && !recipes->IsEmpty() &&
      recipes->FindKey5(type.c_str(), provider.c_str(), art.c_str(), gruppe.c_str(), ident.c_str())) {
    if (InRange(recipes->PortionAmount)) {
      grams = recipes->PortionAmount;
    } else {
      range_error = true;
      ShowRecipePortion(type + " " + provider + " " + code, recipes->RecipeName, recipes->PortionAmount);
    }
  }
  if ((kind == '0' || kind == '2' || kind == '3' || kind == '4') && own_foods && own_foods->IsOpen() &&
      !own_foods->IsEmpty() && own_foods->FindKey3(type.c_str(), provider.c_str(), code.c_str())) {
    if (InRange(own_foods->PortionAmount))
      grams = own_foods->PortionAmount;
    else
      range_error = true;
  }
  if (master && master->IsOpen() && master->FindKey1(code.c_str())) {
    const double gp = master->GetDataFieldValue(0);
    if (InRange(gp))
      grams = gp;
    else
      range_error = true;
  }
  if (range_error) error = kPortionOutOfRange;
  return grams;
}
