/*
 * Keeps a multiple selection as a list of rectangles and works out a cell's state by replaying
 * them in order. FollowMove turns a move of the current cell into starting, extending or toggling
 * a range; while building_ is set, the last range is the open one that ExtendBlock and ResetBlock
 * change. Enumeration stores no cells: EnumFirst takes the box around the ranges and Advance tests
 * the positions in it through IsSelected. EnumFirst therefore has to come before EnumNext, and
 * Clear or SetMode ends a running enumeration.
 */
#include "common/grid/grid_selection.h"

#include <algorithm>

// Both ends are inclusive. The test reads only the sorted corners, so Normalise must follow every
// change of start or end.
bool CGridSelection::Range::Contains(int column, int row) const {
  return column >= min_column && column <= max_column && row >= min_row && row <= max_row;
}

// The start stays fixed while the end may move to either side of it: from start 5, an end at 2
// covers 2 to 5, and an end at 8 covers 5 to 8.
void CGridSelection::Range::Normalise() {
  min_column = std::min(start_column, end_column);
  max_column = std::max(start_column, end_column);
  min_row = std::min(start_row, end_row);
  max_row = std::max(start_row, end_row);
}

CGridSelection::CGridSelection(const CGridSelectionView& grid) : grid_(grid) {}

// Whole rows are stored on one column, whatever column the user was in.
int CGridSelection::StoredColumn(int column) const { return mode_ == kGridSelectRows ? 1 : column; }

// An unknown mode answers 1 and changes nothing. A valid one drops the ranges, even if it is the
// mode already set, because their stored columns depend on the mode.
int CGridSelection::SetMode(int mode) {
  if (mode < kGridSelectOff || mode > kGridSelectRows) return 1;
  ranges_.clear();
  building_ = false;
  enum_started_ = false;
  mode_ = mode;
  return 0;
}

int CGridSelection::Clear() {
  ranges_.clear();
  building_ = false;
  enum_started_ = false;
  return 0;
}

// Adds a range and leaves earlier ones in place. The anchor keeps the real column even in
// whole-row mode, where the range itself does not.
int CGridSelection::StartBlock(int column, int row) {
  if (mode_ == kGridSelectOff) return 0;
  anchor_column_ = column;
  anchor_row_ = row;
  const int stored = StoredColumn(column);
  // The four zeros are the sorted corners, which Normalise fills in before the range is stored.
  Range range{stored, stored, row, row, 0, 0, 0, 0, 1};
  range.Normalise();
  ranges_.push_back(range);
  building_ = true;
  return 0;
}

int CGridSelection::ResetBlock(int column, int row) {
  if (mode_ == kGridSelectOff) return 0;
  if (!building_) return StartBlock(column, row);
  anchor_column_ = column;
  anchor_row_ = row;
  // The list cannot be empty here: building_ is set only after a range was added and is reset
  // wherever the list is cleared.
  Range& range = ranges_.back();
  range.start_column = range.end_column = StoredColumn(column);
  range.start_row = range.end_row = row;
  range.Normalise();
  return 0;
}

int CGridSelection::ExtendBlock(int column, int row) {
  if (mode_ == kGridSelectOff) return 0;
  if (!building_) return 1;
  Range& range = ranges_.back();
  range.end_column = StoredColumn(column);
  range.end_row = row;
  range.Normalise();
  // The open range may be a deselecting one left by ToggleCell; extending it makes the whole block
  // selected.
  range.selected = 1;
  return 0;
}

// A one-cell range that already exists is flipped in place, so repeated clicks on a cell do not
// lengthen the list. In that case the anchor and the open range stay as they were.
int CGridSelection::ToggleCell(int column, int row) {
  if (mode_ == kGridSelectOff) return 0;
  const int stored = StoredColumn(column);
  // The latest one-cell range of this cell is the one that decides its state.
  for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it) {
    if (it->min_column == stored && it->max_column == stored && it->min_row == row && it->max_row == row) {
      it->selected = it->selected ? 0 : 1;
      return 0;
    }
  }
  // Must be read before StartBlock, whose new range would make the cell count as selected.
  const int was_selected = IsSelected(column, row);
  StartBlock(column, row);
  ranges_.back().selected = was_selected ? 0 : 1;
  return 0;
}

// No early exit, since the last match wins: with columns 1 to 3 selected and a later hole at
// column 2, that cell goes to 1, then to 0.
int CGridSelection::IsSelected(int column, int row) const {
  if (mode_ == kGridSelectOff) return 0;
  const int stored = StoredColumn(column);
  int selected = 0;
  for (const Range& range : ranges_)
    if (range.Contains(stored, row)) selected = range.selected;
  return selected;
}

