/*
 * Checks the in-memory data source of the grid, which holds rows of cells and a cursor with a row
 * and a column. The tests write cells with SetCell and read them back as strings through TextAt
 * and RowTexts, so that inserting, deleting or sorting shows as a changed line of text. Arguments
 * run column first, then row. Reading, searching, sorting and deleting rows can move the cursor,
 * and later searches and moves start from it, so the order of calls within a test matters. An
 * owner object supplies the grid's row count for FindFirst and the comparison for sorting.
 */
#include "common/grid/grid_data_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/exceptions.h"

namespace {

// Sets nothing but the text, so a cell built here leaves the other properties of a record unset.
CGridCell TextCell(const char* text) {
  CGridCell cell;
  cell.SetText(text);
  return cell;
}

// Takes the column first but writes the row first: Key(0, 2) is "2/0".
std::string Key(int column, int row) { return std::to_string(row) + "/" + std::to_string(column); }

// The stored text at a position, "-" for a position without a cell.
std::string TextAt(CGridMemDataSource& source, int column, int row) {
  // Has to be a fresh record on each call, because GetCell lays the stored cell over what the
  // record already holds.
  CGridCell cell;
  if (source.GetCell(column, row, cell) != 0) return "-";
  return cell.GetText().c_str();
}

// One row's texts from column 0 to last.
std::string RowTexts(CGridMemDataSource& source, int row, int last) {
  std::string out;
  // A position that exists without a cell and one past the end of the row both show as "-", so the
  // result does not tell how long a row is.
  for (int c = 0; c <= last; ++c) out += (c ? " " : "") + TextAt(source, c, row);
  return out;
}

// A full 5 columns x 10 rows source, each cell holding "row/column".
class GridFullSourceTest : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so every test starts with the untouched 50
  // cells.
  void SetUp() override {
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 5; ++c) source_.SetCell(c, r, TextCell(Key(c, r).c_str()));
  }
  CGridMemDataSource source_;
};

