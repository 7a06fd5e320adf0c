// The one read of a food's nutrients for a nutrient list: a food of the food table from the food table,
// a heading its text alone, every other key from its cache entry, built first when missing or dirty.

#include <algorithm>
#include <cstring>

#include "brunok/nutrients.h"
#include "clients/client_name.h"
#include "nutrients/food_keys.h"
#include "nutrients/nutrient_cache.h"
#include "nutrients/nutrient_record.h"
#include "recipes/amount_ranges.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/protocol_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"

namespace {

constexpr DWORD kShareMask = 16;

bool IsFoodTableFood(const CFK& key) {
  const char type = key.GetTypeChar();
  const char kind = key.m_text[8];
  return type == 'B' || (type == 'b' && kind >= '6' && kind <= 'Y');
}

bool IsSessionKey(char type) { return (type >= 'C' && type <= 'H') || type == 'd'; }
bool IsPlanKey(char type) { return type == 'E' || type == 'H'; }
bool IsEnergyInOtherUnit(const char* code) { return std::strcmp(code, "GGJJ") == 0 || std::strcmp(code, "GGZZ") == 0; }

LONG Limited(LONG value) { return std::clamp<LONG>(value, 1, 999); }

// The stored plans say how many days their recommendations cover: the most a headline of the plan last
// summed gives, one without.
LONG RecommendationDaysOfCurrentPlan() {
  const SHORT days = PlanHeadlineLevel();
  return days > 0 ? days : 1;
}

CString HeadingText(const CFK& key) {
  CBlsUetrRec headings;
  const KeyParts p = PartsOf(key);
  if (!headings.FindKey5(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(), p.ident.c_str()))
    return CString();
  return headings.HeadingText;
}

void SetEntry(FoodstuffNutrientEntry& entry, const char* code, double value) {
  std::memset(entry.m_code, 0, sizeof entry.m_code);
  std::strncpy(entry.m_code, code, sizeof entry.m_code - 1);
  entry.m_value = value;
}

// The list of mask 16 weighs each energy share by the food's energy with fibre and each fatty-acid share
// by its sum of fatty acids.
void ApplyShareRule(FoodstuffNutrientEntry* entries, int n, double energy, double fatty_acids) {
  for (int i = 0; i < n; ++i) {
    const char* code = entries[i].m_code;
    if (std::strncmp(code, "PB", 2) == 0)
      entries[i].m_value *= energy;
    else if (std::strlen(code) >= 3 && (std::strncmp(code, "FX", 2) == 0 || std::strncmp(code, "FA", 2) == 0))
      entries[i].m_value *= fatty_acids;
  }
}

}  // namespace

const NutrientVector* CFSFDNutrientCache::ReadyEntry(const CFK& key, PlanSummary* plan_summary, bool* computed) {
  EntryState state = LookUpEntry(key);
  if (computed) *computed = state != EntryState::clean;
  // A plan summary is there when the entry is stale or the caller wants the plan's lines, which only a
  // build fills with their allergens.
  if ((state != EntryState::clean || plan_summary) && BuildEntry(key, plan_summary)) state = LookUpEntry(key);
  return state == EntryState::clean ? &lookup_cursor_->Werte : nullptr;
}

