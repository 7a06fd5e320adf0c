// The smaller windows around the cells: the tab bar's tabs, the hint's size and place, and the scroll
// bars' ranges, thumb and hint.

#include "grid_view_test_support.h"
#include "gui_display/scroll_bar.h"

namespace {

// Both scroll hint callbacks record their arguments, give the hint a fixed text and return 1, so a
// test can check the numbers the grid worked out as well as what the hint window then shows.
class HintGrid : public ViewGrid {
 public:
  // Position and percentage of each hint request, in call order. Rows and columns share this list,
  // so a test that uses both directions clears it in between.
  std::vector<std::pair<int, int>> hints;
  int OnVScrollHint(int row, int percent, CGridHint* hint) override {
    hints.emplace_back(row, percent);
    hint->SetText("Zeile", FALSE);
    return 1;
  }
  int OnHScrollHint(int column, int percent, CGridHint* hint) override {
    hints.emplace_back(column, percent);
    hint->SetText("Spalte", FALSE);
    return 1;
  }
  void OnTabSelected(int id) override { log.push_back("tab " + std::to_string(id)); }
};

class GridParts : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    gui::input::ResetState();
    ASSERT_TRUE(frame_.CreateEx(0, "", "Tabelle", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
    ASSERT_TRUE(grid_.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &frame_, 100));
  }
  CWnd frame_;
  HintGrid grid_;
};

TEST_F(GridParts, TheTabBarTakesThirtyTwoTabsAndRefusesTheThirtyThird) {
  grid_.SetTabBarWidth(150);
  grid_.LayoutChildren();
  // The ids run from 100 to 131 and each call has to return 0; the call after the loop returns 1
  // and leaves the count at 32.
  for (int i = 0; i < CGridTabBar::kMaxTabs; ++i)
    ASSERT_EQ(grid_.AddTab(("Blatt " + std::to_string(i + 1)).c_str(), 100 + i), 0) << i;
  EXPECT_EQ(grid_.AddTab("Blatt 33", 133), 1);
  EXPECT_EQ(grid_.TabBar().TabCount(), 32);
  // A tab is its name's extent plus 10 wide.
  CClientDC dc(&grid_.TabBar());
  CFont font;
  // The measuring font has to match the one the tab bar measures with, or the extent plus 10 would
  // not equal the tab's width.
  font.CreateFont(14, 0, 0, 0, FW_MEDIUM, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  CFont* previous = dc.SelectObject(&font);
  EXPECT_EQ(grid_.TabBar().TabWidth(0), dc.GetTextExtent("Blatt 1").cx + 10);
  // Being declared after the device context, the font is destroyed before it, so it has to be
  // deselected here first.
  dc.SelectObject(previous);
  EXPECT_GT(grid_.TabBar().MaxScrollOffset(), 0);
}

TEST_F(GridParts, APressOnATabChoosesItAndTellsTheGrid) {
  grid_.SetTabBarWidth(300);
  grid_.LayoutChildren();
  grid_.AddTab("Montag", 7);
  grid_.AddTab("Dienstag", 8);
  for (int i = 0; i < 10 && window::ProcessPendingWork() > 0; ++i) {
  }
  gui::SyncDisplay();
  // The tabs start to the right of the small scroll bar, so this x lies five pixels inside the
  // second tab.
  const int second = grid_.TabBar().ScrollBarWidth() + grid_.TabBar().TabWidth(0) + 5;
  EXPECT_EQ(grid_.TabBar().TabAt(second), 1);
  ASSERT_TRUE(gui::input::Click(grid_.TabBar().m_hWnd, POINT{second, 5}));
  EXPECT_EQ(grid_.TabBar().CurrentTab(), 1);
  // The grid is told the id that was given to AddTab, 8, and not the tab's index, 1.
  EXPECT_EQ(grid_.Entries("tab"), (std::vector<std::string>{"tab 8"}));
  EXPECT_EQ(grid_.TabBar().TabAt(2), -1);  // on the small scroll bar
}

TEST_F(GridParts, TheHintIsSizedToItsLinesAndKeptInsideTheGrid) {
  CGridHint& hint = grid_.Hint();
  const int line = hint.LineHeight();
  ASSERT_GT(line, 0);
  hint.SetText("Zeile 12\nvon 40", FALSE);
  hint.SetPlacement(0);
  hint.Place(20, 20, 80);
  CRect rect;
  hint.GetWindowRect(&rect);
  EXPECT_EQ(rect.Height(), 2 * line + 6);
  // Centred on x 200 with the minimum width of 80.
  hint.SetText("x", FALSE);
  hint.SetPlacement(0x04);
  hint.Place(200, 50, 80);
  hint.GetWindowRect(&rect);
  CRect grid;
  grid_.GetWindowRect(&grid);
  // Half of the 80 pixels goes to each side: 200 - 40 = 160 and 200 + 40 = 240.
  EXPECT_EQ(rect.left - grid.left, 160);
  EXPECT_EQ(rect.right - grid.left, 240);
  EXPECT_EQ(rect.Height(), line);
  // Beyond the bottom-right corner it ends at the grid's right and bottom edges.
  hint.SetPlacement(0);
  hint.Place(390, 295, 80);
  hint.GetWindowRect(&rect);
  // Starting at x 390 a hint 80 wide would reach 470, so it has to end at 400 instead.
  EXPECT_EQ(rect.right - grid.left, 400);
  EXPECT_EQ(rect.bottom - grid.top, 300);
}

TEST_F(GridParts, FiveThousandScrollableRowsAreScrolledInThousandths) {
  grid_.SetColumnCount(3);
  grid_.SetRowCount(5000 + 13);
  const int limit = grid_.State().maxTopRow;
  ASSERT_GT(limit, 1000);
  int low = 0, high = 0;
  grid_.VScrollBar().GetScrollRange(&low, &high);
  EXPECT_EQ(low, 0);
  // Above 1000 scrollable rows the bar's range stays at 1000, and a thumb position is a share of
  // the limit instead of a row.
  EXPECT_EQ(high, 1000);
  grid_.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), static_cast<LPARAM>(grid_.VScrollBar().m_hWnd));
  // Position 500 is half of the limit, cut to a whole row: a limit of 5000 would give row 2500.
  EXPECT_EQ(grid_.GetTopRow(), static_cast<int>(500 * (limit * 0.001)));
  EXPECT_EQ(grid_.VScrollBar().PercentOf(500), 50);
}

