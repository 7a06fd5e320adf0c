// The top and side headings: heading cells drawn through their types, clicks and double clicks as the
// grid's notifications, the popup menu, and the sizing of columns and rows by dragging their edges.

#include <algorithm>

#include "common/grid/cell_grid.h"
#include "common/grid/cell_type.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui_display/cursor.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"

namespace {

constexpr int kSizingReach = 3;
constexpr int kMinimumUniformHeight = 4;

void BlackLine(CDC* dc, int x1, int y1, int x2, int y2) {
  CGdiObject* previous = dc->SelectStockObject(BLACK_PEN);
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
  if (previous) dc->SelectObject(previous);
}

}  // namespace

namespace grid_detail {

BOOL CreatePlainChild(CWnd& window, CWnd* parent, UINT id, DWORD style) {
  return window.Create(nullptr, "", WS_CHILD | style, CRect(), parent, id);
}

UINT HeldModifiers() {
  UINT keys = 0;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  return keys;
}

}  // namespace grid_detail

// ---- shared ----

void GridHeadingBase::DrawHeadingCell(CDC* dc, int column, int row, const CRect& rect) {
  grid_->GetCell(column, row, &drawingCell_);
  RECT inner;
  grid_->DrawBorder(dc, &rect, &inner, drawingCell_.GetBorderStyle(), drawingCell_.GetBorderPen());
  const HFONT font = drawingCell_.GetFontHandle() ? drawingCell_.GetFontHandle() : state_->font;
  CFont* previous = font ? dc->SelectObject(CFont::FromHandle(font)) : nullptr;
  grid_->CellTypeOf(drawingCell_)->Draw(dc, &inner, &drawingCell_, 0, 0);
  if (previous) dc->SelectObject(previous);
}

