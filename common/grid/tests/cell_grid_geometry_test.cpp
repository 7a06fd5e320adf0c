/*
 * Checks the grid's pixel geometry against exact numbers: child window layout, cell rectangles,
 * hit tests, joins, scroll limits and row heights. The expected values follow from a grid 366 by
 * 136 pixels in size with a 50-pixel side heading, a 20-pixel top heading, 16-pixel bars, columns
 * of 100 and rows of 20. With 5 columns and 10 rows both bars show, which leaves 300 by 100 for
 * the cells. Steps inside a test build on the ones before, so moving one can change later numbers.
 */
#include <gtest/gtest.h>

#include "cell_grid_test_support.h"

namespace {

CRect RectOf(CCellGrid& grid, int column, int row) {
  RECT rect{};
  EXPECT_EQ(grid.GetCellRect(column, row, &rect), 0) << column << "," << row;
  return CRect(rect);
}

CRect WindowRectIn(CWnd& window, CWnd& parent) {
  CRect rect;
  window.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

TEST_F(GridTest, ANewGridHasNoCellsOneHeadingRowAndItsOwnSourceInSlotZero) {
  EXPECT_EQ(grid_.GetColumnCount(), 0);
  EXPECT_EQ(grid_.GetRowCount(), 0);
  EXPECT_EQ(grid_.GetHeadingRowCount(), 1);
  int height = 0;
  EXPECT_EQ(grid_.GetHeadingRowHeight(-1, &height), 0);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(grid_.GetTopHeadingHeight(), 20);
  EXPECT_EQ(grid_.GetSideHeadingWidth(), 50);
  EXPECT_EQ(grid_.GetDefaultRowHeight(), 20);
  EXPECT_EQ(grid_.GetCurrentColumn(), 0);
  EXPECT_EQ(grid_.GetCurrentRow(), 0);
  SparseSource other(3, 2);
  EXPECT_EQ(grid_.AddDataSource(&other), 1);
  ASSERT_NE(grid_.PopupMenu().GetSafeHmenu(), nullptr);
  EXPECT_EQ(grid_.PopupMenu().GetMenuItemCount(), 0);
}

TEST_F(GridTest, TheChildWindowsAreLaidOutAroundTheCellArea) {
  Fill(5, 10);
  EXPECT_EQ(State().cellAreaWidth, 300);
  EXPECT_EQ(State().cellAreaHeight, 100);
  EXPECT_EQ(WindowRectIn(grid_.Area(), grid_), CRect(50, 20, 350, 120));
  EXPECT_EQ(WindowRectIn(grid_.TopHeading(), grid_), CRect(50, 0, 350, 20));
  EXPECT_EQ(WindowRectIn(grid_.SideHeading(), grid_), CRect(0, 20, 50, 120));
  EXPECT_EQ(WindowRectIn(grid_.VScrollBar(), grid_), CRect(350, 0, 366, 120));
  EXPECT_EQ(WindowRectIn(grid_.HScrollBar(), grid_), CRect(0, 120, 350, 136));
  EXPECT_EQ(WindowRectIn(grid_.Corner(), grid_), CRect(0, 0, 50, 20));

  // Without anything to scroll the bars give their room to the cell area.
  grid_.SetColumnCount(2);
  // Two columns and three rows take 200 by 60 pixels, so both bars go and their 16 pixels each
  // fall to the cells.
  grid_.SetRowCount(3);
  EXPECT_EQ(State().vScrollShown, 0);
  EXPECT_EQ(State().hScrollShown, 0);
  EXPECT_EQ(WindowRectIn(grid_.Area(), grid_), CRect(50, 20, 366, 136));

  EXPECT_EQ(grid_.SetSideHeadingWidth(-1), 1);
  EXPECT_EQ(grid_.SetHScrollHeight(-1), 1);
  EXPECT_EQ(grid_.SetSideHeadingWidth(30), 0);
  EXPECT_EQ(WindowRectIn(grid_.Area(), grid_), CRect(30, 20, 366, 136));
}

TEST_F(GridTest, CellRectanglesCountFromTheVisibleOriginAndHitTestsFindTheCell) {
  Fill(5, 10);
  // Unequal sizes make the positions sums rather than products: column 2 starts at 100 + 60 = 160,
  // row 2 at 20 + 35 = 55.
  grid_.SetColumnWidth(1, 60);
  grid_.SetRowHeight(1, 35);

  EXPECT_EQ(RectOf(grid_, 0, 0), CRect(0, 0, 100, 20));
  EXPECT_EQ(RectOf(grid_, 1, 1), CRect(100, 20, 160, 55));
  EXPECT_EQ(RectOf(grid_, 2, 2), CRect(160, 55, 260, 75));
  RECT unused{};
  EXPECT_EQ(grid_.GetCellRect(5, 0, &unused), 1);
  EXPECT_EQ(grid_.GetCellRect(0, 10, &unused), 1);
  EXPECT_EQ(grid_.GetCellRect(0, -1, &unused), 1);

  struct Case {
    int x, y;
    int result, column, row;
  };
  // Right and bottom edges belong to the next cell: 99 is still column 0, 100 is column 1. The
  // last four points lie outside the 300 by 100 area.
  const Case cases[] = {
      {0, 0, 0, 0, 0},    {99, 19, 0, 0, 0},  {100, 20, 0, 1, 1}, {159, 54, 0, 1, 1},  {160, 55, 0, 2, 2},
      {299, 99, 0, 3, 4}, {-1, 5, 1, -1, -1}, {5, -1, 1, -1, -1}, {300, 5, 1, -1, -1}, {5, 100, 1, -1, -1},
  };
  for (const Case& c : cases) {
    int column = 7, row = 7;
    RECT rect{};
    EXPECT_EQ(grid_.HitTest(c.x, c.y, &column, &row, &rect), c.result) << c.x << "," << c.y;
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }

  // Scrolled: cells above the top row have negative edges; a point right of the last column hits nothing.
  ASSERT_EQ(grid_.SetTopRow(3), 0);
  ASSERT_EQ(grid_.SetLeftColumn(2), 0);
  // Rows 1 and 2 lie above the top row 3 with 35 + 20 pixels, so row 1 runs from -55 to -20.
  EXPECT_EQ(RectOf(grid_, 2, 1), CRect(0, -55, 100, -20));
  EXPECT_EQ(RectOf(grid_, 0, 3), CRect(-160, 0, -60, 20));
  int column = 0, row = 0;
  EXPECT_EQ(grid_.GetCellFromPoint(250, 10, &column, &row), 0);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(row, 3);
  grid_.SetColumnCount(3);  // 260 pixels: the view goes back to column 0
  EXPECT_EQ(grid_.GetLeftColumn(), 0);
  EXPECT_EQ(grid_.GetCellFromPoint(280, 10, &column, &row), 1);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(row, -1);
}

TEST_F(GridTest, AJoinedRangeIsOneCellForRectanglesAndHitTests) {
  Fill(5, 10);
  ASSERT_EQ(grid_.JoinCells(1, 2, 2, 4), 0);

  int column = 2, row = 3;
  EXPECT_EQ(grid_.GetJoinStartCell(&column, &row), 0);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 2);
  int last_column = 0, last_row = 0;
  column = 1, row = 4;
  EXPECT_EQ(grid_.GetJoinRange(&column, &row, &last_column, &last_row), 0);
  EXPECT_EQ(RecordingGrid::Pair(column, row) + " " + RecordingGrid::Pair(last_column, last_row), "1,2 2,4");

  int c = 0, r = 0;
  RECT rect{};
  // The point lies in column 2, row 3, but the answer is the start cell 1,2 with the whole range:
  // 100 to 300 across, 40 to 100 down.
  ASSERT_EQ(grid_.HitTest(250, 70, &c, &r, &rect), 0);
  EXPECT_EQ(RecordingGrid::Pair(c, r), "1,2");
  EXPECT_EQ(CRect(rect), CRect(100, 40, 300, 100));
  EXPECT_EQ(grid_.HitTestCell(250, 70, &c, &r), 0);  // the plain walk ignores the join
  EXPECT_EQ(RecordingGrid::Pair(c, r), "2,3");
  c = 2, r = 4;
  ASSERT_EQ(grid_.GetCellRectEx(&c, &r, &rect), 0);
  EXPECT_EQ(RecordingGrid::Pair(c, r), "1,2");

  // A reversed range is refused, and so is one that ends just past the last column 4 or row 9.
  EXPECT_EQ(grid_.JoinCells(3, 2, 2, 4), 1);
  EXPECT_EQ(grid_.JoinCells(1, 2, 5, 4), 1);
  EXPECT_EQ(grid_.JoinCells(1, 2, 2, 10), 1);
  // 2 means the cell is in no join, 1 that it is outside the grid; an inner cell such as 2,3 is
  // enough to undo the join.
  EXPECT_EQ(grid_.UnjoinCells(0, 0), 2);
  EXPECT_EQ(grid_.UnjoinCells(9, 0), 1);
  EXPECT_EQ(grid_.UnjoinCells(2, 3), 0);
  column = 2, row = 3;
  EXPECT_EQ(grid_.GetJoinStartCell(&column, &row), 1);
  EXPECT_EQ(grid_.HitTest(250, 70, &c, &r, &rect), 0);
  EXPECT_EQ(RecordingGrid::Pair(c, r), "2,3");
}

TEST_F(GridTest, TheScrollLimitIsTheSmallestTopRowThatStillShowsTheLastRow) {
  Fill(5, 10);
  EXPECT_EQ(State().maxTopRow, 5);  // rows 5 to 9 fill the 100 pixels
  EXPECT_EQ(State().maxLeftColumn, 2);
  // Rows 6 to 9 now take 20 + 20 + 20 + 30 = 90 pixels; row 5 would make it 110.
  grid_.SetRowHeight(9, 30);
  EXPECT_EQ(State().maxTopRow, 6);
  // The last row alone is taller than the area.
  grid_.SetRowHeight(9, 150);
  EXPECT_EQ(State().maxTopRow, 9);
  // All rows have room: no limit and no bar.
  grid_.SetRowCount(3);
  EXPECT_EQ(State().maxTopRow, 0);
  EXPECT_EQ(State().vScrollShown, 0);
  // A top row beyond a shrinking limit follows it.
  grid_.SetRowCount(10);
  grid_.SetRowHeight(9, 20);
  ASSERT_EQ(grid_.SetTopRow(5), 0);
  // Seven rows of 20 have a limit of 7 - 5 = 2, so the top row 5 is pulled back to it.
  grid_.SetRowCount(7);
  EXPECT_EQ(State().maxTopRow, 2);
  EXPECT_EQ(grid_.GetTopRow(), 2);
}

TEST_F(GridTest, FromTheUniformSwitchOnEveryRowHasTheDefaultHeight) {
  grid_.SetColumnCount(3);
  grid_.SetRowCount(63999);
  EXPECT_EQ(State().uniformRowHeights, 0);
  grid_.SetRowHeight(5, 30);
  int height = 0;
  grid_.GetRowHeight(6, &height);
  EXPECT_EQ(height, 20);

  // One more row reaches the switch. Shrinking to 10 rows afterwards does not switch back by
  // itself.
  grid_.SetRowCount(64000);
  EXPECT_EQ(State().uniformRowHeights, 1);
  grid_.GetRowHeight(5, &height);
  EXPECT_EQ(height, 20);  // the per-row heights are gone
  grid_.SetRowCount(10);
  EXPECT_EQ(State().uniformRowHeights, 1);

  grid_.SetRowCount(100000);
  // At this many rows the grid refuses per-row heights; a height set for row 5 becomes the
  // default, as row 99999 shows.
  EXPECT_EQ(grid_.SetUniformRowHeights(0), 1);
  EXPECT_EQ(grid_.SetRowHeight(5, 30), 0);
  grid_.GetRowHeight(99999, &height);
  EXPECT_EQ(height, 30);
  EXPECT_EQ(grid_.GetDefaultRowHeight(), 30);
  // The heading row shares the single height, so setting it to 25 changes the data rows as well.
  EXPECT_EQ(grid_.SetHeadingRowHeight(-1, 25), 0);
  grid_.GetHeadingRowHeight(-1, &height);
  EXPECT_EQ(height, 25);
  grid_.GetRowHeight(0, &height);
  EXPECT_EQ(height, 25);

  // Geometry over the single height: 100 pixels hold four rows of 25.
  EXPECT_EQ(State().maxTopRow, 100000 - 4);
  ASSERT_EQ(grid_.SetTopRow(99990), 0);
  int column = 0, row = 0;
  // 60 / 25 drops to 2 rows below the top row 99990; row 99988 lies 2 rows above it, from -50 to
  // -25.
  EXPECT_EQ(grid_.GetCellFromPoint(10, 60, &column, &row), 0);
  EXPECT_EQ(row, 99992);
  EXPECT_EQ(RectOf(grid_, 0, 99988), CRect(0, -50, 100, -25));

  // Below the switch the grid may go back to per-row heights, all at the default.
  grid_.SetRowCount(50);
  EXPECT_EQ(grid_.SetUniformRowHeights(0), 0);
  EXPECT_EQ(State().uniformRowHeights, 0);
  grid_.SetRowHeight(3, 40);
  grid_.GetRowHeight(4, &height);
  EXPECT_EQ(height, 25);
}

TEST_F(GridTest, HeadingRowHeightsStayWithinTheTopHeading) {
  Fill(3, 3);
  // The call succeeds, but the height is cut to the 20 pixels of the top heading.
  EXPECT_EQ(grid_.SetHeadingRowHeight(-1, 40), 0);
  int height = 0;
  grid_.GetHeadingRowHeight(-1, &height);
  EXPECT_EQ(height, 20);
  // With one heading row, -2 does not exist; 0 is a data row, and a negative height is refused.
  EXPECT_EQ(grid_.SetHeadingRowHeight(-2, 10), 1);
  EXPECT_EQ(grid_.SetHeadingRowHeight(0, 10), 1);
  EXPECT_EQ(grid_.SetHeadingRowHeight(-1, -1), 1);
  EXPECT_EQ(grid_.GetHeadingRowHeight(-2, &height), 1);

  // A second heading row keeps the first's cells and starts at the default height.
  grid_.SetCellText(1, -1, "Menge");
  ASSERT_EQ(grid_.SetHeadingRowCount(2), 0);
  grid_.GetHeadingRowHeight(-2, &height);
  EXPECT_EQ(height, 20);
  CGridCell cell;
  grid_.GetCellRaw(1, -1, &cell);
  EXPECT_STREQ(cell.GetText(), "Menge");
  grid_.GetCellRaw(1, -2, &cell);
  EXPECT_STREQ(cell.GetText(), "");
  // Row -5 is read as heading row -1.
  grid_.GetCell(1, -5, &cell);
  EXPECT_STREQ(cell.GetText(), "Menge");

  EXPECT_EQ(grid_.SetTopHeadingHeight(-1), 1);
  // Row -1 takes the full 30 pixels of the new heading height.
  EXPECT_EQ(grid_.SetTopHeadingHeight(30), 0);
  grid_.GetHeadingRowHeight(-1, &height);
  EXPECT_EQ(height, 30);
  EXPECT_EQ(State().cellAreaHeight, 136 - 30);  // nothing to scroll: no horizontal bar
}

}  // namespace
