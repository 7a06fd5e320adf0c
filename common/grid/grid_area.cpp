// The cell area's drawing: the queue of ranges waiting to be drawn, the paint pass (through the
// off-screen bitmap when double buffering is on), one cell through its type, and the updates after a
// move of the current cell or a scroll.

#include <algorithm>
#include <cstdlib>

#include "common/grid/cell_grid.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_edit.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"

// Keeps the visible cells in step with the grid state by queueing ranges in change_list_ and
// drawing them in the next paint. RedrawRange queues and invalidates; OnPaint picks the target,
// PaintInto adds the cells under the clip, and DrawQueue walks the queue and calls DrawCell for
// each cell. Update compares the state with the last_ members to decide between moving pixels and
// redrawing cells. DrawCell hands the focus frame back through focus_rect_, and drawing_cell_ is a
// scratch cell shared by the drawing and queueing code.
CGridArea::CGridArea() = default;
CGridArea::~CGridArea() = default;

BOOL CGridArea::CreateChild(CWnd* parent) {
  // WS_CLIPCHILDREN keeps the painting off any child window that lies on the area.
  return grid_detail::CreatePlainChild(*this, parent, kGridAreaId, WS_VISIBLE | WS_CLIPCHILDREN);
}

// Gives the range in client pixels, measured from the scrolled corner. With columns 50 wide and
// leftColumn 2, columns 3 to 4 span 50 to 150. The corners may come in either order.
CRect CGridArea::RangeRect(int first_column, int first_row, int last_column, int last_row) const {
  const GridState& s = *state_;
  // The count itself is allowed, because the right edge of the last column is the offset one past
  // it.
  const auto clamp_column = [&](int c) { return std::clamp(c, 0, std::max(s.columnCount, 0)); };
  const auto clamp_row = [&](int r) { return std::clamp(r, 0, std::max(s.rowCount, 0)); };
  const int64_t left = s.columnWidths.Offset(clamp_column(s.leftColumn));
  const int64_t top = s.rowHeights.Offset(clamp_row(s.topRow));
  const auto x = [&](int c) {
    // Offsets are 64 bit and a far range would not fit a LONG; anything left of the visible part
    // becomes -1, which is enough for clipping.
    return static_cast<LONG>(std::clamp<int64_t>(s.columnWidths.Offset(clamp_column(c)) - left, -1, 1 << 20));
  };
  const auto y = [&](int r) {
    return static_cast<LONG>(std::clamp<int64_t>(s.rowHeights.Offset(clamp_row(r)) - top, -1, 1 << 20));
  };
  CRect rect(x(std::min(first_column, last_column)), y(std::min(first_row, last_row)),
             x(std::max(first_column, last_column) + 1), y(std::max(first_row, last_row) + 1));
  // A range reaching the last column or row takes the empty part beyond it along.
  if (std::max(first_column, last_column) >= s.columnCount - 1) rect.right = std::max(rect.right, client_rect_.right);
  if (std::max(first_row, last_row) >= s.rowCount - 1) rect.bottom = std::max(rect.bottom, client_rect_.bottom);
  return rect;
}

