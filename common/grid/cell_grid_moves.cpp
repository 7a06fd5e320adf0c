// The current cell, the visible origin and the selection that follows the moves. Every walk over row
// heights goes through the prefix sums of GridAxis, so a move costs the same in ten rows and a million.

#include <algorithm>

#include "common/grid/cell_grid.h"
#include "common/grid/grid_data_source.h"
#include "common/grid/grid_selection.h"

namespace {

// Sets what moves the current cell for the length of one move.
class MoveSourceScope {
 public:
  // SyncCurrentCell reads both values and hands them to the selection, which is how a Shift or
  // Ctrl held during the move reaches FollowMove.
  MoveSourceScope(GridState& state, int source, UINT modifiers) : state_(state) {
    state_.moveSource = source;
    state_.move_modifiers = modifiers;
  }
  // Runs on every return path, so a refused move also leaves the state ready for moves by the
  // program. It sets fixed values and does not bring back an earlier source, so a nested scope
  // also ends the setting of the outer one.
  ~MoveSourceScope() {
    state_.moveSource = kGridMoveByProgram;
    state_.move_modifiers = 0;
  }
  // A copy would reset the move source when it is destroyed, while the move is still running.
  MoveSourceScope(const MoveSourceScope&) = delete;
  MoveSourceScope& operator=(const MoveSourceScope&) = delete;

 private:
  GridState& state_;
};

}  // namespace

// Rows past the end count with the default height, and a negative k gives 0. With 10 rows of 20
// and a default of 20, RowOffset(12) is 200 + 2 * 20 = 240. The 64-bit k keeps the product from
// overflowing an int.
int64_t CCellGrid::RowOffset(int64_t k) const {
  const int count = state_.rowCount;
  if (k <= count) return state_.rowHeights.Offset(static_cast<int>(std::max<int64_t>(k, 0)));
  return state_.rowHeights.Offset(count) + (k - count) * state_.defaultRowHeight();
}

// Does no range check and leaves previousTopRow alone, so that SyncCurrentCell can still see the
// change and send OnTopRowChanged.
void CCellGrid::SetTopRowNotified(int row) {
  state_.topRow = row;
  OnScrollRowUpdate(kScrollRowUpdateFlag);
}

// ---- current cell ----

int CCellGrid::CheckCurrentRow(int row) {
  // The current row also gives 1, so a nonzero result means either no move or no such row. Callers
  // must tell the two apart, as MoveToCell does by comparing first.
  if (row == state_.currentRow) return 1;
  if (row >= state_.rowCount) {
    const int count = state_.rowCount;
    // Counts the rows up to and including the wanted one: row 12 in a grid of 10 rows lacks 10, 11
    // and 12, so 3.
    const int missing = row - count + 1;
    int added = 0;
    CGridDataSource* source = CurrentDataSource();
    if (source && source->RequestMoreRows(count, missing, added) == 0 && added > 0)
      SetRowCount(count + added);
    else
      added = 0;
    OnPastLastRow(count, missing, added);
    // The source may have delivered fewer rows than asked for, so the row is tested against the
    // new count.
    return row >= state_.rowCount ? 1 : 0;
  }
  if (row < 0) {
    OnBeforeFirstRow(state_.rowCount, row);
    return 1;
  }
  return 0;
}

int CCellGrid::IsBadCurrentColumn(int column) const {
  return column == state_.currentColumn || column >= state_.columnCount || column < 0 ? 1 : 0;
}

// Returns 0 when the cell is current afterwards or already was, 1 when the target does not exist
// and 2 when OnQueryCellMove refuses.
int CCellGrid::MoveToCell(int column, int row) {
  if (column < 0 || column >= state_.columnCount) return 1;
  if (row != state_.currentRow && CheckCurrentRow(row) != 0) return 1;
  if (column == state_.currentColumn && row == state_.currentRow) return 0;
  // A target inside a joined range is replaced by the origin of that range. The comparison is then
  // repeated, because another member of the current range leads back to the current cell and needs
  // no move.
  GetJoinOrigin(&column, &row, &scratch_cell_);
  if (column == state_.currentColumn && row == state_.currentRow) return 0;
  if (!OnQueryCellMove(state_.currentColumn, state_.currentRow, column, row)) return 2;
  state_.currentColumn = column;
  state_.currentRow = row;
  SyncCurrentCell();
  return 0;
}

