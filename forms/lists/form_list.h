#pragma once
// CFormList: the list window every data form derives its lists from. Over the shared grid it fixes what
// they have in common: whole-row selection, fixed widths, Ctrl+A, editing on double click, the reading
// of a foodstuff key from the first columns, the selection collected for the item clipboard and the
// common context menu. The derived lists fill the rows and carry out the context commands.

#include "common/arrays/growable_arrays.h"
#include "common/grid/cell_grid.h"
#include "common/key/foodstuff_key.h"

struct CClipItem;

// The context menu's command numbers; a separator is an item with the empty text.
enum FormListCommand : UINT {
  kGotoRecipe = 4000,
  kGotoBlsExtension = 4001,
  kCutRows = 4004,
  kCopyRows = 4005,
  kPasteRows = 4006,
  kDeleteRows = 4007,
  kInsertByKey = 4009,
  kSearchAndInsert = 4010,
  kShowNutrients = 4012,
  kCompareNutrients = 4013,
  kShowOwnerNutrients = 4014,
  kCompareOwnerNutrients = 4015,
  kInsertHeading = 4016,
  kEditHeadings = 4017,
  kFonts = 4018,
  kSeparator = 70000,
};

// Where a form carries out the common context commands: its buttons (WM_COMMAND) and its WM_USER codes.
struct FormListCommandTargets {
  UINT cut, copy, paste, remove, insert_by_key, search_and_insert, nutrients, owner_nutrients;
  WPARAM compare_nutrients, compare_owner_nutrients;
};

// Posts the common context command to the form; false for a command not among them.
bool PostFormListCommand(HWND form, int command_id, const FormListCommandTargets& targets);

// Posted to the list's own window (lParam the row) after the context command chose a recipe.
inline constexpr WPARAM KM_GOTO_RECIPE = 101;

class CFormList : public CCellGrid {
 public:
  CFormList(int row_count, int column_count, COLORREF background);
  ~CFormList() override;

  // The forms pass it to SelectCurrentOrAll and invert it, so one command alternates all and one row.
  int select_all_state_ = 0;
  // Set by the derived list, one text per column; the array (not the texts) is the list's.
  const char** heading_texts_ = nullptr;
  int row_count_;
  int column_count_;
  COLORREF background_;

  void OnGridSetup() override;
  int OnQueryColumnResize(int column) override;
  int OnQueryTopHeadingResize() override;
  void OnCellChanged(int old_column, int new_column, int old_row, int new_row) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  int OnQueryCellTypeKey(UINT key) override;
  void OnGridChar(UINT* character, int type_result) override;
  int OnBeginEdit(int column, int row, CWnd* editor) override;
  int OnEditInput(int column, int row, CWnd* editor, UINT* character) override;
  void OnEditCancel() override;
  int OnEditFinish(int column, int row, CWnd* editor) override;
  void OnPopupMenuCommand(int column, int row, int section, int command_id) override;

  // What the derived lists answer.
  virtual int GetRowItem(CClipItem& item, int row);
  virtual int GetColumnWidth(int column);
  virtual int GetRowHeight(int row);
  virtual int GetOwnerKey();
  virtual void OnContextMenuCommand(int command_id);
  // True while the form moves rows by Ctrl+Up and Ctrl+Down: those keys then skip a choice list's cell.
  virtual bool MovesRowsByCtrlArrows();

  void SetSortMarker(int flag, int column);
  void SelectRow(int row);
  void SelectAll();
  int SelectCurrentOrAll(int flag);
  void RepaintSelectedRows();
  int IsMultiRowSelection();
  CString GetCellText(int column, int row);
  CFK GetRowKeyFromCells(CFK* key, int row, int with_parts);
  CFK GetRowKey(CFK* key, int row, int with_parts);
  // Each appends to the caller's arrays and answers the number of selected rows; new keys (CFK), items
  // (CClipItem) and texts (CString) are the caller's.
  int GetSelectedItems(CPointerArray& keys, int name_column, CPointerArray* items, int with_parts, CPointerArray* rows);
  int GetSelectedRows(CPointerArray& rows, int* current_row, int* first_selected_row);
  int GetSelectedTexts(CPointerArray& texts, int column);
  int FindRowByKey(CFK key);
  // Calls visit(row, column) once for each selected row, from the top, as the grid reports them; the
  // number of rows.
  template <typename Visit>
  int ForEachSelectedRow(Visit visit) {
    int count = 0;
    int column = 0, row = 0, last = -3;
    for (int more = EnumFirstSelected(&column, &row); more == 0; more = EnumNextSelected(&column, &row)) {
      if (row == last) continue;
      last = row;
      ++count;
      visit(row, column);
    }
    return count;
  }
  int BuildContextMenu(char type, int row, int form_template, int editable, int headings_allowed);
  int IsHeadingRow(int row);
  int GotoRow(int column, int row);
  static int HasNoTwoDigitRow(CFormList* list);
  void DeleteAllRows();
  int GetWindowWidth();
  int GetWindowHeight();
  int GetWidthWithoutScrollBar();
  void SetDefaultBackColor(COLORREF color);

  // Of a category list (identifier, name): what the current category allows.
  int IsCurrentA0Provider();
  int IsCurrentCategoryEditable();
  int IsCurrentCategoryChangeable();

 private:
  // The key of a clicked row for the context commands.
  CFK ContextKey(int row);
  // "Fehler MultiSelect: " when the arrays did not grow by the count.
  static void CheckSelectionCount(int entries, int count);
};
