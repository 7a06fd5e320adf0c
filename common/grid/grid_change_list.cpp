#include "common/grid/grid_change_list.h"

#include <algorithm>

int CGridChangeList::AddRange(int startColumn, int startRow, int endColumn, int endRow) {
  ranges_.push_back({std::min(startColumn, endColumn), std::min(startRow, endRow), std::max(startColumn, endColumn),
                     std::max(startRow, endRow)});
  return 0;
}

int CGridChangeList::AddCell(int column, int row) { return AddRange(column, row, column, row); }

int CGridChangeList::IsInRange(int column, int row) const {
  for (const Range& r : ranges_)
    if (column >= r.startColumn && column <= r.endColumn && row >= r.startRow && row <= r.endRow) return 1;
  return 0;
}

int CGridChangeList::GetBounds(int& minColumn, int& minRow, int& maxColumn, int& maxRow) const {
  if (ranges_.empty()) return 0;
  minColumn = ranges_.front().startColumn;
  minRow = ranges_.front().startRow;
  maxColumn = ranges_.front().endColumn;
  maxRow = ranges_.front().endRow;
  for (const Range& r : ranges_) {
    minColumn = std::min(minColumn, r.startColumn);
    minRow = std::min(minRow, r.startRow);
    maxColumn = std::max(maxColumn, r.endColumn);
    maxRow = std::max(maxRow, r.endRow);
  }
  return 1;
}

int CGridChangeList::AddDrawn(int column, int row) {
  drawn_.push_back({column, row});
  return 0;
}

int CGridChangeList::IsDrawn(int column, int row) const {
  for (const Cell& c : drawn_)
    if (c.column == column && c.row == row) return 1;
  return 0;
}

int CGridChangeList::Clear() {
  ranges_.clear();
  drawn_.clear();
  return 0;
}
