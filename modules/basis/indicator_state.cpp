/*
 * Loads indicator settings from a stored block, rates them against the profile's fuzzy definitions
 * and combines the active ratings into a total. Init ties the pieces together, resets the
 * indicators and loads the block; if it holds records, the groups are rated and the results
 * published as symbols. An empty block is filled with the defaults instead. The results live in
 * the indicators of the set passed in, so whoever shares that set sees them. RerateGroup and
 * ComputeTotal build on what RateGroup left there.
 */
#include "modules/basis/indicator_state.h"

#include <cstring>
#include <vector>

#include "fuzzyset/fuzzyset.h"
#include "modules/basis/object_container.h"
#include "modules/common/stored_fields.h"

namespace {

// The two state bits together mean state 2, so an indicator that is on with state 2 is stored as
// 7.
enum IndicatorFlags : BYTE { kOn = 1, kStateZero = 2, kStateOne = 4 };

bool IsActive(const CIndikator& indicator) { return indicator.m_on != 0 && indicator.m_state == 1; }

}  // namespace

// Compares at most four characters and reports only match (0) or no match (-1), not an order. VB1
// and VB12 differ, but codes that part only at the fifth character match. A null probe counts as
// empty.
int CompareFuzzyCode(const CKDFuzzy& definition, const char* probe) {
  return std::strncmp(definition.m_code.c_str(), probe ? probe : "", 4) == 0 ? 0 : -1;
}

double BodyMassIndex(const CKDPersonInfo& person) {
  if (person.m_height == -1 || person.m_height == 0 || person.m_weight == -1 || person.m_weight == 0) return -1;
  const double height = person.m_height;
  // Works with centimetres and grams: 170 and 65000 give about 22.5. A height or weight of 0 or -1
  // has already returned -1, which also avoids dividing by zero.
  return static_cast<double>(person.m_weight) * 10000.0 / (height * height * 1000.0);
}

void CIndikatorState::Init(CIndikatorSet* set, const CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile) {
  set_ = set;
  person_ = person;
  data_ = data;
  profile_ = profile;
  total_ = 0;
  // Must come before loading, which switches indicators on but does not switch those off that the
  // block leaves out or marks as off.
  ResetIndicators();
  LoadMemoryBlock();
}

void CIndikatorState::ResetIndicators() {
  if (!set_) return;
  for (const auto& [code, indicator] : set_->m_indicatorsByCode) {
    indicator->m_on = 0;
    indicator->m_rating = 0;
    // Other kinds keep their value here, since loading does not take it from the block.
    if (indicator->m_valueKind == 0) indicator->m_value = indicator->m_time = 0;
    indicator->m_time = indicator->m_defaultTime;
    indicator->m_state = 0;
    indicator->m_rated = 0;
    indicator->m_fuzzyIndex = -1;
  }
}

void CIndikatorState::LoadMemoryBlock() {
  if (!set_ || !data_) return;
  const DWORD size = data_->GetSize();
  if (size % kIndicatorRecordSize != 0) ReportBasisMessage("Fehler in MemoryBlock");
  // Bytes after the last whole record are ignored, so a block of odd length is reported but still
  // read.
  const DWORD records = size / kIndicatorRecordSize;
  const BYTE* bytes = data_->GetData();
  for (DWORD i = 0; i < records; ++i) {
    // A record has the code in bytes 0 to 4, the flags in byte 6, the value from byte 8 and the
    // time from byte 16. StoreMemoryBlock writes the same layout, so both must change together.
    const BYTE* record = bytes + i * kIndicatorRecordSize;
    // The code is at most its five bytes, whether or not a zero ends it there.
    const char* text = reinterpret_cast<const char*>(record);
    const CString code(text, static_cast<int>(strnlen(text, 5)));
    const auto found = set_->m_indicatorsByCode.find(code);
    // Records for codes the set does not know are skipped.
    if (found == set_->m_indicatorsByCode.end()) continue;
    CIndikator& indicator = *found->second;
    const BYTE flags = record[6];
    if (flags & kOn) indicator.m_on = 1;
    if ((flags & (kStateZero | kStateOne)) == (kStateZero | kStateOne))
      indicator.m_state = 2;
    else if (flags & kStateZero)
      indicator.m_state = 0;
    else if (flags & kStateOne)
      indicator.m_state = 1;
    indicator.m_time = stored::ReadDouble(record + 16);
    if (indicator.m_valueKind == 0) {
      indicator.m_value = stored::ReadDouble(record + 8);
    } else if (indicator.m_valueKind == 2 && person_ && BodyMassIndex(*person_) != -1) {
      // Worked out anew from the person, so a stored value does not outlast a change of weight or
      // height.
      indicator.m_value = BodyMassIndex(*person_);
    }
  }
  if (records > 0) {
    // Rating comes before publishing, because the symbols include the rating.
    for (int group = 0; group < static_cast<int>(set_->m_groups.size()); ++group) RateGroup(group);
    if (profile_) PublishSymbols();
  }
  const bool empty = size == 0;
  if (empty)
    for (const auto& [code, indicator] : set_->m_indicatorsByCode)
      if (indicator->m_valueKind != 0) indicator->m_on = 1;
  auto bmi = set_->m_indicatorsByCode.find("BMI");
  if (bmi == set_->m_indicatorsByCode.end()) bmi = set_->m_indicatorsByCode.find("@BMI");
  if (bmi != set_->m_indicatorsByCode.end()) {
    CIndikator& indicator = *bmi->second;
    const double index = person_ ? BodyMassIndex(*person_) : -1;
    // Without a usable height and weight the indicator is switched off, even if the block or the
    // defaults had switched it on.
    if (indicator.m_valueKind == 2 && index != -1) {
      indicator.m_value = index;
    } else {
      indicator.m_on = 0;
      indicator.m_value = 0;
    }
  }
  // Stored last, so the new block already holds the defaults and the outcome for the body mass
  // index.
  if (empty) StoreMemoryBlock();
}

