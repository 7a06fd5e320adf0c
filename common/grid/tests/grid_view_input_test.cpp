// Keys and the mouse on the grid's windows, fed through the display's input path: moves of the current
// cell, clicks on cells and headings, column sizing at a heading's edge and the drag auto-scroll.

#include "grid_view_test_support.h"
#include "gui_display/cursor.h"
#include "gui_display/menu.h"

namespace {

class GridInput : public GridViewTest {
 protected:
  // 10 columns of 100 and 100 rows of 20 in a cell area of 334 x 264.
  void SetUp() override {
    GridViewTest::SetUp();
    Fill(10, 100);
    grid_.SetFocus();
    Pump();
    grid_.log.clear();
  }
  bool Key(UINT key, UINT keys = 0, bool repeat = false) {
    const bool sent = gui::input::KeyPress(frame_.m_hWnd, key, keys, nullptr, 1, repeat);
    Pump();
    return sent;
  }
  void Release(UINT key) { gui::input::KeyRelease(frame_.m_hWnd, key); }
  std::string Cell() const { return RecordingGrid::Pair(grid_.GetCurrentColumn(), grid_.GetCurrentRow()); }
  HWND Area() { return grid_.Area().m_hWnd; }
  HWND Top() { return grid_.TopHeading().m_hWnd; }
};

TEST_F(GridInput, KeysMoveTheCurrentCell) {
  struct Case {
    UINT key;
    UINT keys;
    const char* cell;
  };
  const Case cases[] = {
      {VK_RIGHT, 0, "1,0"},         {VK_TAB, 0, "2,0"},           {VK_TAB, MK_SHIFT, "1,0"},
      {VK_DOWN, 0, "1,1"},          {VK_RETURN, 0, "1,2"},        {VK_UP, 0, "1,1"},
      {VK_LEFT, 0, "0,1"},          {VK_END, 0, "9,1"},           {VK_HOME, 0, "0,1"},
      {VK_END, MK_CONTROL, "0,99"}, {VK_HOME, MK_CONTROL, "0,0"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Key(c.key, c.keys));
    Release(c.key);
    EXPECT_EQ(Cell(), c.cell) << c.key << " " << c.keys;
  }
}

TEST_F(GridInput, PageDownAndUpMoveByTheRowsThatFit) {
  ASSERT_TRUE(Key(VK_NEXT));
  Release(VK_NEXT);
  // 264 pixels hold 13 rows and part of the 14th: the page ends on row 13.
  EXPECT_EQ(grid_.GetCurrentRow(), 13);
  EXPECT_GT(grid_.GetTopRow(), 0);
  ASSERT_TRUE(Key(VK_PRIOR));
  Release(VK_PRIOR);
  EXPECT_EQ(grid_.GetCurrentRow(), 0);
  EXPECT_EQ(grid_.GetTopRow(), 0);
}

TEST_F(GridInput, AHeldKeySpeedsUpWithTheRepeatDivisor) {
  grid_.SetKeyRepeatDivisor(10);
  for (int i = 1; i <= 24; ++i) ASSERT_TRUE(Key(VK_DOWN, 0, i > 1));
  const int before = grid_.GetCurrentRow();
  ASSERT_TRUE(Key(VK_DOWN, 0, true));
  // The 25th key-down moves (25 / 10)^3 + 1 rows.
  EXPECT_EQ(grid_.GetCurrentRow() - before, 9);
  // Letting go starts slowly again.
  Release(VK_DOWN);
  EXPECT_EQ(grid_.Area().KeyRepeatCount(), 0);
  const int after = grid_.GetCurrentRow();
  ASSERT_TRUE(Key(VK_DOWN));
  EXPECT_EQ(grid_.GetCurrentRow() - after, 1);
}

TEST_F(GridInput, AClickOnACellMakesItCurrentAndReportsPressAndRelease) {
  ASSERT_TRUE(gui::input::Click(Area(), POINT{150, 50}));
  Pump();
  EXPECT_EQ(Cell(), "1,2");
  EXPECT_EQ(grid_.Entries("click"), (std::vector<std::string>{"click 1,2 1,-1", "click 1,2 0,-1"}));
  grid_.log.clear();
  // Beyond the last column of a narrow grid: outside the cells.
  grid_.SetColumnCount(2);
  ASSERT_TRUE(gui::input::Click(Area(), POINT{300, 50}));
  EXPECT_EQ(grid_.Entries("click"), (std::vector<std::string>{"click -1,-1 1,0", "click -1,-1 0,0"}));
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(GridInput, APressOnAPartlyVisibleRowScrollsOnlyOnTheRelease) {
  // Row 13 shows 4 of its 20 pixels at the bottom of the area.
  ASSERT_TRUE(gui::input::MousePress(Area(), POINT{50, 262}));
  Pump();
  EXPECT_EQ(grid_.GetCurrentRow(), 13);
  EXPECT_EQ(grid_.GetTopRow(), 0);
  ASSERT_TRUE(gui::input::MouseRelease(Area(), POINT{50, 262}));
  Pump();
  EXPECT_EQ(grid_.GetCurrentRow(), 13);
  EXPECT_EQ(grid_.GetTopRow(), 1);
}

TEST_F(GridInput, TheCheckBoxOfTheCurrentCellTogglesOnAPressInItsBox) {
  grid_.SetCellTypeId(0, 0, kCellTypeCheckBox);
  RECT cell;
  grid_.GetCellRect(0, 0, &cell);
  const CPoint box = CCheckBoxCellType::BoxRect(cell).CenterPoint();
  ASSERT_TRUE(gui::input::Click(Area(), box));
  CGridCell read;
  grid_.GetCell(0, 0, &read);
  EXPECT_EQ(read.GetNumber(), 1);
  EXPECT_EQ(grid_.Entries("click")[0], "click 0,0 1,-2");
  // The space key on the current cell toggles back.
  ASSERT_TRUE(Key(VK_SPACE, 0));
  Release(VK_SPACE);
  grid_.GetCell(0, 0, &read);
  EXPECT_EQ(read.GetNumber(), 0);
}

TEST_F(GridInput, WhileTheIgnoreFlagIsSetAPressDoesNothingAndTheReleaseOnlyClearsIt) {
  CCellGrid::ignore_next_release = 1;
  ASSERT_TRUE(gui::input::Click(Area(), POINT{150, 50}));
  EXPECT_EQ(Cell(), "0,0");
  EXPECT_TRUE(grid_.Entries("click").empty());
  EXPECT_EQ(CCellGrid::ignore_next_release, 0);
  // The right button is not affected.
  ASSERT_TRUE(gui::input::Click(Area(), POINT{150, 50}, VK_RBUTTON));
  EXPECT_EQ(Cell(), "1,2");
}

// Only a window opened while the left button is down leaves a release behind to ignore.
TEST_F(GridInput, TheFlagIsSetForAWindowOpenedByAPressOnly) {
  CCellGrid::IgnoreReleaseOfOpeningClick();
  EXPECT_EQ(CCellGrid::ignore_next_release, 0) << "opened by a key";
  ASSERT_TRUE(gui::input::MousePress(Area(), POINT{150, 50}, VK_LBUTTON, 0));
  CCellGrid::IgnoreReleaseOfOpeningClick();
  EXPECT_EQ(CCellGrid::ignore_next_release, 1) << "opened by the press";
  ASSERT_TRUE(gui::input::MouseRelease(Area(), POINT{150, 50}, VK_LBUTTON, 0));
  EXPECT_EQ(CCellGrid::ignore_next_release, 0);
}

TEST_F(GridInput, ARightClickOutsideTheCellsOpensTheMenuOnlyWhenTheQueryAllowsIt) {
  grid_.SetColumnCount(2);
  ASSERT_EQ(grid_.AddPopupMenuItem(1001, "Kopieren"), 0);
  grid_.SetOptionFlag(1);
  gui::ScopedPopupMenuChooser chooser([](const gui::PopupMenuRequest&) -> UINT { return 1001; });
  grid_.menu_query_answer = 0;
  ASSERT_TRUE(gui::input::Click(Area(), POINT{300, 50}, VK_RBUTTON));
  Pump();
  EXPECT_EQ(grid_.Entries("menu"), (std::vector<std::string>{"menu-query -1,-1 1"}));
  grid_.log.clear();
  grid_.menu_query_answer = 1;
  ASSERT_TRUE(gui::input::Click(Area(), POINT{300, 50}, VK_RBUTTON));
  Pump();
  EXPECT_EQ(grid_.Entries("menu"), (std::vector<std::string>{"menu-query -1,-1 1", "menu -1,-1 1,1001"}));
  // On a cell the command names the cell; on the top heading the column and section 2.
  grid_.log.clear();
  ASSERT_TRUE(gui::input::Click(Area(), POINT{150, 30}, VK_RBUTTON));
  ASSERT_TRUE(gui::input::Click(Top(), POINT{150, 10}, VK_RBUTTON));
  Pump();
  EXPECT_EQ(grid_.Entries("menu "), (std::vector<std::string>{"menu 1,1 1,1001", "menu 1,-1 2,1001"}));
}

TEST_F(GridInput, HeadingClicksAndDoubleClicksReportTheColumn) {
  ASSERT_TRUE(gui::input::Click(Top(), POINT{150, 10}));
  ASSERT_TRUE(gui::input::MouseDoubleClick(Top(), POINT{50, 10}));
  gui::input::MouseRelease(Top(), POINT{50, 10});
  EXPECT_EQ(grid_.Entries("top-"),
            (std::vector<std::string>{"top-click 1,1", "top-click 1,0", "top-double 0", "top-click 0,0"}));
  ASSERT_TRUE(gui::input::Click(grid_.SideHeading().m_hWnd, POINT{20, 45}));
  EXPECT_EQ(grid_.Entries("side-"), (std::vector<std::string>{"side-click 2,1", "side-click 2,0"}));
  ASSERT_TRUE(gui::input::Click(grid_.Corner().m_hWnd, POINT{10, 5}));
  EXPECT_EQ(grid_.Entries("corner-"), (std::vector<std::string>{"corner-click 1", "corner-click 0"}));
}

TEST_F(GridInput, DraggingAHeadingsEdgeSizesTheColumn) {
  // The edge between columns 0 and 1 lies at x 100 of the top heading.
  ASSERT_TRUE(gui::input::MouseMove(Top(), POINT{98, 10}));
  EXPECT_EQ(gui::StandardIdOf(GetCursor()), gui::StandardIdOf(LoadCursor(nullptr, IDC_SIZEWE)));
  EXPECT_TRUE(grid_.TopHeading().IsOverEdge());
  ASSERT_TRUE(gui::input::MousePress(Top(), POINT{98, 10}));
  ASSERT_TRUE(gui::input::MouseMove(Top(), POINT{128, 10}, MK_LBUTTON));
  EXPECT_EQ(State().ColumnWidth(0), 130);
  ASSERT_TRUE(gui::input::MouseMove(Top(), POINT{-50, 10}, MK_LBUTTON));
  EXPECT_EQ(State().ColumnWidth(0), 0);  // never negative
  ASSERT_TRUE(gui::input::MouseMove(Top(), POINT{48, 10}, MK_LBUTTON));
  ASSERT_TRUE(gui::input::MouseRelease(Top(), POINT{48, 10}));
  EXPECT_EQ(State().ColumnWidth(0), 50);
  EXPECT_EQ(grid_.Entries("resiz"),
            (std::vector<std::string>{"resizing 0,130", "resizing 0,0", "resizing 0,50", "resized 0,50"}));
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_TRUE(grid_.Entries("top-click").empty());
  // Away from the edges the arrow is back.
  ASSERT_TRUE(gui::input::MouseMove(Top(), POINT{20, 10}));
  EXPECT_EQ(gui::StandardIdOf(GetCursor()), gui::StandardIdOf(LoadCursor(nullptr, IDC_ARROW)));
  // A column the grid refuses to size offers no edge.
  grid_.refuse_column_resize = 1;
  ASSERT_TRUE(gui::input::MouseMove(Top(), POINT{150, 10}));
  EXPECT_FALSE(grid_.TopHeading().IsOverEdge());
}

TEST_F(GridInput, HiddenColumnsAfterAnEdgeAreOfferedForSizingLastFirst) {
  grid_.SetColumnWidth(4, 0);
  grid_.SetColumnWidth(5, 0);
  // The border between columns 3 and 4 is at 400; 2 pixels left of it.
  EXPECT_EQ(grid_.TopHeading().SizingCandidate(398), 5);
  EXPECT_EQ(grid_.TopHeading().SizingCandidate(50), -1);
  EXPECT_EQ(grid_.TopHeading().ColumnAt(250), 2);
  EXPECT_EQ(grid_.TopHeading().ColumnAt(2000), -1);
}

TEST_F(GridInput, WithUniformRowHeightsSizingARowSetsEveryRowsHeight) {
  grid_.SetUniformRowHeights(1);
  Pump();
  struct Case {
    int y;
    int height;
  };
  for (const Case c : {Case{150, 15}, Case{20, 4}}) {
    grid_.SetDefaultRowHeight(20);
    Pump();
    // The bottom edge of row 9 lies at 200.
    ASSERT_TRUE(gui::input::MouseMove(grid_.SideHeading().m_hWnd, POINT{20, 199}));
    ASSERT_TRUE(gui::input::MousePress(grid_.SideHeading().m_hWnd, POINT{20, 199}));
    ASSERT_TRUE(gui::input::MouseMove(grid_.SideHeading().m_hWnd, POINT{20, c.y}, MK_LBUTTON));
    ASSERT_TRUE(gui::input::MouseRelease(grid_.SideHeading().m_hWnd, POINT{20, c.y}));
    EXPECT_EQ(grid_.GetDefaultRowHeight(), c.height) << c.y;
  }
}

// A window whose timer lets the left button go, so that a drag loop has an end on a manual clock.
class ReleaseLater : public CWnd {
 public:
  HWND area = 0;
  POINT at{};
  void OnTimer(UINT_PTR id) override {
    KillTimer(id);
    gui::input::MouseRelease(area, at);
  }
};

TEST_F(GridInput, ADragBelowTheAreaScrollsStepByStepUntilTheRelease) {
  window::ManualClock clock;
  window::Clock* previous = window::SetClock(&clock);
  ReleaseLater releaser;
  ASSERT_TRUE(releaser.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0));
  releaser.area = Area();
  releaser.at = POINT{50, 300};
  releaser.SetTimer(1, 100);

  ASSERT_TRUE(gui::input::MousePress(Area(), POINT{50, 250}));
  EXPECT_EQ(Cell(), "0,12");
  // Below the area: one row per step (drag mode 0), a step every 30 ms (at 0, 30, 60 and 90) until the
  // release at 100 ms.
  ASSERT_TRUE(gui::input::MouseMove(Area(), POINT{50, 300}, MK_LBUTTON));
  window::SetClock(previous);
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(grid_.GetCurrentRow(), 12 + 4);
  EXPECT_GT(grid_.GetTopRow(), 0);
  EXPECT_GE(clock.NowMs(), 100u);
  EXPECT_LT(clock.NowMs(), 200u);
  EXPECT_EQ(grid_.Entries("click").back(), "click -1,-1 0,0");  // released below the cells
}

TEST_F(GridInput, TheDragModesScaleTheStepsByTheDistance) {
  struct Case {
    int mode;
    int y;  // below the area's bottom of 264
    int rows;
  };
  const Case cases[] = {{0, 264 + 60, 1}, {1, 264 + 60, 3}, {2, 264 + 60, 9}, {3, 264 + 60, 27}, {2, 264 + 5, 1}};
  for (const Case& c : cases) {
    grid_.SetDragScrollMode(c.mode);
    grid_.MoveToCell(0, 10);
    window::ManualClock clock;
    window::Clock* previous = window::SetClock(&clock);
    ReleaseLater releaser;
    ASSERT_TRUE(releaser.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0));
    releaser.area = Area();
    releaser.at = POINT{50, c.y};
    // Released before the second step is due.
    releaser.SetTimer(1, 10);
    grid_.Area().SetCapture();
    ::SendMessage(Area(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, c.y));
    window::SetClock(previous);
    ReleaseCapture();
    EXPECT_EQ(grid_.GetCurrentRow(), 10 + c.rows) << c.mode << " " << c.y;
  }
}

}  // namespace

