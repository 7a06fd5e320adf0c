/*
 * Checks how a grid selection stores its blocks, answers questions about them and follows moves of
 * the current cell, and how the change list collects the cells to repaint. The selection reads the
 * grid through pointers into a fake state, so a test can change the current cell or the visible
 * columns after construction and later calls work with the new values. Many results are compared
 * as a string of enumerated cells. Commands, GetBlock, GetAnchorCell and the enumeration answer 0
 * for done and 1 for refused or finished, while IsSelected and the change list's questions answer
 * 1 for yes.
 */
#include "common/grid/grid_selection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The grid state the selection reads, as a test can set it.
struct FakeGrid {
  int currentColumn = 0;
  int currentRow = 0;
  int columnCount = 8;
  int highlightRow = 0;
  int leftColumn = 0;
  // The view points at the fields, so this object has to stay in place and outlive the selections
  // made from it.
  CGridSelectionView View() { return {&currentColumn, &currentRow, &columnCount, &highlightRow, &leftColumn}; }
};

// The enumerated cells as "column,row" separated by blanks.
std::string Enumerated(CGridSelection& selection) {
  std::string out;
  int column = -9, row = -9;
  if (selection.EnumFirst(column, row) != 0) return out;
  // EnumFirst has already delivered a cell, so it is written before EnumNext is asked for another.
  do out += (out.empty() ? "" : " ") + std::to_string(column) + "," + std::to_string(row);
  while (selection.EnumNext(column, row) == 0);
  return out;
}

class GridSelectionTest : public ::testing::Test {
 protected:
  // Declared before selection_, because members are built in this order and the selection takes
  // pointers into this one.
  FakeGrid grid_;
  CGridSelection selection_{grid_.View()};
};

