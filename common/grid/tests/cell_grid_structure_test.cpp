/*
 * These tests change a grid's shape and check what moves with it: counts, widths, heights, current
 * cell, data sources, cell defaults, sort order, option values and the vertical bar. Most run on
 * the shared fixture, where Fill sizes the grid's own memory source in slot 0 and empties the log.
 * In the calls tested here a refusal comes back as a non-zero code, so checks pair a refused call
 * with a look at the state it had to leave alone. Row -1 addresses the column headings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell_grid_test_support.h"
#include "gui/gdi.h"

namespace {

// A source that offers nothing but its cells' absence: every structural request answers -1.
class BareSource : public CGridDataSource {};

// The result of GetCell is dropped, so a refused address goes unnoticed here; pass only cells that
// exist. Row -1 reads a column heading.
std::string TextOf(CCellGrid& grid, int column, int row) {
  CGridCell cell;
  grid.GetCell(column, row, &cell);
  return static_cast<const char*>(cell.GetText());
}

TEST_F(GridTest, ColumnCountsKeepTheCurrentCellInsideAndRefuseNegatives) {
  Fill(5, 10);
  ASSERT_EQ(grid_.MoveToCell(4, 3), 0);
  EXPECT_EQ(grid_.SetColumnCount(-1), 1);
  EXPECT_EQ(grid_.GetColumnCount(), 5);
  // With three columns left, current column 4 is pulled back to the last one, 3 - 1 = 2.
  EXPECT_EQ(grid_.SetColumnCount(3), 0);
  EXPECT_EQ(grid_.GetCurrentColumn(), 2);
  grid_.SetLeftColumn(0);
  // Zero is a valid count. The current and left column then read 0 although no column 0 exists, so
  // check the count before using them as an index.
  ASSERT_EQ(grid_.SetColumnCount(0), 0);
  EXPECT_EQ(grid_.GetCurrentColumn(), 0);
  EXPECT_EQ(grid_.GetLeftColumn(), 0);
  EXPECT_EQ(grid_.SetRowCount(-1), 1);
  ASSERT_EQ(grid_.SetRowCount(0), 0);
  EXPECT_EQ(grid_.GetCurrentRow(), 0);
  EXPECT_EQ(grid_.GetTopRow(), 0);

  int width = 77;
  EXPECT_EQ(grid_.GetColumnWidth(0, &width), 1);
  EXPECT_EQ(width, 77);  // untouched
  EXPECT_EQ(grid_.SetDefaultColumnWidth(0), 1);
  // The default is set while the grid has no columns; the two columns added next take their width
  // of 40 from it.
  EXPECT_EQ(grid_.SetDefaultColumnWidth(40), 0);
  grid_.SetColumnCount(2);
  EXPECT_EQ(grid_.GetColumnWidth(1, &width), 0);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(grid_.SetColumnWidth(2, 10), 1);
  EXPECT_EQ(grid_.SetColumnWidth(1, -1), 1);
}

TEST_F(GridTest, InsertedAndDeletedColumnsCarryTheirWidthDefaultAndHeadings) {
  Fill(3, 4);
  // K0 to K2 in the headings and Z0 to Z2 in row 0 tag each column, so a later shift can be read
  // from the texts.
  for (int c = 0; c < 3; ++c) {
    grid_.SetCellText(c, -1, ("K" + std::to_string(c)).c_str());
    grid_.SetCellText(c, 0, ("Z" + std::to_string(c)).c_str());
  }
  grid_.SetColumnWidth(1, 55);
  ASSERT_EQ(grid_.MoveToCell(2, 0), 0);

  // With three columns the positions 0 to 3 are open to an insert, 3 meaning append; 5 lies beyond
  // them.
  EXPECT_EQ(grid_.InsertColumn(5), 2);
  // Old columns 1 and 2 become 2 and 3. The current column goes from 2 to 3 with its cell, and the
  // width of 55 moves to column 2 while the new column starts at the default of 100.
  ASSERT_EQ(grid_.InsertColumn(1), 0);
  EXPECT_EQ(grid_.GetColumnCount(), 4);
  EXPECT_EQ(grid_.GetCurrentColumn(), 3);  // stays on its cell
  int width = 0;
  grid_.GetColumnWidth(1, &width);
  EXPECT_EQ(width, 100);
  grid_.GetColumnWidth(2, &width);
  EXPECT_EQ(width, 55);
  EXPECT_EQ(TextOf(grid_, 1, -1), "");
  EXPECT_EQ(TextOf(grid_, 2, -1), "K1");
  EXPECT_EQ(TextOf(grid_, 2, 0), "Z1");

  ASSERT_EQ(grid_.InsertColumn(grid_.GetColumnCount()), 0);  // appends
  EXPECT_EQ(grid_.GetColumnCount(), 5);

  // Removing the blank column takes everything behind it back by one: current column 3 becomes 2,
  // and K1, Z1 and the width of 55 return to column 1.
  ASSERT_EQ(grid_.DeleteColumn(1), 0);
  EXPECT_EQ(grid_.GetColumnCount(), 4);
  EXPECT_EQ(grid_.GetCurrentColumn(), 2);
  EXPECT_EQ(TextOf(grid_, 1, -1), "K1");
  EXPECT_EQ(TextOf(grid_, 1, 0), "Z1");
  grid_.GetColumnWidth(1, &width);
  EXPECT_EQ(width, 55);
  // Index 4 equals the count. An insert would append there, but a delete needs an existing column.
  EXPECT_EQ(grid_.DeleteColumn(4), 2);
}

TEST_F(GridTest, RowsChangeOnlyWhenTheSourceDidIt) {
  Fill(2, 6);
  for (int r = 0; r < 6; ++r) grid_.SetCellText(0, r, ("R" + std::to_string(r)).c_str());
  grid_.SetRowHeight(3, 33);
  ASSERT_EQ(grid_.MoveToCell(0, 4), 0);

  // Rows from 2 on move down by one: the current row goes from 4 to 5, the height of 33 from row 3
  // to row 4, and the new row 2 has the default 20.
  ASSERT_EQ(grid_.InsertRow(2), 0);
  EXPECT_EQ(grid_.GetRowCount(), 7);
  EXPECT_EQ(grid_.GetCurrentRow(), 5);
  EXPECT_EQ(TextOf(grid_, 0, 5), "R4");
  int height = 0;
  grid_.GetRowHeight(4, &height);
  EXPECT_EQ(height, 33);
  grid_.GetRowHeight(2, &height);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(grid_.InsertRow(8), 2);

  ASSERT_EQ(grid_.DeleteRow(0), 0);
  EXPECT_EQ(grid_.GetRowCount(), 6);
  EXPECT_EQ(grid_.GetCurrentRow(), 4);
  EXPECT_EQ(TextOf(grid_, 0, 4), "R4");
  grid_.GetRowHeight(3, &height);
  EXPECT_EQ(height, 33);
  EXPECT_EQ(grid_.DeleteRow(6), 2);

  // Inserts and deletes go to the current data source. This one answers -1, the grid passes that
  // on, and its counts stay at 6 and 2.
  BareSource bare;
  ASSERT_EQ(grid_.AddDataSource(&bare), 1);
  ASSERT_EQ(grid_.SetCurrentDataSource(1), 0);
  EXPECT_EQ(grid_.DeleteRow(1), -1);
  EXPECT_EQ(grid_.InsertRow(1), -1);
  EXPECT_EQ(grid_.AppendColumn(), -1);
  EXPECT_EQ(grid_.GetRowCount(), 6);
  EXPECT_EQ(grid_.GetColumnCount(), 2);
}

TEST_F(GridTest, UsingASourceTakesItsShapeAndColumnNames) {
  // The answer 0 also comes for an index beyond slots 0 to 4. An empty slot gives 1, and a source
  // that cannot tell its counts gives 2 and leaves the grid's shape as it was.
  EXPECT_EQ(grid_.UseDataSource(7), 0);
  EXPECT_EQ(grid_.UseDataSource(3), 1);
  BareSource bare;
  ASSERT_EQ(grid_.AddDataSource(&bare), 1);
  EXPECT_EQ(grid_.UseDataSource(1), 2);
  EXPECT_EQ(grid_.GetColumnCount(), 0);

  SparseSource sparse(12, 4);
  ASSERT_EQ(grid_.AddDataSource(&sparse), 2);
  ASSERT_EQ(grid_.UseDataSource(2), 0);
  EXPECT_EQ(grid_.GetColumnCount(), 4);
  EXPECT_EQ(grid_.GetRowCount(), 12);
  // The source numbers its names from 1, so column 3 carries "Spalte 4" in the heading row.
  EXPECT_EQ(TextOf(grid_, 3, -1), "Spalte 4");

  EXPECT_EQ(grid_.GetDataSource(5), nullptr);
  EXPECT_EQ(grid_.GetDataSource(4), grid_.GetDataSource(0));  // an empty slot gives slot 0
  // Choosing the current source has no such fallback to slot 0: an empty slot is refused.
  EXPECT_EQ(grid_.SetCurrentDataSource(4), 1);
  EXPECT_EQ(grid_.RemoveDataSource(1), 0);
  EXPECT_EQ(grid_.RemoveDataSource(5), 1);
  // A new source takes the lowest free slot, here the 1 just given up. One source may fill several
  // slots, as 3 and 4 show; with all five taken the answer is -1.
  EXPECT_EQ(grid_.AddDataSource(&bare), 1);
  SparseSource more(1, 1);
  EXPECT_EQ(grid_.AddDataSource(&more), 3);
  EXPECT_EQ(grid_.AddDataSource(&more), 4);
  EXPECT_EQ(grid_.AddDataSource(&more), -1);
}

TEST_F(GridTest, CellsShowTheirDefaultsUnderTheStoredPropertiesAndQuickSetsStoreOnlyThose) {
  Fill(3, 3);
  CGridCell column_default;
  grid_.GetDefaultCell(&column_default);
  EXPECT_EQ(column_default.GetBorderStyle(), kGridBorderRight | kGridBorderBottom);
  EXPECT_EQ(column_default.GetDataType(), kGridTypeText);
  // The default is read, altered and written back whole, so its borders and data type stay while
  // only the background changes.
  column_default.SetBackColor(RGB(1, 2, 3));
  EXPECT_EQ(grid_.SetColumnDefault(1, &column_default), 0);
  EXPECT_EQ(grid_.SetColumnDefault(3, &column_default), 1);

  ASSERT_EQ(grid_.SetCellNumber(1, 2, 2.5), 0);
  ASSERT_EQ(grid_.SetCellTextColor(1, 2, RGB(9, 9, 9)), 0);
  CFont font;
  ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
  ASSERT_EQ(grid_.SetCellFont(1, 2, &font, 7), 0);

  // The expected text comes from a cell given the same number, which keeps the test independent of
  // how numbers are formatted.
  CGridCell number;
  number.SetNumber(2.5);
  CGridCell cell;
  grid_.GetCell(1, 2, &cell);
  EXPECT_STREQ(cell.GetText(), number.GetText());
  EXPECT_EQ(cell.GetDataType(), kGridTypeNumber);
  EXPECT_EQ(cell.GetTextColor(), RGB(9, 9, 9));
  EXPECT_EQ(cell.GetBackColor(), RGB(1, 2, 3));  // from the column default
  EXPECT_EQ(cell.GetFontHandle(), static_cast<HFONT>(font.GetSafeHandle()));
  EXPECT_EQ(cell.GetFontFlags(), 7);
  // The same cell object still holds the background from GetCell. Finding it unset shows that the
  // raw read replaces old properties instead of merging into them.
  grid_.GetCellRaw(1, 2, &cell);
  EXPECT_EQ(cell.GetBackColor(), kGridColorUnset);  // the default was not stored into the cell
  // The kept cell is the one GetCellRaw copies, seen where the source keeps it.
  const CGridCell* kept = grid_.KeptCellRaw(1, 2);
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(kept->GetText(), number.GetText());
  EXPECT_EQ(kept->GetTextColor(), RGB(9, 9, 9));
  EXPECT_EQ(kept->GetBackColor(), kGridColorUnset);
  // There is no kept cell to point at for a heading row, nor for a column or row equal to the
  // count.
  EXPECT_EQ(grid_.KeptCellRaw(1, -1), nullptr);
  EXPECT_EQ(grid_.KeptCellRaw(3, 0), nullptr);
  EXPECT_EQ(grid_.KeptCellRaw(1, 3), nullptr);
  EXPECT_EQ(grid_.GetCell(3, 0, &cell), 1);
  EXPECT_EQ(grid_.SetCell(0, 3, &cell), 1);

  // The heading default lies under the heading cells.
  grid_.GetCell(0, -1, &cell);
  EXPECT_EQ(cell.GetBorderStyle(), kGridBorderRaised);
  EXPECT_EQ(cell.GetAlignment(), kGridAlignCenter | kGridAlignVCenter);
}

// Sorts backwards, to show that the memory source asks the grid's notification.
class BackwardsGrid : public CCellGrid {
 public:
  int OnSortCompare(const CGridCell* first, const CGridCell* second) override {
    return -CCellGrid::OnSortCompare(first, second);
  }
};

TEST(CellGridSort, TheOwnSourceSortsThroughTheGridsComparison) {
  // The parent is declared before the grid, so the grid is destroyed first, while its parent
  // window still exists.
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "", "Formular", WS_POPUP, RECT{0, 0, 400, 300}, nullptr, 0));
  BackwardsGrid grid;
  ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &parent, 100));
  grid.SetColumnCount(2);
  grid.SetRowCount(3);
  const char* names[] = {"Brot", "Apfel", "Quark"};
  for (int r = 0; r < 3; ++r) grid.SetCellText(0, r, names[r]);
  // The normal comparison would give Apfel, Brot, Quark; the negated one turns that round.
  EXPECT_EQ(grid.SortByColumn(0), 0);
  EXPECT_EQ(TextOf(grid, 0, 0) + " " + TextOf(grid, 0, 1) + " " + TextOf(grid, 0, 2), "Quark Brot Apfel");
}

TEST_F(GridTest, OptionsAcceptOnlyTheirValues) {
  struct Case {
    int (CCellGrid::*set)(int);
    int bad;
    int good;
  };
  // Each bad value lies just outside what the setter takes, such as 4 against 3 or 9 against 8.
  // One locked column is refused here because Fill was not called and the grid has no columns.
  const Case cases[] = {
      {&CCellGrid::SetDrawMode, 4, 3},           {&CCellGrid::SetBorder3DWidth, 9, 8},
      {&CCellGrid::SetVScrollMode, 3, 2},        {&CCellGrid::SetHScrollMode, 2, 1},
      {&CCellGrid::SetDragScrollMode, -1, 3},    {&CCellGrid::SetKeyRepeatDivisor, -1, 4},
      {&CCellGrid::SetSpareValue, -1, 0},        {&CCellGrid::SetHookDelay, -1, 0},
      {&CCellGrid::SetDoubleBuffer, 2, 1},       {&CCellGrid::SetLockedColumns, 1, 0},
      {&CCellGrid::SetDefaultRowHeight, -1, 18},
  };
  for (const Case& c : cases) {
    // The bad value goes first, so the checks after the loop see what the good one stored.
    EXPECT_EQ((grid_.*c.set)(c.bad), 1) << c.bad;
    EXPECT_EQ((grid_.*c.set)(c.good), 0) << c.good;
  }
  EXPECT_EQ(State().drawMode, 3);
  // Any non-zero flag is not kept as given: 5 is stored as 1.
  EXPECT_EQ(grid_.SetOptionFlag(5), 0);
  EXPECT_EQ(State().popupMenuEnabled, 1);
  EXPECT_EQ(grid_.GetDefaultRowHeight(), 18);
}

TEST_F(GridTest, TheVerticalBarWorksInThousandthsBeyondAThousandRows) {
  Fill(3, 5005);  // 5000 scrollable rows
  ASSERT_EQ(State().maxTopRow, 5000);
  int minimum = -1, maximum = -1;
  grid_.VScrollBar().GetScrollRange(&minimum, &maximum);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 1000);
  ::SendMessage(grid_, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), grid_.VScrollBar().m_hWnd);
  // One bar position stands for 5000 / 1000 = 5 rows, so position 500 is row 2500. A line step
  // still moves a single row, from 2500 to 2501, finer than the bar can show.
  EXPECT_EQ(grid_.GetTopRow(), 2500);
  EXPECT_EQ(grid_.VScrollBar().GetScrollPos(), 500);
  ::SendMessage(grid_, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), grid_.VScrollBar().m_hWnd);
  EXPECT_EQ(grid_.GetTopRow(), 2501);
  // The mouse wheel scrolls a line through the same bar.
  ::SendMessage(grid_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(grid_.GetTopRow(), 2502);

  grid_.SetRowCount(14);  // nine scrollable rows: one position a row, a page of five
  grid_.VScrollBar().GetScrollRange(&minimum, &maximum);
  // A Windows scroll bar with a page stops at maximum - page + 1, so 13 is needed for the last
  // position to be 14 - 5 = 9. Top row 2502 is clamped to that 9.
  EXPECT_EQ(maximum, 9 + 5 - 1);
  EXPECT_EQ(grid_.VScrollBar().GetScrollPos(), 9);
}

}  // namespace