int CCellGrid::MoveToRow(int row) {
  // An unreachable row becomes the nearest existing one: a step down from the last row, with no
  // more rows supplied, comes back to the last row and ends as a move to the same place. The
  // current row also takes this branch and is clamped to itself.
  if (CheckCurrentRow(row) != 0) row = std::clamp(row, 0, std::max(state_.rowCount - 1, 0));
  if (row == state_.currentRow) return 0;
  int column = state_.currentColumn;
  int last_column = 0;
  int last_row = 0;
  // GetJoinRange sets column and row to the origin only when it succeeds; for an unjoined cell
  // both keep the target. A range other than the current one is therefore entered at its origin.
  if (GetJoinRange(&column, &row, &last_column, &last_row) == 0 && row == state_.currentRow) {
    // Inside the current joined range below its origin: on to the row after the range.
    column = state_.currentColumn;
    // With rows 4 to 6 joined and row 4 current, a step down asks for 5, gets origin 4 and goes on
    // to 7. Without this the cell could never leave the range downwards. Row 7 may not be loaded
    // yet, hence the second check.
    row = last_row + 1;
    if (CheckCurrentRow(row) != 0) return 1;
  }
  if (!OnQueryCellMove(state_.currentColumn, state_.currentRow, column, row)) return 2;
  state_.currentColumn = column;
  state_.currentRow = row;
  SyncCurrentCell();
  return 0;
}

int CCellGrid::MoveToColumn(int column) {
  const int wanted = std::clamp(column, 0, std::max(state_.columnCount - 1, 0));
  if (wanted == state_.currentColumn) return 0;
  column = wanted;
  int row = state_.currentRow;
  int last_column = 0;
  int last_row = 0;
  // wanted keeps the asked column, as GetJoinRange overwrites column with the origin. With columns
  // 2 to 4 joined and 2 current, a step to 3 comes back as 2 and goes on to 5; past the last
  // column the move fails with 1.
  if (GetJoinRange(&column, &row, &last_column, &last_row) == 0 && column == state_.currentColumn && wanted > column) {
    column = last_column + 1;
    // The lookup may have set row to the origin's row, and a sideways step has to stay in the
    // current one.
    row = state_.currentRow;
    if (column >= state_.columnCount) return 1;
  }
  if (!OnQueryCellMove(state_.currentColumn, state_.currentRow, column, row)) return 2;
  state_.currentColumn = column;
  state_.currentRow = row;
  SyncCurrentCell();
  return 0;
}

// The row whose height, summed upwards from from_row, first overdraws the height; row 0 at the latest.
int CCellGrid::PageUpTarget(int from_row, int height) const {
  if (from_row <= 0) return 0;
  // Subtracts the height from the lower edge of from_row and takes the last row starting above
  // that point. With rows of 20, from_row 10 and height 100: 220 - 100 = 120, k is 6 and the
  // result is 5, as rows 5 to 10 make 120.
  const int k = state_.rowHeights.LowerBound(RowOffset(from_row + 1) - height);
  const int row = std::min(k - 1, from_row);
  return row >= 1 ? row : 0;
}

