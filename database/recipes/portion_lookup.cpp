// Single look-ups of servings, kitchen units and names, and the numbers of the referring rows, with the
// exports that answer them.

#include "recipes/portion_lookup.h"

#include "brunok/portions.h"
#include "core/key_search.h"
#include "core/module_tag.h"
#include "recipes/portion_tables.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/result_recs.h"
#include "records/unit_recs.h"
#include "win/export_guard.h"

namespace {

// Reads the row the cursor stands on, so it is called only after a successful search and after
// StoresNumbers has confirmed the column.
template <typename Rec>
LONG NumberOfRow(Rec& row, NumberKind kind) {
  return kind == NumberKind::serving ? row.SvlNumber : row.NameNumber;
}

// The row is taken by reference because Stores compares the member's address with the table's
// field bindings; the address in a copy would match none of them.
template <typename Rec>
bool StoresNumbers(const Rec& row, NumberKind kind) {
  return row.IsOpen() && Stores(row, kind == NumberKind::serving ? &row.SvlNumber : &row.NameNumber);
}

}  // namespace

// The unit id is written only when the serving was found, so on 0.0 the caller's variable keeps
// its former value.
double ServingGrams(const CFK& key, LONG serving, LONG* unit_id) {
  CBlsSrvlRec servings;
  if (!servings.IsOpen() || !FindNumbered(servings, PartsOf(key), serving)) return 0.0;
  if (unit_id) *unit_id = servings.UnitId;
  return servings.Grams;
}

double GetServingGramsAndUnitNames(const char* type, const char* provider, const char* art, const char* gruppe,
                                   const char* ident, LONG serving, CString* singular, CString* plural) {
  if (serving < 1) return 0.0;
  CBlsSrvlRec servings;
  // Null key columns are searched as empty text, which spares callers a check of every column of
  // their row.
  if (!servings.IsOpen() || !servings.FindKey6(type ? type : "", provider ? provider : "", art ? art : "",
                                               gruppe ? gruppe : "", ident ? ident : "", &serving))
    return 0.0;
  CString unit_singular, unit_plural;
  // A serving whose kitchen unit is missing still returns its grams; only the two names stay
  // unwritten.
  if (KitchenUnitNames(servings.UnitId, &unit_singular, &unit_plural)) {
    if (singular) *singular = unit_singular;
    if (plural) *plural = unit_plural;
  }
  return servings.Grams;
}

BOOL KitchenUnitNames(LONG unit_id, CString* singular, CString* plural) {
  CBlsKuRec units;
  if (!units.IsOpen() || !units.FindKey1(&unit_id)) return 0;
  if (singular) *singular = units.Singular;
  if (plural) *plural = units.Plural;
  return 1;
}

BOOL AlternateName(const CFK& key, LONG number, CString& name) {
  CBlsAnmlRec names;
  if (!names.IsOpen() || !FindNumbered(names, PartsOf(key), number)) return 0;
  name = names.AlternateName;
  return 1;
}

// Both the owner and the food must match, and a 0 does not tell a missing row from a row that
// holds 0.
LONG ConsumptionNumber(const CFK& owner, const CFK& key, NumberKind kind) {
  CVerzehrRec rows;
  if (!StoresNumbers(rows, kind)) return 0;
  if (!SeekRecordByFK(rows, rows.GetLayoutMode(), owner, key)) return 0;
  return NumberOfRow(rows, kind);
}

LONG PositionNumber(const CFK& owner, const CFK& key, NumberKind kind) {
  CStddPosRec rows;
  // The search below needs this index: it covers three columns for the owner followed by five for
  // the food.
  if (!StoresNumbers(rows, kind) || !rows.SwitchIndex("Plan_AGI_Index", nullptr)) return 0;
  const CString type(owner.GetTypeChar());
  const CString provider = owner.GetProvider();
  const char* last = owner.GetLastPart();
  // Only owners of type g or S are searched with their last key part as the name; for other types,
  // or a null last part, the name column is searched as empty.
  const CString name = (type == "g" || type == "S") && last ? CString(last) : CString();
  const KeyParts p = PartsOf(key);
  if (!rows.FindKey8(type.c_str(), provider.c_str(), name.c_str(), p.type.c_str(), p.provider.c_str(), p.art.c_str(),
                     p.gruppe.c_str(), p.ident.c_str()))
    return 0;
  return NumberOfRow(rows, kind);
}

LONG IngredientNumber(const CFK& recipe, const CFK& key, NumberKind kind) {
  CRezZutRec rows;
  if (!StoresNumbers(rows, kind) || !rows.SwitchIndex("AGI_AGI_Index", nullptr)) return 0;
  const KeyParts r = PartsOf(recipe), p = PartsOf(key);
  // Ten columns are matched, first the five of the recipe and then the five of the ingredient, so
  // swapping the two groups would look for the recipe inside the food.
  if (!rows.FindKey10(r.type.c_str(), r.provider.c_str(), r.art.c_str(), r.gruppe.c_str(), r.ident.c_str(),
                      p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(), p.ident.c_str()))
    return 0;
  return NumberOfRow(rows, kind);
}

