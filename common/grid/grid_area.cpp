// The cell area's drawing: the queue of ranges waiting to be drawn, the paint pass (through the
// off-screen bitmap when double buffering is on), one cell through its type, and the updates after a
// move of the current cell or a scroll.

#include <algorithm>

#include "common/grid/cell_grid.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_edit.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"

CGridArea::CGridArea() = default;
CGridArea::~CGridArea() = default;

BOOL CGridArea::CreateChild(CWnd* parent) {
  return grid_detail::CreatePlainChild(*this, parent, kGridAreaId, WS_VISIBLE | WS_CLIPCHILDREN);
}

CRect CGridArea::RangeRect(int firstColumn, int firstRow, int lastColumn, int lastRow) const {
  const GridState& s = *state_;
  const auto clampColumn = [&](int c) { return std::clamp(c, 0, std::max(s.columnCount, 0)); };
  const auto clampRow = [&](int r) { return std::clamp(r, 0, std::max(s.rowCount, 0)); };
  const int64_t left = s.columnWidths.Offset(clampColumn(s.leftColumn));
  const int64_t top = s.rowHeights.Offset(clampRow(s.topRow));
  const auto x = [&](int c) {
    return static_cast<LONG>(std::clamp<int64_t>(s.columnWidths.Offset(clampColumn(c)) - left, -1, 1 << 20));
  };
  const auto y = [&](int r) {
    return static_cast<LONG>(std::clamp<int64_t>(s.rowHeights.Offset(clampRow(r)) - top, -1, 1 << 20));
  };
  CRect rect(x(std::min(firstColumn, lastColumn)), y(std::min(firstRow, lastRow)),
             x(std::max(firstColumn, lastColumn) + 1), y(std::max(firstRow, lastRow) + 1));
  // A range reaching the last column or row takes the empty part beyond it along.
  if (std::max(firstColumn, lastColumn) >= s.columnCount - 1) rect.right = std::max(rect.right, clientRect_.right);
  if (std::max(firstRow, lastRow) >= s.rowCount - 1) rect.bottom = std::max(rect.bottom, clientRect_.bottom);
  return rect;
}

int CGridArea::RedrawRange(int firstColumn, int firstRow, int lastColumn, int lastRow) {
  changeList_.AddRange(firstColumn, firstRow, lastColumn, lastRow);
  if (!m_hWnd) return 0;
  const GridState& s = *state_;
  CRect rect = RangeRect(firstColumn, firstRow, lastColumn, lastRow);
  // A joined cell in the visible part is drawn over its whole range, which may reach beyond the range.
  int lastVisibleColumn = s.columnCount - 1;
  int lastVisibleRow = s.rowCount - 1;
  int column = 0;
  int row = 0;
  if (grid_->HitTestCell(clientRect_.right - 1, clientRect_.bottom - 1, &column, &row) == 0) {
    lastVisibleColumn = column;
    lastVisibleRow = row;
  }
  const int rowEnd = std::min({std::max(firstRow, lastRow), lastVisibleRow, s.topRow + clientRect_.Height()});
  const int columnEnd =
      std::min({std::max(firstColumn, lastColumn), lastVisibleColumn, s.leftColumn + clientRect_.Width()});
  for (int r = std::max(std::min(firstRow, lastRow), s.topRow); r <= rowEnd; ++r) {
    for (int c = std::max(std::min(firstColumn, lastColumn), s.leftColumn); c <= columnEnd; ++c) {
      grid_->GetCellRaw(c, r, &drawingCell_);
      if (!drawingCell_.IsJoined()) continue;
      RECT joined;
      int originColumn = c;
      int originRow = r;
      if (grid_->GetCellRectEx(&originColumn, &originRow, &joined) == 0) rect.UnionRect(rect, joined);
    }
  }
  if (rect.IntersectRect(rect, clientRect_)) InvalidateRect(&rect, FALSE);
  return 0;
}

int CGridArea::RedrawRow(int row) { return RedrawRange(state_->leftColumn, row, state_->columnCount - 1, row); }

int CGridArea::RedrawColumn(int column) { return RedrawRange(column, state_->topRow, column, state_->rowCount - 1); }

void CGridArea::QueueRows(int firstRow, int lastRow) {
  RedrawRange(state_->leftColumn, firstRow, state_->columnCount - 1, lastRow);
}