// Summing downwards from from_row: the row that overdraws the cell area, or the one after a row that
// fills it exactly. Rows beyond the row count count with the default height.
int CCellGrid::PageDownTarget(int from_row) const {
  const int height = state_.cellAreaHeight;
  if (height <= 0) return from_row;
  // The target is the lower edge of a page that starts at from_row, measured from the top of row
  // 0.
  const int64_t target = RowOffset(from_row) + height;
  const int count = state_.rowCount;
  const int64_t total = RowOffset(count);
  if (from_row < count && total >= target) {
    const int k = state_.rowHeights.LowerBound(target);
    // With rows of 20 and from_row 3, a height of 100 gives target 160, exactly the start of row
    // 8, so 8. A height of 90 gives 150, which cuts through row 7, so k is 8 and the result 7.
    return state_.rowHeights.Offset(k) == target ? k : k - 1;
  }
  // The page ends below the real rows, so what is left of it is filled with default heights. rest
  // is above 0 here, because target lies past the offset of start.
  const int64_t start = std::max<int64_t>(from_row, count);
  const int64_t rest = target - RowOffset(start);
  const int unit = state_.defaultRowHeight();
  if (unit <= 0) return static_cast<int>(start);  // rows of height 0 would never fill the page
  // Rounds up to whole rows. From row 10 with unit 20, a rest of 50 takes 3 rows and ends in row
  // 12; a rest of 60 fills 3 rows exactly and gives 13, the same rule as among the real rows.
  const int64_t rows = (rest + unit - 1) / unit;
  const int64_t last = start + rows - 1;
  return static_cast<int>(std::min<int64_t>(rest % unit == 0 ? last + 1 : last, INT32_MAX));
}

// Only the two page kinds use target: when it is given they store the row they would go to and
// leave the current cell alone. The other kinds move in either case. 3 means an unknown kind or no
// current row.
int CCellGrid::MoveCurrentRow(int kind, int* target) {
  if (kind < kMoveLineUp || kind > kMoveLast || state_.currentRow < 0) return 3;
  const int current = state_.currentRow;
  switch (kind) {
    case kMoveLineUp:
      return MoveToRow(current - 1);
    case kMoveLineDown:
      return MoveToRow(current + 1);
    case kMovePageUp: {
      int row = PageUpTarget(current, state_.cellAreaHeight);
      if (target) {
        *target = row;
        return 0;
      }
      if (current == 0) row = -1;  // so that OnBeforeFirstRow is sent
      return MoveToRow(row);
    }
    case kMovePageDown: {
      int row = PageDownTarget(current);
      if (target) {
        *target = row;
        return 0;
      }
      // A current row that overdraws the cell area by itself, or an area without height, gives the
      // same row back; one step on keeps paging from getting stuck.
      if (row == current) row = current + 1;
      return MoveToRow(row);
    }
    case kMoveFirst:
      return MoveToRow(0);
    // The range check at the top leaves only kMoveLast for this branch.
    default:
      return MoveToRow(state_.rowCount - 1);
  }
}

int CCellGrid::MoveCurrentColumn(int kind) {
  const int current = state_.currentColumn;
  const int count = state_.columnCount;
  switch (kind) {
    case kMoveLineUp:
      return MoveToColumn(current - 1);
    case kMoveLineDown:
      return MoveToColumn(current + 1);
    case kMovePageUp: {
      if (current <= 0) return 1;
      int width = state_.cellAreaWidth;
      int column = current;
      // Takes off widths leftwards, the current column included, and stops at the first that no
      // longer fits. With an area of 300, columns of 100 and current column 5, columns 5, 4 and 3
      // fit and the move goes to 2.
      for (; column > 0; --column) {
        width -= state_.ColumnWidth(column);
        if (width < 0) break;
      }
      return MoveToColumn(column);
    }
    case kMovePageDown: {
      if (current >= count - 1) return 1;
      int width = state_.cellAreaWidth;
      int column = std::max(current, 0);
      for (; column < count - 1; ++column) {
        width -= state_.ColumnWidth(column);
        if (width < 0) break;
      }
      return MoveToColumn(column);
    }
    case kMoveFirst:
      return MoveToColumn(0);
    case kMoveLast:
      return MoveToColumn(count - 1);
    default:
      return 3;
  }
}

int CCellGrid::ClearCurrentCell() {
  // The previous position is cleared along with the current one, so the next SyncCurrentCell finds
  // no change and sends no events for the cell that was dropped.
  state_.currentColumn = state_.previousColumn = -1;
  state_.currentRow = state_.previousRow = -1;
  if (area_.m_hWnd) area_.Invalidate(TRUE);
  ClearSelection();
  return 0;
}

