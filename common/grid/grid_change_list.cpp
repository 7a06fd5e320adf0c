/*
 * Keeps repaint ranges as rectangles whose corners are put in order on entry, so the containment
 * test and the bounding box can compare plain limits. Overlapping ranges and repeated cells stay
 * separate entries, and the lookups walk a list until the first match. Both lists grow until Clear
 * empties them together.
 */
#include "common/grid/grid_change_list.h"

#include <algorithm>

int CGridChangeList::AddRange(int start_column, int start_row, int end_column, int end_row) {
  // Corners (5, 2) and (3, 7) are stored as columns 3 to 5, rows 2 to 7.
  ranges_.push_back({std::min(start_column, end_column), std::min(start_row, end_row),
                     std::max(start_column, end_column), std::max(start_row, end_row)});
  return 0;
}

int CGridChangeList::AddCell(int column, int row) { return AddRange(column, row, column, row); }

int CGridChangeList::IsInRange(int column, int row) const {
  for (const Range& r : ranges_)
    if (column >= r.start_column && column <= r.end_column && row >= r.start_row && row <= r.end_row) return 1;
  return 0;
}

int CGridChangeList::GetBounds(int& min_column, int& min_row, int& max_column, int& max_row) const {
  // An empty list leaves the four outputs untouched.
  if (ranges_.empty()) return 0;
  min_column = ranges_.front().start_column;
  min_row = ranges_.front().start_row;
  max_column = ranges_.front().end_column;
  max_row = ranges_.front().end_row;
  for (const Range& r : ranges_) {
    min_column = std::min(min_column, r.start_column);
    min_row = std::min(min_row, r.start_row);
    max_column = std::max(max_column, r.end_column);
    max_row = std::max(max_row, r.end_row);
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
