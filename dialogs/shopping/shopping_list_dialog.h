#pragma once
// CDlgShoppingList: the shopping list of the current plan. The user chooses how the list is built
// (summarized, by food group, keys, XY menu components, swell factor, rounding, persons), looks at the
// nutrients of chosen lines and hands the list to the clipboard, the printer or the office program. The
// list itself is the ShopListModel's; the dialog shows what it built.

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "common/listbox/string_list_box.h"
#include "gui_controls/dialog.h"
#include "shopping/shop_list_model.h"

inline constexpr int kShoppingListTemplate = 127;

// The list's lines: separators and foods in their colours; Enter and Esc close the dialog with OK, F6 shows
// the nutrients.
class CShopListBox : public CStringListBox {
 public:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
};

class CDlgShoppingList : public CDialog {
 public:
  CDlgShoppingList(CWnd* parent, const CFK& plan, const char* plan_text, LONG persons, CPointerArray* source,
                   LONG summarize, LONG show_keys, LONG show_changed_names, LONG separators);
  ~CDlgShoppingList() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void DoDataExchange(CDataExchange* dx) override;

  ShopListModel& Model() { return model_; }
  // The office program's document name of the list.
  CString DocumentName() const;

 private:
  void FillList();
  // The list as tall as its lines, at least eight, within the screen; the controls below it follow.
  void FitListToLines(int lines);
  void UpdateCountText();
  void UpdateRoundingButtons();
  void SetSwellRadio();
  void SortByKey();
  void SortByColumn(int descending_mode, int ascending_mode);
  void ResolveXY();
  void TakePersons();
  void ShowNutrients();
  void Copy();
  void Print();
  void ToWord();

  ShopListModel model_;
  CShopListBox list_;
  bool saved_separators_ = true;
  bool column_sort_ = false;
  int tab_stops_[4] = {};
  int base_width_ = 0;
  int base_list_width_ = 0;
};

// The list of the plan in the dialog; "Liste ist leer." instead for a plan without foods.
void ShowShoppingList(HWND parent, const CFK& plan, const char* plan_text, LONG persons, LONG summarize,
                      LONG show_keys);