// Carries out whatever differs between the current and the previous fields. Callers set
// currentColumn, currentRow, topRow or leftColumn first and then call this once; it scrolls, sends
// the events, moves the selection and repaints.
void CCellGrid::SyncCurrentCell() {
  GridState& s = state_;
  const int old_column = s.previousColumn;
  const int old_row = s.previousRow;
  bool changed = false;
  if (s.currentRow != old_row) {
    // Scrolling comes before the event, so a handler of OnRowChanged already finds the new topRow.
    EnsureRowVisible();
    OnRowChanged(old_row, s.currentRow);
    changed = true;
    // OnCellChanged is sent once per move: here when only the row changed, otherwise in the column
    // branch below.
    if (s.currentColumn == old_column) OnCellChanged(old_column, s.currentColumn, old_row, s.currentRow);
  }
  if (s.currentColumn != old_column) {
    EnsureColumnVisible();
    OnColumnChanged(old_column, s.currentColumn);
    OnCellChanged(old_column, s.currentColumn, old_row, s.currentRow);
    changed = true;
  }
  // Tested after both Ensure calls, as these may have moved the origin themselves.
  if (s.topRow != s.previousTopRow) OnTopRowChanged(s.previousTopRow, s.topRow);
  if (s.leftColumn != s.previousLeftColumn) OnLeftColumnChanged(s.previousLeftColumn, s.leftColumn);
  if (s.multiSelect && changed) {
    // Queued before and after FollowMove, so that cells leaving the selection are repainted as
    // well as those joining it.
    QueueSelectionRepaint();
    selection_->FollowMove(s.moveSource, s.currentColumn, s.currentRow, (s.move_modifiers & MK_SHIFT) != 0,
                           (s.move_modifiers & MK_CONTROL) != 0);
    QueueSelectionRepaint();
  }
  if (changed) CellTypesFollowCurrentCell(old_column, old_row);
  OnScrollRowUpdate(kScrollRowUpdateFlag);
  RepaintAll();
  // Stored last, because the Ensure calls and the events above still need the old values.
  s.previousColumn = s.currentColumn;
  s.previousRow = s.currentRow;
  s.previousTopRow = s.topRow;
  s.previousLeftColumn = s.leftColumn;
}

// ---- moves by the user ----

int CCellGrid::MoveByKey(UINT key, UINT modifiers, int step) {
  MoveSourceScope scope(state_, kGridMoveByKey, modifiers);
  const bool ctrl = (modifiers & MK_CONTROL) != 0;
  // A step above 1 goes through the By variants, which take the number of rows or columns; page,
  // Home and End keys ignore step.
  const bool accelerated = step > 1;
  auto left = [&] { return accelerated ? MoveCurrentColumnBy(-step) : MoveCurrentColumn(kMoveLineUp); };
  auto right = [&] { return accelerated ? MoveCurrentColumnBy(step) : MoveCurrentColumn(kMoveLineDown); };
  auto down = [&] { return accelerated ? MoveCurrentRowBy(step) : MoveCurrentRow(kMoveLineDown); };
  switch (key) {
    case VK_LEFT:
      return left();
    case VK_TAB:
      return (modifiers & MK_SHIFT) ? left() : right();
    case VK_RIGHT:
      return right();
    case VK_UP:
      return accelerated ? MoveCurrentRowBy(-step) : MoveCurrentRow(kMoveLineUp);
    case VK_DOWN:
    case VK_RETURN:
      return down();
    case VK_PRIOR:
      return MoveCurrentRow(kMovePageUp);
    case VK_NEXT:
      return MoveCurrentRow(kMovePageDown);
    case VK_HOME:
      return ctrl ? MoveCurrentRow(kMoveFirst) : MoveCurrentColumn(kMoveFirst);
    case VK_END:
      return ctrl ? MoveCurrentRow(kMoveLast) : MoveCurrentColumn(kMoveLast);
    default:
      return 3;
  }
}