LONG CFSFDNutrientCache::ReadNutrients(FoodstuffNutrients* record, DWORD mask) {
  if (!record || !value_count_) return 0;
  const CFK key = record->m_key;
  const char type = key.GetTypeChar();

  const LONG listed = KNutGetFlagOnList(mask, code_slots_);
  // A reader asks for the same list again and again: its codes stay selected.
  const std::string request(code_slots_, static_cast<std::size_t>(5 * listed));
  if (request != selected_request_ || !request_selected_) {
    ClearCodeLists();
    request_stored_.assign(static_cast<std::size_t>(listed), false);
    for (LONG i = 0; i < listed; ++i) {
      const char* code = code_slots_ + 5 * i;
      request_stored_[i] = IsStoredNutrientCode(code) != 0;
      if (request_stored_[i])
        AddStoredCode(code);
      else
        RegisterDerivedCode(code);
    }
    AddStoredCode("GP");
    SelectStoredCodes();
    selected_request_ = request;
    request_selected_ = true;
  }

  const bool food_table = IsFoodTableFood(key);
  const CString code = PartsOf(key).Code();
  if (food_table) {
    if (!request_cursor_->FindKey1(code.c_str())) return 0;
    record->m_name = request_cursor_->Name;
    record->m_computed = 0;
    record->m_flags = request_cursor_->Flags;
    record->m_flags.SetSelectorBits();
  } else if (type == 'U') {
    record->m_computed = 0;
    record->m_name = HeadingText(key);
    return 0;
  } else {
    bool computed = false;
    const NutrientVector* entry = ReadyEntry(key, record->m_plan_summary, &computed);
    record->m_computed = computed ? 1 : 0;
    if (!entry) return 0;
  }

  if (record->m_sized_by_reader && listed >= 1 && listed <= kNutrientEntryRoom)
    ResizeNutrientEntries(record, static_cast<int>(listed));
  // A record the read does not size receives no more entries than it holds.
  const int n = record->m_entries ? static_cast<int>(std::min<LONG>(listed, record->m_count)) : 0;

  double share_energy = 0.0, share_fatty_acids = 0.0;
  if (food_table) {
    derived_input_cursor_->FindKey1(code.c_str());
    for (int i = 0; i < n; ++i) {
      const char* listed_code = code_slots_ + 5 * i;
      SetEntry(record->m_entries[i], listed_code,
               request_stored_[i] ? ValueOfReadCode(listed_code) : DerivedValueOfRecord(listed_code, 1));
    }
    share_energy = EnergyWithFibreOfFood();
    share_fatty_acids = DerivedValueOfRecord("FUPS", 1);
    record->m_reference_amount = ValueOfReadCode("GP");
  } else {
    const NutrientVector& values = lookup_cursor_->Werte;
    record->m_name = lookup_cursor_->Name;
    for (int i = 0; i < n; ++i) {
      const char* listed_code = code_slots_ + 5 * i;
      const LONG position = KNutIndex(listed_code);
      double value = position >= 0 ? values[std::min<LONG>(position, kReferenceAmountPosition)] : 0.0;
      // The energy in the other unit, wherever the list puts it, as the food-table read gives it.
      if (IsEnergyInOtherUnit(listed_code)) value = OtherUnitEnergy(value, 0);
      SetEntry(record->m_entries[i], listed_code, value);
    }
    share_energy = values[KNutIndex("GJZB")];
    share_fatty_acids = values[KNutIndex("FUPS")];
    record->m_reference_amount = values[kReferenceAmountPosition];
    record->m_flags = lookup_cursor_->Flags;
    record->m_flags.SetSelectorBits();
    if (IsSessionKey(type)) FillSessionValues(record);
  }
  if (mask == kShareMask) ApplyShareRule(record->m_entries, n, share_energy, share_fatty_acids);
  if (!IsSessionKey(type)) FillNamesAndChanges(record);
  if (record->m_reference_amount <= 0.0) record->m_reference_amount = 100.0;
  return n;
}

void CFSFDNutrientCache::FillSessionValues(FoodstuffNutrients* record) {
  const CFK& key = record->m_key;
  const char type = key.GetTypeChar();
  const bool plan = IsPlanKey(type);
  LONG days = 7, persons = 1, client_value = 0;
  if (client_cursor_->GetLayoutMode() == 2) {
    const CString client_type(type == 'E' ? 'C' : type == 'H' ? 'F' : type);
    const CString provider = key.GetProvider();
    const CString ident = key.GetVersionedIdent();
    CString session = key.GetVersion();
    if (session.IsEmpty()) session = "    ";
    CSitzungRec sessions;
    if (client_cursor_->FindKey3(client_type.c_str(), provider.c_str(), ident.c_str()) &&
        sessions.FindKey4(client_type.c_str(), provider.c_str(), ident.c_str(), session.c_str())) {
      days = Limited(sessions.Zeitraum);
      persons = Limited(sessions.Personen);
      client_value = client_cursor_->Sex;
      // A session's or plan's values are the client's: the displays name them by the client.
      BuildClientName(record->m_name, *client_cursor_);
    }
  }
  record->m_days = days;
  record->m_persons = plan ? Limited(record->m_persons) : persons;
  record->m_client_value = client_value;
  if (plan) record->m_days = Limited(RecommendationDaysOfCurrentPlan());
}

void CFSFDNutrientCache::FillNamesAndChanges(FoodstuffNutrients* record) {
  const KeyParts parts = PartsOf(record->m_key);
  if (record->m_with_changes && food_change_cursor_->IsOpen() &&
      FindByParts(*food_change_cursor_, food_change_cursor_->GetLayoutMode(), parts)) {
    if (food_change_cursor_->PortionChanged) record->m_reference_amount = food_change_cursor_->PortionAmount;
    record->m_first_change_text = food_change_cursor_->UnitPlural;
    record->m_second_change_text = food_change_cursor_->UnitSingular;
    if (food_change_cursor_->NameChanged) {
      record->m_extra_text = food_change_cursor_->UserName;
      return;
    }
  }
  if (short_name_cursor_->IsOpen() && FindByParts(*short_name_cursor_, short_name_cursor_->GetLayoutMode(), parts))
    record->m_name = short_name_cursor_->ST;
}
