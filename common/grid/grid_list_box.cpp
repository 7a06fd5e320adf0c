// The drop list of a drop-list cell: choosing an item writes its text into the cell.

#include "common/grid/grid_list_box.h"

#include "common/grid/cell_grid.h"
#include "gui_display/input.h"

CGridListBox::CGridListBox() = default;
CGridListBox::~CGridListBox() = default;

void CGridListBox::SelectAndClose() {
  choosing_ = 1;
  CString text;
  const int selected = GetCurSel();
  if (selected >= 0) GetText(selected, text);
  CCellGrid* grid = grid_;
  const int column = column_;
  const int row = row_;
  const bool had_focus = ::GetFocus() == m_hWnd;
  if (grid) {
    // The owner may put another text in its place.
    grid->OnCellTypeEvent(kCellTypeDropList, column, row, kCellEventListChosen, reinterpret_cast<LPARAM>(&text));
    CGridCell cell;
    grid->GetCellRaw(column, row, &cell);
    cell.SetText(text);
    grid->SetCell(column, row, &cell);
    grid->RedrawCell(column, row);
  }
  has_focus_ = 0;
  Close();
  // A dialog the choice opened gave the focus back to whatever the window manager found, not to the grid
  // the list belonged to: its keys would miss the grid.
  if (grid && had_focus && ::IsWindow(grid->m_hWnd)) {
    HWND focus = ::GetFocus();
    while (focus && focus != grid->m_hWnd) focus = ::GetParent(focus);
    if (!focus) grid->Area().SetFocus();
  }
}

void CGridListBox::Close() {
  if (!m_hWnd) return;
  CCellGrid* grid = grid_;
  const bool had_focus = ::GetFocus() == m_hWnd;
  closing_ = 1;
  DestroyWindow();
  closing_ = 0;
  if (grid && had_focus) grid->Area().SetFocus();
}

void CGridListBox::OnDestroy() {
  if (grid_)
    if (auto* type = dynamic_cast<CDropListCellType*>(grid_->GetCellType(kCellTypeDropList))) type->ListClosed();
  CListBox::OnDestroy();
}

void CGridListBox::OnSetFocus(HWND old_focus) {
  CListBox::OnSetFocus(old_focus);
  has_focus_ = 1;
  choosing_ = 0;
}

void CGridListBox::OnKillFocus(HWND new_focus) {
  CListBox::OnKillFocus(new_focus);
  has_focus_ = 0;
  choosing_ = 0;
  if (!m_hWnd || closing_) return;
  DestroyWindow();
  if (grid_) grid_->Area().Invalidate();
}

void CGridListBox::OnLButtonUp(UINT flags, CPoint point) {
  CListBox::OnLButtonUp(flags, point);
  if (!m_hWnd) return;
  BOOL outside = FALSE;
  const UINT item = ItemFromPoint(point, outside);
  if (!outside && static_cast<int>(LOWORD(item)) == GetCurSel() && GetCurSel() >= 0) SelectAndClose();
}

void CGridListBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  switch (key) {
    case VK_ESCAPE:
      Close();
      return;
    case VK_RETURN:
      if (GetCurSel() >= 0)
        SelectAndClose();
      else
        Close();
      return;
    default:
      CListBox::OnKeyDown(key, repeat, flags);
  }
}

LRESULT CGridListBox::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEACTIVATE) return MA_ACTIVATE;
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  return CListBox::WindowProc(message, wparam, lparam);
}
