// Servings of a food: its distinct portion weights, the find-or-create of a serving for a kitchen unit and
// a weight, and the food's current name and portion data with a serving's unit.

#include <algorithm>
#include <vector>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "core/module_tag.h"
#include "recipes/new_bls_aend.h"
#include "recipes/portion_tables.h"
#include "records/unit_recs.h"
#include "win/export_guard.h"

namespace {

// Gathers the weights of the food's servings, sorts them and appends each distinct one as a heap
// double, which KLRemovePortionsList frees later. The result counts the whole list, including
// entries the caller had in it before. The index is written only when the wanted serving was found
// and its weight appended; otherwise it keeps the caller's value.
LONG AppendPortionWeights(const CFK& key, CPointerArray& list, LONG serving, LONG unit_id, LONG* index) {
  std::vector<double> weights;
  bool selected = false;
  double selected_weight = 0;
  {
    CBlsSrvlRec servings;
    if (!servings.IsOpen() || !RangeOverFood(servings, PartsOf(key))) return list.GetCount();
    for (BOOL row = servings.First(); row; row = servings.Next()) {
      weights.push_back(servings.Grams);
      // The test for a null index here also covers the write further down, because selected can
      // only become true through this branch. Serving 0 means that no serving is to be marked.
      if (index && serving && servings.ServingNumber == serving && servings.UnitId == unit_id) {
        selected = true;
        selected_weight = servings.Grams;
      }
    }
  }
  std::sort(weights.begin(), weights.end());
  // Starting at 0.0 drops zero weights along with the duplicates. Weights of 120, 0, 50 and 50
  // sort to 0, 50, 50, 120 and append 50 and 120.
  double previous = 0.0;
  for (double weight : weights) {
    if (weight == previous) continue;
    list.Add(new double(weight));
    previous = weight;
    // The index is the position in the caller's list, not in the sorted weights. With two entries
    // there already, the first weight appended gets index 2. Equality is exact because both values
    // were copied from the same row.
    if (selected && weight == selected_weight) *index = list.GetCount() - 1;
  }
  return list.GetCount();
}

// The id of the kitchen unit with the singular, created when none has it; 0 on failure.
LONG FindOrCreateUnit(CBlsKuRec& units, const PortionListEntry& unit) {
  // The search leaves the matching unit as the current row, so its id can be read directly. A row
  // with id 0 does not count as found, since 0 is the failure result here.
  if (!units.IsEmpty() && units.SwitchIndex(kSingularIndex, nullptr) && units.FindKey1(unit.m_singular.c_str()) &&
      units.UnitId != 0)
    return units.UnitId;
  LONG highest = 0;
  if (!HighestKitchenUnitId(units, &highest)) return 0;
  units.UnitId = highest + 1;
  units.Singular = unit.m_singular;
  units.Plural = unit.m_plural;
  if (!units.Insert()) {
    ShowPortionMessage("Fehler bei TestAndOverTake bei pKU->Insert");
    return 0;
  }
  return units.UnitId;
}

// Returns the number of a serving with the same unit and exactly the same weight, or inserts one.
// The same walk that looks for a match collects the highest number in use, which stays 0 for a
// food without servings.
LONG ServingFor(CBlsSrvlRec& servings, const CFK& key, LONG unit_id, double grams) {
  const KeyParts parts = PartsOf(key);
  LONG highest = 0;
  if (RangeOverFood(servings, parts))
    for (BOOL row = servings.First(); row; row = servings.Next()) {
      if (servings.UnitId == unit_id && servings.Grams == grams) return servings.ServingNumber;
      highest = std::max(highest, servings.ServingNumber);
    }
  // The walk read other rows through this same record, so every column of the new serving is set
  // before the insert.
  SetKeyColumns(servings, parts);
  servings.ServingNumber = NextFreeNumber(highest, parts, NumberKind::serving);
  servings.UnitId = unit_id;
  servings.Grams = grams;
  if (!servings.Insert()) {
    ShowPortionMessage("Fehler bei TestAndOverTake bei pSRVL->Insert");
    return 0;
  }
  return servings.ServingNumber;
}

// A unit created for a serving whose insert then fails stays: it is a valid unit of its own.
LONG TestAndOverTake(const CFK& key, const PortionListEntry& unit, double grams) {
  CBlsKuRec units(1);
  CBlsSrvlRec servings(1);
  if (!units.IsOpen() || !servings.IsOpen()) return 0;
  const LONG unit_id = FindOrCreateUnit(units, unit);
  // The unit has to come first because the serving stores its id; without an id no serving is
  // written.
  return unit_id ? ServingFor(servings, key, unit_id, grams) : 0;
}

}  // namespace