int CGridArea::RedrawRange(int first_column, int first_row, int last_column, int last_row) {
  // Queued even without a window, so the range is not lost before the first paint.
  change_list_.AddRange(first_column, first_row, last_column, last_row);
  if (!m_hWnd) return 0;
  const GridState& s = *state_;
  CRect rect = RangeRect(first_column, first_row, last_column, last_row);
  // A joined cell in the visible part is drawn over its whole range, which may reach beyond the range.
  int last_visible_column = s.columnCount - 1;
  int last_visible_row = s.rowCount - 1;
  int column = 0;
  int row = 0;
  // The cell under the last pixel limits the search for joined cells; when no cell lies there, the
  // last column and row stay the limit.
  if (grid_->HitTestCell(client_rect_.right - 1, client_rect_.bottom - 1, &column, &row) == 0) {
    last_visible_column = column;
    last_visible_row = row;
  }
  // The last bound keeps the scan to one row per pixel of height, even if the hit test found
  // nothing and the range runs to the end of a long grid.
  const int row_end = std::min({std::max(first_row, last_row), last_visible_row, s.topRow + client_rect_.Height()});
  const int column_end =
      std::min({std::max(first_column, last_column), last_visible_column, s.leftColumn + client_rect_.Width()});
  for (int r = std::max(std::min(first_row, last_row), s.topRow); r <= row_end; ++r) {
    for (int c = std::max(std::min(first_column, last_column), s.leftColumn); c <= column_end; ++c) {
      grid_->GetCellRaw(c, r, &drawing_cell_);
      if (!drawing_cell_.IsJoined()) continue;
      RECT joined;
      // Copies, because GetCellRectEx takes them by pointer and the loop counters must not change.
      int origin_column = c;
      int origin_row = r;
      if (grid_->GetCellRectEx(&origin_column, &origin_row, &joined) == 0) rect.UnionRect(rect, joined);
    }
  }
  // A range wholly outside the client area stays queued but causes no paint.
  if (rect.IntersectRect(rect, client_rect_)) InvalidateRect(&rect, FALSE);
  return 0;
}

int CGridArea::RedrawRow(int row) { return RedrawRange(state_->leftColumn, row, state_->columnCount - 1, row); }

int CGridArea::RedrawColumn(int column) { return RedrawRange(column, state_->topRow, column, state_->rowCount - 1); }

void CGridArea::QueueRows(int first_row, int last_row) {
  RedrawRange(state_->leftColumn, first_row, state_->columnCount - 1, last_row);
}

// Brings the picture up to date after the state has changed. It must run after the change, since
// it compares the new state with the values kept from the previous run.
void CGridArea::Update() {
  if (!m_hWnd) return;
  const GridState& s = *state_;
  // Without a valid scroll position there is nothing to compare, so everything is repainted and
  // the kept values stay.
  if (s.topRow < 0 || s.leftColumn < 0) {
    Invalidate(TRUE);
    return;
  }
  // Takes the keyboard focus back from the cell editor.
  if (grid_->Editor().m_hWnd && CWnd::GetFocus() == &grid_->Editor()) SetFocus();
  const bool scrolled = s.topRow != last_top_row_ || s.leftColumn != last_left_column_;
  const bool moved = s.currentColumn != last_column_ || s.currentRow != last_row_;
  // When the pixels were moved, the chain goes on to the next test, so a scroll together with a
  // move of the current cell also redraws the cells involved.
  if (scrolled && !ScrollCells()) {
    Invalidate(FALSE);
  } else if (moved) {
    const auto queue = [&](int column, int row) {
      if (s.highlightRow)
        QueueRows(row, row);
      else
        RedrawCell(column, row);
    };
    // The old cell must lose its highlight as well as the new one gain it.
    queue(last_column_, last_row_);
    queue(s.currentColumn, s.currentRow);
    int anchor_column = 0;
    int anchor_row = 0;
    // The selection runs from the anchor to the current cell, so both the old and the new block
    // are queued. With the anchor in row 2 and a move from row 8 to 5, rows 6 to 8 lose their
    // highlight only through the old block.
    if (s.multiSelect && grid_->Selection().GetAnchorCell(anchor_column, anchor_row) == 0) {
      for (const auto& [column, row] : {std::pair{last_column_, last_row_}, std::pair{s.currentColumn, s.currentRow}}) {
        if (s.highlightRow)
          QueueRows(anchor_row, row);
        else
          RedrawRange(anchor_column, anchor_row, column, row);
      }
    }
  } else {
    RedrawCell(s.currentColumn, s.currentRow);
  }
  // Stored last, because ScrollCells and the queueing above still need the old values.
  last_top_row_ = s.topRow;
  last_left_column_ = s.leftColumn;
  last_column_ = s.currentColumn;
  last_row_ = s.currentRow;
}