int CGridSelection::GetBlock(int& min_column, int& min_row, int& max_column, int& max_row) const {
  if (mode_ == kGridSelectOff || !building_) return 1;
  const Range& range = ranges_.back();
  min_column = range.min_column;
  min_row = range.min_row;
  max_column = range.max_column;
  max_row = range.max_row;
  return 0;
}

int CGridSelection::GetAnchorCell(int& column, int& row) const {
  if (mode_ == kGridSelectOff || !building_) return 1;
  column = anchor_column_;
  row = anchor_row_;
  return 0;
}

// Deselecting ranges are added as well as selecting ones.
int CGridSelection::AddToChangeList(CGridChangeList& list) const {
  if (mode_ == kGridSelectOff) return 0;
  // Whole rows are painted across, from the first visible column to the last.
  const bool whole_rows = Read(grid_.highlightRow) != 0 || mode_ == kGridSelectRows;
  for (const Range& range : ranges_) {
    if (whole_rows)
      list.AddRange(Read(grid_.leftColumn), range.min_row, Read(grid_.columnCount) - 1, range.max_row);
    else
      list.AddRange(range.min_column, range.min_row, range.max_column, range.max_row);
  }
  return 0;
}

// Answers 1 if the ranges leave no cell selected. Without ranges enum_started_ stays false, so the
// current cell is given once and EnumNext then reports the end.
int CGridSelection::EnumFirst(int& column, int& row) {
  enum_started_ = false;
  const int currentColumn = Read(grid_.currentColumn);
  const int currentRow = Read(grid_.currentRow);
  if (mode_ == kGridSelectOff || ranges_.empty()) {
    column = currentColumn;
    row = currentRow;
    return 0;
  }
  // Starting from the current cell can only widen the box; a cell that is not selected is still
  // skipped by Advance.
  enum_min_column_ = enum_max_column_ = currentColumn;
  enum_min_row_ = enum_max_row_ = currentRow;
  for (const Range& range : ranges_) {
    enum_min_column_ = std::min(enum_min_column_, range.min_column);
    enum_max_column_ = std::max(enum_max_column_, range.max_column);
    enum_min_row_ = std::min(enum_min_row_, range.min_row);
    enum_max_row_ = std::max(enum_max_row_, range.max_row);
  }
  enum_column_ = enum_min_column_;
  enum_row_ = enum_min_row_;
  enum_started_ = true;
  return Advance(column, row) ? 0 : 1;
}

int CGridSelection::EnumNext(int& column, int& row) {
  if (!enum_started_) return 1;
  return Advance(column, row) ? 0 : 1;
}

// The position moves on before the cell is tested, so the next call resumes behind the last hit. A
// box of columns 2 to 4 and rows 5 to 6 is visited as (2,5), (3,5), (4,5), (2,6) and so on.
bool CGridSelection::Advance(int& column, int& row) {
  while (enum_row_ <= enum_max_row_) {
    if (mode_ == kGridSelectRows) {
      const int candidate = enum_row_++;
      // Column 0 works here because IsSelected replaces it with the column whole rows are stored
      // on.
      if (IsSelected(0, candidate)) {
        column = 0;
        row = candidate;
        return true;
      }
      continue;
    }
    while (enum_column_ <= enum_max_column_) {
      const int candidate = enum_column_++;
      if (IsSelected(candidate, enum_row_)) {
        column = candidate;
        row = enum_row_;
        return true;
      }
    }
    ++enum_row_;
    enum_column_ = enum_min_column_;
  }
  enum_started_ = false;
  return false;
}

int CGridSelection::FollowMove(int moveSource, int column, int row, bool shift, bool ctrl) {
  if (mode_ == kGridSelectOff) return 0;
  auto extend = [&] {
    // Extending with no open range begins one at the target cell.
    if (ExtendBlock(column, row) != 0) StartBlock(column, row);
  };
  auto start_anew = [&] {
    Clear();
    StartBlock(column, row);
  };
  auto click_like = [&] {
    if (shift)
      extend();
    else if (ctrl)
      ToggleCell(column, row);
    else
      start_anew();
  };
  switch (moveSource) {
    // Ctrl has no effect on key moves.
    case kGridMoveByKey:
      if (shift)
        extend();
      else
        start_anew();
      break;
    case kGridMoveByClick:
      click_like();
      break;
    case kGridMoveByDrag:
      extend();
      break;
    case kGridMoveByRightPress:
      // A right press inside the selection leaves it as it is; outside, it acts like a click.
      if (!IsSelected(column, row)) click_like();
      break;
    default:
      start_anew();
      break;
  }
  return 0;
}
