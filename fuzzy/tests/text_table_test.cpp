// The result table's geometry and painting: rows and columns fitted into a rectangle, pages, and a
// table painted into a memory DC, checked pixel by pixel.

#include "result/text_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui_display/application.h"
#include "memory_canvas.h"
#include "result/plot_layout.h"

namespace {

using Canvas = morvax_test::MemoryCanvas;

// CRect brings the comparison that EXPECT_EQ needs and plain RECT lacks.
CRect Rect(const RECT& r) { return CRect(r.left, r.top, r.right, r.bottom); }

CTextCell Text(const char* text) {
  CTextCell cell;
  cell.text = text;
  return cell;
}

TEST(PlotLayout, FitsRowsAndColumnsIntoItsRectangle) {
  struct Case {
    const char* what;
    int bottom;
    std::vector<std::pair<UINT, UINT>> columns;  // width, flags
    int result, rows, count;
    std::vector<UINT> widths;
  } cases[] = {
      {"everything fits", 200, {{40, 0}, {60, 0}}, 0, 5, 2, {40, 60}},
      {"rows per page lowered to what fits", 71, {{40, 0}}, 0, 2, 1, {40}},
      {"not one row below the heading", 40, {{40, 0}}, CPlotLayout::kNoRowFits, 0, 0, {40}},
      {"a first column wider than the rectangle", 200, {{250, 0}}, CPlotLayout::kNoColumnFits, 5, 0, {250}},
      {"columns that do not fit are cut off from the right", 200, {{120, 0}, {60, 0}, {30, 0}}, 0, 5, 2, {120, 60, 30}},
      // 201 - 1 - 40 = 160 left: ratio 3 gets three times the share of ratio 1.
      {"relative columns share the room in proportion", 200, {{40, 0}, {3, 2}, {1, 2}}, 0, 5, 3, {40, 119, 39}},
      {"a relative column is never narrower than 10", 200, {{195, 0}, {1, 2}}, 0, 5, 1, {195, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // AddColumn appends, so each case needs a fresh layout.
    CPlotLayout layout;
    layout.Set(0, 0, 201, c.bottom, 20, 20, 5, 1);
    for (const auto& [width, flags] : c.columns) layout.AddColumn(width, flags);
    EXPECT_EQ(c.result, layout.Compute());
    EXPECT_EQ(c.rows, layout.m_rowsPerPage);
    // After an error the column count is not part of the result, and the count in those cases is a
    // mere filler.
    if (c.result == 0) {
      EXPECT_EQ(c.count, layout.ColumnCount());
    }
    // The widths keep their entries for columns that were cut off too, so their number may exceed
    // ColumnCount.
    EXPECT_EQ(c.widths, layout.m_widths);
  }
  CPlotLayout no_height;
  // A row height of 0 has to be caught before the rows per page can be worked out from it.
  no_height.Set(0, 0, 100, 100, 20, 0, 3, 1);
  no_height.AddColumn(10, 0);
  EXPECT_EQ(CPlotLayout::kBadRowHeight, no_height.Compute());
  EXPECT_EQ(0, no_height.CellRect(0, 0).right) << "no rectangle while not valid";
}

TEST(PlotLayout, AnswersTheRectanglesOfCellsAndTheHeading) {
  CPlotLayout layout;
  layout.Set(10, 5, 300, 300, 30, 20, 4, 3);
  layout.AddColumn(50, 0);
  layout.AddColumn(70, 0);
  ASSERT_EQ(0, layout.Compute());
  EXPECT_EQ(5 + 30 + 4 * 20 + 3, layout.m_bottom);
  EXPECT_EQ(10 + 2 + 120, layout.m_right);
  // Row -1 is the heading. Lines are 3 wide here, so the first cell starts 2 to the right of and
  // below the table's corner, and its right edge is 12 + 50 - 3 = 59.
  EXPECT_EQ(CRect(12, 7, 12 + 50 - 3, 5 + 30 - 1), Rect(layout.CellRect(-1, 0)));
  EXPECT_EQ(CRect(62, 5 + 20 + 2 + 30, 62 + 70 - 3, 5 + 40 + 30 - 1), Rect(layout.CellRect(1, 1)));
  EXPECT_EQ(Rect(layout.CellRect(3, 1)), Rect(layout.CellRect(9, 7))) << "clamped to the page";
  // With two more arguments the rectangle reaches from the first cell to the second, here the
  // whole page: rows 0 to 3 and columns 0 to 1, without the lines around them.
  EXPECT_EQ(CRect(12, 5 + 30 + 2, 129, 5 + 30 + 80 - 1), Rect(layout.CellRect(0, 0, 3, 1)));
}

namespace {

// A table of rows "x" in one column, four rows to a page.
struct PagedTable {
  explicit PagedTable(int rows) {
    // Four rows need 20 + 4 * 20 + 1 = 101 of the 200, so the page is limited by the number asked
    // for and not by the height.
    layout.Set(0, 0, 100, 200, 20, 20, 4, 1);
    layout.AddColumn(50, 0);
    for (int row = 0; row < rows; ++row) table.SetCell(row, 0, Text("x"));
  }
  // The layout is declared before the table, which takes its address. A copied PagedTable would
  // still point to the first one's layout.
  CPlotLayout layout;
  CTextTable table{&layout};
};

}  // namespace

TEST(TextTable, SplitsItsRowsIntoPages) {
  struct Case {
    int rows, pages, last;
  } cases[] = {{3, 1, 3}, {8, 2, 4}, {9, 3, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    PagedTable paged(c.rows);
    CTextTable& table = paged.table;
    int pages = -1, last = -1;
    ASSERT_EQ(0, table.GetPageCount(&pages, &last));
    EXPECT_EQ(c.pages, pages) << c.rows;
    EXPECT_EQ(c.last, last) << c.rows;
    EXPECT_EQ(c.pages >= 2 ? 1 : 0, table.GoToPage(2));
    if (c.pages >= 2) {
      // Pages count from 1 and rows from 0, so page 2 starts with row 4.
      EXPECT_EQ(4, table.m_firstRow);
    }
    EXPECT_EQ(0, table.GoToPage(c.pages + 1));
  }
  CTextTable without_layout;
  // The two results may be null for a caller who wants only the code. Paint below lacks both a DC
  // and a layout and has to name the DC.
  EXPECT_EQ(CPlotLayout::kNoLayout, without_layout.GetPageCount(nullptr, nullptr));
  EXPECT_EQ(CPlotLayout::kNoDC, without_layout.Paint(nullptr));
}

// A group row that would end a page goes on to the next with its first row; so do headings above it. A page
// of headings alone keeps them, and the table's last row may be a heading.
TEST(TextTable, AHeadingGoesToTheNextPageWithItsFirstRow) {
  struct Case {
    int rows;
    std::vector<int> groups, page_rows;
  } cases[] = {
      {8, {3}, {3, 4, 1}}, {9, {2, 3}, {2, 4, 3}}, {6, {0, 1, 2, 3}, {4, 2}}, {4, {3}, {4}}, {8, {4}, {4, 4}},
  };
  for (const Case& c : cases) {
    PagedTable paged(c.rows);
    CTextTable& table = paged.table;
    for (int row : c.groups) table.SetGroupRow(row);
    int pages = -1, last = -1;
    ASSERT_EQ(0, table.GetPageCount(&pages, &last));
    std::vector<int> page_rows;
    int first = 0;
    for (int page = 1; page <= pages; ++page) {
      ASSERT_EQ(1, table.GoToPage(page));
      EXPECT_EQ(first, table.m_firstRow) << c.rows << " page " << page;
      page_rows.push_back(table.RowsOnPage(page));
      // Adding up RowsOnPage has to lead to the first row GoToPage sets, so the two cannot
      // disagree about where a page breaks.
      first += page_rows.back();
    }
    EXPECT_EQ(c.page_rows, page_rows) << c.rows;
    EXPECT_EQ(c.page_rows.back(), last) << c.rows;
    EXPECT_EQ(0, table.RowsOnPage(pages + 1));
  }
}

class PaintedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    // Columns at x 0, 50 and 100; the third joined to the second.
    layout_.Set(0, 0, 201, 120, 20, 20, 4, 1);
    layout_.AddColumn(50, 0);
    layout_.AddColumn(50, 0);
    layout_.AddColumn(100, CPlotLayout::kJoined);
    // The cells are empty so that no letter covers a pixel that is checked.
    for (int c = 0; c < 3; ++c) table_.SetHeadingCell(c, Text(""));
    table_.SetCell(0, 0, Text(""));
    table_.SetCell(1, 0, Text(""));
    table_.SetGroupRow(1);
    table_.SetCell(2, 0, Text(""));
    table_.SetCell(3, 0, Text(""));
    table_.m_currentRow = 2;
  }

  // The order matters: table_ takes the address of layout_ and is destroyed before it.
  CPlotLayout layout_;
  CTextTable table_{&layout_};
  Canvas canvas_{220, 130};
};

TEST_F(PaintedTable, DrawsLinesGroupRowsAndTheCurrentRow) {
  ASSERT_EQ(0, table_.Paint(&canvas_.dc));
  // Saved before the checks, so the picture is there to look at when a pixel is wrong.
  canvas_.Save("text_table.png");
  const COLORREF black = RGB(0, 0, 0), grey = RGB(192, 192, 192), cyan = RGB(0, 255, 255);
  const COLORREF white = RGB(255, 255, 255);
  struct Case {
    const char* what;
    int x, y;
    // The heading ends at y 20 and the rows' middles are at 30, 50, 70 and 90, which puts the last
    // line at 100. The points at x 50 and 100 lie on the columns' left edges, where a line is
    // either drawn or, before the joined column, left out.
    COLORREF color;
  } cases[] = {
      {"top line", 25, 0, black},
      {"line under the heading", 25, 20, black},
      {"line under the last row", 25, 100, black},
      {"left border", 0, 30, black},
      {"right border", 200, 30, black},
      {"nothing right of the table", 205, 30, white},
      {"nothing below the table", 25, 105, white},
      {"heading column line", 50, 10, black},
      {"no heading line before the joined column", 100, 10, grey},
      {"column line in a row", 50, 30, black},
      {"no line before the joined column", 100, 30, grey},
      {"a normal row is grey", 150, 30, grey},
      {"the group row spans the width", 50, 50, grey},
      {"the current row is cyan", 25, 70, cyan},
      {"the current row's column line", 50, 70, black},
      {"the row after it is grey again", 25, 90, grey},
  };
  for (const Case& c : cases) EXPECT_EQ(c.color, canvas_.Pixel(c.x, c.y)) << c.what;
}

TEST_F(PaintedTable, FillsTheHeadingAcrossTheWidthBelowAGroupRowAbove) {
  // The page now starts just below group row 1. The heading then gets no line at x 50, where the
  // test above finds a black one, while the row itself keeps its line.
  table_.m_firstRow = 2;
  ASSERT_EQ(0, table_.Paint(&canvas_.dc));
  EXPECT_EQ(RGB(192, 192, 192), canvas_.Pixel(50, 10)) << "no column line in the heading";
  EXPECT_EQ(RGB(0, 255, 255), canvas_.Pixel(25, 30)) << "row 2 is current and shown first";
  EXPECT_EQ(RGB(0, 0, 0), canvas_.Pixel(50, 30));
}

}  // namespace
