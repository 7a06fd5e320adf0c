#pragma once
// ShopListItem: one line of the food lists that the database library hands to the forms, the plan module
// and the shopping list (nested ingredients, the recipes of a plan, the source of an own food, the
// condensed shopping list). A line names its food by key and carries amounts, names and, in the recipe
// list of a plan, a summary of where the food is used. A line owns its sub-entries and its summary.

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

// One use of a line's food: the recipe or plan it is used in.
struct ShopListUse {
  CFK m_user;
  CString m_text;    // "in " and the user's name, or the plan line's name
  LONG m_value = 0;  // portion count in hundredths (plan lines)
  LONG m_count = 1;
  double m_portion = 0;  // grams, per person for recipe uses
  double m_amount = 0;   // grams
};

// The uses of one line; owns them.
class ShopListUsage {
 public:
  ShopListUsage() = default;
  ~ShopListUsage();
  ShopListUsage(const ShopListUsage&) = delete;
  ShopListUsage& operator=(const ShopListUsage&) = delete;

  // A deep copy: every use copied.
  ShopListUsage* Clone() const;
  ShopListUse* Use(int i) const { return static_cast<ShopListUse*>(m_uses.GetAt(i)); }

  CPointerArray m_uses;  // ShopListUse*
  double m_sum = 0;
  double m_minimum = 0;
  double m_maximum = 0;
};

class ShopListItem {
 public:
  // An empty line of type b: no sub-entries, every number 0, no texts.
  ShopListItem();
  ShopListItem(const CFK& key, LONG sequence, LONG count, double amount, const char* name, double portion,
               const char* third_text, const char* fourth_text, LONG level, LONG composite_level, LONG value_d,
               LONG value_e);
  ~ShopListItem();
  ShopListItem(const ShopListItem&) = delete;
  ShopListItem& operator=(const ShopListItem&) = delete;

  // Every member but the key and the sub-entries: both amounts to the amount, both names to the name (empty
  // for null), total 0, index -1; a usage summary is destroyed.
  void Set(LONG sequence, LONG count, double amount, const char* name, double portion, const char* third_text,
           const char* fourth_text, LONG level, LONG composite_level, LONG value_d, LONG value_e);
  // This line becomes a copy of the other: key, members, and deep copies of its sub-entries and usage.
  void Assign(const ShopListItem& other);
  void FreeUsage();
  // The key met once more: one more count, the amount added to both amounts.
  void Merge(double amount);

  // The sub-entries are keys: of the foods condensed into this line.
  void AddSubKey(const CFK& key);
  int SubKeyCount() const { return m_sub_entries.GetCount(); }
  const CFK* SubKey(int i) const { return static_cast<const CFK*>(m_sub_entries.GetAt(i)); }
  void FreeSubEntries();

  // Stored members, in this order.
  CFK m_key;
  CPointerArray m_sub_entries;  // CFK*
  ShopListUsage* m_usage = nullptr;
  LONG m_sequence = 0;
  LONG m_count = 0;
  LONG m_level = 0;
  LONG m_index = -1;
  LONG m_composite_level = 0;
  LONG m_total = 0;
  double m_amount = 0;
  double m_second_amount = 0;
  double m_portion = 0;
  CString m_name;
  CString m_second_name;
  CString m_third_text;
  CString m_fourth_text;
  LONG m_value_d = 0;
  LONG m_value_e = 0;
};
