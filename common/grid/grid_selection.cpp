#include "common/grid/grid_selection.h"

#include <algorithm>

bool CGridSelection::Range::Contains(int column, int row) const {
  return column >= minColumn && column <= maxColumn && row >= minRow && row <= maxRow;
}

void CGridSelection::Range::Normalise() {
  minColumn = std::min(startColumn, endColumn);
  maxColumn = std::max(startColumn, endColumn);
  minRow = std::min(startRow, endRow);
  maxRow = std::max(startRow, endRow);
}

CGridSelection::CGridSelection(const CGridSelectionView& grid) : grid_(grid) {}

// Whole rows are stored on one column, whatever column the user was in.
int CGridSelection::StoredColumn(int column) const { return mode_ == kGridSelectRows ? 1 : column; }

int CGridSelection::SetMode(int mode) {
  if (mode < kGridSelectOff || mode > kGridSelectRows) return 1;
  ranges_.clear();
  building_ = false;
  enumStarted_ = false;
  mode_ = mode;
  return 0;
}

int CGridSelection::Clear() {
  ranges_.clear();
  building_ = false;
  enumStarted_ = false;
  return 0;
}

int CGridSelection::StartBlock(int column, int row) {
  if (mode_ == kGridSelectOff) return 0;
  anchorColumn_ = column;
  anchorRow_ = row;
  const int stored = StoredColumn(column);
  Range range{stored, stored, row, row, 0, 0, 0, 0, 1};
  range.Normalise();
  ranges_.push_back(range);
  building_ = true;
  return 0;
}

int CGridSelection::ResetBlock(int column, int row) {
  if (mode_ == kGridSelectOff) return 0;
  if (!building_) return StartBlock(column, row);
  anchorColumn_ = column;
  anchorRow_ = row;
  Range& range = ranges_.back();
  range.startColumn = range.endColumn = StoredColumn(column);
  range.startRow = range.endRow = row;
  range.Normalise();
  return 0;
}

int CGridSelection::ExtendBlock(int column, int row) {
  if (mode_ == kGridSelectOff) return 0;
  if (!building_) return 1;
  Range& range = ranges_.back();
  range.endColumn = StoredColumn(column);
  range.endRow = row;
  range.Normalise();
  range.selected = 1;
  return 0;
}

int CGridSelection::ToggleCell(int column, int row) {
  if (mode_ == kGridSelectOff) return 0;
  const int stored = StoredColumn(column);
  // The latest one-cell range of this cell is the one that decides its state.
  for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it) {
    if (it->minColumn == stored && it->maxColumn == stored && it->minRow == row && it->maxRow == row) {
      it->selected = it->selected ? 0 : 1;
      return 0;
    }
  }
  const int wasSelected = IsSelected(column, row);
  StartBlock(column, row);
  ranges_.back().selected = wasSelected ? 0 : 1;
  return 0;
}

int CGridSelection::IsSelected(int column, int row) const {
  if (mode_ == kGridSelectOff) return 0;
  const int stored = StoredColumn(column);
  int selected = 0;
  for (const Range& range : ranges_)
    if (range.Contains(stored, row)) selected = range.selected;
  return selected;
}

int CGridSelection::GetBlock(int& minColumn, int& minRow, int& maxColumn, int& maxRow) const {
  if (mode_ == kGridSelectOff || !building_) return 1;
  const Range& range = ranges_.back();
  minColumn = range.minColumn;
  minRow = range.minRow;
  maxColumn = range.maxColumn;
  maxRow = range.maxRow;
  return 0;
}

int CGridSelection::GetAnchorCell(int& column, int& row) const {
  if (mode_ == kGridSelectOff || !building_) return 1;
  column = anchorColumn_;
  row = anchorRow_;
  return 0;
}

int CGridSelection::AddToChangeList(CGridChangeList& list) const {
  if (mode_ == kGridSelectOff) return 0;
  // Whole rows are painted across, from the first visible column to the last.
  const bool wholeRows = Read(grid_.highlightRow) != 0 || mode_ == kGridSelectRows;
  for (const Range& range : ranges_) {
    if (wholeRows)
      list.AddRange(Read(grid_.leftColumn), range.minRow, Read(grid_.columnCount) - 1, range.maxRow);
    else
      list.AddRange(range.minColumn, range.minRow, range.maxColumn, range.maxRow);
  }
  return 0;
}

int CGridSelection::EnumFirst(int& column, int& row) {
  enumStarted_ = false;
  const int currentColumn = Read(grid_.currentColumn);
  const int currentRow = Read(grid_.currentRow);
  if (mode_ == kGridSelectOff || ranges_.empty()) {
    column = currentColumn;
    row = currentRow;
    return 0;
  }
  enumMinColumn_ = enumMaxColumn_ = currentColumn;
  enumMinRow_ = enumMaxRow_ = currentRow;
  for (const Range& range : ranges_) {
    enumMinColumn_ = std::min(enumMinColumn_, range.minColumn);
    enumMaxColumn_ = std::max(enumMaxColumn_, range.maxColumn);
    enumMinRow_ = std::min(enumMinRow_, range.minRow);
    enumMaxRow_ = std::max(enumMaxRow_, range.maxRow);
  }
  enumColumn_ = enumMinColumn_;
  enumRow_ = enumMinRow_;
  enumStarted_ = true;
  return Advance(column, row) ? 0 : 1;
}

int CGridSelection::EnumNext(int& column, int& row) {
  if (!enumStarted_) return 1;
  return Advance(column, row) ? 0 : 1;
}

bool CGridSelection::Advance(int& column, int& row) {
  while (enumRow_ <= enumMaxRow_) {
    if (mode_ == kGridSelectRows) {
      const int candidate = enumRow_++;
      if (IsSelected(0, candidate)) {
        column = 0;
        row = candidate;
        return true;
      }
      continue;
    }
    while (enumColumn_ <= enumMaxColumn_) {
      const int candidate = enumColumn_++;
      if (IsSelected(candidate, enumRow_)) {
        column = candidate;
        row = enumRow_;
        return true;
      }
    }
    ++enumRow_;
    enumColumn_ = enumMinColumn_;
  }
  enumStarted_ = false;
  return false;
}

int CGridSelection::FollowMove(int moveSource, int column, int row, bool shift, bool ctrl) {
  if (mode_ == kGridSelectOff) return 0;
  auto extend = [&] {
    if (ExtendBlock(column, row) != 0) StartBlock(column, row);
  };
  auto startAnew = [&] {
    Clear();
    StartBlock(column, row);
  };
  auto clickLike = [&] {
    if (shift)
      extend();
    else if (ctrl)
      ToggleCell(column, row);
    else
      startAnew();
  };
  switch (moveSource) {
    case kGridMoveByKey:
      if (shift)
        extend();
      else
        startAnew();
      break;
    case kGridMoveByClick:
      clickLike();
      break;
    case kGridMoveByDrag:
      extend();
      break;
    case kGridMoveByRightPress:
      if (!IsSelected(column, row)) clickLike();
      break;
    default:
      startAnew();
      break;
  }
  return 0;
}
