#pragma once
// CGridSelection: the selected cell ranges of a grid with multiple selection on. Ranges are kept in the
// order they were started; for a cell the latest range that contains it decides (selected or not), so
// Ctrl-clicks can cut holes into earlier blocks. The selection reads the grid's current cell, column
// count, whole-row highlight flag and first visible column through CGridSelectionView.

#include <vector>

#include "common/grid/grid_change_list.h"

// Where the selection reads the grid state; a missing pointer reads as 0.
struct CGridSelectionView {
  const int* currentColumn = nullptr;
  const int* currentRow = nullptr;
  const int* columnCount = nullptr;
  const int* highlightRow = nullptr;
  const int* leftColumn = nullptr;
};

// Selection modes.
inline constexpr int kGridSelectOff = 0;
inline constexpr int kGridSelectCells = 1;
inline constexpr int kGridSelectRows = 2;

// What moved the current cell (the grid's moveSource), as FollowMove takes it.
inline constexpr int kGridMoveByProgram = 0;
inline constexpr int kGridMoveByKey = 1;
inline constexpr int kGridMoveByClick = 2;
inline constexpr int kGridMoveByDrag = 3;
inline constexpr int kGridMoveByRightPress = 4;

class CGridSelection {
 public:
  explicit CGridSelection(const CGridSelectionView& grid = {});
  void SetGridView(const CGridSelectionView& grid) { grid_ = grid; }

  // Every operation does nothing and answers 0 in mode 0 (off), but the queries of the current range,
  // which answer 1 there as there is none.
  int SetMode(int mode);
  int GetMode() const { return mode_; }
  int Clear();
  int StartBlock(int column, int row);
  int ResetBlock(int column, int row);
  // 1 when no range is being built.
  int ExtendBlock(int column, int row);
  int ToggleCell(int column, int row);
  // 1 when the cell is selected; in whole-row mode the row alone decides.
  int IsSelected(int column, int row) const;
  // The normalised corners of the current range; 1 when no range is being built (outputs untouched).
  int GetBlock(int& min_column, int& min_row, int& max_column, int& max_row) const;
  int GetAnchorCell(int& column, int& row) const;
  bool HasRanges() const { return !ranges_.empty(); }
  int AddToChangeList(CGridChangeList& list) const;
  // The selected cells, row by row, each row from the left; whole rows come with column 0. Without
  // ranges (or in mode 0) the current cell alone. EnumNext answers 1 at the end.
  int EnumFirst(int& column, int& row);
  int EnumNext(int& column, int& row);

  // How the selection follows a move of the current cell to (column, row), by what moved it and the
  // Shift and Ctrl keys held: extend, toggle, keep, or clear and start anew.
  int FollowMove(int moveSource, int column, int row, bool shift, bool ctrl);

 private:
  struct Range {
    int start_column;
    int end_column;
    int start_row;
    int end_row;
    int min_column;
    int max_column;
    int min_row;
    int max_row;
    int selected;
    bool Contains(int column, int row) const;
    void Normalise();
  };

  int Read(const int* field) const { return field ? *field : 0; }
  int StoredColumn(int column) const;
  bool Advance(int& column, int& row);

  std::vector<Range> ranges_;
  int anchor_column_ = 0;
  int anchor_row_ = 0;
  bool building_ = false;
  int mode_ = kGridSelectOff;
  int enum_min_column_ = 0;
  int enum_min_row_ = 0;
  int enum_max_column_ = 0;
  int enum_max_row_ = 0;
  int enum_column_ = 0;
  int enum_row_ = 0;
  bool enum_started_ = false;
  CGridSelectionView grid_;
};
