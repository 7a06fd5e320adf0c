// The grid's editing entry points: the in-cell editor laid over the current cell, its moves to the next
// cell, and the window of a drop list.

#include <algorithm>

#include "common/grid/cell_grid.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"
#include "gui_controls/control_messages.h"

int CCellGrid::StartEdit() { return StartEditWithKey(0); }

int CCellGrid::StartEditWithKey(UINT key) {
  const int column = state_.currentColumn;
  const int row = state_.currentRow;
  if (column < 0 || row < 0 || column >= state_.columnCount || row >= state_.rowCount) return 1;
  CGridCell cell;
  GetCell(column, row, &cell);
  if (cell.GetReadOnly() == 1) return 1;
  selection_->Clear();
  CCellType* type = CellTypeOf(cell);
  if (!type->IsEditable()) return 1;

  CGridEditor& editor = *editor_;
  editor.SetGrid(this);
  if (editor.m_hWnd) editor.DestroyWindow();

  RECT rect{};
  GetCellRect(column, row, &rect);
  InnerBorderRect(&rect, cell.GetBorderStyle());
  type->AdjustEditRect(&rect);
  DWORD style = WS_CHILD | ES_AUTOHSCROLL;
  OnPrepareEdit(column, row, &rect, &cell, &style, 0);
  if (cell.GetAlignment() == kGridAlignRight) style |= ES_RIGHT;
  if (!editor.Create(style, rect, &area_, CGridEditor::kControlId)) return 1;
  editor.SetFont(cell.GetFontHandle() ? cell.GetFontHandle() : state_.font, FALSE);
  if (cell.GetLimitMode() == 1) editor.LimitText(static_cast<int>(cell.GetMaxValue()));
  editor.SetWindowText(cell.GetText());
  editor.SetMask(cell.GetMask());
  if (!OnBeginEdit(column, row, &editor)) {
    editor.DestroyWindow();
    return 1;
  }

  state_.editColumn = column;
  state_.editRow = row;
  editor.ShowWindow(SW_SHOW);
  editor.SetFocus();
  editor.SetSel(0, -1);
  editor.SendMessage(EM_SCROLLCARET);
  editor.MarkEditPending();
  if (key > 0) editor.SendMessage(WM_CHAR, key, 1);
  return 0;
}

int CCellGrid::StartEditAt(int column, int row, UINT key) {
  MoveToCell(column, row);
  return StartEditWithKey(key);
}

namespace {

// A column beyond either end continues on the neighbouring row; the row stays inside the grid.
void WrapEditTarget(int columnCount, int rowCount, int* column, int* row) {
  if (*column >= columnCount) {
    *column = 0;
    ++*row;
  } else if (*column < 0) {
    *column = columnCount - 1;
    --*row;
  }
  *row = std::clamp(*row, 0, std::max(rowCount - 1, 0));
}

}  // namespace

int CCellGrid::MoveEditToNext(int column_step, int row_step) {
  int column = state_.editColumn + column_step;
  int row = state_.editRow + row_step;
  WrapEditTarget(state_.columnCount, state_.rowCount, &column, &row);
  if (!OnEditMoveNext(state_.currentColumn, state_.currentRow, &column, &row)) {
    editor_->DestroyWindow();
    return 1;
  }
  WrapEditTarget(state_.columnCount, state_.rowCount, &column, &row);
  MoveToCell(column, row);
  return StartEdit();
}

int CCellGrid::FocusEditor() {
  if (editor_->m_hWnd) editor_->SetFocus();
  return 0;
}

CWnd* CCellGrid::OpenDropListWindow(int column, int row, const std::vector<CString>& items, const RECT& first,
                                    HFONT font) {
  CGridListBox& list = *drop_list_;
  if (list.m_hWnd) return nullptr;
  list.SetGrid(this);
  const DWORD style = WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_USETABSTOPS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  if (!list.Create(style, first, &area_, CGridListBox::kControlId)) return nullptr;
  list.SetFont(font, FALSE);

  // Measured in the cell area, whose window is shown already. The list is at least as wide as its
  // widest item beside the scroll bar, so that no item is cut; its height stays that of the first rectangle.
  int widest = 0, widest_item = 0;
  if (CDC* dc = area_.GetDC()) {
    CFont* previous = font ? dc->SelectObject(CFont::FromHandle(font)) : nullptr;
    for (const CString& item : items) {
      const int extent = static_cast<int>(dc->GetTextExtent(item).cx);
      widest = std::max(widest, extent);
      if (item != "Andere...") widest_item = std::max(widest_item, extent);
    }
    if (previous) dc->SelectObject(previous);
    area_.ReleaseDC(dc);
  }
  RECT rect = first;
  rect.right = std::max(first.right, first.left + widest + GetSystemMetrics(SM_CXVSCROLL) + 6);
  OnCellTypeEvent(kCellTypeDropList, column, row, kCellEventListRect, reinterpret_cast<LPARAM>(&rect));
  list.MoveWindow(rect, FALSE);

  // Dialog units: four to an average character, so half the widest item in pixels is twice that in units.
  const int tab_stop = widest_item * 4 / std::max(1, static_cast<int>(LOWORD(GetDialogBaseUnits()))) / 2;
  list.SetTabStops(tab_stop);
  for (const CString& item : items) list.AddString(item);

  OnCellTypeEvent(kCellTypeDropList, column, row, kCellEventListWindow, reinterpret_cast<LPARAM>(&list));
  list.SetCell(column, row);
  list.ShowWindow(SW_SHOW);
  list.SetFocus();
  return &list;
}
