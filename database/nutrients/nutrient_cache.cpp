/*
 * Opens the cursors of the one cache object, finds and writes its entries, keeps the code lists of
 * a request and counts who holds the object. It is created on first demand and copies the mode
 * then in force, which decides whether WriteEntry writes to the table or to a map in memory that
 * StateOn consults. The place of a code in its list is also its field number on the cursor, so the
 * stored codes must be selected anew after their list changes and before FieldValue reads them.
 */
#include "nutrients/nutrient_cache.h"

#include "nutrients/code_keys.h"

#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"

namespace {

std::unique_ptr<CLmCacheRec> OpenCacheCursor(BOOL writable) {
  auto cursor = std::make_unique<CLmCacheRec>(writable);
  if (!cursor->IsOpen()) return nullptr;
  cursor->ClearValues();
  return cursor;
}

bool EqualCodes(const CString& listed, const char* code) { return listed.CompareNoCase(code) == 0; }

// Takes the full fixed length, zero bytes included, so that lookups in the map compare whole key
// texts.
std::string TextOf(const CFK& key) { return std::string(key.m_text, CFK::kTextSize - 1); }

struct CacheState {
  LONG mode = 1;
  BOOL reader = 0;
  int openings = 0;
  std::unique_ptr<CFSFDNutrientCache> cache;
};

// Never destroyed: the object's cursors close in the library's exit call, before the engine ends.
CacheState& State() {
  static CacheState* state = new CacheState;
  return *state;
}

}  // namespace

CFSFDNutrientCache::CFSFDNutrientCache() = default;

CFSFDNutrientCache::~CFSFDNutrientCache() = default;

void CFSFDNutrientCache::OpenCursors(LONG cache_mode) {
  cache_mode_ = cache_mode;
  path_.clear();
  value_count_ = 0;
  const BOOL writable = cache_mode != 0;
  // The chain stops at the first cursor that fails, and value_count_ then stays 0, the sign that
  // the object cannot work.
  if ((entry_cursor_ = OpenCacheCursor(writable)) && (lookup_cursor_ = OpenCacheCursor(0)) &&
      (result_cursor_ = OpenCacheCursor(writable)) && (value_cursor_ = OpenFoodTableByCode()) && OpenRequestCursor() &&
      OpenDerivedInputCursor()) {
    const char* table = nullptr;
    const LONG count = KNutList(&table);
    std::vector<const char*> fields;
    // Code names lie 5 characters apart, so position 30 begins at offset 150. Starting there makes
    // field 0 the first stored position; GP follows the last code.
    for (LONG position = kFirstStoredPosition; position < count; ++position) fields.push_back(table + 5 * position);
    fields.push_back("GP");
    // A food table lacking a field reads it as 0 (reported once here); the others keep their places.
    value_cursor_->SelectDataFields(static_cast<SHORT>(fields.size()), fields.data());
    value_count_ = kNutrientValueCount;
  }
  client_cursor_ = std::make_unique<CKundeRec>();
  food_change_cursor_ = std::make_unique<CBlsAendRec>();
  short_name_cursor_ = std::make_unique<CBlsKurzRec>();
  ClearCodeLists();
  SetClientNutrient(nullptr);
}

BOOL CFSFDNutrientCache::OpenDerivedInputCursor() {
  derived_input_cursor_ = OpenFoodTableByCode();
  if (!derived_input_cursor_) return 0;
  const char* const* fields = nullptr;
  const int count = CalculationFieldList(&fields);
  // A field the food table lacks is reported and reads as 0; the cursor serves all the same.
  derived_input_cursor_->SelectDataFields(static_cast<SHORT>(count), fields);
  return 1;
}

BOOL CFSFDNutrientCache::OpenRequestCursor() {
  // The marks were read through the cursor about to be replaced, so they go with it.
  restricted_marks_.Clear();
  request_cursor_ = OpenFoodTableByCode();
  return request_cursor_ != nullptr;
}

BOOL CFSFDNutrientCache::SelectStoredCodes() {
  if (!request_cursor_) return 0;
  std::vector<const char*> names;
  for (const CString& code : stored_codes_) names.push_back(code.c_str());
  return request_cursor_->SelectDataFields(static_cast<SHORT>(names.size()), names.data());
}

void CFSFDNutrientCache::CopyFoodValues(NutrientVector& values) const {
  // Undoes the shift of the selection in OpenCursors: position 30 is field 0, position 206 is
  // field 176.
  for (int position = kFirstStoredPosition; position < kNutrientValueCount; ++position)
    values[position] = value_cursor_->GetDataFieldValue(static_cast<SHORT>(position - kFirstStoredPosition));
}