void GridHeadingBase::OpenPopupMenu(CPoint point, int column, int row, int section) {
  if (!state_->popupMenuEnabled || grid_->OnPopupMenuQuery(column, row, section) != 1) return;
  menuColumn_ = column;
  menuRow_ = row;
  CPoint screen = point;
  ClientToScreen(&screen);
  grid_->PopupMenu().TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

BOOL GridHeadingBase::PopupCommand(WPARAM wparam, int section) {
  const UINT id = LOWORD(wparam);
  if (id >= kGridFirstMenuCommand) grid_->OnPopupMenuCommand(menuColumn_, menuRow_, section, static_cast<int>(id));
  return FALSE;
}

// ---- top heading ----

BOOL CGridTopHeading::CreateChild(CWnd* parent) {
  return grid_detail::CreatePlainChild(*this, parent, kGridTopHeadingId, WS_VISIBLE);
}

void CGridTopHeading::Update() {
  if (state_->leftColumn == lastLeftColumn_) return;
  lastLeftColumn_ = state_->leftColumn;
  Invalidate(FALSE);
  UpdateWindow();
}

int CGridTopHeading::GetColumnHeadingRect(int column, RECT* rect, BOOL screen) {
  if (column < 0 || column >= state_->columnCount) return 1;
  const GridAxis& widths = state_->columnWidths;
  const int64_t origin = widths.Offset(state_->leftColumn);
  CRect client;
  GetClientRect(&client);
  CRect heading(static_cast<LONG>(widths.Offset(column) - origin), 0,
                static_cast<LONG>(widths.Offset(column + 1) - origin), client.Height());
  if (screen) ClientToScreen(&heading);
  *rect = heading;
  return 0;
}

int CGridTopHeading::ColumnAt(int x) const {
  for (int column = std::max(state_->leftColumn, 0); column < state_->columnCount; ++column) {
    x -= state_->ColumnWidth(column);
    if (x < 0) return column;
  }
  return -1;
}

int CGridTopHeading::SizingCandidate(int x) const {
  int edge = 0;
  for (int column = std::max(state_->leftColumn, 0); column < state_->columnCount; ++column) {
    edge += state_->ColumnWidth(column);
    if (std::abs(x - edge) <= kSizingReach) {
      // Narrow columns after the edge are offered last first, so that hidden ones can be pulled open.
      while (column + 1 < state_->columnCount && state_->ColumnWidth(column + 1) < kSizingReach) ++column;
      return column;
    }
    if (edge > x + kSizingReach) break;
  }
  return -1;
}

int CGridTopHeading::HeadingRowTop(int row, int bottom) const {
  int top = bottom;
  for (int r = -1; r >= row; --r) top -= state_->RowHeight(r) > 0 ? state_->RowHeight(r) : state_->defaultRowHeight();
  return top;
}

void CGridTopHeading::DrawRow(CDC* dc, int row, int top, int height, int bottom) {
  CRect client;
  GetClientRect(&client);
  CGridChangeList drawn;
  int x = 0;
  for (int column = std::max(state_->leftColumn, 0); column < state_->columnCount && x < client.right; ++column) {
    const int width = state_->ColumnWidth(column);
    if (width <= 0) continue;
    CRect rect(x, top, x + width, top + height);
    x += width;
    if (row < 0) {
      grid_->GetCellRaw(column, row, &drawingCell_);
      int origin = 0, lastColumn = 0, lastRow = 0;
      if (drawingCell_.IsJoined()) {
        int originColumn = column;
        int originRow = row;
        grid_->GetJoinOrigin(&originColumn, &originRow, &drawingCell_);
        if (drawn.IsDrawn(originColumn, originRow)) continue;
        drawn.AddDrawn(originColumn, originRow);
        if (drawingCell_.GetJoin(origin, lastColumn, lastRow) == 0 && origin == 1) {
          const int64_t left = state_->columnWidths.Offset(state_->leftColumn);
          rect.left = static_cast<LONG>(state_->columnWidths.Offset(originColumn) - left);
          rect.right =
              static_cast<LONG>(state_->columnWidths.Offset(std::min(lastColumn, state_->columnCount - 1) + 1) - left);
          rect.top = HeadingRowTop(originRow, bottom);
          rect.bottom = HeadingRowTop(std::min(lastRow, -1), bottom) + state_->RowHeight(std::min(lastRow, -1));
        }
        DrawHeadingCell(dc, originColumn, originRow, rect);
        continue;
      }
    }
    DrawHeadingCell(dc, column, row, rect);
  }
}

void CGridTopHeading::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  grid_->OnDrawStart(&dc, 2);
  const COLORREF face = state_->headingDefault->GetBackColor();
  dc.FillSolidRect(&client, face);
  BlackLine(&dc, 0, 0, client.right, 0);
  CFont* previous = state_->font ? dc.SelectObject(CFont::FromHandle(state_->font)) : nullptr;
  const std::vector<int>& sticky = state_->stickyRows;
  int y = client.bottom;
  if (state_->stickyRowCount > 0 && state_->rowCount > 0 && static_cast<int>(sticky.size()) > state_->stickyRowCount) {
    for (int i = state_->stickyRowCount; i >= 1 && y > 0; --i) {
      const int row = std::clamp(sticky[static_cast<std::size_t>(i)], 0, state_->rowCount - 1);
      const int height = state_->RowHeight(row);
      y -= height;
      DrawRow(&dc, row, y, height, client.bottom);
    }
    if (y > 0) DrawRow(&dc, std::clamp(sticky[0], 0, state_->rowCount - 1), 0, y, client.bottom);
  } else {
    for (int row = -1; row >= -state_->headingRowCount && y > 0; --row) {
      int height = state_->RowHeight(row);
      if (height <= 0) height = state_->defaultRowHeight();
      y -= height;
      DrawRow(&dc, row, y, height, client.bottom);
    }
  }
  if (previous) dc.SelectObject(previous);
  const int64_t end = state_->columnWidths.Offset(state_->columnCount) -
                      state_->columnWidths.Offset(std::clamp(state_->leftColumn, 0, state_->columnCount));
  if (end < client.right)
    dc.FillSolidRect(static_cast<int>(end), 0, client.right - static_cast<int>(end), client.Height(), face);
  BlackLine(&dc, 0, client.bottom - 1, client.right, client.bottom - 1);
}

BOOL CGridTopHeading::OnSetCursor(HWND window, UINT hit_test, UINT message) {
  if (overEdge_ || sizing_) {
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    return TRUE;
  }
  return CWnd::OnSetCursor(window, hit_test, message);
}