namespace {

TEST_F(GridInput, TheDropButtonOpensTheCellsListAndASecondPressClosesIt) {
  grid_.SetCellTypeId(0, 0, kCellTypeDropList);
  grid_.SetCellChoiceList(0, 0, "Apfel\nBirne\nQuitte\n");
  RECT cell;
  grid_.GetCellRect(0, 0, &cell);
  const POINT button{cell.right - 4, 10};
  ASSERT_TRUE(gui::input::MousePress(Area(), button));
  auto* type = static_cast<CDropListCellType*>(grid_.GetCellType(kCellTypeDropList));
  EXPECT_TRUE(type->IsListOpen());
  EXPECT_EQ(grid_.Entries("type-event"),
            (std::vector<std::string>{"type-event 2,100 0,0", "type-event 2,102 0,0", "type-event 2,103 0,0"}));
  EXPECT_EQ(grid_.Entries("click")[0], "click 0,0 1,-2");
  ASSERT_TRUE(gui::input::MouseRelease(Area(), button));
  ASSERT_TRUE(::IsWindow(grid_.DropList().m_hWnd));
  // The list took the focus; a press on the button again closes it without a choice.
  ASSERT_TRUE(gui::input::Click(Area(), button));
  Pump();
  EXPECT_FALSE(type->IsListOpen());
  EXPECT_FALSE(::IsWindow(grid_.DropList().m_hWnd));
}

TEST_F(GridInput, AMoveOfTheCurrentCellRepaintsTheTwoCellsOnly) {
  Pump();
  ASSERT_EQ(grid_.MoveToCell(1, 2), 0);
  RECT update{};
  ASSERT_TRUE(::GetUpdateRect(Area(), &update, FALSE));
  // From the old cell (0, 0) to the new one (1, 2): their bounding box, not the area.
  EXPECT_EQ(CRect(update), CRect(0, 0, 200, 60));
  Pump();
  ASSERT_EQ(grid_.MoveToCell(1, 3), 0);
  ASSERT_TRUE(::GetUpdateRect(Area(), &update, FALSE));
  EXPECT_EQ(CRect(update), CRect(100, 40, 200, 80));
}

}  // namespace

namespace {

TEST_F(GridInput, ADialogKeepsTabAndEnterAndLeavesEveryOtherKeyToTheGrid) {
  constexpr LRESULT kWantAllKeys = 0x0004;
  EXPECT_EQ(::SendMessage(Area(), WM_GETDLGCODE, VK_DOWN, 0) & kWantAllKeys, kWantAllKeys);
  EXPECT_EQ(::SendMessage(Area(), WM_GETDLGCODE, 0, 0) & kWantAllKeys, kWantAllKeys);
  EXPECT_EQ(::SendMessage(Area(), WM_GETDLGCODE, VK_TAB, 0) & kWantAllKeys, 0);
  EXPECT_EQ(::SendMessage(Area(), WM_GETDLGCODE, VK_RETURN, 0) & kWantAllKeys, 0);
}

}  // namespace
