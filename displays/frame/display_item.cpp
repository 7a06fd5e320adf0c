/*
 * Loads the nutrients, allergy flags and ingredient lists of a display item and works out the
 * value to show in each mode. NutrientRecord wraps one database read, and FillRows turns its
 * entries into rows scaled to the item's amounts. GetValue later picks among these stored figures,
 * so a change of mode needs no new read. ReloadValues repeats the read with the key, amounts and
 * option that Load kept in the item.
 */
#include "frame/display_item.h"

#include <cstring>
#include <memory>

#include "brunok/nutrients.h"
#include "brunok/own_foods.h"
#include "brunok/portions.h"
#include "brunok/recipes.h"
#include "common/lists/shop_list_item.h"
#include "common/numbers/quantity.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kEntryRoom = 207;
constexpr LONG kForTextId = 8025001;  // " für "

// Position 0 is the lowest byte. The cast to DWORD makes the shift unsigned, so a set top bit does
// not spread.
char CodeCharacter(LONG id, int position) {
  return static_cast<char>((static_cast<DWORD>(id) >> (8 * position)) & 0xFF);
}

// Energy shares and fatty-acid shares are per cent of a whole: no amount changes them.
bool IsShareCode(LONG id) {
  const char first = CodeCharacter(id, 0), second = CodeCharacter(id, 1);
  return first == 'P' || (first == 'F' && (second == 'X' || second == 'A'));
}

// The reverse of CodeCharacter: "FX" becomes 0x5846, with the first letter in the lowest byte.
// Codes shorter than four characters leave the upper bytes zero.
LONG IdOfCode(const char* code) {
  DWORD id = 0;
  for (int i = 0; i < 4 && code[i]; ++i) id |= static_cast<DWORD>(static_cast<unsigned char>(code[i])) << (8 * i);
  return static_cast<LONG>(id);
}

// The record of one read: made, filled and freed by the database library.
class NutrientRecord {
 public:
  NutrientRecord(const CFK& key, LONG option, LONG sized_by_reader) : record_(KLFoodstuffNewFoodList(nullptr, &key)) {
    if (!record_) return;
    // Both settings go into the record before the list is prepared and read.
    record_->m_with_changes = option;
    record_->m_sized_by_reader = sized_by_reader;
    KLFoodstuffPrepareNutList(record_);
  }
  ~NutrientRecord() {
    if (record_) KLFoodstuffNewFoodList(record_, nullptr);
  }
  // A copy would free the same record twice.
  NutrientRecord(const NutrientRecord&) = delete;
  NutrientRecord& operator=(const NutrientRecord&) = delete;

  // The number of values read, 0 for none (a failed read counts as none).
  int Read(CPointerArray* plan_lines, LONG plan_flag) {
    if (!record_) return 0;
    const LONG n = KLFoodstuffGetNutrients("", record_, plan_lines, plan_flag);
    // A count above the entry room is treated like a failed read: 207 values pass, 208 give 0. The
    // list is released on both paths.
    if (n > 0 && n <= kEntryRoom) {
      KLFoodstuffReleaseNutList(record_, n);
      return static_cast<int>(n);
    }
    KLFoodstuffReleaseNutList(record_, 0);
    return 0;
  }
  // Neither operator checks for null, so callers test the record first.
  FoodstuffNutrients* operator->() const { return record_; }
  const FoodstuffNutrients& operator*() const { return *record_; }
  explicit operator bool() const { return record_ != nullptr; }

 private:
  FoodstuffNutrients* record_;
};

void CopyFlagWords(const CAlFlags& from, CAlFlags& to) {
  for (int k = 0; k < 4; ++k) {
    // Word k always gets bit k set, so the four words carry at least 1, 2, 4 and 8, even when the
    // source is empty.
    to.m_contains[k] = from.m_contains[k] | (1u << k);
    to.m_traces[k] = from.m_traces[k] | (1u << k);
  }
}

}  // namespace

double CKDNutRow::GetValue(int mode, double divisor) const {
  // Shares ignore the chosen mode and the divisor.
  if (IsShareCode(m_nutrient_id)) mode = 1;
  switch (mode) {
    case 1:
      return m_per_100g;
    case 2:
      return m_per_amount;
    case 3:
      return m_per_consumed;
    case 4:
    case 5:
    case 6:
      // With 10 per 100 g and an amount of 150 g, the per-amount value is 15; a divisor of 3 gives
      // 5 here and 30 in mode 7. A zero divisor leaves the value unscaled.
      return divisor == 0.0 ? m_per_amount : m_per_amount / divisor;
    case 7:
      return divisor == 0.0 ? m_per_100g : m_per_100g * divisor;
    default:
      return 0.0;
  }
}

CString CKDNutRow::FormatValue(int mode, double divisor) const {
  double value = GetValue(mode, divisor);
  char unit[CQuantity::kUnitLength + 1] = {};
  if (const char* stored = KNutUnit(Code().c_str())) std::strncpy(unit, stored, CQuantity::kUnitLength);
  // The conversion returns the factor and is handed the unit buffer itself, so it has to come
  // before SetUnit.
  if (KTGetCalories()) value *= ConvertJouleUnitToCal(unit, sizeof unit);
  CQuantity quantity(static_cast<char>(KTGetIniDecimalChar() & 0xFF), 3, 1);
  quantity.m_value = value;
  quantity.SetUnit(unit);
  char text[32] = {};
  return CString(quantity.Format(text, sizeof text));
}

