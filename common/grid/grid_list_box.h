#pragma once
// CGridListBox: the list a drop-list cell opens below itself in the cell area. Choosing an item (a left
// release on it, or Enter) offers its text to the grid's OnCellTypeEvent, writes it into the cell and
// closes the list; Esc, Enter without a selection and the loss of the focus close it without a change.

#include "gui_controls/list_box.h"

class CCellGrid;

class CGridListBox : public CListBox {
 public:
  static constexpr UINT kControlId = 123;

  CGridListBox();
  ~CGridListBox() override;

  void SetGrid(CCellGrid* grid) { grid_ = grid; }
  // The cell whose list is shown.
  void SetCell(int column, int row) {
    column_ = column;
    row_ = row;
  }
  int Column() const { return column_; }
  int Row() const { return row_; }
  bool HasFocus() const { return has_focus_ != 0; }
  // The selected item goes into the cell; the list is destroyed.
  void SelectAndClose();

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnSetFocus(HWND old_focus) override;
  void OnKillFocus(HWND new_focus) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnDestroy() override;

 private:
  void Close();

  CCellGrid* grid_ = nullptr;
  int has_focus_ = 0;
  int column_ = 0;
  int row_ = 0;
  int choosing_ = 0;
  int closing_ = 0;
};
