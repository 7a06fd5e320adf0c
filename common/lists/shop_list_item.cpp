/*
 * Builds, copies and frees lines of a food list together with what each line owns: heap-allocated
 * sub-entry keys and an optional usage summary. The arrays hold bare pointers, so the elements are
 * deleted one by one before an array is emptied. Both constructors run through Set, which replaces
 * the plain members and drops the usage but leaves key and sub-entries alone; Assign replaces
 * those as well.
 */
#include "common/lists/shop_list_item.h"

#include <memory>

ShopListUsage::~ShopListUsage() {
  for (int i = 0; i < m_uses.GetCount(); ++i) delete Use(i);
  m_uses.RemoveAll();
}

// The unique_ptr owns the half-built copy until release, so an exception while copying a use frees
// it. Null entries are skipped, and the caller must delete the result.
ShopListUsage* ShopListUsage::Clone() const {
  auto copy = std::make_unique<ShopListUsage>();
  for (int i = 0; i < m_uses.GetCount(); ++i)
    if (const ShopListUse* use = Use(i)) copy->m_uses.Add(new ShopListUse(*use));
  copy->m_sum = m_sum;
  copy->m_minimum = m_minimum;
  copy->m_maximum = m_maximum;
  return copy.release();
}

ShopListItem::ShopListItem() {
  m_key.SetFromText(nullptr, 'b');
  Set(0, 0, 0, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0);
}

ShopListItem::ShopListItem(const CFK& key, LONG sequence, LONG count, double amount, const char* name, double portion,
                           const char* third_text, const char* fourth_text, LONG level, LONG composite_level,
                           LONG value_d, LONG value_e)
    : m_key(key) {
  Set(sequence, count, amount, name, portion, third_text, fourth_text, level, composite_level, value_d, value_e);
}

ShopListItem::~ShopListItem() {
  FreeSubEntries();
  FreeUsage();
}

void ShopListItem::Set(LONG sequence, LONG count, double amount, const char* name, double portion,
                       const char* third_text, const char* fourth_text, LONG level, LONG composite_level, LONG value_d,
                       LONG value_e) {
  // When a constructor calls this, m_usage still has its null initialiser and the delete does
  // nothing.
  FreeUsage();
  m_sequence = sequence;
  m_count = count;
  m_level = level;
  m_index = -1;
  m_composite_level = composite_level;
  m_total = 0;
  m_amount = m_second_amount = amount;
  m_portion = portion;
  m_name = m_second_name = name ? name : "";
  m_third_text = third_text ? third_text : "";
  m_fourth_text = fourth_text ? fourth_text : "";
  m_value_d = value_d;
  m_value_e = value_e;
}

void ShopListItem::Assign(const ShopListItem& other) {
  // Without this test the two Free calls would destroy the very keys and uses that are copied
  // below.
  if (&other == this) return;
  FreeSubEntries();
  FreeUsage();
  m_key = other.m_key;
  for (int i = 0; i < other.SubKeyCount(); ++i)
    if (const CFK* key = other.SubKey(i)) AddSubKey(*key);
  if (other.m_usage) m_usage = other.m_usage->Clone();
  m_sequence = other.m_sequence;
  m_count = other.m_count;
  m_level = other.m_level;
  m_index = other.m_index;
  m_composite_level = other.m_composite_level;
  m_total = other.m_total;
  m_amount = other.m_amount;
  m_second_amount = other.m_second_amount;
  m_portion = other.m_portion;
  m_name = other.m_name;
  m_second_name = other.m_second_name;
  m_third_text = other.m_third_text;
  m_fourth_text = other.m_fourth_text;
  m_value_d = other.m_value_d;
  m_value_e = other.m_value_e;
}

void ShopListItem::FreeUsage() {
  delete m_usage;
  // The null pointer lets a later Set, Assign or the destructor call this again without a second
  // delete.
  m_usage = nullptr;
}

// Portion, total, sub-entries and usage stay as they are; a caller that condenses foods adds the
// sub-key itself.
void ShopListItem::Merge(double amount) {
  ++m_count;
  m_amount += amount;
  m_second_amount += amount;
}

void ShopListItem::AddSubKey(const CFK& key) { m_sub_entries.Add(new CFK(key)); }

void ShopListItem::FreeSubEntries() {
  for (int i = 0; i < m_sub_entries.GetCount(); ++i) delete static_cast<CFK*>(m_sub_entries.GetAt(i));
  m_sub_entries.RemoveAll();
}
