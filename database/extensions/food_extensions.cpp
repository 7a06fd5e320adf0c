// The exports on the master rows of own foods: creating one, empty or from a source food, editing its
// name, flags and portion, listing a provider's own foods and tracing one to its source.

#include <cstring>
#include <memory>

#include "brunok/nutrients.h"
#include "brunok/own_foods.h"
#include "common/arrays/growable_arrays.h"
#include "common/lists/shop_list_item.h"
#include "core/module_tag.h"
#include "extensions/nutrient_rows.h"
#include "extensions/own_food_kinds.h"
#include "extensions/own_food_tables.h"
#include "nutrients/food_keys.h"
#include "records/food_extension_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kNewFoodName = 8000000;
// Grams for a food created without a source, and for a source whose master row holds no positive
// portion.
constexpr double kNewFoodPortion = 10.0;
constexpr DWORD kOwnFoodList = 2;
constexpr int kNameBuffer = 82;  // what the forms pass

// An own food's key: type X, or type b of the own foods' kinds.
bool IsOwnFood(const CFK& key) {
  return key.GetTypeChar() == 'X' || (key.GetTypeChar() == 'b' && std::strchr("234", key.GetArtChar()) != nullptr);
}

// The caller's array has the contained words from index 0 and the trace words from index 4.
// SetWords reads the same layout, so the two functions must change together.
void CopyWords(const CAlFlags& flags, DWORD* words) {
  std::memcpy(words, flags.m_contains, sizeof flags.m_contains);
  std::memcpy(words + 4, flags.m_traces, sizeof flags.m_traces);
}

void SetWords(CAlFlags& flags, const DWORD* words) {
  std::memcpy(flags.m_contains, words, sizeof flags.m_contains);
  std::memcpy(flags.m_traces, words + 4, sizeof flags.m_traces);
  // Must follow both copies, which overwrite the flag words whole, including any selector bits set
  // earlier.
  flags.SetSelectorBits();
}

// Every allergen contained, none as trace: a new food is safe until the user says otherwise.
CAlFlags EveryAllergen() {
  CAlFlags flags;
  // The mask sets bits 4 to 31 and leaves the low four clear; SetSelectorBits runs once all the
  // words are filled.
  for (DWORD& word : flags.m_contains) word = 0xFFFFFFF0u;
  for (DWORD& word : flags.m_traces) word = 0;
  flags.SetSelectorBits();
  flags.UpdateTexts();
  return flags;
}

// The nutrients of a source food as stored, without the user's changes of it; null when unreadable.
class SourceRecord {
 public:
  // A null source leaves the record null without being an error. AddFoodstuff tells the two cases
  // apart by testing the source itself beside get().
  SourceRecord(const char* plan_text, const CFK* source) {
    if (!source) return;
    record_ = KLFoodstuffNewFoodList(nullptr, source);
    if (!record_) return;
    // Both switches are set before the read, which gets its settings through this record.
    record_->m_with_changes = 0;
    record_->m_sized_by_reader = 1;
    read_ = KLFoodstuffGetNutrientList(plan_text ? plan_text : "", record_, kOwnFoodList) >= 0;
    if (read_) TakeOwnFoodsMasterRow(*source);
  }
  // Counterpart of the call in the constructor. Copying is deleted below because two objects
  // holding the same record would both release it.
  ~SourceRecord() { KLFoodstuffNewFoodList(record_, nullptr); }
  SourceRecord(const SourceRecord&) = delete;
  SourceRecord& operator=(const SourceRecord&) = delete;

  // A record whose read failed is still held for release but is not handed out. The pointer
  // belongs to this object and ends with it.
  const FoodstuffNutrients* get() const { return read_ ? record_ : nullptr; }

 private:
  // An own food without nutrient rows has no cache entry, so the read leaves its name, portion and flags
  // unset (no read leaves a portion of 0 otherwise): its master row gives them, or the copy would be a
  // nameless food of 0 g.
  void TakeOwnFoodsMasterRow(const CFK& source) {
    // A positive amount shows that the read filled the record, so the master row is left alone;
    // foods that are not own foods have no such row to fall back on.
    if (!IsOwnFood(source) || record_->m_reference_amount > 0) return;
    CBlsExtSRec foods(0);
    if (!FindOwnFood(foods, source, source.GetIdentText())) return;
    record_->m_name = foods.FoodName;
    // A stored portion of 150 is taken as it is; a stored 0 becomes 10.
    record_->m_reference_amount = foods.PortionAmount > 0 ? foods.PortionAmount : kNewFoodPortion;
    record_->m_flags = foods.Flags;
    record_->m_flags.SetSelectorBits();
  }