void CGridArea::Update() {
  if (!m_hWnd) return;
  const GridState& s = *state_;
  if (s.topRow < 0 || s.leftColumn < 0) {
    Invalidate(TRUE);
    return;
  }
  if (grid_->Editor().m_hWnd && CWnd::GetFocus() == &grid_->Editor()) SetFocus();
  const bool scrolled = s.topRow != lastTopRow_ || s.leftColumn != lastLeftColumn_;
  const bool moved = s.currentColumn != lastColumn_ || s.currentRow != lastRow_;
  if (scrolled) {
    // A scroll moves the whole picture: it is drawn anew in the next paint pass.
    Invalidate(FALSE);
  } else if (moved) {
    const auto queue = [&](int column, int row) {
      if (s.highlightRow)
        QueueRows(row, row);
      else
        RedrawCell(column, row);
    };
    queue(lastColumn_, lastRow_);
    queue(s.currentColumn, s.currentRow);
    int anchorColumn = 0;
    int anchorRow = 0;
    if (s.multiSelect && grid_->Selection().GetAnchorCell(anchorColumn, anchorRow) == 0) {
      for (const auto& [column, row] : {std::pair{lastColumn_, lastRow_}, std::pair{s.currentColumn, s.currentRow}}) {
        if (s.highlightRow)
          QueueRows(anchorRow, row);
        else
          RedrawRange(anchorColumn, anchorRow, column, row);
      }
    }
  } else {
    RedrawCell(s.currentColumn, s.currentRow);
  }
  lastTopRow_ = s.topRow;
  lastLeftColumn_ = s.leftColumn;
  lastColumn_ = s.currentColumn;
  lastRow_ = s.currentRow;
}