int CCellGrid::MoveToCellBy(int source, UINT modifiers, int column, int row) {
  MoveSourceScope scope(state_, source, modifiers);
  const bool mouse = source == kGridMoveByClick || source == kGridMoveByDrag || source == kGridMoveByRightPress;
  const int look_ahead = scroll_look_ahead_;
  // With no look-ahead, EnsureRowVisible asks only that the rows before the current one fit. A
  // clicked row cut off at the lower edge therefore stays where it is and does not scroll away
  // under the mouse. The old value is put back after the move.
  if (mouse) scroll_look_ahead_ = 0;
  const int result = MoveToCell(column, row);
  scroll_look_ahead_ = look_ahead;
  return result;
}

// ---- scrolling ----

int CCellGrid::CheckTopRow(int row) {
  if (row == state_.topRow) return 1;
  if (row > state_.maxTopRow) {
    const int count = state_.rowCount;
    // Counts rows past maxTopRow, not past the row count: with maxTopRow 90, a wish for 93 asks
    // for 3 more rows. The limit is read again at the end, since added rows can raise it.
    const int missing = row - state_.maxTopRow;
    int added = 0;
    CGridDataSource* source = CurrentDataSource();
    if (source && source->RequestMoreRows(count, missing, added) == 0 && added > 0)
      SetRowCount(count + added);
    else
      added = 0;
    OnPastLastRow(count, missing, added);
    return row > state_.maxTopRow ? 1 : 0;
  }
  if (row < 0) {
    OnBeforeFirstRow(state_.rowCount, row);
    return 1;
  }
  return 0;
}

int CCellGrid::IsBadLeftColumn(int column) const {
  return column == state_.leftColumn || column > state_.maxLeftColumn || column < 0 ? 1 : 0;
}

// The current cell stays as it is, so SyncCurrentCell does not pull it back into view and it may
// scroll out of the area. The row already on top gives 1, through CheckTopRow.
int CCellGrid::SetTopRow(int row) {
  if (CheckTopRow(row) != 0) return 1;
  if (!OnQueryCursorMove(state_.leftColumn, state_.topRow, state_.leftColumn, row)) return 2;
  SetTopRowNotified(row);
  SyncCurrentCell();
  return 0;
}

int CCellGrid::ScrollRowsBy(int count) { return SetTopRow(state_.topRow + count); }

int CCellGrid::ScrollRows(int kind) {
  const int top = state_.topRow;
  switch (kind) {
    case kMoveLineUp:
    case kMoveLineDown:
      return SetTopRow(kind == kMoveLineUp ? top - 1 : top + 1);
    case kMovePageUp: {
      if (state_.rowCount == 0) return 1;
      int row = PageUpTarget(top, state_.cellAreaHeight);
      // A top row taller than the area comes back unchanged from PageUpTarget; one row up keeps
      // the scroll going.
      if (row == top && top > 0) row = top - 1;
      return SetTopRow(row);
    }
    case kMovePageDown: {
      if (state_.rowCount == 0) return 1;
      const int limit = state_.maxTopRow;
      int row = top;
      if (top < limit) {
        // Takes the row at the lower edge of the page as the new top. With rows of 20, top 0 and
        // height 90, the first offset above 90 is that of row 5, so row 4, half shown before,
        // moves to the top. At height 100 it is row 5.
        const int k = state_.rowHeights.UpperBound(RowOffset(top) + state_.cellAreaHeight);
        row = std::clamp(k - 1, top, limit);
        // A single row higher than the area would otherwise hold the page in place.
        if (row == top) row = top + 1;
      }
      return SetTopRow(row);
    }
    case kMoveFirst:
      return SetTopRow(0);
    case kMoveLast:
      return SetTopRow(state_.maxTopRow);
    default:
      return 3;
  }
}

int CCellGrid::SetLeftColumn(int column) {
  if (column < 0 || column > state_.maxLeftColumn) return 1;
  if (column == state_.leftColumn) return 0;
  if (!OnQueryCursorMove(state_.leftColumn, state_.topRow, column, state_.topRow)) return 2;
  state_.leftColumn = column;
  SyncCurrentCell();
  return 0;
}