EntryState CFSFDNutrientCache::StateOn(CLmCacheRec& cursor, const CFK& key) {
  // The table is searched first even in mode 0, since the kept entry has to overwrite the members
  // afterwards. A kept entry wins over a missing or dirty row.
  const BOOL found = cursor.Find(key);
  if (cache_mode_ == 0) {
    auto kept = unstored_.find(TextOf(key));
    if (kept != unstored_.end()) {
      cursor.Schluessel = key;
      cursor.Name = kept->second.name;
      cursor.Dirty = 0;
      cursor.Werte = kept->second.values;
      cursor.Flags = kept->second.flags;
      return EntryState::clean;
    }
  }
  if (!found) return EntryState::missing;
  return cursor.Dirty ? EntryState::dirty : EntryState::clean;
}

BOOL CFSFDNutrientCache::WriteEntry(CLmCacheRec& writer, BOOL found) {
  if (cache_mode_ == 0) {
    UnstoredEntry& kept = unstored_[TextOf(writer.Schluessel)];
    // The kept name is cut to kCacheNameLength, and a second write of the same key replaces the
    // first.
    kept.name = writer.Name.Left(kCacheNameLength);
    kept.values = writer.Werte;
    kept.flags = writer.Flags;
    return 1;
  }
  return found ? writer.Modify() : writer.Insert();
}

void CFSFDNutrientCache::AddStoredCode(const char* code) {
  if (!code) return;
  request_selected_ = false;
  for (const CString& listed : stored_codes_)
    if (EqualCodes(listed, code)) return;
  stored_codes_.emplace_back(code);
  // Both lists grow together: FieldValue finds a place in the keys and uses it as the field of the
  // code.
  stored_keys_.push_back(FoldedCodeKey(code));
}

void CFSFDNutrientCache::ClearCodeLists() {
  request_selected_ = false;
  stored_codes_.clear();
  stored_keys_.clear();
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
  // Key 0 means the code does not pack; the lists are then compared as text, ignoring case.
  if (const std::uint64_t key = FoldedCodeKey(code)) {
    // A code that packs can only equal a listed code that packs alike.
    const std::uint64_t* keys = derived_inputs ? CalculationFieldKeys() : stored_keys_.data();
    const int count = derived_inputs ? kCalculationFieldCount : static_cast<int>(stored_keys_.size());
    for (int i = 0; i < count && position < 0; ++i)
      if (keys[i] == key) position = i;
  } else if (derived_inputs) {
    const char* const* fields = nullptr;
    const int count = CalculationFieldList(&fields);
    for (int i = 0; i < count && position < 0; ++i)
      if (CompareNoCaseAscii(fields[i], code) == 0) position = i;
  } else {
    for (std::size_t i = 0; i < stored_codes_.size() && position < 0; ++i)
      if (EqualCodes(stored_codes_[i], code)) position = static_cast<int>(i);
  }
  // 0.0 can be a real value or a code that is not listed; only the listed flag tells them apart.
  if (position < 0) return 0.0;
  if (listed) *listed = true;
  CBlsDatRec* cursor = derived_inputs ? derived_input_cursor_.get() : request_cursor_.get();
  return cursor ? cursor->GetDataFieldValue(static_cast<SHORT>(position)) : 0.0;
}

// ---- The library's one object ----

CFSFDNutrientCache* EnsureNutrientCache() {
  CacheState& state = State();
  if (!state.cache) {
    state.cache = std::make_unique<CFSFDNutrientCache>();
    state.cache->OpenCursors(state.mode);
  }
  return state.cache.get();
}

CFSFDNutrientCache* OpenNutrientCache() {
  CFSFDNutrientCache* cache = EnsureNutrientCache();
  // Counted after the object exists, so a failed creation leaves no opening behind.
  ++State().openings;
  return cache;
}

void CloseNutrientCache(BOOL force) {
  CacheState& state = State();
  if (force) {
    state.openings = 0;
    // The reader's opening was among those dropped; left set, a later CloseNutrientCacheReader
    // would give back an opening held by someone else.
    state.reader = 0;
  } else if (state.openings > 0) {
    --state.openings;
  }
  // With the reader open, an export raises the count from 1 to 2 and its close returns it to 1, so
  // the object stays. A close at count 0 goes no lower but still destroys an object made by
  // EnsureNutrientCache.
  if (state.openings == 0) state.cache.reset();
}

CFSFDNutrientCache* CurrentNutrientCache() { return State().cache.get(); }

void OpenNutrientCacheReader() {
  CacheState& state = State();
  // Repeated calls hold one opening together, so a single close of the reader ends them all.
  if (state.reader) return;
  OpenNutrientCache();
  state.reader = 1;
}

void CloseNutrientCacheReader() {
  CacheState& state = State();
  if (state.reader) {
    state.reader = 0;
    CloseNutrientCache(0);
  } else if (state.openings == 0) {
    // No opening is held: what is left is an object that waited for the next close.
    state.cache.reset();
  }
}

LONG& NutrientCacheMode() { return State().mode; }