LONG ResultRowNumber(const CFK& key, NumberKind kind) {
  CErgVerzRec rows;
  if (!StoresNumbers(rows, kind) || !rows.SwitchIndex("SBLS_Key_Index", nullptr)) return 0;
  const KeyParts p = PartsOf(key);
  // Result rows keep Art, Gruppe and Ident as one code column, hence three search columns here
  // instead of five, and no owner among them.
  const CString code = p.Code();
  if (!rows.FindKey3(p.type.c_str(), p.provider.c_str(), code.c_str())) return 0;
  return NumberOfRow(rows, kind);
}

// ---- Exports ----

namespace {

// Supplies the module tag and a LONG zero to the guard. The name comes from the caller because
// __func__ evaluated in here would name this helper and not the export.
template <typename Work>
LONG Guarded(const char* name, Work work) {
  return win::GuardExport(kBrunokModule, name, LONG{0}, work);
}

}  // namespace

// Calls the guard directly since Guarded is fixed to LONG results and the grams are a double.
BRUNOK_API double KLGetHelpingFromServingList(const CFK* key, LONG serving, LONG* unit_id) {
  return win::GuardExport(kBrunokModule, __func__, 0.0,
                          [&] { return key ? ServingGrams(*key, serving, unit_id) : 0.0; });
}

// A null owner or key gives 0, the same answer as a food without a matching row; the exports below
// for protocols and recipes keep to this too.
BRUNOK_API LONG KLGetSVLNummerFromVerzehr(const CFK* owner, const CFK* key) {
  return Guarded(__func__, [&] { return owner && key ? ConsumptionNumber(*owner, *key, NumberKind::serving) : 0; });
}

BRUNOK_API LONG KLGetBezNummerFromVerzehr(const CFK* owner, const CFK* key) {
  return Guarded(__func__, [&] { return owner && key ? ConsumptionNumber(*owner, *key, NumberKind::name) : 0; });
}

BRUNOK_API LONG KLGetSVLNummerFromStdd(const CFK* owner, const CFK* key) {
  return Guarded(__func__, [&] { return owner && key ? PositionNumber(*owner, *key, NumberKind::serving) : 0; });
}

BRUNOK_API LONG KLGetBezNummerFromStdd(const CFK* owner, const CFK* key) {
  return Guarded(__func__, [&] { return owner && key ? PositionNumber(*owner, *key, NumberKind::name) : 0; });
}

BRUNOK_API LONG KLGetSVLNummerFromRez(const CFK* owner, const CFK* key) {
  return Guarded(__func__, [&] { return owner && key ? IngredientNumber(*owner, *key, NumberKind::serving) : 0; });
}

BRUNOK_API LONG KLGetBezNummerFromRez(const CFK* owner, const CFK* key) {
  return Guarded(__func__, [&] { return owner && key ? IngredientNumber(*owner, *key, NumberKind::name) : 0; });
}

BRUNOK_API LONG KLGetSVLNummerFromErgVerz(const CFK* key) {
  return Guarded(__func__, [&] { return key ? ResultRowNumber(*key, NumberKind::serving) : 0; });
}

BRUNOK_API LONG KLGetBezNummerFromErgVerz(const CFK* key) {
  return Guarded(__func__, [&] { return key ? ResultRowNumber(*key, NumberKind::name) : 0; });
}

// Answers 0 for whatever is passed and opens no table; the parameters are unnamed because they are
// not read.
BRUNOK_API LONG KLGetSVLNummerFromPlan(const CFK*, const CFK*, LONG) {
  return Guarded(__func__, [] { return LONG{0}; });
}

BRUNOK_API LONG KLBezSVLNummerFromPlan(const CFK*, const CFK*, LONG) {
  return Guarded(__func__, [] { return LONG{0}; });
}

// Requires both text pointers, whereas KLGetHelpingNames accepts a null plural and leaves it to
// KitchenUnitNames to skip it.
BRUNOK_API LONG KLGetKUPortion(LONG unit_id, CString* singular, CString* plural) {
  return Guarded(__func__, [&] { return singular && plural ? KitchenUnitNames(unit_id, singular, plural) : 0; });
}

BRUNOK_API LONG KLGetHelpingNames(LONG unit_id, CString* singular, CString* plural) {
  return Guarded(__func__, [&] { return singular ? KitchenUnitNames(unit_id, singular, plural) : 0; });
}

// On 0 the caller's text is unchanged, because AlternateName assigns it only after the row was
// found.
BRUNOK_API LONG KLGetBezFromBezList(const CFK* key, LONG number, CString* name) {
  return Guarded(__func__, [&] { return key && name ? AlternateName(*key, number, *name) : 0; });
}