CString CKDNutRow::Code() const {
  char code[5] = {};
  for (int i = 0; i < 4; ++i) code[i] = CodeCharacter(m_nutrient_id, i);
  return CString(code);
}

void FillRows(CPointerArray& rows, const FoodstuffNutrients& record, int count, double amount, double consumed) {
  for (int i = 0; i < count && record.m_entries; ++i) {
    const FoodstuffNutrientEntry& entry = record.m_entries[i];
    auto row = std::make_unique<CKDNutRow>();
    row->m_per_100g = entry.m_value;
    // Codes starting with '_' are not scaled to the amount. For others, 10 per 100 g at an amount
    // of 150 gives 15.
    row->m_per_amount = entry.m_code[0] == '_' ? entry.m_value : entry.m_value * amount * 0.01;
    row->m_per_consumed = entry.m_value * consumed * 0.01;
    row->m_nutrient_id = IdOfCode(entry.m_code);
    row->m_sort = KNutSortLong(static_cast<DWORD>(row->m_nutrient_id));
    // The array holds bare pointers; from here on FreeRows has to delete the row.
    rows.Add(row.release());
  }
}

CKDNutItem::~CKDNutItem() {
  FreeRows();
  delete m_amount;
  FreeLists();
}

void CKDNutItem::Load(const CFK& key, LONG serving, LONG option, CString* title, double consumed) {
  NutrientRecord record(key, option, 0);
  m_option = option;
  const int n = record.Read(nullptr, 1);
  const FoodstuffNutrients empty;
  // Without a record the defaults of an empty one are used, so the item still gets an amount, a
  // person count and a key.
  const FoodstuffNutrients& read = record ? *record : empty;

  double amount = read.m_reference_amount;
  m_serving = serving;
  if (serving > 0) {
    LONG unit_id = 0;
    const double grams = KLGetHelpingFromServingList(&key, serving, &unit_id);
    CString singular;
    if (KLGetHelpingNames(unit_id, &singular, nullptr)) m_serving_name = singular;
    // The serving's weight replaces the reference amount only when it is known.
    if (grams > 0) amount = grams;
  }

  delete m_amount;
  m_amount = new CKDNutAmount;
  m_amount->m_key = key;
  m_amount->m_serving = serving;
  // Keeps the amount at 0.1 or more; FillRows below scales with this value, so it must be set
  // first.
  m_amount->m_amount = amount < 0.1 ? 0.1 : amount;
  m_amount->m_consumed = consumed;
  m_amount->m_days = read.m_days;
  m_amount->m_persons = read.m_persons > 0 ? read.m_persons : 1;
  m_amount->m_group_kind = read.m_client_value;
  m_amount->m_name = read.m_name;

  FreeRows();
  FillRows(m_rows, read, n, m_amount->m_amount, consumed);
  CopyFlagWords(read.m_flags, m_flags);
  // A title the caller has already filled is kept.
  if (title && title->IsEmpty()) *title = CString(T(kForTextId)) + key.GetDisplayTextWithIdent() + " - " + read.m_name;
  FetchLists(key);
}

void CKDNutItem::LoadPlanAllergies(CPointerArray* plan_lines, const CFK& client) {
  NutrientRecord record(client, 0, 1);
  m_option = 0;
  // Only the flags are wanted, so the count is dropped and no rows or amount are made.
  record.Read(plan_lines, 0);
  if (record) CopyFlagWords(record->m_flags, m_flags);
}

void CKDNutItem::ReloadValues() {
  if (!m_amount) return;
  NutrientRecord record(m_amount->m_key, m_option, 0);
  const int n = record.Read(nullptr, 1);
  // The rows go before the record is checked: without a record the item ends up with no rows but
  // keeps its old flags.
  FreeRows();
  if (!record) return;
  FillRows(m_rows, *record, n, m_amount->m_amount, m_amount->m_consumed);
  CopyFlagWords(record->m_flags, m_flags);
}

const CKDNutRow* CKDNutItem::Row(int index) const {
  if (index < 0 || index >= m_rows.GetCount()) return nullptr;
  return static_cast<const CKDNutRow*>(m_rows.GetAt(index));
}

bool CKDNutItem::IsGroupItem() const {
  if (!m_amount) return false;
  return m_amount->m_group_kind == 2 || (m_amount->m_group_kind == -1 && m_amount->m_persons > 1);
}

void CKDNutItem::FreeRows() {
  for (int i = 0; i < m_rows.GetCount(); ++i) delete static_cast<CKDNutRow*>(m_rows.GetAt(i));
  m_rows.RemoveAll();
}

void CKDNutItem::FreeLists() {
  for (LONG kind = 0; kind < 3; ++kind) {
    // The same call that fetches a list frees it when given the list and no key; the kind must be
    // the one it was fetched with.
    if (m_ingredients[kind]) KLGetXYIngredientsList(nullptr, m_ingredients[kind], kind);
    m_ingredients[kind] = nullptr;
  }
  delete m_source;
  m_source = nullptr;
}

void CKDNutItem::FetchLists(const CFK& key) {
  // Frees the earlier lists first, so loading an item twice does not leak them.
  FreeLists();
  for (LONG kind = 0; kind < 3; ++kind) m_ingredients[kind] = KLGetXYIngredientsList(&key, nullptr, kind);
  auto source = std::make_unique<ShopListItem>();
  // The source is kept only when the call succeeds; otherwise the unique_ptr deletes it and
  // m_source stays null.
  if (KLGetBLSExtSource(&key, source.get())) m_source = source.release();
}
