#pragma once
// The shopping list of a plan as the dialog shows it: the collector's items, their condensed form (processed
// foods summed into their basic food), the food-group separator lines, the sort, the rounding of the amounts
// for the number of persons and the three texts built from it (the list's lines, the copy and the print
// text). Knows no window: the dialog shows what FillList built.

#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "common/lists/shop_list_item.h"
#include "framework/cstring.h"

// One food group a separator line names.
struct ShopGroup {
  CFK key;
  CString name;
};

// The amount after the rounding step (1, 10, 100 or 1000).
double RoundShopAmount(double amount, int step);
// The amount as the list writes it, "347 g"; with a rounding step other than 1 in whole grams.
CString FormatShopAmount(double amount, int step);
// A separator line: type ?, B, R, U, X or b and one character from position 8 on.
bool IsShopSeparator(const CFK& key);
// The colour rule of a list row: -1 without a key, 0 separators, 1 foods.
int ClassifyShopRow(const CFK* key);
// Sort mode 1 to 6: key text descending, ascending, name descending, ascending, amount descending, ascending.
int CompareShopItems(const ShopListItem& a, const ShopListItem& b, int mode);

// What FillList hands to the list box: each line with its item.
struct ShopListLine {
  CString text;
  const ShopListItem* item;
};

class ShopListModel {
 public:
  // The source list stays the caller's; the condensed list and the separators are the model's.
  ShopListModel(const CFK& plan, CString plan_text, LONG persons, CPointerArray* source);
  ~ShopListModel();
  ShopListModel(const ShopListModel&) = delete;
  ShopListModel& operator=(const ShopListModel&) = delete;

  // The food groups of the food table and of the own foods, sorted by key text.
  void LoadGroupList();
  void SetGroupList(std::vector<ShopGroup> groups);
  void CondenseList();
  void ClearCondensedList();
  // Sorts both lists by the sort mode with their separators, each one put back before its group.
  void PresortLists();
  void UpdateSeparators(bool on, CPointerArray& list);
  // The lines, the copy and the print text of the list shown.
  void FillList();
  CString CountText() const;
  CString Title() const;

  // Every separator out of both lists, as before a new collection of the source list.
  void RemoveSeparators();

  CPointerArray& Source() { return *source_; }
  CPointerArray& Condensed() { return condensed_; }
  CPointerArray& Shown() { return summarize ? condensed_ : *source_; }
  const std::vector<ShopListLine>& Lines() const { return lines_; }
  const CString& CopyText() const { return copy_text_; }
  const CString& PrintText() const { return print_text_; }
  int SeparatorCount() const { return separator_count_; }
  const CFK& Plan() const { return plan_; }
  const std::vector<ShopGroup>& Groups() const { return groups_; }

  bool summarize = false;
  bool show_keys = false;
  bool show_changed_names = true;
  bool separators = true;
  int sort_mode = 2;
  int rounding_step = 10;
  int swell_mode = 3;
  LONG xy_mode = 0;
  LONG persons = 1;
  LONG persons_at_opening = 1;

 private:
  const ShopGroup* FindGroup(const CFK& key) const;
  CString PersonsText() const;
  void SortList(CPointerArray& list) const;

  CFK plan_;
  CString plan_text_;
  CPointerArray* source_;
  CPointerArray condensed_;  // ShopListItem*, owned
  std::vector<ShopGroup> groups_;
  std::vector<ShopListLine> lines_;
  CString copy_text_;
  CString print_text_;
  int separator_count_ = 0;
};
