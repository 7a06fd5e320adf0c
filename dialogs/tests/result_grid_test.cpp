/*
 * Checks how a result grid sorts when its column headings are clicked: the direction of each
 * click, the marker in the heading and the order of date columns. The fixture places a grid on a
 * plain dialog. Fill loads the rows, builds the sort state and sets the headings, ClickHeading
 * sends the mouse messages, and Text and Column read the cells back. Row -1 addresses the heading.
 * Clicks sort nothing until the sort state has been built, so a test either goes through Fill or
 * expects no sorting.
 */
#include "search/result_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/grid/grid_cell.h"
#include "gui_controls/dialog.h"
#include "gui_display/application.h"
#include "window/message_loop.h"

namespace {

// A plain modeless dialog as the grid's owner.
class Owner : public ResultGridOwner {
 public:
  CDialog* OwnerDialog() override { return &dialog; }
  int DoubleClickGuard() const override { return 0; }
  CDialog dialog;
};

class ResultGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    // The dialog has to exist first, as the grid is created as its child. A failed ASSERT in SetUp
    // also keeps the test body from running.
    ASSERT_TRUE(owner_.dialog.Create(130u));
    ASSERT_EQ(grid_.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &owner_.dialog, kResultGridControlId),
              TRUE);
  }
  // Takes the grid's window with it, as a child, while both C++ objects are still alive.
  void TearDown() override { owner_.dialog.DestroyWindow(); }

  // Columns of the rows, with their plain names as headings, and the sort state.
  void Fill(const std::vector<const char*>& names, const std::vector<std::vector<const char*>>& rows) {
    grid_.SetColumnCount(static_cast<int>(names.size()));
    for (const auto& row : rows) {
      grid_.AppendRow();
      const int r = grid_.GetRowCount() - 1;
      for (std::size_t c = 0; c < row.size(); ++c) grid_.SetCellText(static_cast<int>(c), r, row[c]);
    }
    grid_.InitSortState();
    for (std::size_t c = 0; c < names.size(); ++c) {
      grid_.SetCellText(static_cast<int>(c), -1, names[c]);
      // The plain name is set apart from the heading text: a click changes the text to "Name >",
      // while this name carries no marker.
      grid_.SetColumnName(static_cast<int>(c), names[c]);
    }
  }

  std::string Text(int column, int row) {
    CGridCell cell;
    grid_.GetCell(column, row, &cell);
    return cell.GetText().str();
  }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < grid_.GetRowCount(); ++row) texts.push_back(Text(column, row));
    return texts;
  }

  // A press and release on the heading of the column, as the mouse gives them.
  void ClickHeading(int column) {
    RECT rect{};
    // A failed ASSERT leaves only this helper; the test itself would go on without the click.
    ASSERT_EQ(grid_.TopHeading().GetColumnHeadingRect(column, &rect, FALSE), 0);
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ::SendMessage(grid_.TopHeading().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessage(grid_.TopHeading().m_hWnd, WM_LBUTTONUP, 0, at);
  }

  // Stands before grid_, which keeps to this owner and so must be destroyed first.
  Owner owner_;
  CResultGrid grid_{&owner_, nullptr, 0x00FFC0C0};
};

TEST_F(ResultGridTest, EveryClickOnOneHeadingTurnsTheSortAndItsMarker) {
  Fill({"Name", "Ort"}, {{"Berg", "Kiel"}, {"Adam", "Bonn"}, {"Cord", "Ulm"}});
  // The first click after Fill sorts descending, here on column 0 and in the date test on column
  // 1. ">" marks descending, "<" ascending.
  const struct {
    const char* heading;
    std::vector<std::string> names;
  } clicks[] = {
      {"Name >", {"Cord", "Berg", "Adam"}}, {"Name <", {"Adam", "Berg", "Cord"}}, {"Name >", {"Cord", "Berg", "Adam"}}};
  for (const auto& click : clicks) {
    ClickHeading(0);
    EXPECT_EQ(Text(0, -1), click.heading);
    EXPECT_EQ(Column(0), click.names);
  }
  EXPECT_EQ(Column(1), (std::vector<std::string>{"Ulm", "Kiel", "Bonn"}));  // rows move whole
  EXPECT_EQ(grid_.GetCurrentColumn(), 0);
}

TEST_F(ResultGridTest, AnotherColumnSortsAscendingAndTheFirstLosesItsMarker) {
  Fill({"Name", "Ort"}, {{"Berg", "Kiel"}, {"Adam", "Ulm"}, {"Cord", "Bonn"}});
  ClickHeading(0);
  ClickHeading(1);
  EXPECT_EQ(Text(0, -1), "Name");
  EXPECT_EQ(Text(1, -1), "Ort <");
  EXPECT_EQ(Column(1), (std::vector<std::string>{"Bonn", "Kiel", "Ulm"}));
  EXPECT_EQ(grid_.GetCurrentColumn(), 1);
}

TEST_F(ResultGridTest, BeforeItsSortStateAClickSortsNothingAndShowsNoMarker) {
  // The rows are loaded by hand because Fill would build the sort state.
  grid_.SetColumnCount(1);
  for (const char* name : {"Berg", "Adam", "Cord"}) {
    grid_.AppendRow();
    grid_.SetCellText(0, grid_.GetRowCount() - 1, name);
  }
  grid_.SetCellText(0, -1, "Name");
  ClickHeading(0);
  EXPECT_EQ(Text(0, -1), "Name");
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Berg", "Adam", "Cord"}));
}

TEST_F(ResultGridTest, DatesSortByDateAndComeBackAsDates) {
  Fill({"Name", "Datum"},
       {{"a", "03.02.2010"}, {"b", "24.12.1999"}, {"c", "kein Datum"}, {"d", "01.01.2000"}, {"e", ""}});
  grid_.date_column_ = 1;
  ClickHeading(1);  // descending
  // Compared as text, "24.12.1999" would stand before "03.02.2010" in descending order; by date it
  // comes last of the three. Cells without a date follow after it.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"03.02.2010", "01.01.2000", "24.12.1999", "kein Datum", ""}));
  ClickHeading(1);  // ascending: cells without a date come first, unchanged
  EXPECT_EQ(Column(1), (std::vector<std::string>{"", "kein Datum", "24.12.1999", "01.01.2000", "03.02.2010"}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"e", "c", "b", "d", "a"}));
}

TEST_F(ResultGridTest, TheDateConversionsOfAnyGridAreInverse) {
  Fill({"Datum"}, {{"29.02.2012"}, {"31.02.2012"}, {"abc"}});
  DateColumnToSerial(0, &grid_);
  EXPECT_NE(Text(0, 0), "29.02.2012");
  EXPECT_EQ(Text(0, 1), "31.02.2012");  // no date the calendar knows
  EXPECT_EQ(Text(0, 2), "abc");
  // The way back must also leave alone what was never converted: neither "31.02.2012" nor "abc" is
  // a serial number.
  SerialColumnToDate(0, &grid_);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"29.02.2012", "31.02.2012", "abc"}));
  DateColumnToSerial(5, &grid_);  // outside the grid: nothing happens
  // A null grid is accepted as well; with nothing to compare, the call passes by returning.
  DateColumnToSerial(0, nullptr);
}

}  // namespace
