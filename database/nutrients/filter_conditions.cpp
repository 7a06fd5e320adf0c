// Whether a found food passes the filter: the food table version, its allergen and nutrient conditions,
// and with the restricted space its mark. A hit goes into the filter's result list with one value per
// nutrient condition.

#include <cstring>
#include <optional>

#include "brunok/food_search.h"
#include "common/allergy/al_flags.h"
#include "common/filter/allergen_part.h"
#include "common/filter/compare_value.h"
#include "common/filter/result_list_entry.h"
#include "kulbra/kulbra.h"
#include "nutrients/food_keys.h"
#include "nutrients/foodstuff_search.h"
#include "nutrients/nutrient_cache.h"
#include "records/food_table_views.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/result_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"

namespace {

// One bit per flag word that FlagConditionHolds masks out, so sharing just this bit does not count
// as a match.
constexpr DWORD kEmptyWords[4] = {1, 2, 4, 8};
// Two bits, 0x4000000 and 0x8, which must both be set; the second is also the bit masked out of
// the last word in flag conditions.
constexpr DWORD kRestrictedMark = 0x4000008;

// Includes b, unlike the function of the same name in food_keys.cpp.
bool IsCodeType(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

// Food-table foods are found in the food table; every other key (also b keys of kind 5 or Z) in LMCACHE.
bool IsFoodTableKey(const CFK& key) {
  const char type = key.GetTypeChar();
  const char kind = key.m_text[8];
  return type == 'B' || (type == 'b' && kind > '5' && kind < 'Z');
}

int CachePosition(const char* code) {
  if (std::strcmp(code, "GP") == 0) return kReferenceAmountPosition;
  return KNutIndex(code);
}

}  // namespace

// ---- The space of one search ----

SearchSpace::SearchSpace() = default;
SearchSpace::~SearchSpace() = default;

bool SearchSpace::HasList() const { return list && list->GetCount() > 0; }

// A binary search, so the list must be sorted ascending by CompareKeyTexts and hold no null
// entries; in an unsorted list a food that is there could be missed.
const FoodAmountEntry* SearchSpace::Find(const CFK& key) const {
  if (!HasList()) return nullptr;
  int low = 0, high = list->GetCount() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const auto* entry = static_cast<const FoodAmountEntry*>(list->GetAt(middle));
    const int order = CompareKeyTexts(entry->key, key);
    if (order == 0) return entry;
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return nullptr;
}

// ---- Single tests ----

BOOL PassesVersionTest(const CBlsKurzRec& record, LONG space_in_use) {
  // With a space in use only version 1 is refused; without one only version 3 or a blank version
  // passes, apart from types R and X in the newer layout. Version 2 thus passes in the first case
  // and fails in the second.
  if (space_in_use) return !(!record.VersionBlank && record.Version == 1);
  const char type = record.FKType.IsEmpty() ? '\0' : record.FKType[0];
  if (record.GetLayoutMode() == 2 && (type == 'R' || type == 'X')) return 1;
  return record.VersionBlank || record.Version == 3;
}

BOOL AnyPassesVersionTest(CBlsKurzRec* record, LONG space_in_use) {
  // No record counts as a pass here, whereas TestAndAddHit refuses a null record.
  if (!record) return 1;
  BOOL any = 0;
  // Goes through all rows even after a pass, which moves the cursor off the row the caller had.
  for (BOOL more = record->First(); more; more = record->Next())
    if (PassesVersionTest(*record, space_in_use)) any = 1;
  return any;
}

PerCode PerCodeOf(const CKLFCompareValue& condition) {
  const char* per = condition.m_reference;
  if (per[0] == '\0') return PerCode::none;
  // Comparing four characters takes in the terminator, so the text must match as a whole: GP is
  // the reference amount, but GPX is an ordinary nutrient.
  if (std::strncmp(per, "*", 4) == 0) return PerCode::amount;
  if (std::strncmp(per, "GP", 4) == 0) return PerCode::reference;
  return PerCode::nutrient;
}

// Leaves value untouched when it returns 0, so the result has to be checked before value is used.
BOOL ConditionValue(const CKLFCompareValue& condition, double a, double b, double& value) {
  switch (PerCodeOf(condition)) {
    case PerCode::amount:
      // Scales a figure per 100 to the amount: 20 with an amount of 150 gives 30. An amount of 0
      // gives 0 and is still compared with the limits, unlike the two cases below that fail on 0.
      value = a * b * 0.01;
      return 1;
    case PerCode::none:
      value = a;
      return 1;
    case PerCode::reference:
      if (b == 0.0) return 0;
      value = a * b * 0.01;
      return 1;
    case PerCode::nutrient:
      if (b == 0.0) return 0;
      value = a / b;
      return 1;
  }
  return 0;
}

// Contained flags are compared with contained ones and traces with traces, never across. Mode 0
// asks for nothing in common, the other modes for at least one common flag, so a condition without
// flags passes in mode 0 and fails otherwise.
BOOL FlagConditionHolds(const CKLFAllergenPart& condition, const CAlFlags& flags) {
  bool in_common = false;
  for (int k = 0; k < 4; ++k) {
    in_common = in_common || (condition.m_flags.m_contains[k] & flags.m_contains[k] & ~kEmptyWords[k]) != 0;
    in_common = in_common || (condition.m_flags.m_traces[k] & flags.m_traces[k] & ~kEmptyWords[k]) != 0;
  }
  return condition.m_mode == 0 ? !in_common : in_common;
}

bool CarriesRestrictedMark(const CAlFlags& flags) { return (flags.m_contains[3] & kRestrictedMark) == kRestrictedMark; }

// ---- On the cache ----

SearchSpace& CFSFDNutrientCache::Space() {
  // Created on first use, so callers always get an object and need no null test.
  if (!search_space_) search_space_ = std::make_shared<SearchSpace>();
  return *search_space_;
}

// For a cache food, lookup_cursor_ must already stand on its entry; other foods are read from the
// current record. TestAndAddHit sees to this before it calls.
bool CFSFDNutrientCache::ConditionInputs(const CKLFCompareValue& condition, bool cache_food, double& value,
                                         double& per_value) {
  const CString code = condition.GetNutrient();
  const CString per = condition.GetReference();
  auto food_value = [&](const char* c, bool required) -> std::optional<double> {
    if (cache_food) {
      const int position = CachePosition(c);
      // An unknown per code becomes 0 and not a missing value; ConditionValue then fails the
      // condition because it would divide by it.
      if (position < 0) return required ? std::nullopt : std::optional<double>(0.0);
      return lookup_cursor_->Werte[position];
    }
    bool listed = false;
    const double stored = FieldValue(c, 0, &listed);
    // A listed code keeps its stored figure even if that is 0; only an unlisted one is derived.
    return listed ? stored : DerivedValueOfRecord(c, 0);
  };
  // A cache food's code that the code table lacks has no value: the condition fails.
  const std::optional<double> a = food_value(code.c_str(), true);
  if (!a) return false;
  value = *a;
  switch (PerCodeOf(condition)) {
    case PerCode::none:
      per_value = 0.0;
      break;
    case PerCode::amount:
      per_value = AmountInSearchSpace(cache_food ? lookup_cursor_->Schluessel : current_key_);
      break;
    case PerCode::reference:
    case PerCode::nutrient:
      // Can be dereferenced without a test, because with required false the look-up always yields
      // a value.
      per_value = *food_value(per.c_str(), false);
      break;
  }
  return true;
}

BOOL CFSFDNutrientCache::TestAndAddHit(const CFK& key, CBlsKurzRec* record, CPointerArray* conditions,
                                       CPointerArray* flag_conditions, LONG index, LONG restricted,
                                       CPointerArray* result_list) {
  if (value_count_ == 0) return 0;
  // Codes beginning with 49 stand for no nutrients and are never hits.
  if (IsCodeType(key.GetTypeChar()) && key.m_text[8] == '4' && key.m_text[9] == '9') return 0;
  // Must be set before the conditions run, since ConditionInputs looks up the amount of a
  // food-table food by this key.
  current_key_ = key;
  bool passes = false;
  bool cache_food = false;
  bool marked = false;
  if (record && PassesVersionTest(*record, Space().in_use)) {
    if (IsFoodTableKey(key)) {
      passes = request_cursor_ && request_cursor_->FindKey1(key.GetKeyTail().c_str());
      if (passes) marked = CarriesRestrictedMark(request_cursor_->Flags);
    } else {
      cache_food = true;
      EntryState state = LookUpEntry(key);
      // An entry that is missing or not clean is built and looked up again. After that only a
      // missing one fails, so the values and flags below come from an entry that exists.
      if (state != EntryState::clean) {
        BuildEntry(key, nullptr);
        state = LookUpEntry(key);
      }
      passes = state != EntryState::missing;
    }
    const CAlFlags& flags = cache_food ? lookup_cursor_->Flags : request_cursor_->Flags;
    for (int i = 0; passes && flag_conditions && i < flag_conditions->GetCount(); ++i)
      if (const auto* condition = static_cast<const CKLFAllergenPart*>(flag_conditions->GetAt(i)))
        passes = FlagConditionHolds(*condition, flags);
  }
  // In a restricted search without a list, only a food-table food that carries the mark gets
  // through; with a list the mark is not asked for here.
  if (restricted && !Space().HasList() && (cache_food || !passes || !marked)) return 0;
  if (!passes) return 0;

  // The values are gathered before the result list is touched, so a failing condition leaves no
  // half-filled entry behind.
  std::vector<double> values;
  const int n = conditions ? conditions->GetCount() : 0;
  for (int i = 0; i < n; ++i) {
    const auto* condition = static_cast<const CKLFCompareValue*>(conditions->GetAt(i));
    if (!condition) continue;
    double a = 0, b = 0, compared = 0;
    if (!ConditionInputs(*condition, cache_food, a, b) || !ConditionValue(*condition, a, b, compared)) return 0;
    // Both limits belong to the range: with 10 and 20, a value of 10 or 20 passes.
    if (compared < condition->m_lower || compared > condition->m_upper) return 0;
    values.push_back(compared);
  }

  Kulbra_RL_NewEntry(result_list, index, &key, record->ST.c_str());
  auto* entry =
      index < result_list->GetCount() ? static_cast<CKLFResultListEntry*>(result_list->GetAt(index)) : nullptr;
  if (!entry) return 0;
  if (!values.empty()) {
    // Sized by the values gathered and not by the number of conditions, as null conditions are
    // skipped and add none.
    Kulbra_RLE_NewArray(entry, static_cast<LONG>(values.size()), 0);
    for (std::size_t i = 0; i < values.size(); ++i) entry->m_values[i] = values[i];
  } else {
    entry->m_value_count = 0;
    entry->m_values = nullptr;
  }
  // Written only in an unrestricted search; a cache food always gets 0.
  if (!restricted) entry->m_mark = cache_food ? 0 : marked ? 1 : 0;
  return 1;
}

// The type of the space's key decides where the amount is looked up. Every miss gives 0, so a
// caller cannot tell an absent food from one with an amount of 0.
double CFSFDNutrientCache::AmountInSearchSpace(const CFK& key) {
  SearchSpace& space = Space();
  if (!space.has_key) return 0.0;
  const KeyParts food = PartsOf(key);
  switch (space.key.GetTypeChar()) {
    case 'B':
    case 'R':
    case 'X':
    case 'b': {
      if (!space.ingredients) return 0.0;
      const KeyParts recipe = PartsOf(space.key);
      // The first five parts name the recipe and the last five the ingredient; swapping them would
      // search for the recipe inside the food.
      if (!space.ingredients->FindKey10(recipe.type.c_str(), recipe.provider.c_str(), recipe.art.c_str(),
                                        recipe.gruppe.c_str(), recipe.ident.c_str(), food.type.c_str(),
                                        food.provider.c_str(), food.art.c_str(), food.gruppe.c_str(),
                                        food.ident.c_str()))
        return 0.0;
      return space.ingredients->Amount;
    }
    case 'C':
    case 'D':
    case 'G':
    case 'd': {
      // Once there are results they decide alone: a food missing there gives 0 and the consumption
      // rows are not tried.
      if (space.results) {
        const CString code = food.Code();
        return space.results->FindKey3(food.type.c_str(), food.provider.c_str(), code.c_str()) ? space.results->Amount2
                                                                                               : 0.0;
      }
      if (!space.consumption) return 0.0;
      const CString session = space.key.GetVersionedIdent();
      const char* last = space.key.GetLastPart();
      const CString type(space.key.GetTypeChar());
      const CString provider = space.key.GetProvider();
      // The newer layout also fixes type, provider and the key's last part; the older one narrows
      // by the session alone.
      const BOOL ranged = space.consumption->GetLayoutMode() == 2
                              ? space.consumption->SetRange4(type.c_str(), provider.c_str(), session.c_str(),
                                                             last ? last : "", last ? last : "")
                              : space.consumption->SetRange1(session.c_str(), session.c_str());
      if (!ranged) return 0.0;
      // The range does not fix the food, so each row's key is rebuilt and compared. The first
      // match gives the amount; further rows of the same food are not added up.
      for (BOOL more = space.consumption->First(); more; more = space.consumption->Next())
        if (KeyOfColumns(space.consumption->GetLayoutMode(), space.consumption->FKType, space.consumption->FKProvider,
                         space.consumption->Art, space.consumption->Gruppe, space.consumption->Ident) == key)
          return space.consumption->Amount;
      return 0.0;
    }
    case 'E':
    case 'F':
    case 'h': {
      const FoodAmountEntry* entry = space.Find(key);
      return entry ? entry->amount : 0.0;
    }
    default:
      return 0.0;
  }
}
