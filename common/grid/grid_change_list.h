#pragma once
// CGridChangeList: the cell area's list of cell ranges waiting to be repainted, and of the cells already
// drawn in the current paint pass (joined cells are drawn once, from their origin).

#include <vector>

class CGridChangeList {
 public:
  // A range may be given with its corners in either order.
  int AddRange(int start_column, int start_row, int end_column, int end_row);
  int AddCell(int column, int row);
  // 1 when any range contains the cell.
  int IsInRange(int column, int row) const;
  // 0 for an empty list, else 1 with the bounding box of all ranges.
  int GetBounds(int& min_column, int& min_row, int& max_column, int& max_row) const;
  int AddDrawn(int column, int row);
  // 1 when the cell was drawn in this pass.
  int IsDrawn(int column, int row) const;
  // Empties both lists.
  int Clear();
  bool IsEmpty() const { return ranges_.empty(); }

 private:
  struct Range {
    int start_column;
    int start_row;
    int end_column;
    int end_row;
  };
  struct Cell {
    int column;
    int row;
  };
  std::vector<Range> ranges_;
  std::vector<Cell> drawn_;
};