int CCellGrid::ScrollColumnsBy(int count) {
  const int column = state_.leftColumn + count;
  if (column < 0 || column > state_.maxLeftColumn) return 1;
  if (!OnQueryCursorMove(state_.leftColumn, state_.topRow, column, state_.topRow)) return 2;
  state_.leftColumn = column;
  SyncCurrentCell();
  return 0;
}

int CCellGrid::ScrollColumns(int kind) {
  const int left = state_.leftColumn;
  const int limit = state_.maxLeftColumn;
  int column = left;
  switch (kind) {
    case kMoveLineUp:
      if (left - 1 < 0) return 1;
      column = left - 1;
      break;
    case kMoveLineDown:
      if (left + 1 > limit) return 1;
      column = left + 1;
      break;
    case kMovePageUp: {
      int width = state_.cellAreaWidth;
      // The old left column counts as part of the new page. With an area of 250, columns of 100
      // and left column 5, columns 5 and 4 fit, 3 does not, and 3 becomes the left one, so 5 is
      // still partly shown.
      for (; column > 0; --column) {
        width -= state_.ColumnWidth(column);
        if (width < 0) break;
      }
      break;
    }
    case kMovePageDown: {
      int width = state_.cellAreaWidth;
      for (; column < limit; ++column) {
        width -= state_.ColumnWidth(column);
        if (width < 0) break;
      }
      break;
    }
    case kMoveFirst:
      if (left == 0) return 1;
      column = 0;
      break;
    case kMoveLast:
      if (left == limit) return 1;
      column = limit;
      break;
    default:
      return 3;
  }
  if (!OnQueryCursorMove(left, state_.topRow, column, state_.topRow)) return 2;
  state_.leftColumn = column;
  SyncCurrentCell();
  return 0;
}

void CCellGrid::EnsureRowVisible() {
  GridState& s = state_;
  if (s.rowCount == 0) return;
  if (s.currentRow < s.topRow) {
    // A current row above the page pulls the origin up only if it has just changed. A current row
    // of -1 would put the origin at -1 as well, which the next line turns into 0.
    if (s.currentRow != s.previousRow) {
      SetTopRowNotified(s.currentRow);
      if (s.topRow < 0) SetTopRowNotified(0);
    }
  } else if (s.currentRow > s.topRow) {
    // The smallest top row that still shows the rows down to current + look-ahead - 1.
    const int last = s.currentRow + scroll_look_ahead_ - 1;
    // With rows of 20, height 100, look-ahead 1 and current row 12: RowOffset(13) is 260, minus
    // 100 is 160, k is 8 and top is 8, since rows 8 to 12 fill the area exactly.
    const int k = s.rowHeights.LowerBound(RowOffset(last + 1) - s.cellAreaHeight);
    int top = k >= 1 ? std::min(k - 1, last) + 1 : 0;
    // When the look-ahead rows do not all fit, the current row wins and goes no higher than the
    // top of the page.
    top = std::min(top, s.currentRow);
    if (top > s.topRow) SetTopRowNotified(top);
  }
}

void CCellGrid::EnsureColumnVisible() {
  GridState& s = state_;
  if (s.columnCount == 0) return;
  if (s.currentColumn < s.leftColumn) {
    if (s.currentColumn != s.previousColumn) s.leftColumn = std::max(s.currentColumn, 0);
  } else if (s.currentColumn > s.leftColumn) {
    // Held to the last column, because the column offsets are read directly and have no default
    // width past the end as RowOffset has.
    const int last = std::min(s.currentColumn + scroll_look_ahead_ - 1, s.columnCount - 1);
    const int k = s.columnWidths.LowerBound(s.columnWidths.Offset(last + 1) - s.cellAreaWidth);
    int left = k >= 1 ? std::min(k - 1, last) + 1 : 0;
    left = std::min(left, s.currentColumn);
    if (left > s.leftColumn) s.leftColumn = left;
  }
}

// ---- locating cells ----

