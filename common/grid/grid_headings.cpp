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

// Shifts the pixels already on the window by dx and dy and invalidates just the uncovered strips.
// False means that nothing was moved and the caller has to repaint the whole window: either the
// shift leaves no old pixels in view, or an area still waits for painting, and its stale pixels
// would be moved out of the update region that marks them.
bool MoveDrawn(CWnd& window, int64_t dx, int64_t dy, CBitmap* bitmap) {
  CRect client;
  window.GetClientRect(&client);
  RECT pending;
  if ((dx != 0 && std::abs(dx) >= client.Width()) || (dy != 0 && std::abs(dy) >= client.Height()) ||
      ::GetUpdateRect(window.m_hWnd, &pending, FALSE))
    return false;
  const int x = static_cast<int>(dx);
  const int y = static_cast<int>(dy);
  if (x == 0 && y == 0) return true;
  CClientDC dc(&window);
  dc.ScrollDC(x, y, &client, &client, nullptr, nullptr);
  if (bitmap) {
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* previous = memory.SelectObject(bitmap);
    memory.ScrollDC(x, y, &client, &client, nullptr, nullptr);
    memory.SelectObject(previous);
  }
  // ScrollDC gets no update region here, so the uncovered strip is marked by hand: with y = -20 in
  // a client 300 high it runs from 280 to 300, with y = 20 from 0 to 20.
  if (y != 0) {
    const CRect strip(0, y < 0 ? client.bottom + y : 0, client.right, y < 0 ? client.bottom : y);
    window.InvalidateRect(&strip, FALSE);
  }
  if (x != 0) {
    const CRect strip(x < 0 ? client.right + x : 0, 0, x < 0 ? client.right : x, client.bottom);
    window.InvalidateRect(&strip, FALSE);
  }
  return true;
}

}  // namespace grid_detail

// ---- shared ----

void GridHeadingBase::DrawHeadingCell(CDC* dc, int column, int row, const CRect& rect) {
  grid_->GetCell(column, row, &drawing_cell_);
  RECT inner;
  grid_->DrawBorder(dc, &rect, &inner, drawing_cell_.GetBorderStyle(), drawing_cell_.GetBorderPen());
  const HFONT font = drawing_cell_.GetFontHandle() ? drawing_cell_.GetFontHandle() : state_->font;
  CFont* previous = font ? dc->SelectObject(CFont::FromHandle(font)) : nullptr;
  grid_->CellTypeOf(drawing_cell_)->Draw(dc, &inner, &drawing_cell_, 0, 0);
  if (previous) dc->SelectObject(previous);
}

