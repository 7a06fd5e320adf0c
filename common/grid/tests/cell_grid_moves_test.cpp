#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell_grid_test_support.h"
#include "gui_display/input.h"

namespace {

using Log = std::vector<std::string>;

std::string Current(const CCellGrid& grid) {
  return RecordingGrid::Pair(grid.GetCurrentColumn(), grid.GetCurrentRow());
}

TEST_F(GridTest, AMoveSendsTheChangeNotificationsAndScrollsTheRowIntoView) {
  Fill(5, 10);
  ASSERT_EQ(grid_.MoveToCell(1, 6), 0);
  EXPECT_EQ(grid_.log, (Log{"query-cell 1,6", "row 0,6", "column 0,1", "cell 1,6", "top 0,2"}));
  EXPECT_EQ(grid_.GetTopRow(), 2);  // rows 2 to 6 fill the area: row 6 wholly visible

  grid_.log.clear();
  ASSERT_EQ(grid_.MoveToRow(0), 0);
  EXPECT_EQ(grid_.log, (Log{"query-cell 1,0", "row 6,0", "cell 1,0", "top 2,0"}));
  ASSERT_EQ(grid_.MoveToCell(1, 0), 0);  // already current: nothing asked
  EXPECT_EQ(grid_.log.size(), 4u);
}

TEST_F(GridTest, RangeTestsRefuseWithOneAndUnknownKindsWithThree) {
  Fill(5, 10);
  EXPECT_EQ(grid_.MoveToCell(5, 0), 1);
  EXPECT_EQ(grid_.MoveToCell(-1, 0), 1);
  EXPECT_EQ(grid_.MoveToCell(0, -1), 1);
  EXPECT_EQ(grid_.Entries("before-first"), (Log{"before-first 10,-1"}));
  EXPECT_EQ(grid_.MoveCurrentColumn(kMovePageUp), 1);  // page left in column 0
  grid_.MoveToColumn(4);
  EXPECT_EQ(grid_.MoveCurrentColumn(kMovePageDown), 1);
  EXPECT_EQ(grid_.MoveCurrentRow(6), 3);
  EXPECT_EQ(grid_.MoveCurrentColumn(-1), 3);
  EXPECT_EQ(grid_.ScrollRows(9), 3);
  EXPECT_EQ(grid_.ScrollColumns(6), 3);
  EXPECT_EQ(grid_.MoveByKey('A', 0), 3);
  grid_.ClearCurrentCell();
  EXPECT_EQ(grid_.MoveCurrentRow(kMoveLineDown), 3);  // no current cell
  EXPECT_EQ(grid_.MoveToCell(2, 3), 0);
  EXPECT_EQ(Current(grid_), "2,3");
}

TEST_F(GridTest, AVetoOfTheProgramRefusesEveryMoveWithTwoAndSendsNoChange) {
  Fill(5, 10);
  grid_.refuse_cell_move = true;
  EXPECT_EQ(grid_.MoveToCell(2, 2), 2);
  EXPECT_EQ(grid_.MoveToRow(4), 2);
  EXPECT_EQ(grid_.MoveToColumn(3), 2);
  EXPECT_EQ(grid_.MoveCurrentRow(kMovePageDown), 2);
  EXPECT_EQ(grid_.MoveCurrentColumn(kMoveLast), 2);
  EXPECT_EQ(grid_.MoveByKey(VK_DOWN, 0), 2);
  EXPECT_EQ(grid_.MoveToCellBy(kGridMoveByClick, 0, 1, 1), 2);
  EXPECT_EQ(Current(grid_), "0,0");
  EXPECT_TRUE(grid_.Entries("row").empty());
  EXPECT_TRUE(grid_.Entries("cell").empty());
  EXPECT_TRUE(grid_.Entries("column").empty());

  grid_.refuse_cursor_move = true;
  EXPECT_EQ(grid_.SetTopRow(3), 2);
  EXPECT_EQ(grid_.ScrollRows(kMovePageDown), 2);
  EXPECT_EQ(grid_.SetLeftColumn(1), 2);
  EXPECT_EQ(grid_.ScrollColumns(kMoveLineDown), 2);
  EXPECT_EQ(grid_.GetTopRow(), 0);
  EXPECT_EQ(grid_.GetLeftColumn(), 0);
}

TEST_F(GridTest, MovingPastTheLastRowAsksTheSourceThenLandsOnTheLastRow) {
  SparseSource source(10, 5);
  ASSERT_EQ(grid_.AddDataSource(&source), 1);
  ASSERT_EQ(grid_.UseDataSource(1), 0);
  ASSERT_EQ(grid_.SetCurrentDataSource(1), 0);
  grid_.log.clear();

  EXPECT_EQ(grid_.MoveToRow(13), 0);
  EXPECT_EQ(source.requests, (std::vector<std::pair<int, int>>{{10, 4}}));
  EXPECT_EQ(grid_.Entries("past-last"), (Log{"past-last 10 4 0"}));
  EXPECT_EQ(grid_.GetCurrentRow(), 9);

  // A source that has more rows hands them over, and the move goes there.
  source.rows_offered = 20;
  EXPECT_EQ(grid_.MoveToRow(12), 0);
  EXPECT_EQ(grid_.GetRowCount(), 30);
  EXPECT_EQ(grid_.GetCurrentRow(), 12);
}

TEST_F(GridTest, MovingBeforeTheFirstRowReportsItAndStays) {
  Fill(5, 10);
  EXPECT_EQ(grid_.MoveCurrentRow(kMoveLineUp), 0);
  EXPECT_EQ(grid_.Entries("before-first"), (Log{"before-first 10,-1"}));
  EXPECT_EQ(grid_.MoveCurrentRow(kMovePageUp), 0);
  EXPECT_EQ(grid_.Entries("before-first"), (Log{"before-first 10,-1", "before-first 10,-1"}));
  EXPECT_EQ(Current(grid_), "0,0");
  EXPECT_TRUE(grid_.Entries("query-cell").empty());
}

TEST_F(GridTest, AJoinedRangeIsSteppedOverAsOneCell) {
  Fill(5, 10);
  ASSERT_EQ(grid_.JoinCells(1, 2, 1, 4), 0);
  ASSERT_EQ(grid_.MoveToCell(1, 3), 0);  // inside the range: its origin
  EXPECT_EQ(Current(grid_), "1,2");
  EXPECT_EQ(grid_.MoveCurrentRow(kMoveLineDown), 0);
  EXPECT_EQ(Current(grid_), "1,5");
  EXPECT_EQ(grid_.MoveCurrentRow(kMoveLineUp), 0);
  EXPECT_EQ(Current(grid_), "1,2");
  // From beside the range into it: the origin's row.
  ASSERT_EQ(grid_.MoveToCell(0, 4), 0);
  EXPECT_EQ(grid_.MoveCurrentColumn(kMoveLineDown), 0);
  EXPECT_EQ(Current(grid_), "1,2");
  // A range over columns 1 and 2 is left to the right in one step.
  ASSERT_EQ(grid_.JoinCells(1, 7, 2, 7), 0);
  ASSERT_EQ(grid_.MoveToCell(1, 7), 0);
  EXPECT_EQ(grid_.MoveCurrentColumn(kMoveLineDown), 0);
  EXPECT_EQ(Current(grid_), "3,7");
  // A range that reaches the last row has nothing after it.
  ASSERT_EQ(grid_.JoinCells(4, 8, 4, 9), 0);
  ASSERT_EQ(grid_.MoveToCell(4, 8), 0);
  EXPECT_EQ(grid_.MoveCurrentRow(kMoveLineDown), 1);
  EXPECT_EQ(Current(grid_), "4,8");
}

TEST_F(GridTest, PagesWalkTheRowHeights) {
  Fill(5, 20);
  int target = -1;
  // Five rows of 20 fill the 100 pixels exactly: the page goes on to the row after them.
  EXPECT_EQ(grid_.MoveCurrentRow(kMovePageDown, &target), 0);
  EXPECT_EQ(target, 5);
  EXPECT_EQ(Current(grid_), "0,0");
  grid_.SetRowHeight(2, 30);
  EXPECT_EQ(grid_.MoveCurrentRow(kMovePageDown, &target), 0);
  EXPECT_EQ(target, 4);
  ASSERT_EQ(grid_.MoveCurrentRow(kMovePageDown), 0);
  EXPECT_EQ(grid_.GetCurrentRow(), 4);
  ASSERT_EQ(grid_.MoveToRow(10), 0);
  EXPECT_EQ(grid_.MoveCurrentRow(kMovePageUp, &target), 0);
  EXPECT_EQ(target, 5);
  ASSERT_EQ(grid_.MoveCurrentRow(kMovePageUp), 0);
  EXPECT_EQ(grid_.GetCurrentRow(), 5);
  ASSERT_EQ(grid_.MoveCurrentRow(kMoveLast), 0);
  EXPECT_EQ(grid_.GetCurrentRow(), 19);
  EXPECT_EQ(grid_.GetTopRow(), State().maxTopRow);
  // Page down beyond the end asks for the rows a page would need.
  EXPECT_EQ(grid_.MoveCurrentRow(kMovePageDown), 0);
  EXPECT_EQ(grid_.Entries("past-last"), (Log{"past-last 20 5 0"}));
  EXPECT_EQ(grid_.GetCurrentRow(), 19);
  ASSERT_EQ(grid_.MoveCurrentRow(kMoveFirst), 0);
  EXPECT_EQ(grid_.GetTopRow(), 0);

  ASSERT_EQ(grid_.MoveCurrentColumn(kMovePageDown), 0);
  EXPECT_EQ(grid_.GetCurrentColumn(), 3);
  ASSERT_EQ(grid_.MoveCurrentColumn(kMovePageUp), 0);
  EXPECT_EQ(grid_.GetCurrentColumn(), 0);
}

TEST_F(GridTest, ScrollingStopsAtBothEnds) {
  Fill(5, 10);
  EXPECT_EQ(grid_.ScrollRows(kMoveLineUp), 1);
  EXPECT_EQ(grid_.Entries("before-first"), (Log{"before-first 10,-1"}));
  EXPECT_EQ(grid_.ScrollRows(kMoveFirst), 1);  // the top row already
  EXPECT_EQ(grid_.ScrollColumns(kMoveLineUp), 1);
  EXPECT_EQ(grid_.ScrollColumns(kMoveFirst), 1);

  EXPECT_EQ(grid_.ScrollRows(kMoveLineDown), 0);
  EXPECT_EQ(grid_.GetTopRow(), 1);
  EXPECT_EQ(grid_.Entries("top"), (Log{"top 0,1"}));
  EXPECT_EQ(grid_.ScrollRows(kMovePageDown), 0);
  EXPECT_EQ(grid_.GetTopRow(), 5);
  EXPECT_EQ(grid_.ScrollRows(kMoveLineDown), 1);
  EXPECT_EQ(grid_.Entries("past-last"), (Log{"past-last 10 1 0"}));
  EXPECT_EQ(grid_.SetTopRow(State().maxTopRow + 1), 1);
  EXPECT_EQ(grid_.ScrollRows(kMoveLast), 1);
  // Rows 1 to 5 fill the area exactly, so the page up walk runs on to row 0.
  EXPECT_EQ(grid_.ScrollRows(kMovePageUp), 0);
  EXPECT_EQ(grid_.GetTopRow(), 0);
  EXPECT_EQ(grid_.ScrollRowsBy(2), 0);
  EXPECT_EQ(grid_.GetTopRow(), 2);

  EXPECT_EQ(grid_.ScrollColumns(kMoveLast), 0);
  EXPECT_EQ(grid_.GetLeftColumn(), 2);
  EXPECT_EQ(grid_.ScrollColumns(kMoveLineDown), 1);
  EXPECT_EQ(grid_.ScrollColumns(kMoveLast), 1);
  EXPECT_EQ(grid_.SetLeftColumn(3), 1);
  EXPECT_EQ(grid_.ScrollColumnsBy(1), 1);
  EXPECT_EQ(grid_.ScrollColumnsBy(-2), 0);
  EXPECT_EQ(grid_.GetLeftColumn(), 0);
  EXPECT_EQ(grid_.Entries("left"), (Log{"left 0,2", "left 2,0"}));
  // Scrolling leaves the current cell where it is.
  EXPECT_EQ(Current(grid_), "0,0");

  // A source with more rows lets the view scroll on.
  SparseSource source(10, 5);
  grid_.AddDataSource(&source);
  grid_.UseDataSource(1);
  grid_.SetCurrentDataSource(1);
  grid_.SetTopRow(5);
  source.rows_offered = 3;
  EXPECT_EQ(grid_.ScrollRows(kMoveLineDown), 0);
  EXPECT_EQ(grid_.GetRowCount(), 13);
  EXPECT_EQ(grid_.GetTopRow(), 6);
}

TEST_F(GridTest, AMouseMoveLeavesAPartlyVisibleRowWhereItIs) {
  Fill(5, 10);
  grid_.SetRowHeight(4, 30);  // row 4 shows 20 of its 30 pixels
  ASSERT_EQ(grid_.MoveToCellBy(kGridMoveByClick, 0, 0, 4), 0);
  EXPECT_EQ(grid_.GetTopRow(), 0);
  EXPECT_EQ(grid_.GetScrollLookAhead(), 1);
  ASSERT_EQ(grid_.MoveToCellBy(kGridMoveByProgram, 0, 0, 0), 0);
  ASSERT_EQ(grid_.MoveToCell(0, 4), 0);  // the program's move shows it whole
  EXPECT_EQ(grid_.GetTopRow(), 1);
}

struct Selected {
  std::vector<std::string> cells;
};

Selected SelectedCells(CCellGrid& grid) {
  Selected result;
  int column = 0, row = 0;
  for (int r = grid.EnumFirstSelected(&column, &row); r == 0; r = grid.EnumNextSelected(&column, &row))
    result.cells.push_back(RecordingGrid::Pair(column, row));
  return result;
}

TEST_F(GridTest, TheSelectionFollowsTheKeysShiftAndCtrl) {
  Fill(5, 10);
  grid_.SetMultiSelect(1);
  // Shift with the arrows extends the block from the anchor.
  ASSERT_EQ(grid_.MoveByKey(VK_DOWN, MK_SHIFT), 0);
  ASSERT_EQ(grid_.MoveByKey(VK_RIGHT, MK_SHIFT), 0);
  EXPECT_EQ(SelectedCells(grid_).cells, (Log{"0,0", "1,0", "0,1", "1,1"}));
  // An arrow without Shift starts a new block at the new cell.
  ASSERT_EQ(grid_.MoveByKey(VK_DOWN, 0), 0);
  EXPECT_EQ(SelectedCells(grid_).cells, (Log{"1,2"}));
  // Ctrl with a click adds a cell; Ctrl on a selected cell takes it out again.
  ASSERT_EQ(grid_.MoveToCellBy(kGridMoveByClick, MK_CONTROL, 3, 4), 0);
  EXPECT_EQ(SelectedCells(grid_).cells, (Log{"1,2", "3,4"}));
  ASSERT_EQ(grid_.MoveToCellBy(kGridMoveByClick, MK_SHIFT, 4, 5), 0);
  EXPECT_EQ(SelectedCells(grid_).cells, (Log{"1,2", "3,4", "4,4", "3,5", "4,5"}));
  // A right press on a selected cell keeps the selection.
  ASSERT_EQ(grid_.MoveToCellBy(kGridMoveByRightPress, 0, 3, 4), 0);
  EXPECT_EQ(SelectedCells(grid_).cells.size(), 5u);
  // A plain click starts anew; a move by the program as well.
  ASSERT_EQ(grid_.MoveToCellBy(kGridMoveByClick, 0, 0, 9), 0);
  EXPECT_EQ(SelectedCells(grid_).cells, (Log{"0,9"}));
  ASSERT_EQ(grid_.SelectRange(1, 1, 2, 1), 0);
  EXPECT_EQ(SelectedCells(grid_).cells, (Log{"1,1", "2,1", "0,9"}));
  ASSERT_EQ(grid_.MoveToCell(2, 2), 0);
  EXPECT_EQ(SelectedCells(grid_).cells, (Log{"2,2"}));
  // Ctrl+Home and Ctrl+End go to the first and last row; Home and End to the first and last column.
  ASSERT_EQ(grid_.MoveByKey(VK_END, MK_CONTROL), 0);
  EXPECT_EQ(Current(grid_), "2,9");
  ASSERT_EQ(grid_.MoveByKey(VK_HOME, 0), 0);
  EXPECT_EQ(Current(grid_), "0,9");
  ASSERT_EQ(grid_.MoveByKey(VK_TAB, 0), 0);
  ASSERT_EQ(grid_.MoveByKey(VK_RETURN, 0, 3), 0);  // accelerated repeat: three rows, clamped
  EXPECT_EQ(Current(grid_), "1,9");
  ASSERT_EQ(grid_.MoveByKey(VK_UP, 0, 4), 0);
  EXPECT_EQ(Current(grid_), "1,5");

  grid_.SetMultiSelect(0);
  EXPECT_EQ(SelectedCells(grid_).cells, (Log{"1,5"}));  // without a selection: the current cell
}

TEST_F(GridTest, WholeRowSelectionEnumeratesRows) {
  Fill(5, 10);
  grid_.SetHighlightRow(1);
  grid_.SetMultiSelect(1);
  ASSERT_EQ(grid_.MoveToCell(3, 2), 0);
  ASSERT_EQ(grid_.MoveByKey(VK_DOWN, MK_SHIFT), 0);
  EXPECT_EQ(SelectedCells(grid_).cells, (Log{"0,2", "0,3"}));
}

TEST_F(GridTest, InUniformModeMovesAndScrollsReachTheFarEnd) {
  SparseSource source(100000, 30);
  grid_.AddDataSource(&source);
  ASSERT_EQ(grid_.UseDataSource(1), 0);
  grid_.SetCurrentDataSource(1);
  EXPECT_EQ(State().uniformRowHeights, 1);
  EXPECT_EQ(State().maxTopRow, 100000 - 5);

  ASSERT_EQ(grid_.MoveByKey(VK_END, MK_CONTROL), 0);
  EXPECT_EQ(grid_.GetCurrentRow(), 99999);
  EXPECT_EQ(grid_.GetTopRow(), 99995);
  ASSERT_EQ(grid_.MoveCurrentRow(kMovePageUp), 0);
  EXPECT_EQ(grid_.GetCurrentRow(), 99994);
  EXPECT_EQ(grid_.GetTopRow(), 99994);
  EXPECT_EQ(grid_.ScrollRows(kMoveLast), 0);
  EXPECT_EQ(grid_.ScrollRows(kMovePageDown), 1);
  EXPECT_EQ(grid_.ScrollRows(kMoveFirst), 0);
  ASSERT_EQ(grid_.MoveByKey(VK_HOME, MK_CONTROL), 0);
  EXPECT_EQ(grid_.GetCurrentRow(), 0);
  EXPECT_EQ(grid_.MoveCurrentRow(kMovePageDown), 0);
  EXPECT_EQ(grid_.GetCurrentRow(), 5);
}

}  // namespace