  FoodstuffNutrients* record_ = nullptr;
  bool read_ = false;
};

// Reads the source, inserts the master row, then creates the nutrient rows and copies the source's
// values into them. The order matters: the values need rows to go into, and FinishOwnFoodChange
// comes last, when the food is complete.
LONG AddFoodstuff(const char* plan_text, const CFK& key, double* portion, char* name, const CFK* source) {
  const SourceRecord record(plan_text, source);
  // A source that was named but cannot be read stops here, before anything is written, instead of
  // producing an empty food.
  if (source && !record.get()) return 0;
  const FoodstuffNutrients* nutrients = record.get();
  BOOL inserted = 0;
  {
    // The inner block closes this writable table before the steps below work on the new food.
    CBlsExtSRec foods(1);
    // An own food that already exists under the key is not overwritten; the answer is 0.
    if (!foods.IsOpen() || FindOwnFood(foods, key, key.GetIdentText())) return 0;
    const KeyParts parts = PartsOf(key);
    foods.FKType = TypeText(key);
    foods.FKProvider = key.GetProvider();
    foods.Code = key.GetIdentText();
    foods.FoodName = nutrients ? nutrients->m_name : CString(T(kNewFoodName));
    foods.PortionAmount = nutrients ? nutrients->m_reference_amount : kNewFoodPortion;
    foods.Kind = parts.art;
    foods.Group = parts.gruppe;
    // SourceOf rebuilds the source key from these three fields, which stay empty for a food
    // created without a source.
    foods.SourceType = source ? TypeText(*source) : CString();
    foods.SourceProvider = source ? source->GetProvider() : CString();
    foods.SourceCode = source ? source->GetIdentText() : CString();
    if (nutrients) {
      foods.Flags = nutrients->m_flags;
      foods.Flags.SetSelectorBits();
    } else {
      foods.Flags = EveryAllergen();
    }
    if (name) {
      // A source's name can be longer than the forms' buffer: cut it to the room.
      std::strncpy(name, foods.FoodName.c_str(), kNameBuffer - 1);
      // strncpy writes no terminator when the name fills the room: of 100 characters 81 are kept
      // and the zero goes to index 81. It also pads shorter names, so the caller's buffer must
      // have all 82 bytes.
      name[kNameBuffer - 1] = 0;
    }
    if (portion) *portion = foods.PortionAmount;
    inserted = foods.Insert();
  }
  if (!inserted) return 0;
  CheckOwnFoodKindAndGroup(&key, nullptr);
  if (!CreateNutrientRows(key)) return 0;
  // A source without nutrients skips the copy and still yields a food with its rows. The source
  // key is passed on just when the source is an own food itself.
  if (nutrients && nutrients->m_count > 0 &&
      !CopySourceValues(key, *nutrients, source && IsOwnFood(*source) ? source : nullptr))
    return 0;
  return FinishOwnFoodChange(key);
}

// Finds the row, lets the caller's function change its fields in memory and stores it. A null key
// or a missing food gives 0 before the change runs, so after a success callers may use *key.
template <typename Change>
LONG EditFood(const CFK* key, Change change) {
  if (!key) return 0;
  CBlsExtSRec foods(1);
  if (!FindOwnFood(foods, *key, key->GetIdentText())) return 0;
  change(foods);
  return foods.Modify();
}

BLSExtSEntry* EntryOf(const CBlsExtSRec& food, CBlsExtIRec& rows) {
  auto entry = std::make_unique<BLSExtSEntry>();
  entry->m_key = KeyOfOwnFoodRow(food.FKType, food.FKProvider, food.Code);
  entry->m_second_key.SetFromText(nullptr, 'b');
  entry->m_name = food.FoodName;
  entry->m_portion = food.PortionAmount;
  entry->m_kind = food.Kind;
  entry->m_group = food.Group;
  entry->m_flags = food.Flags;
  entry->m_flags.SetSelectorBits();
  entry->m_flags.UpdateTexts();
  // The rows table is shared by all entries of a list and narrowed anew for each food. Rows with
  // InUse equal to 1 are counted; a range that fails adds nothing.
  if (RangeOverFoodRows(rows, entry->m_key, food.Code))
    for (BOOL row = rows.First(); row; row = rows.Next()) entry->m_in_use += rows.InUse == 1 ? 1 : 0;
  return entry.release();
}

