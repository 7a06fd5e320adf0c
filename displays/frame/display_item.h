#pragma once
// A display item: one food, recipe, own food, protocol, client or plan as the display windows show it, with
// its nutrient rows for the three reference amounts (100 g, the item's amount, the consumed amount), its
// amount record, allergy flags, ingredient lists and source, read from the database library. The rows are
// fixed when the item is loaded; the amount modes only choose and divide.

#include "common/allergy/al_flags.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class ShopListItem;

// One nutrient of an item.
class CKDNutRow {
 public:
  // The value in an amount mode (1 to 7, else 0) with the item's divisor of that mode: modes 4 to 6 divide
  // the per-amount value by it, mode 7 scales the per-100 g value by it; a divisor of exactly 0 leaves the
  // value as it is. Energy and fatty-acid shares (codes P..., FX..., FA...) never depend on an amount.
  double GetValue(int mode, double divisor) const;
  // The value as a quantity of 3 significant digits with the nutrient's unit (energies in kcal while
  // setting 10000 says so), at most 31 characters: "12,5 mg".
  CString FormatValue(int mode, double divisor) const;
  // The nutrient's code, up to four characters.
  CString Code() const;

  double m_per_100g = 0;
  double m_per_amount = 0;  // the value itself for a code beginning with "_"
  double m_per_consumed = 0;
  LONG m_nutrient_id = 0;  // the code's characters, the first in the lowest byte
  LONG m_sort = 0;
};

// The amount record of an item.
struct CKDNutAmount {
  LONG m_persons = 1;     // at least 1
  double m_amount = 0.1;  // grams of the portion, recipe or protocol; at least 0.1
  double m_consumed = 0;  // grams consumed, 0 for none
  LONG m_days = 0;
  LONG m_group_kind = 0;  // 2 group catering, -1 unknown
  LONG m_serving = 0;
  CFK m_key;
  CString m_name;
};

class CKDNutItem {
 public:
  // An empty item: no rows, no amount record (every loop of the windows skips it), an empty flag set.
  CKDNutItem() = default;
  // Frees the rows, the amount record, the ingredient lists and the source.
  ~CKDNutItem();
  CKDNutItem(const CKDNutItem&) = delete;
  CKDNutItem& operator=(const CKDNutItem&) = delete;

  // Reads the key's nutrients, serving, amount, allergy flags, ingredient lists and source. A title that is
  // given empty receives the generated one (" für ", the key and the name).
  void Load(const CFK& key, LONG serving, LONG option, CString* title, double consumed);
  // The allergy flags of a client's plan; plan_lines receives the plan's lines (PlanLine*), which the
  // caller owns. No rows, amount, ingredient lists or source.
  void LoadPlanAllergies(CPointerArray* plan_lines, const CFK& client);
  // The rows read again (after the nutrient choice changed), for the amount record's amounts.
  void ReloadValues();

  int RowCount() const { return m_rows.GetCount(); }
  // Null outside the rows.
  const CKDNutRow* Row(int index) const;
  // Group catering: kind 2, or an unknown kind with more than one person.
  bool IsGroupItem() const;

  CPointerArray m_rows;                  // CKDNutRow*, owned
  CPointerArray* m_ingredients[3] = {};  // the database library's lists of kind 0, 1 and 2, owned
  ShopListItem* m_source = nullptr;      // the source of an own food, owned
  CKDNutAmount* m_amount = nullptr;      // owned; null marks an empty item
  double m_custom_grams = 0;
  CAlFlags m_flags;
  LONG m_option = 0;
  LONG m_serving = 0;
  CString m_serving_name;

 private:
  void FreeRows();
  void FreeLists();
  void FetchLists(const CFK& key);
};

// The rows of a nutrient record: per 100 g, per amount and per consumed amount.
struct FoodstuffNutrients;
void FillRows(CPointerArray& rows, const FoodstuffNutrients& record, int count, double amount, double consumed);