int CGridArea::SetDoubleBuffer(int mode) {
  offscreen_.reset();
  doubleBufferMode_ = mode;
  int result = 0;
  if (mode == 1 && !MakeOffscreenBitmap()) {
    doubleBufferMode_ = 0;
    result = 1;
  }
  // With painting off the bitmap still needs a picture: one paint now, forced.
  if (!state_->painting && m_hWnd && doubleBufferMode_ == 1) {
    CClientDC dc(this);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* previous = memory.SelectObject(offscreen_.get());
    changeList_.AddRange(-1, -1, state_->columnCount - 1, state_->rowCount - 1);
    DrawQueue(&memory, true);
    dc.BitBlt(0, 0, clientRect_.Width(), clientRect_.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
  }
  return result;
}

bool CGridArea::MakeOffscreenBitmap() {
  offscreen_.reset();
  if (!m_hWnd) return false;
  CClientDC dc(this);
  auto bitmap = std::make_unique<CBitmap>();
  if (!bitmap->CreateCompatibleBitmap(&dc, std::max<LONG>(clientRect_.Width(), 1),
                                      std::max<LONG>(clientRect_.Height(), 1)))
    return false;
  offscreen_ = std::move(bitmap);
  return true;
}

BOOL CGridArea::OnEraseBkgnd(CDC*) { return TRUE; }

void CGridArea::OnPaint() {
  CPaintDC paint(this);
  CRect clip;
  paint.GetClipBox(&clip);
  if (doubleBufferMode_ == 1 && offscreen_) {
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap* previous = memory.SelectObject(offscreen_.get());
    PaintInto(&memory, clip);
    paint.BitBlt(0, 0, clientRect_.Width(), clientRect_.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
  } else {
    PaintInto(&paint, clip);
  }
}

void CGridArea::PaintInto(CDC* dc, const CRect& clip) {
  const GridState& s = *state_;
  const COLORREF empty = s.defaultCell->GetBackColor();
  if (s.rowCount == 0 || s.columnCount == 0) {
    dc->FillSolidRect(&clientRect_, empty);
    changeList_.Clear();
    return;
  }
  CFont* previousFont = s.font ? dc->SelectObject(CFont::FromHandle(s.font)) : nullptr;
  int column = -1;
  int row = -1;
  if (grid_->HitTestCell(clip.left, clip.top, &column, &row) == 0) {
    int lastColumn = s.columnCount - 1;
    int lastRow = s.rowCount - 1;
    int c = 0;
    int r = 0;
    if (grid_->HitTestCell(clip.right - 1, clip.bottom - 1, &c, &r) == 0) {
      lastColumn = c;
      lastRow = r;
    } else {
      if (grid_->HitTestCell(clip.right - 1, clip.top, &c, &r) == 0) lastColumn = c;
      if (grid_->HitTestCell(clip.left, clip.bottom - 1, &c, &r) == 0) lastRow = r;
    }
    changeList_.AddRange(column, row, lastColumn, lastRow);
  } else {
    dc->FillSolidRect(&clip, empty);
    changeList_.AddRange(-1, -1, clip.right >= clientRect_.right ? s.columnCount - 1 : -1,
                         clip.bottom >= clientRect_.bottom ? s.rowCount - 1 : -1);
  }
  DrawQueue(dc, false);
  if (previousFont) dc->SelectObject(previousFont);
}

bool CGridArea::IsCurrent(int column, int row) const {
  return column == state_->currentColumn && row == state_->currentRow;
}

void CGridArea::DrawQueue(CDC* dc, bool forced) {
  GridState& s = *state_;
  grid_->OnDrawStart(dc, 1);
  if (!s.painting && !forced) return;
  int firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
  if (changeList_.GetBounds(firstColumn, firstRow, lastColumn, lastRow) == 0) return;
  firstColumn = std::max(firstColumn, s.leftColumn);
  firstRow = std::max(firstRow, s.topRow);
  lastColumn = std::min(lastColumn, s.columnCount - 1);
  lastRow = std::min(lastRow, s.rowCount - 1);
  if (firstColumn >= s.columnCount || firstRow >= s.rowCount || firstColumn < 0 || firstRow < 0) return;

  const COLORREF empty = s.defaultCell->GetBackColor();
  const int right = clientRect_.right;
  const int bottom = clientRect_.bottom;
  const int startX = static_cast<int>(s.columnWidths.Offset(firstColumn) - s.columnWidths.Offset(s.leftColumn));
  int y = static_cast<int>(s.rowHeights.Offset(firstRow) - s.rowHeights.Offset(s.topRow));
  focusRect_ = CRect(-1, 0, 0, 0);
  CRect drawnFocus(-1, 0, 0, 0);
  const int countAtStart = s.rowCount;
  int row = firstRow;
  for (; row < s.rowCount && (row <= lastRow || row >= countAtStart); ++row) {
    const int height = s.RowHeight(row);
    if (height == 0) continue;
    // Rows added by a notification while cells were read are drawn whole.
    const bool added = row >= countAtStart;
    int x = added ? 0 : startX;
    CRect rowFocus(-1, 0, 0, 0);
    int column = added ? s.leftColumn : firstColumn;
    const int endColumn = added ? s.columnCount - 1 : lastColumn;
    for (; column <= endColumn; ++column) {
      const int width = s.ColumnWidth(column);
      if (width == 0) continue;
      if (added || changeList_.IsInRange(column, row)) {
        DrawCell(dc, column, row, CRect(x, y, x + width, y + height));
        if (focusRect_.left != -1) {
          rowFocus = focusRect_;
          focusRect_ = CRect(-1, 0, 0, 0);
        }
      }
      x += width;
      if (x >= right) break;
    }
    if (rowFocus.left != -1) {
      dc->DrawFocusRect(&rowFocus);
      CRect inside(rowFocus);
      inside.DeflateRect(1, 1);
      dc->DrawFocusRect(&inside);
      drawnFocus = rowFocus;
    }
    if (endColumn == s.columnCount - 1 && x < right) dc->FillSolidRect(x, y, right - x, height, empty);
    y += height;
    if (y >= bottom) {
      ++row;
      break;
    }
  }
  if (row >= s.rowCount && y < bottom) dc->FillSolidRect(0, y, right, bottom - y, empty);
  focusRect_ = drawnFocus;
  changeList_.Clear();
}

void CGridArea::DrawCell(CDC* dc, int column, int row, const CRect& rect) {
  GridState& s = *state_;
  CRect cellRect = rect;
  grid_->GetCellRaw(column, row, &drawingCell_);
  if (drawingCell_.IsJoined()) {
    int originColumn = column;
    int originRow = row;
    grid_->GetJoinOrigin(&originColumn, &originRow, &drawingCell_);
    if (changeList_.IsDrawn(originColumn, originRow)) return;
    changeList_.AddDrawn(originColumn, originRow);
    RECT range;
    if (grid_->GetCellRect(originColumn, originRow, &range) == 0) cellRect = range;
    column = originColumn;
    row = originRow;
  }
  grid_->GetCell(column, row, &drawingCell_);

  const bool isCurrentCell = IsCurrent(column, row);
  const bool current = s.highlightRow ? row == s.currentRow : isCurrentCell;
  bool selected = false;
  if (s.multiSelect)
    selected = grid_->Selection().IsSelected(column, row) != 0;
  else
    selected = s.highlightRow && row == s.currentRow && !isCurrentCell;

  RECT inner;
  grid_->DrawBorder(dc, &cellRect, &inner, drawingCell_.GetBorderStyle(), drawingCell_.GetBorderPen());
  // The grid font is selected for the whole pass; only a cell's own font is selected here.
  const HFONT font = drawingCell_.GetFontHandle();
  CFont* previousFont = font && font != s.font ? dc->SelectObject(CFont::FromHandle(font)) : nullptr;
  grid_->CellTypeOf(drawingCell_)->Draw(dc, &inner, &drawingCell_, selected ? 1 : 0, current ? 1 : 0);
  if (previousFont) dc->SelectObject(previousFont);

  if (isCurrentCell && (s.drawMode & 1) && (hasFocus_ || grid_->IsFindDialogOpen())) {
    focusRect_ = inner;
    if (s.highlightRow) focusRect_ = CRect(0, cellRect.top, clientRect_.right, cellRect.bottom);
  }
}