void CGridTopHeading::OnMouseMove(UINT, CPoint point) {
  if (sizing_) {
    int width = std::max(0, sizingWidth_ + point.x - sizingStartX_);
    grid_->OnColumnResizing(sizingColumn_, &width);
    width = std::max(width, 0);
    if (width != state_->ColumnWidth(sizingColumn_)) {
      state_->columnWidths.SetSize(sizingColumn_, width);
      Invalidate(FALSE);
      UpdateWindow();
      if (state_->sizingMode == 2) {
        grid_->Area().Invalidate(FALSE);
        grid_->Area().UpdateWindow();
      }
    }
    return;
  }
  const int column = SizingCandidate(point.x);
  if (column >= 0 && state_->sizingMode > 0 && grid_->OnQueryColumnResize(column) != 0) {
    overEdge_ = true;
    sizingColumn_ = column;
    sizingWidth_ = state_->ColumnWidth(column);
    sizingStartX_ = point.x;
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
  } else if (overEdge_) {
    overEdge_ = false;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
}

void CGridTopHeading::OnLButtonDown(UINT, CPoint point) {
  if (overEdge_) {
    sizing_ = true;
    sizingStartX_ = point.x;
    SetCapture();
    grid_->Area().SetFocus();
    return;
  }
  grid_->OnTopHeadingClick(ColumnAt(point.x), 1);
}

void CGridTopHeading::OnLButtonUp(UINT, CPoint point) {
  if (!sizing_) {
    grid_->OnTopHeadingClick(ColumnAt(point.x), 0);
    return;
  }
  sizing_ = false;
  overEdge_ = false;
  grid_->UpdateColumnLimits();
  grid_->InvalidateAll();
  int width = state_->ColumnWidth(sizingColumn_);
  grid_->OnColumnResized(sizingColumn_, &width);
  if (width != state_->ColumnWidth(sizingColumn_)) grid_->SetColumnWidth(sizingColumn_, std::max(width, 0));
  ReleaseCapture();
}

void CGridTopHeading::OnLButtonDblClk(UINT, CPoint point) {
  if (overEdge_) return;
  grid_->OnTopHeadingDoubleClick(ColumnAt(point.x));
}

void CGridTopHeading::OnRButtonDown(UINT, CPoint point) {
  const int column = ColumnAt(point.x);
  grid_->OnTopHeadingRightClick(column, 1);
  OpenPopupMenu(point, column, -1, 2);
}

void CGridTopHeading::OnRButtonUp(UINT, CPoint point) { grid_->OnTopHeadingRightClick(ColumnAt(point.x), 0); }

BOOL CGridTopHeading::OnCommand(WPARAM wparam, LPARAM lparam) {
  PopupCommand(wparam, 2);
  return CWnd::OnCommand(wparam, lparam);
}

// ---- side heading ----

BOOL CGridSideHeading::CreateChild(CWnd* parent) {
  return grid_detail::CreatePlainChild(*this, parent, kGridSideHeadingId, WS_VISIBLE);
}

void CGridSideHeading::Update() {
  if (state_->topRow == lastTopRow_ && state_->currentRow == lastCurrentRow_) return;
  lastTopRow_ = state_->topRow;
  lastCurrentRow_ = state_->currentRow;
  Invalidate(FALSE);
  UpdateWindow();
}

int CGridSideHeading::RowAt(int y) const {
  for (int row = std::max(state_->topRow, 0); row < state_->rowCount; ++row) {
    y -= state_->RowHeight(row);
    if (y < 0) return row;
  }
  return -1;
}

int CGridSideHeading::SizingCandidate(int y) const {
  int edge = 0;
  for (int row = std::max(state_->topRow, 0); row < state_->rowCount; ++row) {
    edge += state_->RowHeight(row);
    if (std::abs(y - edge) <= kSizingReach) {
      while (row + 1 < state_->rowCount && state_->RowHeight(row + 1) < kSizingReach) ++row;
      return row;
    }
    if (edge > y + kSizingReach) break;
  }
  return -1;
}

void CGridSideHeading::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  grid_->OnDrawStart(&dc, 3);
  const COLORREF face = state_->headingDefault->GetBackColor();
  CFont* previous = state_->font ? dc.SelectObject(CFont::FromHandle(state_->font)) : nullptr;
  int y = 0;
  for (int row = std::max(state_->topRow, 0); row < state_->rowCount && y < client.bottom; ++row) {
    const int height = state_->RowHeight(row);
    if (height <= 0) continue;
    int right = client.right;
    for (int column = std::min(state_->lockedColumns, state_->columnCount) - 1; column >= 0; --column) {
      const int width = state_->ColumnWidth(column);
      DrawHeadingCell(&dc, column, row, CRect(right - width, y, right, y + height));
      right -= width;
    }
    if (right > 0) DrawHeadingCell(&dc, -1, row, CRect(0, y, right, y + height));
    y += height;
  }
  if (previous) dc.SelectObject(previous);
  if (y < client.bottom) dc.FillSolidRect(0, y, client.right, client.bottom - y, face);
  BlackLine(&dc, client.right - 1, 0, client.right - 1, client.bottom);
}

