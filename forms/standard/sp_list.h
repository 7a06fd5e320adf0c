#pragma once
// CSPList: the list of the standard protocol form, one position a row, each row's item kept with its first
// cell. It moves the portion and name drop lists with the current row, hands their cells' events to the
// shared drop-list handlers, sends their choices to the form (the entries point into the row's lists, so
// the form takes them before the next row change), and routes double clicks, keys and its context menu's
// commands to the form. It is the list the form's undo stack works on.

#include "brunok/clipboard.h"
#include "common/arrays/growable_arrays.h"
#include "forms_dialog_ids.h"
#include "lists/undo_form_list.h"
#include "undo/undo_forms.h"

class StandardProtocolForm;

// An amount as the list shows it (one decimal, the settings' decimal character) and read back (',' or '.').
CString StandardAmountText(double grams);
double ReadAmountText(CString text);

// The row item of a position; the formula texts hold 32 characters.
struct SPRowItem {
  static constexpr int kFormulaLength = 32;
  int reserved[2] = {0, 0};
  CFK key{nullptr, 'b'};
  char minimum[kFormulaLength + 1] = {};
  char maximum[kFormulaLength + 1] = {};
  LONG further = 0;
  LONG serving = 0;
  LONG unit = 0;
  LONG designation = 0;
  LONG mark = 0;
};

class CSPList : public UndoFormList {
 public:
  static constexpr UINT kId = IDC_SP_LIST;
  static constexpr int kNameColumn = 5, kUnitColumn = 6, kAmountColumn = 7;

  CSPList(int row_count, int column_count, StandardProtocolForm* form, COLORREF background);
  ~CSPList() override;

  void SetRowItem(int row, const CFK& key, LONG serving, LONG unit, LONG designation, const char* minimum,
                  const char* maximum, LONG further, LONG mark);
  // A copy of the row's item; false when the row has none.
  bool RowItem(int row, SPRowItem& item);
  void StoreRowItem(int row, const SPRowItem& item);
  CFK GetRowKey(int row);
  int GetRowItem(CClipItem& item, int row) override;
  const CFK* OwnerKey() const;
  void UpdateDropLists(int old_row, int new_row);
  // The selected rows' keys (new CFK) and, with items, their clipboard items (new CClipItem); the count.
  int GetSelectedItems(CPointerArray& keys, CPointerArray* items);
  void ShowFocusColours();

  void OnGridSetup() override;
  void OnRowChanged(int old_row, int new_row) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  bool MovesRowsByCtrlArrows() override { return form_ != nullptr; }
  void OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter) override;
  int OnPopupMenuQuery(int column, int row, int section) override;
  void OnContextMenuCommand(int command_id) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  LRESULT OnUserMessage(WPARAM wparam, LPARAM lparam);

  // What the undo stack asks of the list beside the grid's own operations.
  void SetRowKey(int row, const CFK& key) override;

  CPointerArray* sizing_ = nullptr;
  CPointerArray* naming_ = nullptr;

 private:
  StandardProtocolForm* form_;
};