void CIndikatorState::StoreMemoryBlock() {
  if (!set_ || !data_) return;
  data_->SetSize(static_cast<DWORD>(set_->m_indicatorsByCode.size()) * kIndicatorRecordSize);
  BYTE* record = data_->GetData();
  for (const auto& [code, indicator] : set_->m_indicatorsByCode) {
    std::memset(record, 0, kIndicatorRecordSize);
    // A code of five characters fills the field without a closing zero, which is why loading
    // limits the length itself.
    std::strncpy(reinterpret_cast<char*>(record), indicator->m_code.c_str(), 5);
    BYTE flags = indicator->m_on & 1;
    if (indicator->m_state == 0) flags |= kStateZero;
    if (indicator->m_state == 1) flags |= kStateOne;
    if (indicator->m_state == 2) flags |= kStateZero | kStateOne;
    record[6] = flags;
    stored::PutDouble(record + 8, indicator->m_value);
    stored::PutDouble(record + 16, indicator->m_time);
    record += kIndicatorRecordSize;
  }
}

void CIndikatorState::RateGroup(int group) {
  if (!set_ || !profile_ || group < 0 || group >= static_cast<int>(set_->m_groups.size())) return;
  // Counts only indicators with a definition: if the second of three has none, the others get 0
  // and 1. It restarts for each group, so groups share the same numbers, and RerateGroup relies on
  // its own group having been rated last.
  LONG n = 0;
  for (const auto& held : set_->m_groups[group]->m_indicators) {
    CIndikator& indicator = *held;
    const CKDFuzzy* definition = nullptr;
    for (const auto& candidate : profile_->m_definitions) {
      if (CompareFuzzyCode(*candidate, indicator.m_fuzzyCode.c_str()) == 0) {
        definition = candidate.get();
        break;
      }
    }
    if (!definition) {
      // Without a matching definition the rating is a neutral-looking 1, and the cleared m_rated
      // tells RerateGroup to keep it so.
      indicator.m_rating = 1.0;
      indicator.m_rated = 0;
      continue;
    }
    indicator.m_fuzzyIndex = n;
    // The index has to be selected before the parameters are set and the value is read, as neither
    // call names it.
    FUZZYSET_SelectIndex(n);
    FUZZYSET_SetParameters(static_cast<SHORT>(definition->m_kind), definition->m_ref, definition->m_low,
                           definition->m_upper, definition->m_bad, definition->m_count == 5 ? definition->m_fifth : 0);
    indicator.m_reference = definition->m_ref;
    double x = indicator.m_value;
    // Kind 2 is rated on its value less 10, but not below 0: 22.5 becomes 12.5 and 8 becomes 0.
    // RerateGroup must use the same shift.
    if (indicator.m_valueKind == 2) x = x - 10 > 0 ? x - 10 : 0;
    indicator.m_rating = FUZZYSET_GetValueAt(x);
    ++n;
    indicator.m_rated = 1;
  }
}

// Rates the active indicators again after their values changed, without needing the profile.
// Inactive ones keep their old rating.
void CIndikatorState::RerateGroup(int group) {
  if (!set_ || group < 0 || group >= static_cast<int>(set_->m_groups.size())) return;
  for (const auto& held : set_->m_groups[group]->m_indicators) {
    CIndikator& indicator = *held;
    if (!IsActive(indicator)) continue;
    if (!indicator.m_rated) {
      indicator.m_rating = 1;
      continue;
    }
    FUZZYSET_SelectIndex(indicator.m_fuzzyIndex);
    double x = indicator.m_value;
    if (indicator.m_valueKind == 2) x = x - 10 > 0 ? x - 10 : 0;
    indicator.m_rating = FUZZYSET_GetValueAt(x);
  }
}

LONG CIndikatorState::CountActive() const {
  if (!set_) return 0;
  LONG count = 0;
  for (const auto& group : set_->m_groups)
    for (const auto& indicator : group->m_indicators) count += IsActive(*indicator) ? 1 : 0;
  return count;
}

void CIndikatorState::ComputeTotal() {
  std::vector<double> ratings;
  if (set_)
    for (const auto& group : set_->m_groups)
      for (const auto& indicator : group->m_indicators)
        if (IsActive(*indicator) && ratings.size() < kMaxRatings) ratings.push_back(indicator->m_rating);
  total_ = xyFUZZYSET_TotalFuzzyMinHarmonic(ratings.data(), static_cast<LONG>(ratings.size()));
}

// Adds four symbols per indicator, such as BMI.ON and BMI.VALUE, and does nothing if the profile
// has no symbol table.
void CIndikatorState::PublishSymbols() {
  if (!set_ || !profile_ || !profile_->SymbolTable()) return;
  CEvaluatingSymbolTableWithEsser& symbols = *profile_->SymbolTable();
  for (const auto& [code, indicator] : set_->m_indicatorsByCode) {
    symbols.AddEntry(indicator->m_code + ".ON", "", indicator->m_on);
    symbols.AddEntry(indicator->m_code + ".VALUE", "", indicator->m_value);
    symbols.AddEntry(indicator->m_code + ".TIME", "", indicator->m_time);
    symbols.AddEntry(indicator->m_code + ".FUZZY", "", indicator->m_rating);
  }
}