BOOL CGridSideHeading::OnSetCursor(HWND window, UINT hit_test, UINT message) {
  if (overEdge_ || sizing_) {
    SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    return TRUE;
  }
  return CWnd::OnSetCursor(window, hit_test, message);
}

int CGridSideHeading::SizedHeight(int y) const {
  if (state_->uniformRowHeights) {
    // Every row takes the height that brings the sized row's bottom edge to the mouse.
    const int rows = std::max(sizingRow_ - state_->topRow + 1, 1);
    return std::max(y / rows, kMinimumUniformHeight);
  }
  return std::max(0, sizingHeight_ + y - sizingStartY_);
}

void CGridSideHeading::OnMouseMove(UINT, CPoint point) {
  if (sizing_) {
    int height = SizedHeight(point.y);
    grid_->OnRowResizing(sizingRow_, &height);
    height = std::max(height, 0);
    if (height != state_->RowHeight(sizingRow_)) {
      if (state_->uniformRowHeights) {
        state_->rowHeights.SetDefaultSize(height);
        state_->headingRowHeights.SetDefaultSize(height);
      } else {
        state_->rowHeights.SetSize(sizingRow_, height);
      }
      Invalidate(FALSE);
      UpdateWindow();
      if (state_->sizingMode == 2) {
        grid_->Invalidate(FALSE);
        grid_->InvalidateAll();
        grid_->UpdateWindow();
      }
    }
    return;
  }
  const int row = SizingCandidate(point.y);
  if (row >= 0 && state_->sizingMode > 0 && grid_->OnQueryRowResize(row) != 0) {
    overEdge_ = true;
    sizingRow_ = row;
    sizingHeight_ = state_->RowHeight(row);
    sizingStartY_ = point.y;
    SetCursor(LoadCursor(nullptr, IDC_SIZENS));
  } else if (overEdge_) {
    overEdge_ = false;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
}

void CGridSideHeading::OnLButtonDown(UINT, CPoint point) {
  if (overEdge_) {
    sizing_ = true;
    sizingStartY_ = point.y;
    SetCapture();
    grid_->Area().SetFocus();
    return;
  }
  grid_->OnSideHeadingClick(RowAt(point.y), 1);
}

void CGridSideHeading::OnLButtonUp(UINT, CPoint point) {
  if (!sizing_) {
    grid_->OnSideHeadingClick(RowAt(point.y), 0);
    return;
  }
  sizing_ = false;
  overEdge_ = false;
  grid_->UpdateRowLimits();
  grid_->InvalidateAll();
  int height = state_->RowHeight(sizingRow_);
  grid_->OnRowResized(sizingRow_, &height);
  if (height != state_->RowHeight(sizingRow_)) grid_->SetRowHeight(sizingRow_, std::max(height, 0));
  ReleaseCapture();
}

void CGridSideHeading::OnLButtonDblClk(UINT, CPoint point) {
  if (overEdge_) return;
  grid_->OnSideHeadingDoubleClick(RowAt(point.y));
}

void CGridSideHeading::OnRButtonDown(UINT, CPoint point) {
  const int row = RowAt(point.y);
  grid_->OnSideHeadingRightClick(row, 1);
  OpenPopupMenu(point, -1, row, 3);
}

void CGridSideHeading::OnRButtonUp(UINT, CPoint point) { grid_->OnSideHeadingRightClick(RowAt(point.y), 0); }

BOOL CGridSideHeading::OnCommand(WPARAM wparam, LPARAM lparam) {
  PopupCommand(wparam, 3);
  return CWnd::OnCommand(wparam, lparam);
}