CPointerArray* OwnFoodList(const CFK& key) {
  CBlsExtSRec foods(0);
  CBlsExtIRec rows(0);
  if (!foods.IsOpen()) return nullptr;
  const CString type = TypeText(key), provider = key.GetProvider();
  // Layout mode 2 narrows the table to one type, with the provider as both lower and upper bound.
  // In another layout no range is set, and the whole table is listed.
  if (foods.GetLayoutMode() == 2 && !foods.SetRange2(type.c_str(), provider.c_str(), provider.c_str())) return nullptr;
  if (foods.IsEmpty()) return nullptr;
  auto list = std::make_unique<CPointerArray>();
  // The array holds plain pointers to entries released by EntryOf, so the list must go back
  // through KLRemoveBLSExtSList, which deletes them.
  for (BOOL row = foods.First(); row; row = foods.Next()) list->Add(EntryOf(foods, rows));
  return list.release();
}

CFK SourceOf(const CBlsExtSRec& food) { return KeyOfOwnFoodRow(food.SourceType, food.SourceProvider, food.SourceCode); }

}  // namespace

BRUNOK_API LONG KLAddFoodstuff(const char* plan_text, const CFK* key, double* portion, char* name, const CFK* source) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return key ? AddFoodstuff(plan_text, *key, portion, name, source) : 0; });
}

BRUNOK_API LONG KLEditFoodName(const CFK* key, const char* name) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!name || !EditFood(key, [&](CBlsExtSRec& food) { food.FoodName = name; })) return 0;
    // Marked like every other edit, so that displays read the new name.
    return FinishOwnFoodChange(*key);
  });
}

BRUNOK_API LONG KLEditFoodAllergy(const CFK* key, const DWORD* words) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!words || !EditFood(key, [&](CBlsExtSRec& food) { SetWords(food.Flags, words); })) return 0;
    return FinishOwnFoodChange(*key);
  });
}

BRUNOK_API LONG KLGetFoodAllergy(const CFK* key, DWORD* words) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key || !words) return 0;
    CBlsExtSRec foods(0);
    // When the food is not found the caller's words stay as they were.
    if (FindOwnFood(foods, *key, key->GetIdentText())) {
      CAlFlags flags = foods.Flags;
      flags.SetSelectorBits();
      CopyWords(flags, words);
    }
    return 0;
  });
}

// The comparison is written as a negation so that NaN is refused along with zero and negative
// amounts.
BRUNOK_API LONG KLEditFoodPortion(const CFK* key, double grams) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    // No food weighs nothing or less: such a portion would divide the per-portion values by zero.
    if (!(grams > 0) || !EditFood(key, [&](CBlsExtSRec& food) { food.PortionAmount = grams; })) return 0;
    return KLFoodstuffDirtyFK(key);
  });
}

BRUNOK_API CPointerArray* KLGetBLSExtSList(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr),
                          [&] { return key ? OwnFoodList(*key) : nullptr; });
}

BRUNOK_API void KLRemoveBLSExtSList(CPointerArray** list) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!list || !*list) return;
    // The array stores untyped pointers, so each entry is cast back to its type for its destructor
    // to run. The entries go before the array, and the caller's pointer is then nulled, which
    // makes a second call do nothing.
    for (int i = 0; i < (*list)->GetCount(); ++i) delete static_cast<BLSExtSEntry*>((*list)->GetAt(i));
    delete *list;
    *list = nullptr;
  });
}

BRUNOK_API LONG KLGetBLSExtSource(const CFK* key, ShopListItem* item) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key || !item) return 0;
    CBlsExtSRec foods(0);
    if (!FindOwnFood(foods, *key, key->GetKeyTail())) return 0;
    const CFK source = SourceOf(foods);
    CBlsKurzRec search(0);
    if (!search.IsOpen() || !FindByParts(search, search.GetLayoutMode(), PartsOf(source))) return 0;
    const ShopListItem fresh(source, 0, 0, 0, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0);
    // Assigned after every lookup has succeeded, so a food without a findable source leaves the
    // caller's item unchanged. The names come from the search row afterwards, as the assignment
    // would overwrite them.
    item->Assign(fresh);
    item->m_name = item->m_second_name = search.ST;
    return 1;
  });
}

BRUNOK_API LONG KLTestSourceForBLSExt(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key) return 0;
    CBlsExtSRec foods(0);
    if (!FindOwnFood(foods, *key, key->GetKeyTail())) return 0;
    // Tests just whether a source is recorded; unlike KLGetBLSExtSource it does not look for that
    // source in the search table.
    return SourceOf(foods).IsIdentEmpty() ? 0 : 1;
  });
}