class FakeOwner : public CGridDataSourceOwner {
 public:
  // FindFirst ignores hits at or beyond this row number, whatever the source itself has stored.
  int GetOwnerRowCount() override { return rowCount; }
  int CompareCellsForSort(const CGridCell* a, const CGridCell* b) override {
    // Counts the calls, so that a test can prove that the sort asked the owner and did not compare
    // texts by itself.
    ++compares;
    if (a == nullptr || b == nullptr) return 1;
    // Compares by number, which puts 9 before 10 where a text comparison would do the opposite.
    // Text without a number counts as 0, so "a" and "b" are equal here.
    const double x = a->GetNumber(), y = b->GetNumber();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  // Large enough to lie beyond the few rows of these tests unless a test lowers it.
  int rowCount = 1000;
  int compares = 0;
};

// A base class call answers -1 for "not offered", which callers can tell from the 1 of a call that
// was offered but failed.
TEST(GridDataSourceTest, TheBaseOffersNothing) {
  CGridDataSource base;
  CGridCell cell;
  CString text;
  int row = 0, added = 0;
  const int columns[] = {0};
  const int results[] = {base.GetRowCount(),
                         base.GetColumnCount(),
                         base.GetColumnName(0, text),
                         base.AppendRow(),
                         base.InsertRow(0),
                         base.AppendColumn(),
                         base.InsertColumn(0),
                         base.DeleteRow(0),
                         base.DeleteColumn(0),
                         base.DeleteCell(0, 0),
                         base.DeleteAll(),
                         base.GetCell(0, 0, cell),
                         base.SetCell(0, 0, cell),
                         base.FindFirst(0, text, row),
                         base.FindNext(0, text, row),
                         base.SortByColumns(columns, 1),
                         base.SortByColumn(0),
                         base.RequestMoreRows(0, 1, added)};
  for (int result : results) EXPECT_EQ(result, -1);
  CGridMemDataSource memory;
  // The memory source leaves both counts and RequestMoreRows at the base's -1; its own number of
  // rows is available through GetStoredRowCount.
  EXPECT_EQ(memory.GetRowCount(), -1);
  EXPECT_EQ(memory.GetColumnCount(), -1);
  EXPECT_EQ(memory.RequestMoreRows(0, 1, added), -1);
  EXPECT_EQ(memory.AppendRow(), 0);
  EXPECT_EQ(memory.AppendColumn(), 0);
}

TEST(GridDataSourceTest, CellsExistOnlyWhereTheyWereWritten) {
  CGridMemDataSource source;
  CGridCell cell;
  EXPECT_EQ(source.GetCell(0, 0, cell), 1);
  // Writing to row 10 of an empty source creates rows 0 to 10, hence 11 stored rows. The reads
  // below try the different kinds of gap: an empty position before the cell, a column past it, an
  // empty row and a row past the end. All of them return 1.
  EXPECT_EQ(source.SetCell(3, 10, TextCell("x")), 0);
  EXPECT_EQ(source.GetStoredRowCount(), 11);
  EXPECT_EQ(source.GetCell(1, 10, cell), 1);  // the position exists but holds no cell
  EXPECT_EQ(source.GetCell(4, 10, cell), 1);
  EXPECT_EQ(source.GetCell(3, 9, cell), 1);
  EXPECT_EQ(source.GetCell(3, 11, cell), 1);
  EXPECT_EQ(TextAt(source, 3, 10), "x");
  // A data source never holds heading rows.
  EXPECT_EQ(source.SetCell(0, -1, TextCell("h")), 1);
  EXPECT_EQ(source.GetCell(0, -1, cell), 1);
}

// GetCell works like an overlay: the stored red replaces the caller's back colour, while text
// colour and alignment, unset in the stored cell, keep the caller's values. This lets a caller
// pass in a record already filled with defaults.
TEST(GridDataSourceTest, ReadingLaysTheStoredCellOverTheCallersDefaults) {
  CGridMemDataSource source;
  CGridCell stored = TextCell("12");
  stored.SetBackColor(RGB(255, 0, 0));
  source.SetCell(0, 0, stored);
  CGridCell shown;
  shown.SetBackColor(RGB(1, 1, 1));
  shown.SetTextColor(RGB(2, 2, 2));
  shown.SetAlignment(kGridAlignRight);
  ASSERT_EQ(source.GetCell(0, 0, shown), 0);
  EXPECT_STREQ(shown.GetText(), "12");
  EXPECT_EQ(shown.GetBackColor(), RGB(255, 0, 0));
  EXPECT_EQ(shown.GetTextColor(), RGB(2, 2, 2));
  EXPECT_EQ(shown.GetAlignment(), kGridAlignRight);
  // A failed read leaves the caller's record as it was.
  CGridCell untouched = TextCell("default");
  EXPECT_EQ(source.GetCell(1, 0, untouched), 1);
  EXPECT_STREQ(untouched.GetText(), "default");
  // Writing stores the whole record: unset properties replace set ones.
  source.SetCell(0, 0, TextCell("13"));
  CGridCell again;
  source.GetCell(0, 0, again);
  EXPECT_EQ(again.GetBackColor(), kGridColorUnset);
}

// Column -1 is the side heading. Inserting or deleting at column 0 moves the data cells behind it
// but must leave the heading in place, so an index that forgets the extra position shows up here.
TEST(GridDataSourceTest, TheSideHeadingColumnIsStoredBeforeColumnZero) {
  CGridMemDataSource source;
  source.SetCell(-1, 0, TextCell("1"));
  source.SetCell(0, 0, TextCell("a"));
  source.SetCell(1, 0, TextCell("b"));
  EXPECT_EQ(TextAt(source, -1, 0), "1");
  EXPECT_EQ(source.InsertColumn(0), 0);
  EXPECT_EQ(TextAt(source, -1, 0), "1");
  EXPECT_EQ(RowTexts(source, 0, 2), "- a b");
  EXPECT_EQ(source.DeleteColumn(0), 0);
  EXPECT_EQ(RowTexts(source, 0, 1), "a b");
  EXPECT_EQ(TextAt(source, -1, 0), "1");
  // The heading can be deleted like another cell; the second call finds nothing there and returns
  // 1.
  EXPECT_EQ(source.DeleteCell(-1, 0), 0);
  EXPECT_EQ(TextAt(source, -1, 0), "-");
  EXPECT_EQ(source.DeleteCell(-1, 0), 1);
}

TEST_F(GridFullSourceTest, InsertAndDeleteRowsMoveTheFollowingRows) {
  // The new row is empty and pushes the rest down by one: old row 2 is read at 3 and old row 9 at
  // 10.
  EXPECT_EQ(source_.InsertRow(2), 0);
  EXPECT_EQ(source_.GetStoredRowCount(), 11);
  EXPECT_EQ(RowTexts(source_, 2, 4), "- - - - -");
  EXPECT_EQ(TextAt(source_, 0, 3), "2/0");
  EXPECT_EQ(TextAt(source_, 4, 10), "9/4");
  EXPECT_EQ(source_.InsertRow(11), 0);  // beyond the stored rows: nothing
  EXPECT_EQ(source_.InsertRow(-1), 0);
  EXPECT_EQ(source_.GetStoredRowCount(), 11);

  // Everything moves up by one, so the empty row inserted at 2 is now at 1.
  EXPECT_EQ(source_.DeleteRow(0), 0);
  EXPECT_EQ(TextAt(source_, 0, 0), "1/0");
  EXPECT_EQ(RowTexts(source_, 1, 4), "- - - - -");
  // A row beyond the end is no error: the call returns 0 and the count stays at 10.
  EXPECT_EQ(source_.DeleteRow(50), 0);
  EXPECT_EQ(source_.GetStoredRowCount(), 10);
  // The cursor stands on the row that took the deleted one's number.
  EXPECT_EQ(source_.DeleteRow(1), 0);
  EXPECT_EQ(source_.GetCursorRow(), 1);
  EXPECT_EQ(TextAt(source_, 0, 1), "2/0");
  // Deleting the last row puts the cursor on the row before; deleting every row leaves none.
  EXPECT_EQ(source_.DeleteRow(8), 0);
  EXPECT_EQ(source_.GetCursorRow(), 7);
  while (source_.GetStoredRowCount() > 0) source_.DeleteRow(0);
  EXPECT_EQ(source_.GetCursorRow(), -1);
}

TEST_F(GridFullSourceTest, InsertAndDeleteColumnsMoveTheFollowingCells) {
  // Every stored row is shifted, which is why both the first and the last row are read back.
  EXPECT_EQ(source_.InsertColumn(1), 0);
  EXPECT_EQ(RowTexts(source_, 0, 5), "0/0 - 0/1 0/2 0/3 0/4");
  EXPECT_EQ(RowTexts(source_, 9, 5), "9/0 - 9/1 9/2 9/3 9/4");
  EXPECT_EQ(source_.DeleteColumn(1), 0);
  EXPECT_EQ(RowTexts(source_, 0, 5), "0/0 0/1 0/2 0/3 0/4 -");
  // The last stored column of a row leaves an empty position: the row keeps its length.
  EXPECT_EQ(source_.DeleteColumn(4), 0);
  EXPECT_EQ(RowTexts(source_, 3, 4), "3/0 3/1 3/2 3/3 -");
  EXPECT_EQ(source_.InsertColumn(4), 0);  // the empty position still moves
  // The insert has pushed the empty position from 4 to 5, so column 4 is free and the new cell is
  // followed by "-".
  source_.SetCell(4, 3, TextCell("neu"));
  EXPECT_EQ(RowTexts(source_, 3, 5), "3/0 3/1 3/2 3/3 neu -");
}

TEST_F(GridFullSourceTest, DeleteCellMovesTheRestOfItsRowLeft) {
  // Unlike DeleteColumn, this touches a single row: row 4 closes up while row 5 keeps its five
  // cells.
  EXPECT_EQ(source_.DeleteCell(2, 4), 0);
  EXPECT_EQ(RowTexts(source_, 4, 4), "4/0 4/1 4/3 4/4 -");
  EXPECT_EQ(RowTexts(source_, 5, 4), "5/0 5/1 5/2 5/3 5/4");
  // Row 4 has four positions left, 0 to 3, so column 4 no longer exists there.
  EXPECT_EQ(source_.DeleteCell(4, 4), 1);  // that position is gone now
  EXPECT_EQ(source_.DeleteCell(0, 10), 1);
  EXPECT_EQ(source_.DeleteCell(0, 4), 0);
  EXPECT_EQ(RowTexts(source_, 4, 3), "4/1 4/3 4/4 -");
}

// Without rows, the column, cell and sort calls return 1, while the row calls and DeleteAll return
// 0. Callers that treat non-zero as a failure must expect this difference.
TEST(GridDataSourceTest, StructuralChangesOfAnEmptySourceAreRefusedOrHarmless) {
  CGridMemDataSource source;
  EXPECT_EQ(source.InsertColumn(0), 1);
  EXPECT_EQ(source.DeleteColumn(0), 1);
  EXPECT_EQ(source.DeleteCell(0, 0), 1);
  EXPECT_EQ(source.InsertRow(0), 0);
  EXPECT_EQ(source.DeleteRow(0), 0);
  EXPECT_EQ(source.SortByColumn(0), 1);
  EXPECT_EQ(source.DeleteAll(), 0);
  EXPECT_EQ(source.GetStoredRowCount(), 0);
}

TEST(GridDataSourceTest, ASparseSourceMovesOnlyTheRowsThatReachTheColumn) {
  CGridMemDataSource source;
  source.SetCell(4, 1, TextCell("a"));
  source.SetCell(1, 3, TextCell("b"));
  source.SetCell(2, 7, TextCell("c"));
  EXPECT_EQ(source.GetStoredRowCount(), 8);
  EXPECT_EQ(RowTexts(source, 1, 4), "- - - - a");
  EXPECT_EQ(RowTexts(source, 5, 4), "- - - - -");
  // Rows 1 and 7 reach column 2, so "a" moves from 4 to 5 and "c" from 2 to 3. Row 3 ends at
  // column 1 and is not lengthened.
  EXPECT_EQ(source.InsertColumn(2), 0);
  EXPECT_EQ(RowTexts(source, 1, 5), "- - - - - a");
  EXPECT_EQ(RowTexts(source, 3, 2), "- b -");  // shorter row left alone
  EXPECT_EQ(RowTexts(source, 7, 3), "- - - c");
  // Column 0 is empty in all three rows but still counts as a position, so "b" moves to 0, "c" to
  // 2 and "a" back to 4.
  EXPECT_EQ(source.DeleteColumn(0), 0);
  EXPECT_EQ(RowTexts(source, 3, 1), "b -");
  EXPECT_EQ(RowTexts(source, 7, 2), "- - c");
  source.DeleteAll();
  EXPECT_EQ(TextAt(source, 2, 7), "-");
}

TEST(GridDataSourceTest, SortingByTextPutsRowsWithoutTheCellFirstInTheirOldOrder) {
  CGridMemDataSource source;
  // A null name means that the row gets no cell in column 1, which is different from a cell with
  // an empty text. No owner is set here, so the texts themselves are compared.
  const char* names[] = {"Birne", nullptr, "Apfel", "birne", nullptr, "Apfel", "Zitrone"};
  for (int r = 0; r < 7; ++r) {
    // Column 0 keeps the row's original number, so reading it after the sort spells out the new
    // order.
    source.SetCell(0, r, TextCell(std::to_string(r).c_str()));
    if (names[r]) source.SetCell(1, r, TextCell(names[r]));
  }
  EXPECT_EQ(source.SortByColumn(1), 0);
  // A sort puts the cursor back to the first row and column, whatever it stood on before.
  EXPECT_EQ(source.GetCursorRow(), 0);
  EXPECT_EQ(source.GetCursorColumn(), 0);
  std::string order;
  for (int r = 0; r < 7; ++r) order += TextAt(source, 0, r);
  // Missing first (1 before 4), then byte order, case-sensitive ("birne" after "Zitrone"); the two
  // "Apfel" rows keep their order.
  EXPECT_EQ(order, "1425063");
}

TEST(GridDataSourceTest, SortingByANumberUsesTheOwnersComparisonAndFurtherKeys) {
  CGridMemDataSource source;
  FakeOwner owner;
  // With an owner set, its comparison replaces the one by text.
  source.SetOwner(&owner);
  const char* amounts[] = {"10", "9", "100", "9", "-1"};
  const char* groups[] = {"b", "b", "a", "a", "a"};
  for (int r = 0; r < 5; ++r) {
    source.SetCell(0, r, TextCell(amounts[r]));
    source.SetCell(1, r, TextCell(groups[r]));
    source.SetCell(2, r, TextCell(std::to_string(r).c_str()));
  }
  EXPECT_EQ(source.SortByColumn(0), 0);
  std::string order;
  for (int r = 0; r < 5; ++r) order += TextAt(source, 2, r);
  EXPECT_EQ(order, "41302");  // -1, 9, 9 (stable), 10, 100
  EXPECT_GT(owner.compares, 0);

  // Two keys: the group (compared as numbers, all equal 0 here) cannot separate, so the amount does.
  const int keys[] = {1, 0};
  EXPECT_EQ(source.SortByColumns(keys, 2), 0);
  order.clear();
  for (int r = 0; r < 5; ++r) order += TextAt(source, 2, r);
  EXPECT_EQ(order, "41302");
}

TEST(GridDataSourceTest, AThrowingComparisonLeavesTheRowsWhole) {
  class ThrowingOwner : public CGridDataSourceOwner {
   public:
    // The row count is large enough to cover the three rows, so only the comparison can interfere
    // with the sort.
    int GetOwnerRowCount() override { return 100; }
    // Needs no return statement, because the call always leaves by an exception.
    int CompareCellsForSort(const CGridCell*, const CGridCell*) override { AfxThrowUserException(); }
  } owner;
  CGridMemDataSource source;
  source.SetOwner(&owner);
  for (int r = 0; r < 3; ++r) source.SetCell(0, r, TextCell(std::to_string(r).c_str()));
  // The exception must reach the caller, and afterwards every row must still be there in its old
  // order. A sort that moves rows out while it is still comparing could lose some of them.
  EXPECT_THROW(source.SortByColumn(0), CUserException);
  EXPECT_EQ(TextAt(source, 0, 0) + TextAt(source, 0, 1) + TextAt(source, 0, 2), "012");
}

TEST(GridDataSourceTest, SearchIgnoresCaseAndFindFirstStopsAtTheGridsRowCount) {
  CGridMemDataSource source;
  FakeOwner owner;
  // Rows 0 to 4 count as inside the grid, which puts the hit in row 6 outside it.
  owner.rowCount = 5;
  source.SetOwner(&owner);
  source.SetCell(0, 1, TextCell("Milch"));
  source.SetCell(1, 2, TextCell("x"));  // row 2 has no cell in column 0
  source.SetCell(0, 3, TextCell("MILCH"));
  source.SetCell(0, 6, TextCell("milch"));
  int row = -1;
  EXPECT_EQ(source.FindFirst(0, "milch", row), 0);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(source.FindNext(0, "milch", row), 0);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(source.FindNext(0, "milch", row), 0);  // FindNext has no bound
  EXPECT_EQ(row, 6);
  // The last hit has been passed, so the search ends with 1 and does not start again from the top.
  EXPECT_EQ(source.FindNext(0, "milch", row), 1);
  EXPECT_EQ(source.FindFirst(0, "Quark", row), 1);

  owner.rowCount = 2;
  // Overwrites the old result, so that the 1 checked below must come from this search.
  row = -1;
  EXPECT_EQ(source.FindFirst(0, "MILCH", row), 0);
  EXPECT_EQ(row, 1);
  owner.rowCount = 1;
  EXPECT_EQ(source.FindFirst(0, "MILCH", row), 1);  // the hit in row 1 lies beyond the grid
  EXPECT_EQ(row, 1);
  // The refused search has still left the cursor on row 1, so FindNext goes on from there and
  // reaches row 3.
  EXPECT_EQ(source.FindNext(0, "milch", row), 0);  // but the next search goes on after it
  EXPECT_EQ(row, 3);
}

TEST(GridDataSourceTest, CursorMovesStopAtBothEnds) {
  CGridMemDataSource source;
  EXPECT_EQ(source.MoveToPreviousColumn(), 1);  // no current cell record
  EXPECT_EQ(source.MoveToNextRow(), 1);
  EXPECT_EQ(source.GotoRow(0), 1);

  // Only row 0 gets a side heading; row 1 has none, so moving left ends at different columns in
  // the two rows.
  source.SetCell(-1, 0, TextCell("kopf"));
  for (int c = 0; c < 3; ++c) source.SetCell(c, 0, TextCell("a"));
  source.SetCell(1, 1, TextCell("b"));
  CGridCell cell;
  // Reading a cell also puts the cursor on it, which gives the moves below their starting point.
  source.GetCell(2, 0, cell);
  EXPECT_EQ(source.GetCursorColumn(), 2);
  EXPECT_EQ(source.MoveToPreviousColumn(), 0);
  EXPECT_EQ(source.GetCursorColumn(), 1);
  EXPECT_EQ(source.MoveToPreviousColumn(), 0);
  EXPECT_EQ(source.MoveToPreviousColumn(), 0);  // onto the side heading
  EXPECT_EQ(source.GetCursorColumn(), -1);
  EXPECT_EQ(source.MoveToPreviousColumn(), 1);  // nothing before it
  EXPECT_EQ(source.GetCursorColumn(), -1);

  // A row move puts the column cursor on column 0; a row without a side heading ends there.
  EXPECT_EQ(source.MoveToNextRow(), 0);
  EXPECT_EQ(source.GetCursorRow(), 1);
  // Column 0 of row 1 was never written, yet there is a cursor cell: an empty position is enough
  // for the cursor to stand on.
  EXPECT_TRUE(source.HasCursorCell());
  EXPECT_EQ(source.GetCursorColumn(), 0);
  EXPECT_EQ(source.MoveToPreviousColumn(), 1);
  // A refused move leaves the cursor where it was, here on the last row.
  EXPECT_EQ(source.MoveToNextRow(), 1);
  EXPECT_EQ(source.GetCursorRow(), 1);
  EXPECT_EQ(source.GotoColumn(5), 1);  // the walk ends on the last position
  EXPECT_EQ(source.GetCursorColumn(), 1);
  EXPECT_EQ(source.GotoRow(1), 0);  // the same row keeps the column cursor
  EXPECT_EQ(source.GetCursorColumn(), 1);
  EXPECT_EQ(source.GotoRow(9), 1);  // stops on the last row
  EXPECT_EQ(source.GetCursorRow(), 1);
  // Moving back works the same way up to row 0, where a further step is refused.
  EXPECT_EQ(source.MoveToPreviousRow(), 0);
  EXPECT_EQ(source.GetCursorRow(), 0);
  EXPECT_EQ(source.MoveToPreviousRow(), 1);
}

}  // namespace