// The cell position is stored because the menu's WM_COMMAND carries the item's id but no position;
// PopupCommand reads it back. Any answer but 1 from the query keeps the menu shut.
void GridHeadingBase::OpenPopupMenu(CPoint point, int column, int row, int section) {
  if (!state_->popupMenuEnabled || grid_->OnPopupMenuQuery(column, row, section) != 1) return;
  menu_column_ = column;
  menu_row_ = row;
  CPoint screen = point;
  ClientToScreen(&screen);
  grid_->PopupMenu().TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

BOOL GridHeadingBase::PopupCommand(WPARAM wparam, int section) {
  const UINT id = LOWORD(wparam);
  if (id >= kGridFirstMenuCommand) grid_->OnPopupMenuCommand(menu_column_, menu_row_, section, static_cast<int>(id));
  return FALSE;
}

// ---- top heading ----

BOOL CGridTopHeading::CreateChild(CWnd* parent) {
  return grid_detail::CreatePlainChild(*this, parent, kGridTopHeadingId, WS_VISIBLE);
}

void CGridTopHeading::Update() {
  if (state_->leftColumn == last_left_column_) return;
  const int old_left = last_left_column_;
  last_left_column_ = state_->leftColumn;
  if (!ScrollColumns(old_left)) Invalidate(FALSE);
  UpdateWindow();
}

// Both columns must lie in 0 to columnCount, the range Offset accepts; otherwise the caller
// repaints everything. Going from column 2 to column 5 with columns 50 wide gives 100 - 250 =
// -150, a move of the picture to the left.
bool CGridTopHeading::ScrollColumns(int old_left) {
  const GridState& s = *state_;
  if (old_left < 0 || old_left > s.columnCount || s.leftColumn < 0 || s.leftColumn > s.columnCount) return false;
  return grid_detail::MoveDrawn(*this, s.columnWidths.Offset(old_left) - s.columnWidths.Offset(s.leftColumn), 0);
}

// Answers 0 on success and 1, with rect untouched, for a column outside the grid. A column
// scrolled out to the left gets negative client coordinates: with columns 50 wide and left column
// 2, column 1 spans -50 to 0.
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

// Walks from the left column and takes off each width; -1 means right of the last column. Hidden
// columns cannot be hit: with widths 50, 0 and 80, x = 50 leaves 0, 0 and then -80, so the third
// column is found.
int CGridTopHeading::ColumnAt(int x) const {
  for (int column = std::max(state_->leftColumn, 0); column < state_->columnCount; ++column) {
    x -= state_->ColumnWidth(column);
    if (x < 0) return column;
  }
  return -1;
}

// Finds the column whose right edge lies near x, or -1. With widths 60, 0 and 80, x = 61 is one
// pixel from the edge at 60, and the inner loop steps on to the hidden second column, so dragging
// widens that one.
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

// Row -1 lies at the bottom and smaller numbers stack above it: with bottom 60 and rows 20 high,
// row -2 starts at 20. A row without a height counts with the default height, as it does in
// OnPaint.
int CGridTopHeading::HeadingRowTop(int row, int bottom) const {
  int top = bottom;
  for (int r = -1; r >= row; --r) top -= state_->RowHeight(r) > 0 ? state_->RowHeight(r) : state_->defaultRowHeight();
  return top;
}

// Draws one row of cells from the left column to the right border. bottom is the line on which
// heading row -1 ends, from which joined cells are measured; a row of 0 or more is a grid row and
// is drawn cell by cell, without looking for joins.
void CGridTopHeading::DrawRow(CDC* dc, int row, int top, int height, int bottom) {
  CRect client;
  GetClientRect(&client);
  CGridChangeList drawn;
  int x = 0;
  for (int column = std::max(state_->leftColumn, 0); column < state_->columnCount && x < client.right; ++column) {
    const int width = state_->ColumnWidth(column);
    if (width <= 0) continue;
    CRect rect(x, top, x + width, top + height);
    // Advanced before the joined cells are handled, whose continue would otherwise leave the next
    // column at the same place.
    x += width;
    if (row < 0) {
      grid_->GetCellRaw(column, row, &drawing_cell_);
      int origin = 0, last_column = 0, last_row = 0;
      if (drawing_cell_.IsJoined()) {
        int origin_column = column;
        int origin_row = row;
        grid_->GetJoinOrigin(&origin_column, &origin_row, &drawing_cell_);
        // A joined group is drawn once per call. The list lives for one row, so a group over
        // several heading rows is painted again with each of them.
        if (drawn.IsDrawn(origin_column, origin_row)) continue;
        drawn.AddDrawn(origin_column, origin_row);
        if (drawing_cell_.GetJoin(origin, last_column, last_row) == 0 && origin == 1) {
          // The rectangle spans all columns of the group, also those scrolled out: with columns 50
          // wide, left column 2 and a group from column 1 to 3, it runs from -50 to 100 and the
          // window clips the rest.
          const int64_t left = state_->columnWidths.Offset(state_->leftColumn);
          rect.left = static_cast<LONG>(state_->columnWidths.Offset(origin_column) - left);
          rect.right =
              static_cast<LONG>(state_->columnWidths.Offset(std::min(last_column, state_->columnCount - 1) + 1) - left);
          rect.top = HeadingRowTop(origin_row, bottom);
          rect.bottom = HeadingRowTop(std::min(last_row, -1), bottom) + state_->RowHeight(std::min(last_row, -1));
        }
        DrawHeadingCell(dc, origin_column, origin_row, rect);
        continue;
      }
    }
    DrawHeadingCell(dc, column, row, rect);
  }
}

// Stacks the rows from the bottom edge upwards. With locked rows, sticky entries stickyRowCount
// down to 1 take the lowest places and entry 0 the space left above; otherwise the heading rows
// from -1 on are stacked.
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
    // Above the locked rows: the heading itself (entry 0 is -1), or the row entry 0 names.
    if (y > 0) {
      // Here y is passed as the bottom too: the heading row ends where the locked rows begin.
      if (sticky[0] < 0)
        DrawRow(&dc, -1, 0, y, y);
      else
        DrawRow(&dc, std::clamp(sticky[0], 0, state_->rowCount - 1), 0, y, client.bottom);
    }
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

// TRUE ends the handling; passing the message on would let the default put another cursor in place
// of the sizing arrow.
BOOL CGridTopHeading::OnSetCursor(HWND window, UINT hit_test, UINT message) {
  if (over_edge_ || sizing_) {
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    return TRUE;
  }
  return CWnd::OnSetCursor(window, hit_test, message);
}

void CGridTopHeading::OnMouseMove(UINT, CPoint point) {
  if (sizing_) {
    // Measured from the width and mouse position at the start of the drag, not from the last move:
    // a column 80 wide, grabbed at x = 200, becomes 50 at x = 170.
    int width = std::max(0, sizing_width_ + point.x - sizing_start_x_);
    grid_->OnColumnResizing(sizing_column_, &width);
    width = std::max(width, 0);
    if (width != state_->ColumnWidth(sizing_column_)) {
      // Written straight into the axis; the column limits follow when the button is released.
      // Unless sizingMode is 2, the cell area is not repainted here either.
      state_->columnWidths.SetSize(sizing_column_, width);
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
  // The grid is asked only when an edge is near and sizing is on. The result stays in over_edge_
  // and sizing_column_, which the button handlers use without looking for the edge again.
  if (column >= 0 && state_->sizingMode > 0 && grid_->OnQueryColumnResize(column) != 0) {
    over_edge_ = true;
    sizing_column_ = column;
    sizing_width_ = state_->ColumnWidth(column);
    sizing_start_x_ = point.x;
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
  } else if (over_edge_) {
    over_edge_ = false;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
}

void CGridTopHeading::OnLButtonDown(UINT, CPoint point) {
  if (over_edge_) {
    sizing_ = true;
    sizing_start_x_ = point.x;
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
  // Cleared first, so that mouse moves arriving during the notification below no longer size the
  // column. The notification gets the final width and may replace it, which then goes through
  // SetColumnWidth.
  sizing_ = false;
  over_edge_ = false;
  grid_->UpdateColumnLimits();
  grid_->InvalidateAll();
  int width = state_->ColumnWidth(sizing_column_);
  grid_->OnColumnResized(sizing_column_, &width);
  if (width != state_->ColumnWidth(sizing_column_)) grid_->SetColumnWidth(sizing_column_, std::max(width, 0));
  ReleaseCapture();
}

void CGridTopHeading::OnLButtonDblClk(UINT, CPoint point) {
  if (over_edge_) return;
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

// Watches the current row as well as the top row: a move inside the window scrolls nothing but
// still has to repaint the row left and the row entered.
void CGridSideHeading::Update() {
  if (state_->topRow == last_top_row_ && state_->currentRow == last_current_row_) return;
  const int old_top = last_top_row_;
  const int old_current = last_current_row_;
  last_top_row_ = state_->topRow;
  last_current_row_ = state_->currentRow;
  if (!ScrollRows(old_top, old_current)) Invalidate(FALSE);
  UpdateWindow();
}

bool CGridSideHeading::ScrollRows(int old_top, int old_current) {
  const GridState& s = *state_;
  if (old_top < 0 || old_top > s.rowCount || s.topRow < 0 || s.topRow > s.rowCount) return false;
  if (!grid_detail::MoveDrawn(*this, 0, s.rowHeights.Offset(old_top) - s.rowHeights.Offset(s.topRow))) return false;
  CRect client;
  GetClientRect(&client);
  if (old_current != s.currentRow) {
    // Done after the scroll and measured from the new top row, because the pixels of the old
    // current row have moved with the rest. Rows above the top row or past the end are out of view
    // and skipped.
    for (const int row : {old_current, s.currentRow}) {
      if (row < s.topRow || row >= s.rowCount) continue;
      const int64_t top = s.rowHeights.Offset(row) - s.rowHeights.Offset(s.topRow);
      if (top >= client.bottom) continue;
      const CRect rect(0, static_cast<int>(top), client.right, static_cast<int>(top) + s.RowHeight(row));
      InvalidateRect(&rect, FALSE);
    }
  }
  return true;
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
  CRect clip;
  dc.GetClipBox(&clip);
  int y = 0;
  for (int row = std::max(state_->topRow, 0); row < state_->rowCount && y < client.bottom; ++row) {
    const int height = state_->RowHeight(row);
    if (height <= 0) continue;
    // Rows outside the update area would draw nothing.
    if (y + height <= clip.top || y >= clip.bottom) {
      y += height;
      continue;
    }
    int right = client.right;
    // Locked columns are placed from the right border inwards and the row heading gets the rest: a
    // window 200 wide with two locked columns of 60 leaves 0 to 80 for it.
    for (int column = std::min(state_->lockedColumns, state_->columnCount) - 1; column >= 0; --column) {
      const int width = state_->ColumnWidth(column);
      DrawHeadingCell(&dc, column, row, CRect(right - width, y, right, y + height));
      right -= width;
    }
    if (right > 0) DrawHeadingCell(&dc, -1, row, CRect(0, y, right, y + height));
    y += height;
  }
  if (previous) dc.SelectObject(previous);
  // Nothing was filled beforehand, so the space under the last row gets its colour here.
  if (y < client.bottom) dc.FillSolidRect(0, y, client.right, client.bottom - y, face);
  BlackLine(&dc, client.right - 1, 0, client.right - 1, client.bottom);
}

BOOL CGridSideHeading::OnSetCursor(HWND window, UINT hit_test, UINT message) {
  if (over_edge_ || sizing_) {
    SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    return TRUE;
  }
  return CWnd::OnSetCursor(window, hit_test, message);
}

int CGridSideHeading::SizedHeight(int y) const {
  if (state_->uniformRowHeights) {
    // Every row takes the height that brings the sized row's bottom edge to the mouse.
    const int rows = std::max(sizing_row_ - state_->topRow + 1, 1);
    // With top row 10, sized row 12 and y = 90, three rows share the distance and each becomes 30
    // high. The minimum also catches a mouse above the heading, where y is negative.
    return std::max(y / rows, kMinimumUniformHeight);
  }
  return std::max(0, sizing_height_ + y - sizing_start_y_);
}

void CGridSideHeading::OnMouseMove(UINT, CPoint point) {
  if (sizing_) {
    int height = SizedHeight(point.y);
    grid_->OnRowResizing(sizing_row_, &height);
    height = std::max(height, 0);
    if (height != state_->RowHeight(sizing_row_)) {
      if (state_->uniformRowHeights) {
        // In uniform mode the default size is the size of every row, so this one call resizes them
        // all; the heading rows are given the same height.
        state_->rowHeights.SetDefaultSize(height);
        state_->headingRowHeights.SetDefaultSize(height);
      } else {
        state_->rowHeights.SetSize(sizing_row_, height);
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
    over_edge_ = true;
    sizing_row_ = row;
    sizing_height_ = state_->RowHeight(row);
    sizing_start_y_ = point.y;
    SetCursor(LoadCursor(nullptr, IDC_SIZENS));
  } else if (over_edge_) {
    over_edge_ = false;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
}

void CGridSideHeading::OnLButtonDown(UINT, CPoint point) {
  if (over_edge_) {
    sizing_ = true;
    sizing_start_y_ = point.y;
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
  // Same order as for columns: sizing ends, the limits are brought up to date, and then the
  // notification may still replace the height.
  sizing_ = false;
  over_edge_ = false;
  grid_->UpdateRowLimits();
  grid_->InvalidateAll();
  int height = state_->RowHeight(sizing_row_);
  grid_->OnRowResized(sizing_row_, &height);
  if (height != state_->RowHeight(sizing_row_)) grid_->SetRowHeight(sizing_row_, std::max(height, 0));
  ReleaseCapture();
}

void CGridSideHeading::OnLButtonDblClk(UINT, CPoint point) {
  if (over_edge_) return;
  grid_->OnSideHeadingDoubleClick(RowAt(point.y));
}

void CGridSideHeading::OnRButtonDown(UINT, CPoint point) {
  const int row = RowAt(point.y);
  grid_->OnSideHeadingRightClick(row, 1);
  OpenPopupMenu(point, -1, row, 3);
}

void CGridSideHeading::OnRButtonUp(UINT, CPoint point) { grid_->OnSideHeadingRightClick(RowAt(point.y), 0); }

// Both steps run: a menu item is reported with section 3, and CWnd still sees the message.
BOOL CGridSideHeading::OnCommand(WPARAM wparam, LPARAM lparam) {
  PopupCommand(wparam, 3);
  return CWnd::OnCommand(wparam, lparam);
}
