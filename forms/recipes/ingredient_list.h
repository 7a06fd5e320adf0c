#pragma once
// CIngList: the ingredient list of the ingredient form, one ingredient a row with its IngredientRowEntry
// kept in the first cell. Amounts are typed in place and stored through the form, which recalculates the
// recipe; the current row's portion and name drop lists move with it; a nested recipe is entered from the
// context menu and left by the key column's heading; resizing the name column moves the form's split.

#include <memory>
#include <optional>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/numbers/test_string.h"
#include "forms_dialog_ids.h"
#include "lists/form_list.h"
#include "recipes/ingredient_columns.h"
#include "undo/undo_forms.h"

class IngredientForm;

// One step into a nested recipe: the recipe shown before and the one entered.
struct CNestedRecipeStep {
  CFK m_keyRecipe{nullptr, 'b'};
  CFK m_keyEntered{nullptr, 'b'};
};

class CIngList : public CFormList, public UndoListView {
 public:
  static constexpr UINT kId = IDC_ING_LIST;
  // The list's own WM_USER codes (wParam).
  enum UserCode : WPARAM {
    kSelectionColours = 7,
    kWholeRows = 8,
    kReformatAmount = 9,
    kReopenEditor = 10,
    kSelectionColoursAfterCancel = 91,
    kEnterNested = 101,
    kOriginMark = 1811,
  };

  explicit CIngList(IngredientForm* form);
  ~CIngList() override;

  // The row's record, null without one.
  std::optional<IngredientRowEntry> RowEntry(int row);
  void SetRowEntry(int row, const IngredientRowEntry& entry);
  // The key of the row's ingredient (row -1: the current row); the blank b key without one.
  CFK GetRowKey(int row);
  int GetRowItem(CClipItem& item, int row) override;
  int GetOwnerKey() override;
  void OnContextMenuCommand(int command_id) override;
  void UpdateSelectionColours();
  // Ends a running amount edit from the form: the store's result.
  int FinishEditFromForm(int column, int row);
  bool IsEditing() const { return active_edit_ != nullptr; }

  // The amount edit's store; the result 1 when stored, 0 when not (also for a refused value).
  int CheckAndStoreAmount(int column, int row, CWnd* editor);
  int StoreAmount(double value, int column, int row);

  // The nested recipes entered, innermost last.
  const std::vector<CNestedRecipeStep>& NestedSteps() const { return nested_; }
  void ClearNested() { nested_.clear(); }
  void EnterNestedRecipe(int row);
  void LeaveNestedRecipe();

  // The widths the column resizing keeps (the key column and the name column).
  int key_width_ = 106;
  int name_width_ = 0;
  int closing_ = 0;
  CPointerArray* sizing_ = nullptr;
  CPointerArray* naming_ = nullptr;

  void OnGridSetup() override;
  void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellRightClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnTopHeadingClick(int column, int down) override;
  void OnRowChanged(int old_row, int new_row) override;
  // The portion and name drop lists leave the old row and open in the new one, for its food.
  void MoveDropLists(int old_row, int new_row);
  int OnQueryColumnResize(int column) override;
  void OnColumnResizing(int column, int* width) override;
  void OnColumnResized(int column, int* width) override;
  void OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  bool MovesRowsByCtrlArrows() override { return form_ != nullptr; }
  void OnGridChar(UINT* character, int type_result) override;
  int OnBeginEdit(int column, int row, CWnd* editor) override;
  int OnEditInput(int column, int row, CWnd* editor, UINT* character) override;
  void OnEditCancel() override;
  int OnEditFinish(int column, int row, CWnd* editor) override;
  int OnPopupMenuQuery(int column, int row, int section) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // What the undo stack asks of the list.
  int FindRowByKey(const CFK& key) override;
  void SelectRow(int row) override { CFormList::SelectRow(row); }
  void GotoCell(int column, int row) override { MoveToCell(column, row); }
  void SetRedraw(bool on) override { SetPainting(on ? 1 : 0); }
  void RedrawAll() override { RepaintAll(); }
  void RedrawCell(int column, int row) override { CCellGrid::RedrawCell(column, row); }
  void SetCellText(int column, int row, const char* text) override { CCellGrid::SetCellText(column, row, text); }
  void SetCellAlignment(int column, int row, int alignment) override {
    CCellGrid::SetCellAlignment(column, row, alignment);
  }
  void SetRowKey(int row, const CFK& key) override;
  void Focus() override { SetFocus(); }

  int PortionCountColumn() const;
  double EditStartAmount() const { return edit_start_amount_; }

 private:
  void ReformatAmount(int column, int row);
  void RemoveOriginMark();

  IngredientForm* form_;
  CWnd* active_edit_ = nullptr;
  double edit_start_amount_ = -1.0;
  std::unique_ptr<CTestString> amount_test_;
  std::vector<CNestedRecipeStep> nested_;
  int heading_pressed_ = 0;
};