NewBlsAendReader::NewBlsAendReader() = default;
NewBlsAendReader::~NewBlsAendReader() = default;

// Fills the food's name and portion first, then the serving's weight and unit. The outputs for the
// food and the unit id may be null, while those for weight, singular and plural must be valid. A
// serving that isn't found leaves its outputs as the caller set them.
void NewBlsAendReader::Read(const CFK& key, LONG serving, const BlsAendOut& out) {
  const char type = key.GetTypeChar();
  if (type == 'U') return;
  // The source is read only when asked for: a list that has it already reads it once.
  if (out.food_name || out.food_grams) {
    CString name = "n.n.";
    double portion = 0.1;
    // Find is handed both locals, so a miss sets both again, to the text for the type and 0.1.
    // Other types keep "n.n." and 0.1.
    if ((type == 'B' || type == 'R' || type == 'X') && !sources_.Find(key, &name, &portion)) {
      name = type == 'B' ? "kein BLS-Name" : type == 'R' ? "kein Rezeptname" : "kein BLS-Erweiterungsname";
      portion = 0.1;
    }
    if (out.food_name) *out.food_name = name;
    if (out.food_grams) *out.food_grams = portion;
  }
  if (!servings_.IsOpen() || !FindNumbered(servings_, PartsOf(key), serving)) return;
  *out.serving_grams = servings_.Grams;
  // The lookups take the id by address, so a local copy serves both tables. Kitchen units are
  // asked first and win when an id exists in both.
  LONG unit_id = servings_.UnitId;
  if (units_.IsOpen() && units_.FindKey1(&unit_id)) {
    *out.singular = units_.Singular;
    *out.plural = units_.Plural;
    if (out.unit_id) *out.unit_id = units_.UnitId;
    return;
  }
  // For a mass unit the weight of the unit's own row replaces the serving's weight written above.
  if (masses_.IsOpen() && masses_.FindKey1(&unit_id)) {
    *out.serving_grams = masses_.Grams;
    *out.singular = masses_.Singular;
    *out.plural = masses_.Plural;
    if (out.unit_id) *out.unit_id = masses_.UnitId;
  }
}

BRUNOK_API LONG KLGetPortionsList(const CFK* key, CPointerArray* list, LONG serving, LONG unit_id, LONG* index) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return key && list ? AppendPortionWeights(*key, *list, serving, unit_id, index) : 0;
  });
}

BRUNOK_API LONG KLRemovePortionsList(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    if (!list) return LONG{0};
    // The list holds untyped pointers, so the cast must match the type that was allocated. The
    // emptied list itself stays with the caller.
    for (int i = 0; i < list->GetCount(); ++i) delete static_cast<double*>(list->GetAt(i));
    list->RemoveAll();
    return LONG{0};
  });
}

BRUNOK_API LONG KLTestAndOverTake(const CFK* key, const PortionListEntry* unit, double grams) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key && unit ? TestAndOverTake(*key, *unit, grams) : 0; });
}

BRUNOK_API LONG KLGetNewBLSAend(const CFK* key, LONG serving, LONG, double* serving_grams, CString* singular,
                                CString* plural, CString* text, LONG, double* food_grams, CString* food_name,
                                LONG* unit_id) {
  // The result is 0 in every case, so a caller sees a hit only by the changed outputs.
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    if (key && serving_grams && singular && plural && text)
      NewBlsAendReader().Read(*key, serving, {serving_grams, singular, plural, food_grams, food_name, unit_id});
    return LONG{0};
  });
}

BRUNOK_API LONG KLGetNewBLSAendMin(const CFK* key, LONG serving, LONG name_number, double* serving_grams,
                                   CString* singular, CString* plural, CString* text) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] {
    // Null for the food's name and portion keeps Read from looking up the food's source at all.
    return KLGetNewBLSAend(key, serving, name_number, serving_grams, singular, plural, text, 0, nullptr, nullptr,
                           nullptr);
  });
}