int CCellGrid::HitTestCell(int x, int y, int* column, int* row) const {
  const GridState& s = state_;
  *column = *row = -1;
  if (x < 0 || x >= s.cellAreaWidth || y < 0 || y >= s.cellAreaHeight || s.rowCount == 0 || s.columnCount == 0)
    return 1;
  // Takes the last column starting at or before the point. With columns of 100 and left column 2,
  // x = 50 is offset 250 and gives 2, while x = 100 lies on the edge and gives 3. Columns of width
  // 0 are passed over.
  const int c = s.columnWidths.UpperBound(s.columnWidths.Offset(s.leftColumn) + x) - 1;
  const int r = s.rowHeights.UpperBound(s.rowHeights.Offset(s.topRow) + y) - 1;
  if (c >= s.columnCount || r >= s.rowCount) return 1;
  *column = c;
  *row = r;
  return 0;
}

// For a joined cell the result is the origin of its range and the rectangle covers the whole
// range, whichever member was hit. rect may be null; column and row may not.
int CCellGrid::HitTest(int x, int y, int* column, int* row, RECT* rect) {
  int c = -1;
  int r = -1;
  if (HitTestCell(x, y, &c, &r) != 0) {
    *column = *row = -1;
    return 1;
  }
  RECT cell_rect;
  GetCellRectEx(&c, &r, &cell_rect);
  *column = c;
  *row = r;
  if (rect) *rect = cell_rect;
  return 0;
}

int CCellGrid::GetCellFromPoint(int x, int y, int* column, int* row) { return HitTest(x, y, column, row, nullptr); }

// Passes its own copies, so the caller does not learn that the rectangle belongs to the origin of
// a joined range.
int CCellGrid::GetCellRect(int column, int row, RECT* rect) { return GetCellRectEx(&column, &row, rect); }

int CCellGrid::GetCellRectEx(int* column, int* row, RECT* rect) {
  const GridState& s = state_;
  if (*column < 0 || *column >= s.columnCount || *row < 0 || *row >= s.rowCount) return 1;
  int last_column = *column;
  int last_row = *row;
  if (GetJoinRange(column, row, &last_column, &last_row) != 0) {
    last_column = *column;
    last_row = *row;
  }
  // A stored range may reach past the present number of columns or rows, so its end is cut to the
  // grid before the offsets are read.
  last_column = std::min(last_column, s.columnCount - 1);
  last_row = std::min(last_row, s.rowCount - 1);
  // The rectangle is relative to the visible origin, so cells scrolled out above or to the left
  // get negative edges. Subtracting in 64 bits first keeps rows far down a large grid within LONG.
  const int64_t left = s.columnWidths.Offset(s.leftColumn);
  const int64_t top = s.rowHeights.Offset(s.topRow);
  rect->left = static_cast<LONG>(s.columnWidths.Offset(*column) - left);
  rect->right = static_cast<LONG>(s.columnWidths.Offset(last_column + 1) - left);
  rect->top = static_cast<LONG>(s.rowHeights.Offset(*row) - top);
  rect->bottom = static_cast<LONG>(s.rowHeights.Offset(last_row + 1) - top);
  return 0;
}

// The meaning of the stored position depends on the mark: with origin 1 it is the last cell of the
// range, otherwise it is the origin. On success, cell holds the raw origin cell, which
// GetJoinRange goes on to read.
int CCellGrid::GetJoinOrigin(int* column, int* row, CGridCell* cell) {
  GetCellRaw(*column, *row, cell);
  int origin = 0;
  int joinColumn = 0;
  int joinRow = 0;
  if (cell->GetJoin(origin, joinColumn, joinRow) != 0) return 1;
  if (origin != 1) {
    *column = joinColumn;
    *row = joinRow;
    GetCellRaw(*column, *row, cell);
  }
  return 0;
}

int CCellGrid::GetJoinStartCell(int* column, int* row) { return GetJoinOrigin(column, row, &scratch_cell_); }

