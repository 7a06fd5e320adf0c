/*
 * Checks the grid's larger operations: pasting, copying and cutting, replacing in a column,
 * sorting rows, fitting column widths and editing the popup menu. Each test fills the grid, runs
 * the operation and reads the cells back, often as one string made by Block. The operations
 * checked here answer 0 when done and 1 when they refuse. The clipboard is shared with the whole
 * system, and message boxes go to the fixture's recording sink, where they are answered and
 * counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_edit_test_support.h"
#include "gui_controls/control_messages.h"
#include "gui_dialogs/find_replace_dialog.h"
#include "gui_display/clipboard.h"

namespace {

class GridOperations : public EditingGridTest {
 protected:
  void SetUp() override {
    EditingGridTest::SetUp();
    // The base SetUp has to create the grid first. Skipping here keeps the test body from running
    // at all where the clipboard cannot be written.
    if (!gui::SetClipboardText("")) GTEST_SKIP() << "no clipboard";
  }
  std::string Clipboard() {
    CString text;
    EXPECT_TRUE(gui::GetClipboardText(text));
    return std::string(text);
  }
  // The texts of a block, rows separated by "|", cells by ",".
  std::string Block(int first_column, int first_row, int last_column, int last_row) {
    // Commas within a cell text are not escaped: "apfel,0,5" stands for the two cells apfel and
    // 0,5.
    std::string out;
    for (int row = first_row; row <= last_row; ++row) {
      if (row > first_row) out += "|";
      for (int column = first_column; column <= last_column; ++column) {
        if (column > first_column) out += ",";
        out += Text(column, row);
      }
    }
    return out;
  }
};

TEST_F(GridOperations, ClipboardTextsGoIntoTheCellsAndComeBackOut) {
  struct Case {
    const char* pasted;
    int last_column, last_row;  // of the block selected after the paste, which starts at (2, 5)
    const char* cells;
    const char* copied;
  };
  // The second case is ragged: its second row has one cell, yet the selected block is 2 by 2 and
  // the missing cell reads as empty. Its carriage return and line feed count as one break, and
  // copying writes a line feed alone.
  const Case cases[] = {
      {"a\tb\nc\td", 3, 6, "a,b|c,d", "a\tb\nc\td"},
      {"1\t2\r\n3", 3, 6, "1,2|3,", "1\t2\n3\t"},
      {"x\t\ty", 4, 5, "x,,y", "x\t\ty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    // The cells of the previous case are dropped before the grid is filled again, so leftovers
    // cannot pass for pasted texts.
    grid_.GetDataSource(0)->DeleteAll();
    Fill(6, 10);
    grid_.SetMultiSelect(1);
    grid_.MoveToCell(2, 5);
    ASSERT_TRUE(gui::SetClipboardText(c.pasted));
    ASSERT_EQ(grid_.Paste(), 0);
    EXPECT_EQ(Block(2, 5, c.last_column, c.last_row), c.cells);
    // Row 7 lies below even the tallest block and must stay untouched.
    EXPECT_EQ(Text(2, 7), "");
    int column = -1, row = -1;
    ASSERT_EQ(grid_.EnumFirstSelected(&column, &row), 0);
    // The paste selects exactly what it covered: the last corner is in the selection, the column
    // to its right is not.
    EXPECT_EQ(grid_.Selection().IsSelected(c.last_column, c.last_row), 1);
    EXPECT_EQ(grid_.Selection().IsSelected(c.last_column + 1, c.last_row), 0);

    // The pasted block copied again (with the empty corner cell of the ragged paste).
    ASSERT_EQ(grid_.CopySelection(), 0);
    EXPECT_EQ(Clipboard(), c.copied);
    grid_.SetRowCount(0);
  }
}

TEST_F(GridOperations, ALineBreakAtTheEndOfThePastedTextWritesNoFurtherRow) {
  Fill(6, 10);
  // If the final line break opened another row, this text directly below the pasted row would be
  // overwritten.
  grid_.SetCellText(2, 6, "bleibt");
  grid_.MoveToCell(2, 5);
  EXPECT_EQ(grid_.PasteText("a\tb\r\n"), 0);
  EXPECT_EQ(Block(2, 5, 3, 6), "a,b|bleibt,");
  ASSERT_TRUE(gui::SetClipboardText(""));
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, "", "Andere", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
  // Only one window can have the clipboard open at a time, so the grid's own attempt fails while
  // the other window holds it.
  ASSERT_TRUE(::OpenClipboard(other.m_hWnd));
  EXPECT_EQ(grid_.Paste(), 1);  // no clipboard to be had
  ::CloseClipboard();
}

TEST_F(GridOperations, ACutClearsEveryPropertyButOnlyOnceTheClipboardHasTheText) {
  Fill(3, 4);
  grid_.SetMultiSelect(1);
  grid_.SetCellText(0, 1, "rot");
  grid_.SetCellBackColor(0, 1, RGB(255, 0, 0));
  grid_.SetCellText(1, 1, "blau");
  grid_.MoveToCell(0, 1);
  grid_.SelectRange(0, 1, 1, 1);

  // Another window holds the clipboard open: nothing may be lost.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, "", "Andere", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
  ASSERT_TRUE(::OpenClipboard(other.m_hWnd));
  EXPECT_EQ(grid_.CutSelection(), 1);
  ::CloseClipboard();
  // A cut that cleared the cells before writing the clipboard would have lost both texts here;
  // cells and selection must be as before.
  EXPECT_EQ(Block(0, 1, 1, 1), "rot,blau");
  EXPECT_EQ(grid_.Selection().IsSelected(1, 1), 1);

  EXPECT_EQ(grid_.CutSelection(), 0);
  EXPECT_EQ(Clipboard(), "rot\tblau");
  EXPECT_EQ(Block(0, 1, 1, 1), ",");
  CGridCell stored;
  // GetCellRaw reads what is stored, where the colour must be unset again, while GetCell gives the
  // cell as shown, which must no longer be red.
  grid_.GetCellRaw(0, 1, &stored);
  EXPECT_EQ(stored.GetBackColor(), kGridColorUnset);
  CGridCell shown;
  grid_.GetCell(0, 1, &shown);
  EXPECT_NE(shown.GetBackColor(), RGB(255, 0, 0));
}

TEST_F(GridOperations, ReplaceAllChangesEveryHitOfTheCurrentColumn) {
  Fill(3, 12);
  // Row 7 is in capitals and the search term in small letters, so all three are hits only if case
  // is ignored.
  for (int row : {3, 7, 9}) grid_.SetCellText(1, row, row == 7 ? "KIWI" : "Kiwi");
  grid_.SetCellText(2, 5, "Kiwi");  // another column
  // The current cell decides which column is searched, and starting in row 0 puts the hits below
  // it.
  grid_.MoveToCell(1, 0);
  ASSERT_EQ(grid_.ReplaceDialog(), 0);
  EXPECT_EQ(grid_.FindDialog(), 1);  // one dialog at a time
  CFindReplaceDialog* dialog = grid_.GetFindDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->SetDlgItemText(kFindWhatEdit, "kiwi");
  dialog->SetDlgItemText(kReplaceWithEdit, "Mango");
  // This is the message a click on the button sends. SendMessage returns after it is handled, so
  // the cells can be checked at once.
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(kReplaceAllButton, BN_CLICKED), 0);

  for (int row : {3, 7, 9}) EXPECT_EQ(Text(1, row), "Mango") << row;
  EXPECT_EQ(Text(2, 5), "Kiwi");
  EXPECT_EQ(grid_.GetCurrentColumn(), 1);
  // The current cell is left on the last hit.
  EXPECT_EQ(grid_.GetCurrentRow(), 9);
  EXPECT_TRUE(sink_.boxes().empty());

  // Searching on finds nothing more: the user is told.
  sink_.AnswerBox("Item not found", IDOK);
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_EQ(sink_.boxes().size(), 1u);
  EXPECT_EQ(sink_.boxes()[0].caption, CString("Not Found"));

  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(grid_.GetFindDialog(), nullptr);
  // Once the first dialog is closed a new one may open; it is fetched again because the old
  // pointer no longer applies.
  EXPECT_EQ(grid_.FindDialog(), 0);
  grid_.GetFindDialog()->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Sorts by the number in a cell instead of its text. A missing cell counts as 0, and the result is
// -1, 0 or 1.
class NumericSortGrid : public EditingGrid {
 public:
  int OnSortCompare(const CGridCell* a, const CGridCell* b) override {
    const double x = a ? a->GetNumber() : 0, y = b ? b->GetNumber() : 0;
    return x < y ? -1 : (x > y ? 1 : 0);
  }
};

TEST_F(GridOperations, SortingByATextAndByANumericColumn) {
  Fill(2, 4);
  const char* names[] = {"birne", "Quitte", "Apfel", "apfel"};
  const char* amounts[] = {"10", "9", "100", "0,5"};
  const double numbers[] = {10, 9, 100, 0.5};
  for (int row = 0; row < 4; ++row) {
    grid_.SetCellText(0, row, names[row]);
    grid_.SetCellText(1, row, amounts[row]);
  }
  // The default compares the texts byte by byte, which also gives 10 before 9.
  EXPECT_EQ(grid_.SortByColumn(0), 0);
  // Capitals have smaller byte values than small letters, so Quitte comes before apfel. Whole rows
  // move: each amount stays with its name.
  EXPECT_EQ(Block(0, 0, 1, 3), "Apfel,100|Quitte,9|apfel,0,5|birne,10");
  const int by_amount[] = {1};
  EXPECT_EQ(grid_.SortByColumns(by_amount, 1), 0);
  // As texts, 100 comes before 9 because the first characters 1 and 9 decide.
  EXPECT_EQ(Block(1, 0, 1, 3), "0,5|10|100|9");

  NumericSortGrid numeric;
  ASSERT_TRUE(numeric.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 140, 366, 276}, &parent_, 101));
  numeric.SetColumnCount(2);
  numeric.SetRowCount(4);
  for (int row = 0; row < 4; ++row) {
    numeric.SetCellText(0, row, names[row]);
    numeric.SetCellNumber(1, row, numbers[row]);
  }
  EXPECT_EQ(numeric.SortByColumn(1), 0);
  std::vector<double> sorted;
  for (int row = 0; row < 4; ++row) {
    CGridCell cell;
    numeric.GetCell(1, row, &cell);
    sorted.push_back(cell.GetNumber());
  }
  EXPECT_EQ(sorted, (std::vector<double>{0.5, 9, 10, 100}));
  CGridCell first;
  numeric.GetCell(0, 0, &first);
  // The row with 0.5 is now first and has brought its name along.
  EXPECT_EQ(first.GetText(), CString("apfel"));
}

TEST_F(GridOperations, ColumnWidthsFitTheAreaOrTheContents) {
  Fill(4, 0);
  grid_.SetColumnWidth(0, 100);
  grid_.SetColumnWidth(1, 100);
  grid_.SetColumnWidth(2, 200);
  RECT area{};
  grid_.Area().GetClientRect(&area);
  const int width = area.right - area.left;
  ASSERT_GT(width, 0);
  // The widths 100, 100 and 200 keep their proportions, a quarter, a quarter and a half of the
  // area. The last column also takes the pixels lost in rounding: 302 gives 75, 75 and 152.
  EXPECT_EQ(grid_.FitColumnsToWidth(0, 2), 0);
  int widths[3] = {};
  for (int column = 0; column < 3; ++column) grid_.GetColumnWidth(column, &widths[column]);
  EXPECT_EQ(widths[0], width / 4);
  EXPECT_EQ(widths[1], width / 4);
  EXPECT_EQ(widths[2], width - 2 * (width / 4));
  // The columns are 0 to 3, so a range reaching 4 or starting at -1 is refused.
  EXPECT_EQ(grid_.FitColumnsToWidth(1, 4), 1);
  EXPECT_EQ(grid_.FitColumnsToWidth(-1, 2), 1);

  // Unlike FitColumnsToWidth, this accepts a last column beyond the end and stops at column 3.
  // Only a range that ends before it starts is refused, as below.
  EXPECT_EQ(grid_.AutoFitColumns(0, 9, 10), 0);  // no rows: every column of the range 6 pixels
  for (int column = 0; column < 4; ++column) {
    int w = 0;
    grid_.GetColumnWidth(column, &w);
    EXPECT_EQ(w, 6);
  }
  EXPECT_EQ(grid_.AutoFitColumns(3, 2, 10), 1);
}

TEST_F(GridOperations, PopupMenuItems) {
  EXPECT_EQ(grid_.AddPopupMenuItem(1000, "Kopieren"), 0);
  EXPECT_EQ(grid_.AddPopupMenuItem(1001, ""), 0);
  EXPECT_EQ(grid_.AppendPopupMenuItem(MF_STRING | MF_GRAYED, 1002, "Ersetzen"), 0);
  CMenu* menu = grid_.GetPopupMenu();
  ASSERT_EQ(menu->GetMenuItemCount(), 3u);
  EXPECT_EQ(menu->GetMenuItemID(1), 0u);  // the separator
  EXPECT_EQ(grid_.DeletePopupMenuItem(1000), 0);
  // An unknown id removes nothing: the count of 2 below comes from the one deletion before.
  EXPECT_EQ(grid_.DeletePopupMenuItem(4711), 1);
  EXPECT_EQ(menu->GetMenuItemCount(), 2u);
  EXPECT_EQ(grid_.ClearPopupMenu(), 0);
  // Clearing empties the same menu object, so the pointer fetched earlier is still used here.
  EXPECT_EQ(menu->GetMenuItemCount(), 0u);
}

}  // namespace
