#include "nutrients/nutrient_cache.h"

#include "records/food_table_views.h"

namespace {

constexpr LONG kFoodTableIndex = 103004;
constexpr LONG kCodeTagText = 600002;

// A read-only cursor on the food table in the order of its code index.
std::unique_ptr<CBlsDatRec> OpenFoodTableCursor() {
  auto cursor = std::make_unique<CBlsDatRec>();
  if (!cursor->IsOpen() || !cursor->SwitchIndexById(kFoodTableIndex, kCodeTagText)) return nullptr;
  return cursor;
}

bool EqualCodes(const CString& listed, const char* code) { return listed.CompareNoCase(code) == 0; }

}  // namespace

CFSFDNutrientCache::CFSFDNutrientCache() = default;

CFSFDNutrientCache::~CFSFDNutrientCache() = default;

BOOL CFSFDNutrientCache::OpenDerivedInputCursor() {
  derived_input_cursor_ = OpenFoodTableCursor();
  if (!derived_input_cursor_) return 0;
  const char* const* fields = nullptr;
  const int count = CalculationFieldList(&fields);
  return derived_input_cursor_->SelectDataFields(static_cast<SHORT>(count), fields);
}

BOOL CFSFDNutrientCache::OpenRequestCursor() {
  request_cursor_ = OpenFoodTableCursor();
  return request_cursor_ != nullptr;
}

BOOL CFSFDNutrientCache::SelectStoredCodes() {
  if (!request_cursor_) return 0;
  std::vector<const char*> names;
  for (const CString& code : stored_codes_) names.push_back(code.c_str());
  return request_cursor_->SelectDataFields(static_cast<SHORT>(names.size()), names.data());
}

void CFSFDNutrientCache::AddStoredCode(const char* code) {
  if (!code) return;
  for (const CString& listed : stored_codes_)
    if (EqualCodes(listed, code)) return;
  stored_codes_.emplace_back(code);
}

void CFSFDNutrientCache::ClearCodeLists() {
  stored_codes_.clear();
  for (CString& code : derived_codes_) code.Empty();
  derived_count_ = 0;
}

bool CFSFDNutrientCache::IsListed(const char* code, BOOL derived_inputs) const {
  bool listed = false;
  FieldValue(code, derived_inputs, &listed);
  return listed;
}

double CFSFDNutrientCache::FieldValue(const char* code, BOOL derived_inputs, bool* listed) const {
  if (listed) *listed = false;
  if (!code) return 0.0;
  int position = -1;
  if (derived_inputs) {
    const char* const* fields = nullptr;
    const int count = CalculationFieldList(&fields);
    for (int i = 0; i < count && position < 0; ++i)
      if (CString(fields[i]).CompareNoCase(code) == 0) position = i;
  } else {
    for (std::size_t i = 0; i < stored_codes_.size() && position < 0; ++i)
      if (EqualCodes(stored_codes_[i], code)) position = static_cast<int>(i);
  }
  if (position < 0) return 0.0;
  if (listed) *listed = true;
  CBlsDatRec* cursor = derived_inputs ? derived_input_cursor_.get() : request_cursor_.get();
  return cursor ? cursor->GetDataFieldValue(static_cast<SHORT>(position)) : 0.0;
}