int CCellGrid::GetJoinRange(int* column, int* row, int* last_column, int* last_row) {
  // Works on copies, so a failed lookup leaves all four outputs as they were; the Move calls count
  // on that.
  int c = *column;
  int r = *row;
  if (GetJoinOrigin(&c, &r, &scratch_cell_) != 0) return 1;
  int origin = 0;
  int end_column = 0;
  int end_row = 0;
  // A stale member whose origin lost its mark counts as not joined.
  if (scratch_cell_.GetJoin(origin, end_column, end_row) != 0 || origin != 1) return 1;
  *column = c;
  *row = r;
  *last_column = end_column;
  *last_row = end_row;
  return 0;
}

int CCellGrid::JoinCells(int first_column, int first_row, int last_column, int last_row) {
  const GridState& s = state_;
  if (first_row < -s.headingRowCount) first_row = -1;
  if (last_row < -s.headingRowCount) last_row = -1;
  if (last_column < first_column || last_row < first_row || last_column >= s.columnCount || last_row >= s.rowCount ||
      first_column < 0)
    return 1;
  for (int r = first_row; r <= last_row; ++r) {
    for (int c = first_column; c <= last_column; ++c) {
      // Reads raw so that the defaults are not written into each member. Joining (1,2) to (3,4)
      // makes all nine cells point to (1,2).
      GetCellRaw(c, r, &scratch_cell_);
      scratch_cell_.SetJoin(0, first_column, first_row);
      SetCell(c, r, &scratch_cell_);
    }
  }
  // Must follow the loop, which has marked the first cell as a plain member too. It now gets mark
  // 1 and the end of the range, (3,4) in that example.
  GetCellRaw(first_column, first_row, &scratch_cell_);
  scratch_cell_.SetJoin(1, last_column, last_row);
  SetCell(first_column, first_row, &scratch_cell_);
  return 0;
}

int CCellGrid::UnjoinCells(int column, int row) {
  const GridState& s = state_;
  if (column < 0 || column >= s.columnCount || row < -s.headingRowCount || row >= s.rowCount) return 1;
  int last_column = 0;
  int last_row = 0;
  // Any member will do: column and row become the origin here, so the loops clear the whole range.
  // 2 means the cell is not joined.
  if (GetJoinRange(&column, &row, &last_column, &last_row) != 0) return 2;
  for (int r = row; r <= last_row; ++r) {
    for (int c = column; c <= last_column; ++c) {
      GetCellRaw(c, r, &scratch_cell_);
      scratch_cell_.ClearJoin();
      SetCell(c, r, &scratch_cell_);
    }
  }
  return 0;
}

// ---- selection ----

void CCellGrid::QueueSelectionRepaint() {
  if (!selection_->HasRanges()) return;
  // Adds the ranges as they stand now, so a change to the selection needs a call before it for the
  // old cells and one after it for the new ones.
  selection_->AddToChangeList(area_.ChangeList());
  if (area_.m_hWnd) area_.Invalidate(FALSE);
}

int CCellGrid::SelectCell(int column, int row) { return SelectRange(column, row, column, row); }

int CCellGrid::SelectRange(int first_column, int first_row, int last_column, int last_row) {
  selection_->StartBlock(first_column, first_row);
  const int result = selection_->ExtendBlock(last_column, last_row);
  QueueSelectionRepaint();
  return result;
}

int CCellGrid::ClearSelection() {
  // Has to come first: once the ranges are cleared there is nothing left to add, and the old
  // highlight would stay on screen.
  QueueSelectionRepaint();
  selection_->Clear();
  return 0;
}

// Both pointers are dereferenced before the call, so neither may be null.
int CCellGrid::EnumFirstSelected(int* column, int* row) { return selection_->EnumFirst(*column, *row); }

int CCellGrid::EnumNextSelected(int* column, int* row) { return selection_->EnumNext(*column, *row); }

// ---- repainting ----

int CCellGrid::RedrawCell(int column, int row) { return area_.RedrawCell(column, row); }
int CCellGrid::RedrawRow(int row) { return area_.RedrawRow(row); }
int CCellGrid::RedrawColumn(int column) { return area_.RedrawColumn(column); }
int CCellGrid::RedrawRange(int first_column, int first_row, int last_column, int last_row) {
  return area_.RedrawRange(first_column, first_row, last_column, last_row);
}