// Shifts the drawn pixels instead of redrawing them all. Returns false when the old position is
// unset or beyond the present counts, or when the move fails; Update then repaints everything.
bool CGridArea::ScrollCells() {
  const GridState& s = *state_;
  if (last_top_row_ < 0 || last_left_column_ < 0 || last_top_row_ > s.rowCount || last_left_column_ > s.columnCount)
    return false;
  // Old minus new: going from column 0 to 2 with columns 50 wide gives -100, so the picture moves
  // left.
  const int64_t dx = s.columnWidths.Offset(last_left_column_) - s.columnWidths.Offset(s.leftColumn);
  const int64_t dy = s.rowHeights.Offset(last_top_row_) - s.rowHeights.Offset(s.topRow);
  // The bitmap holds the whole picture of the area, so it moves along.
  if (!grid_detail::MoveDrawn(*this, dx, dy, double_buffer_mode_ == 1 ? offscreen_.get() : nullptr)) return false;
  // The current cell may show the focus frame: it is drawn anew wherever it went.
  RedrawCell(s.currentColumn, s.currentRow);
  return true;
}

// Returns 0, or 1 when the bitmap could not be made, in which case drawing goes straight to the
// window. Asking for mode 1 before the window exists ends that way too.
int CGridArea::SetDoubleBuffer(int mode) {
  offscreen_.reset();
  double_buffer_mode_ = mode;
  int result = 0;
  if (mode == 1 && !MakeOffscreenBitmap()) {
    double_buffer_mode_ = 0;
    result = 1;
  }
  // With painting off the bitmap still needs a picture: one paint now, forced.
  if (!state_->painting && m_hWnd && double_buffer_mode_ == 1) {
    CClientDC dc(this);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* previous = memory.SelectObject(offscreen_.get());
    // The whole grid is queued; DrawQueue cuts the range to the visible part.
    change_list_.AddRange(-1, -1, state_->columnCount - 1, state_->rowCount - 1);
    DrawQueue(&memory, true);
    dc.BitBlt(0, 0, client_rect_.Width(), client_rect_.Height(), &memory, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so it is released here for
    // OnPaint.
    memory.SelectObject(previous);
  }
  return result;
}

// Makes a bitmap of the present client size, so it has to be made anew when that size changes. On
// failure offscreen_ stays empty and OnPaint draws directly.
bool CGridArea::MakeOffscreenBitmap() {
  offscreen_.reset();
  if (!m_hWnd) return false;
  CClientDC dc(this);
  auto bitmap = std::make_unique<CBitmap>();
  if (!bitmap->CreateCompatibleBitmap(&dc, std::max<LONG>(client_rect_.Width(), 1),
                                      std::max<LONG>(client_rect_.Height(), 1)))
    return false;
  offscreen_ = std::move(bitmap);
  return true;
}

// Claims the background as erased; the paint pass fills the empty parts itself, which avoids
// flicker.
BOOL CGridArea::OnEraseBkgnd(CDC*) { return TRUE; }

void CGridArea::OnPaint() {
  CPaintDC paint(this);
  CRect clip;
  paint.GetClipBox(&clip);
  if (double_buffer_mode_ == 1 && offscreen_) {
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap* previous = memory.SelectObject(offscreen_.get());
    PaintInto(&memory, clip);
    // The whole bitmap is copied even if PaintInto drew nothing, so with painting off the last
    // picture is still shown.
    paint.BitBlt(0, 0, client_rect_.Width(), client_rect_.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
  } else {
    PaintInto(&paint, clip);
  }
}

// Turns the clip rectangle into a cell range and adds it to what is already queued, so uncovered
// cells are drawn along with changed ones.
void CGridArea::PaintInto(CDC* dc, const CRect& clip) {
  const GridState& s = *state_;
  const COLORREF empty = s.defaultCell->GetBackColor();
  // No cells to draw: the area is filled and the queue dropped, as its ranges refer to nothing.
  if (s.rowCount == 0 || s.columnCount == 0) {
    dc->FillSolidRect(&client_rect_, empty);
    change_list_.Clear();
    return;
  }
  // Selected once for all cells; DrawCell selects a font only where a cell has a different one.
  CFont* previous_font = s.font ? dc->SelectObject(CFont::FromHandle(s.font)) : nullptr;
  int column = -1;
  int row = -1;
  if (grid_->HitTestCell(clip.left, clip.top, &column, &row) == 0) {
    int last_column = s.columnCount - 1;
    int last_row = s.rowCount - 1;
    int c = 0;
    int r = 0;
    if (grid_->HitTestCell(clip.right - 1, clip.bottom - 1, &c, &r) == 0) {
      last_column = c;
      last_row = r;
    } else {
      // The clip's lower right corner lies beyond the cells, so each direction is tried alone
      // along the clip's top and left edges. A miss leaves the last column or row.
      if (grid_->HitTestCell(clip.right - 1, clip.top, &c, &r) == 0) last_column = c;
      if (grid_->HitTestCell(clip.left, clip.bottom - 1, &c, &r) == 0) last_row = r;
    }
    change_list_.AddRange(column, row, last_column, last_row);
  } else {
    // The clip begins in the empty part beyond the cells.
    dc->FillSolidRect(&clip, empty);
    change_list_.AddRange(-1, -1, clip.right >= client_rect_.right ? s.columnCount - 1 : -1,
                          clip.bottom >= client_rect_.bottom ? s.rowCount - 1 : -1);
  }
  DrawQueue(dc, false);
  if (previous_font) dc->SelectObject(previous_font);
}

bool CGridArea::IsCurrent(int column, int row) const {
  return column == state_->currentColumn && row == state_->currentRow;
}

// Draws the queued cells row by row and fills the space beyond the last column and row. The forced
// form ignores the painting switch, for SetDoubleBuffer.
void CGridArea::DrawQueue(CDC* dc, bool forced) {
  GridState& s = *state_;
  grid_->OnDrawStart(dc, 1);
  // Returns without clearing, so the queue is kept until painting is on again.
  if (!s.painting && !forced) return;
  int first_column = 0, first_row = 0, last_column = 0, last_row = 0;
  if (change_list_.GetBounds(first_column, first_row, last_column, last_row) == 0) return;
  first_column = std::max(first_column, s.leftColumn);
  first_row = std::max(first_row, s.topRow);
  last_column = std::min(last_column, s.columnCount - 1);
  last_row = std::min(last_row, s.rowCount - 1);
  if (first_column >= s.columnCount || first_row >= s.rowCount || first_column < 0 || first_row < 0) return;

  const COLORREF empty = s.defaultCell->GetBackColor();
  const int right = client_rect_.right;
  const int bottom = client_rect_.bottom;
  // Pixel position of the first cell, counted from the scrolled corner; both offsets are needed as
  // the range may begin further in.
  const int start_x = static_cast<int>(s.columnWidths.Offset(first_column) - s.columnWidths.Offset(s.leftColumn));
  int y = static_cast<int>(s.rowHeights.Offset(first_row) - s.rowHeights.Offset(s.topRow));
  // A left of -1 means no frame.
  focus_rect_ = CRect(-1, 0, 0, 0);
  CRect drawn_focus(-1, 0, 0, 0);
  const int count_at_start = s.rowCount;
  int row = first_row;
  // Reading cells can add rows. With 10 rows queued to the last and 2 added meanwhile, rows 10 and
  // 11 are drawn too; a range ending earlier stops at its own last row.
  for (; row < s.rowCount && (row <= last_row || row >= count_at_start); ++row) {
    const int height = s.RowHeight(row);
    if (height == 0) continue;
    // Rows added by a notification while cells were read are drawn whole.
    const bool added = row >= count_at_start;
    int x = added ? 0 : start_x;
    CRect row_focus(-1, 0, 0, 0);
    int column = added ? s.leftColumn : first_column;
    const int end_column = added ? s.columnCount - 1 : last_column;
    for (; column <= end_column; ++column) {
      const int width = s.ColumnWidth(column);
      if (width == 0) continue;
      if (added || change_list_.IsInRange(column, row)) {
        DrawCell(dc, column, row, CRect(x, y, x + width, y + height));
        // Takes the frame that DrawCell left and holds it until the row is finished, since cells
        // to the right would paint over a frame that spans the row.
        if (focus_rect_.left != -1) {
          row_focus = focus_rect_;
          focus_rect_ = CRect(-1, 0, 0, 0);
        }
      }
      x += width;
      if (x >= right) break;
    }
    if (row_focus.left != -1) {
      // DrawFocusRect inverts pixels, so each rectangle must be drawn exactly once here; the
      // second, one pixel inside, makes the frame two pixels thick.
      dc->DrawFocusRect(&row_focus);
      CRect inside(row_focus);
      inside.DeflateRect(1, 1);
      dc->DrawFocusRect(&inside);
      drawn_focus = row_focus;
    }
    // Only a range that includes the last column fills the space to its right.
    if (end_column == s.columnCount - 1 && x < right) dc->FillSolidRect(x, y, right - x, height, empty);
    y += height;
    if (y >= bottom) {
      ++row;
      break;
    }
  }
  if (row >= s.rowCount && y < bottom) dc->FillSolidRect(0, y, right, bottom - y, empty);
  // Leaves the frame drawn in this pass, or none, in the member.
  focus_rect_ = drawn_focus;
  change_list_.Clear();
}

void CGridArea::DrawCell(CDC* dc, int column, int row, const CRect& rect) {
  GridState& s = *state_;
  CRect cell_rect = rect;
  // The raw cell is enough to see whether the cell is joined; its full content is read below, once
  // the origin is known.
  grid_->GetCellRaw(column, row, &drawing_cell_);
  if (drawing_cell_.IsJoined()) {
    int origin_column = column;
    int origin_row = row;
    grid_->GetJoinOrigin(&origin_column, &origin_row, &drawing_cell_);
    // Several cells of one joined range can be queued, but the range is drawn just once per pass.
    if (change_list_.IsDrawn(origin_column, origin_row)) return;
    change_list_.AddDrawn(origin_column, origin_row);
    RECT range;
    // Covers the whole joined range, even when the origin itself is outside the queued cells.
    if (grid_->GetCellRect(origin_column, origin_row, &range) == 0) cell_rect = range;
    column = origin_column;
    row = origin_row;
  }
  grid_->GetCell(column, row, &drawing_cell_);

  const bool is_current_cell = IsCurrent(column, row);
  // With row highlighting every cell of the current row is passed to its type as current, while
  // the focus frame still depends on the one current cell.
  const bool current = s.highlightRow ? row == s.currentRow : is_current_cell;
  bool selected = false;
  // With multiple selection the selection decides; otherwise the rest of a highlighted current row
  // counts as selected.
  if (s.multiSelect)
    selected = grid_->Selection().IsSelected(column, row) != 0;
  else
    selected = s.highlightRow && row == s.currentRow && !is_current_cell;

  // DrawBorder sets this to what remains inside the border, and the type draws only there.
  RECT inner;
  grid_->DrawBorder(dc, &cell_rect, &inner, drawing_cell_.GetBorderStyle(), drawing_cell_.GetBorderPen());
  // The grid font is selected for the whole pass; only a cell's own font is selected here.
  const HFONT font = drawing_cell_.GetFontHandle();
  CFont* previous_font = font && font != s.font ? dc->SelectObject(CFont::FromHandle(font)) : nullptr;
  grid_->CellTypeOf(drawing_cell_)->Draw(dc, &inner, &drawing_cell_, selected ? 1 : 0, current ? 1 : 0);
  if (previous_font) dc->SelectObject(previous_font);

  // The frame is only noted here; DrawQueue draws it after the row. An open find dialog keeps it
  // visible although the focus is elsewhere.
  if (is_current_cell && (s.drawMode & 1) && (has_focus_ || grid_->IsFindDialogOpen())) {
    focus_rect_ = inner;
    if (s.highlightRow) focus_rect_ = CRect(0, cell_rect.top, client_rect_.right, cell_rect.bottom);
  }
}