TEST_F(GridParts, ADraggedThumbShowsTheHintWithThePercentageAndNoLimitGivesZero) {
  grid_.SetColumnCount(3);
  grid_.SetRowCount(100);
  grid_.SetVScrollHint(1);
  // With this few rows a thumb position is the row itself, so 43 reaches the callback unchanged.
  grid_.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 43), static_cast<LPARAM>(grid_.VScrollBar().m_hWnd));
  ASSERT_EQ(grid_.hints.size(), 1u);
  const int limit = grid_.State().maxTopRow;
  // The percentage is a whole-number division: a limit of 90 would give 4300 / 90 = 47.
  EXPECT_EQ(grid_.hints[0], std::make_pair(43, 43 * 100 / limit));
  EXPECT_TRUE(grid_.Hint().IsWindowVisible());
  EXPECT_EQ(grid_.Hint().GetText(), CString("Zeile"));
  // Letting go of the thumb hides the hint and leaves row 43 at the top.
  grid_.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 43), static_cast<LPARAM>(grid_.VScrollBar().m_hWnd));
  EXPECT_FALSE(grid_.Hint().IsWindowVisible());
  EXPECT_EQ(grid_.GetTopRow(), 43);

  // Nothing to scroll sideways: the percentage is 0, not a division by a limit of 0.
  grid_.SetHScrollHint(1);
  ASSERT_EQ(grid_.State().maxLeftColumn, 0);
  grid_.hints.clear();
  grid_.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), static_cast<LPARAM>(grid_.HScrollBar().m_hWnd));
  ASSERT_EQ(grid_.hints.size(), 1u);
  EXPECT_EQ(grid_.hints[0], std::make_pair(0, 0));
  EXPECT_EQ(grid_.HScrollBar().PercentOf(5), 0);
}

}  // namespace

namespace {

TEST_F(GridParts, TheCornersEdgesSizeTheHeadings) {
  grid_.SetColumnCount(3);
  grid_.SetRowCount(10);
  HWND corner = grid_.Corner().m_hWnd;
  // The corner is 50 x 20: its bottom edge sizes the top heading, its right edge the side heading.
  ASSERT_TRUE(gui::input::MouseMove(corner, POINT{20, 18}));
  ASSERT_TRUE(gui::input::MousePress(corner, POINT{20, 18}));
  ASSERT_TRUE(gui::input::MouseMove(corner, POINT{20, 35}, MK_LBUTTON));
  ASSERT_TRUE(gui::input::MouseRelease(corner, POINT{20, 35}));
  // The heading takes the mouse's final position as its size, not its old size plus the distance
  // dragged: 20 + 17 would have given 37.
  EXPECT_EQ(grid_.GetTopHeadingHeight(), 35);
  EXPECT_EQ(grid_.GetSideHeadingWidth(), 50);
  // The corner is now 50 x 35, so this point is two pixels from the right edge and well away from
  // the bottom one.
  ASSERT_TRUE(gui::input::MouseMove(corner, POINT{48, 10}));
  ASSERT_TRUE(gui::input::MousePress(corner, POINT{48, 10}));
  ASSERT_TRUE(gui::input::MouseMove(corner, POINT{80, 10}, MK_LBUTTON));
  ASSERT_TRUE(gui::input::MouseRelease(corner, POINT{80, 10}));
  EXPECT_EQ(grid_.GetSideHeadingWidth(), 80);
  EXPECT_EQ(grid_.GetTopHeadingHeight(), 35);
  // A drag that sizes a heading must not be reported as a click on the corner too.
  EXPECT_TRUE(grid_.Entries("corner-click").empty());
  // Away from the edges a click is the corner's.
  ASSERT_TRUE(gui::input::MouseMove(corner, POINT{10, 5}));
  ASSERT_TRUE(gui::input::Click(corner, POINT{10, 5}));
  EXPECT_EQ(grid_.Entries("corner-click"), (std::vector<std::string>{"corner-click 1", "corner-click 0"}));
}

}  // namespace