TEST_F(GridSelectionTest, ModeOffDoesNothingAndEnumeratesTheCurrentCell) {
  grid_.currentColumn = 3;
  grid_.currentRow = 4;
  // With the mode off these calls answer 0 as if done, yet they store no range.
  EXPECT_EQ(selection_.StartBlock(1, 1), 0);
  EXPECT_EQ(selection_.ExtendBlock(2, 2), 0);
  EXPECT_EQ(selection_.ToggleCell(1, 1), 0);
  EXPECT_FALSE(selection_.HasRanges());
  EXPECT_EQ(selection_.IsSelected(1, 1), 0);
  // A refused getter leaves its outputs alone; the odd start value shows that.
  int a = -7, b = -7, c = -7, d = -7;
  EXPECT_EQ(selection_.GetAnchorCell(a, b), 1);
  EXPECT_EQ(selection_.GetBlock(a, b, c, d), 1);
  EXPECT_EQ(a, -7);
  EXPECT_EQ(Enumerated(selection_), "3,4");
  int column, row;
  EXPECT_EQ(selection_.EnumNext(column, row), 1);
  CGridChangeList list;
  selection_.AddToChangeList(list);
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(GridSelectionTest, ABlockIsNormalisedAndKeepsItsAnchor) {
  selection_.SetMode(kGridSelectCells);
  int column = -1, row = -1;
  EXPECT_EQ(selection_.GetAnchorCell(column, row), 1);  // no range is being built
  EXPECT_EQ(column, -1);
  // Once a mode is on, extending without a started block is refused, unlike in mode off.
  EXPECT_EQ(selection_.ExtendBlock(1, 1), 1);
  EXPECT_EQ(selection_.StartBlock(4, 5), 0);
  EXPECT_EQ(selection_.ExtendBlock(2, 3), 0);
  int min_c, min_r, max_c, max_r;
  ASSERT_EQ(selection_.GetBlock(min_c, min_r, max_c, max_r), 0);
  // Packs four one-digit coordinates into one number: columns 2 to 4 and rows 3 to 5 give 2345,
  // with the corners sorted although the block was drawn backwards.
  EXPECT_EQ(min_c * 1000 + min_r * 100 + max_c * 10 + max_r, 2345);
  ASSERT_EQ(selection_.GetAnchorCell(column, row), 0);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(selection_.IsSelected(3, 4), 1);
  EXPECT_EQ(selection_.IsSelected(5, 4), 0);
  // Extending again moves the far corner only.
  selection_.ExtendBlock(5, 5);
  selection_.GetBlock(min_c, min_r, max_c, max_r);
  // From the anchor (4,5) to (5,5) the block has columns 4 to 5 and row 5 alone; the earlier
  // corner (2,3) is forgotten.
  EXPECT_EQ(min_c * 1000 + min_r * 100 + max_c * 10 + max_r, 4555);

  // Resetting moves the anchor as well, so the block shrinks to the one cell.
  selection_.ResetBlock(6, 6);
  EXPECT_EQ(Enumerated(selection_), "6,6");
  selection_.GetAnchorCell(column, row);
  EXPECT_EQ(column, 6);
  selection_.Clear();
  EXPECT_EQ(selection_.GetAnchorCell(column, row), 1);
  selection_.ResetBlock(1, 2);  // without a block: starts one
  EXPECT_EQ(Enumerated(selection_), "1,2");
}

TEST_F(GridSelectionTest, EnumerationRunsRowByRowOverAllBlocks) {
  selection_.SetMode(kGridSelectCells);
  selection_.StartBlock(3, 1);
  selection_.ExtendBlock(4, 2);
  selection_.StartBlock(1, 2);
  selection_.ExtendBlock(0, 3);
  grid_.currentColumn = 7;  // the current cell widens the scan but is not selected
  grid_.currentRow = 0;
  // Row 2 mixes both blocks: columns 0 and 1 come from the second, 3 and 4 from the first.
  EXPECT_EQ(Enumerated(selection_), "3,1 4,1 0,2 1,2 3,2 4,2 0,3 1,3");
  // Enumeration can start again.
  EXPECT_EQ(Enumerated(selection_), "3,1 4,1 0,2 1,2 3,2 4,2 0,3 1,3");
}

TEST_F(GridSelectionTest, TheLatestRangeDecidesSoToggledCellsCutHoles) {
  selection_.SetMode(kGridSelectCells);
  selection_.StartBlock(0, 0);
  selection_.ExtendBlock(2, 1);
  // The toggled cell becomes a later, deselecting range over the block, which itself stays whole.
  selection_.ToggleCell(1, 0);
  EXPECT_EQ(selection_.IsSelected(1, 0), 0);
  EXPECT_EQ(Enumerated(selection_), "0,0 2,0 0,1 1,1 2,1");
  selection_.ToggleCell(1, 0);
  EXPECT_EQ(selection_.IsSelected(1, 0), 1);
  // Twice on a cell outside leaves it as it was.
  selection_.ToggleCell(5, 5);
  EXPECT_EQ(selection_.IsSelected(5, 5), 1);
  selection_.ToggleCell(5, 5);
  EXPECT_EQ(selection_.IsSelected(5, 5), 0);
  // A later block over the hole selects it again.
  selection_.ToggleCell(2, 1);
  selection_.StartBlock(2, 1);
  EXPECT_EQ(selection_.IsSelected(2, 1), 1);
}

TEST_F(GridSelectionTest, NothingSelectedEnumeratesNothing) {
  selection_.SetMode(kGridSelectCells);
  // Ranges exist after this but none selects a cell. With a mode on, the enumeration does not fall
  // back to the current cell as it does in mode off.
  selection_.ToggleCell(2, 2);
  selection_.ToggleCell(2, 2);
  int column = -5, row = -5;
  EXPECT_EQ(selection_.EnumFirst(column, row), 1);
  EXPECT_EQ(column, -5);
}

TEST_F(GridSelectionTest, WholeRowsAreStoredOnColumnOneAndEnumeratedWithColumnZero) {
  grid_.highlightRow = 1;
  selection_.SetMode(kGridSelectRows);
  selection_.StartBlock(5, 2);
  selection_.ExtendBlock(3, 4);
  int min_c, min_r, max_c, max_r;
  selection_.GetBlock(min_c, min_r, max_c, max_r);
  EXPECT_EQ(min_c, 1);
  EXPECT_EQ(max_c, 1);
  EXPECT_EQ(selection_.IsSelected(7, 3), 1);  // any column of a selected row
  EXPECT_EQ(selection_.IsSelected(0, 5), 0);
  // Any column will do to toggle a row: this takes row 3 out of rows 2 to 4.
  selection_.ToggleCell(6, 3);
  grid_.currentRow = 2;
  EXPECT_EQ(Enumerated(selection_), "0,2 0,4");
  int column, row;
  selection_.GetAnchorCell(column, row);
  EXPECT_EQ(column, 6);  // the anchor is the cell itself

  // Repainting covers the whole rows from the first visible column to the last.
  grid_.leftColumn = 2;
  CGridChangeList list;
  selection_.AddToChangeList(list);
  EXPECT_EQ(list.IsInRange(2, 3), 1);
  EXPECT_EQ(list.IsInRange(7, 4), 1);
  EXPECT_EQ(list.IsInRange(1, 3), 0);
  EXPECT_EQ(list.GetBounds(min_c, min_r, max_c, max_r), 1);
  // Columns 2 to 7 and rows 2 to 4 give 2274; the deselected row 3 is covered too, since its look
  // changed.
  EXPECT_EQ(min_c * 1000 + min_r * 100 + max_c * 10 + max_r, 2274);
}

TEST_F(GridSelectionTest, SetModeClearsEveryRange) {
  selection_.SetMode(kGridSelectCells);
  selection_.StartBlock(1, 1);
  EXPECT_EQ(selection_.SetMode(kGridSelectRows), 0);
  EXPECT_FALSE(selection_.HasRanges());
  // An unknown mode is refused and the mode set before stays.
  EXPECT_EQ(selection_.SetMode(3), 1);
  EXPECT_EQ(selection_.GetMode(), kGridSelectRows);
}

TEST_F(GridSelectionTest, CellBlocksAreRepaintedAsTheyStand) {
  selection_.SetMode(kGridSelectCells);
  selection_.StartBlock(3, 3);
  selection_.ExtendBlock(1, 2);
  selection_.ToggleCell(6, 0);
  selection_.ToggleCell(6, 0);  // deselected ranges need repainting too
  CGridChangeList list;
  selection_.AddToChangeList(list);
  EXPECT_EQ(list.IsInRange(2, 2), 1);
  EXPECT_EQ(list.IsInRange(6, 0), 1);
  EXPECT_EQ(list.IsInRange(4, 3), 0);
}

// The selection following a move of the current cell: what moved it, Shift, Ctrl, and the selected
// cells afterwards. Each case starts from a block (1,1)-(2,1).
TEST_F(GridSelectionTest, MovesFollowShiftAndCtrlAsTheMoveSourceSays) {
  const struct {
    const char* what;
    int source;
    int column, row;
    bool shift, ctrl;
    const char* expected;
  } cases[] = {
      {"key alone starts anew", kGridMoveByKey, 3, 2, false, false, "3,2"},
      {"key with shift extends", kGridMoveByKey, 3, 2, true, false, "1,1 2,1 3,1 1,2 2,2 3,2"},
      {"key ignores ctrl", kGridMoveByKey, 3, 2, false, true, "3,2"},
      {"click alone starts anew", kGridMoveByClick, 0, 0, false, false, "0,0"},
      {"click with shift extends", kGridMoveByClick, 2, 2, true, false, "1,1 2,1 1,2 2,2"},
      {"click with ctrl toggles", kGridMoveByClick, 0, 2, false, true, "1,1 2,1 0,2"},
      {"ctrl on a selected cell deselects", kGridMoveByClick, 2, 1, false, true, "1,1"},
      {"shift wins over ctrl", kGridMoveByClick, 1, 2, true, true, "1,1 1,2"},
      {"drag extends", kGridMoveByDrag, 2, 3, false, false, "1,1 2,1 1,2 2,2 1,3 2,3"},
      {"right press in the selection keeps it", kGridMoveByRightPress, 2, 1, false, false, "1,1 2,1"},
      {"right press outside starts anew", kGridMoveByRightPress, 4, 4, false, false, "4,4"},
      {"right press outside with ctrl toggles", kGridMoveByRightPress, 4, 4, false, true, "1,1 2,1 4,4"},
      {"the program starts anew", kGridMoveByProgram, 5, 5, true, true, "5,5"},
  };
  for (const auto& c : cases) {
    // A new selection per case keeps the ranges of one case out of the next.
    CGridSelection selection(grid_.View());
    selection.SetMode(kGridSelectCells);
    selection.StartBlock(1, 1);
    selection.ExtendBlock(2, 1);
    // The grid's current cell already stands on the target when the selection is told of the move.
    grid_.currentColumn = c.column;
    grid_.currentRow = c.row;
    EXPECT_EQ(selection.FollowMove(c.source, c.column, c.row, c.shift, c.ctrl), 0);
    EXPECT_EQ(Enumerated(selection), c.expected) << c.what;
  }
}

TEST_F(GridSelectionTest, ShiftAfterCtrlExtendsFromTheToggledCell) {
  selection_.SetMode(kGridSelectCells);
  selection_.FollowMove(kGridMoveByClick, 0, 0, false, false);
  selection_.FollowMove(kGridMoveByClick, 3, 0, false, true);
  // Shift extends the latest range, which the Ctrl click began at (3,0), so (3,1) joins it and
  // (0,0) stays selected on its own.
  selection_.FollowMove(kGridMoveByClick, 3, 1, true, false);
  EXPECT_EQ(Enumerated(selection_), "0,0 3,0 3,1");
  int column, row;
  selection_.GetAnchorCell(column, row);
  EXPECT_EQ(column * 10 + row, 30);
}

TEST(GridChangeListTest, RangesAndDrawnCellsAreKeptApart) {
  CGridChangeList list;
  int a = -1, b = -1, c = -1, d = -1;
  EXPECT_EQ(list.GetBounds(a, b, c, d), 0);
  EXPECT_EQ(a, -1);
  list.AddRange(5, 4, 2, 1);  // corners in either order
  list.AddCell(-1, 9);
  EXPECT_EQ(list.IsInRange(3, 2), 1);
  EXPECT_EQ(list.IsInRange(-1, 9), 1);
  EXPECT_EQ(list.IsInRange(6, 2), 0);
  // The bounds enclose the range (2,1)-(5,4) and the cell (-1,9) together: columns -1 to 5, rows 1
  // to 9. Column -1 counts like any other.
  EXPECT_EQ(list.GetBounds(a, b, c, d), 1);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(d, 9);
  // A cell in a range to repaint is not drawn until AddDrawn names it.
  EXPECT_EQ(list.IsDrawn(3, 2), 0);
  list.AddDrawn(3, 2);
  EXPECT_EQ(list.IsDrawn(3, 2), 1);
  EXPECT_EQ(list.IsDrawn(2, 3), 0);
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.IsInRange(3, 2), 0);
  EXPECT_EQ(list.IsDrawn(3, 2), 0);
}

}  // namespace
