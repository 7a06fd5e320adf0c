// The plan grid's answers to keys and clicks: the move guard, the edit that stops at the last nutrient
// column, the row selection by Shift, the spin buttons of a headline's level and days, folding by a double
// click on the side heading, and the popup menu of each kind of row.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plan_grid_input.h"

namespace velmo_test {
namespace {

constexpr COLORREF kSelectedBack = RGB(0, 0, 255);

class PlanNotifyTest : public PlanInputTest {
 protected:
  void SetUp() override {
    PlanInputTest::SetUp();
    Show(FixturePlan());
  }
  COLORREF BackOf(int column, int row) {
    CGridCell cell;
    Grid().GetCellRaw(column, row, &cell);
    return cell.GetBackColor();
  }
  // Row by row whether it shows as selected.
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    for (int row = 0; row < Grid().GetRowCount(); ++row)
      if (BackOf(1, row) == kSelectedBack) rows.push_back(row);
    return rows;
  }
};

TEST_F(PlanNotifyTest, TheMoveGuardRefusesWhatTheRulesSay) {
  MyCug& grid = Grid();
  // The view skips two moves: the third goes through.
  Go(3, 2);
  grid.m_nSkipCellMoves = 2;
  std::vector<int> rows;
  for (int i = 0; i < 3; ++i) {
    Key(VK_DOWN);
    rows.push_back(grid.GetCurrentRow());
  }
  EXPECT_EQ((std::vector<int>{2, 2, 3}), rows);
  // Past the last row in lasting before mode: after-last mode; the move back up is refused once and
  // lasting before mode is on again.
  grid.EnterInsertBefore(grid.GetCurrentRow(), 0);
  Go(3, 6);
  Key(VK_DOWN);
  EXPECT_EQ(1, grid.m_bInsertAfterRow);
  Key(VK_UP);
  EXPECT_EQ(6, grid.GetCurrentRow()) << "the first move up is refused";
  EXPECT_EQ(0, grid.m_bInsertAfterRow);
  EXPECT_EQ(1, grid.m_bInsertBeforeRow);
  Key(VK_UP);
  EXPECT_EQ(5, grid.GetCurrentRow());
}

// After a value in the last nutrient column, Tab does not wrap into the first columns of the row.
TEST_F(PlanNotifyTest, AnEditInTheLastNutrientColumnDoesNotWrap) {
  MyCug& grid = Grid();
  const int last = grid.m_nLastNutCol;
  CPlanFoodItem& food = FoodAt(6);
  food.m_nutrients[grid.m_pNutColumns->IndexOfColumn(last)] = 100;
  Go(last, 6);
  Type("5");
  ASSERT_TRUE(Editing());
  Key(VK_TAB);
  EXPECT_EQ(last, grid.GetCurrentColumn());
  EXPECT_EQ(6, grid.GetCurrentRow());
  EXPECT_TRUE(Editing()) << "the edit goes on in its cell";
  Key(VK_ESCAPE);
  EXPECT_NE(200, food.m_dAmount) << "the value was taken";
}

TEST_F(PlanNotifyTest, ShiftWithTheArrowsOrAClickSelectsARangeOfRows) {
  MyCug& grid = Grid();
  Go(3, 2);
  Key(VK_DOWN, MK_SHIFT);
  Key(VK_DOWN, MK_SHIFT);
  EXPECT_EQ(2, grid.m_nSelAnchorRow);
  EXPECT_EQ(4, grid.m_nSelEndRow);
  EXPECT_EQ((std::vector<int>{2, 3, 4}), SelectedRows());
  Key(VK_UP, MK_SHIFT);
  EXPECT_EQ((std::vector<int>{2, 3}), SelectedRows()) << "the end moving back gives a row back";
  Key(VK_UP, MK_SHIFT);
  Key(VK_UP, MK_SHIFT);
  EXPECT_EQ((std::vector<int>{1, 2}), SelectedRows()) << "and across the anchor";
  // A click without Shift clears the range, one with Shift reaches from the anchor.
  Click(3, 6);
  EXPECT_EQ(-1, grid.m_nSelEndRow);
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_EQ(RGB(255, 255, 255), BackOf(1, 2)) << "a food is white again";
  EXPECT_EQ(grid.GetHeadlineBackColor(5), BackOf(1, 1)) << "a headline in its level's colours";
  Click(3, 4, MK_SHIFT);
  EXPECT_EQ((std::vector<int>{4, 5, 6}), SelectedRows());
  Click(3, 0);
  EXPECT_TRUE(SelectedRows().empty());
}

TEST_F(PlanNotifyTest, TheSpinButtonsStepTheLevelAndTheDaysWithinTheirLimits) {
  MyCug& grid = Grid();
  grid.m_bHideLevel = 0;
  grid.ShowLevelCells();
  Pump();
  struct Case {
    const char* what;
    int row;
    int column;
    bool up;
    int level;
    int days;
    int steps;
  };
  const Case cases[] = {
      {"up is one level deeper", 1, 0, true, 6, 0, 1},
      {"down one level higher", 1, 0, false, 5, 0, 2},
      {"a day more", 0, 3, true, 3, 2, 3},
      {"a day less", 0, 3, false, 3, 1, 4},
      {"down to no days", 0, 3, false, 3, 0, 5},
      {"no days below 0", 0, 3, false, 3, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClickSpin(c.column, c.row, c.up);
    EXPECT_EQ(c.level, HeadlineAt(c.row).m_nLevel);
    EXPECT_EQ(c.days, HeadlineAt(c.row).m_wDays);
    EXPECT_EQ(c.steps, StepCount());
    EXPECT_STREQ(FormatDaysText(HeadlineAt(c.row)).c_str(), CellTextOf(grid, 3, c.row).c_str());
  }
  // The level's standard name follows the spin button and comes back with the undo.
  ClickSpin(0, 5, true);
  EXPECT_STREQ("Mittag", HeadlineAt(5).m_strTitle.c_str()) << "a name of its own stays";
  HeadlineAt(5).m_strTitle = "Mahlzeit";
  grid.SetCellText(1, 5, "Mahlzeit");
  ClickSpin(0, 5, false);
  EXPECT_EQ(5, HeadlineAt(5).m_nLevel);
  ClickSpin(0, 5, true);
  EXPECT_STREQ(
      "\xDC"
      "berschrift",
      HeadlineAt(5).m_strTitle.c_str());
  Key('Z', MK_CONTROL);
  EXPECT_EQ(5, HeadlineAt(5).m_nLevel);
  EXPECT_STREQ("Mahlzeit", HeadlineAt(5).m_strTitle.c_str());
  // Level 8 goes no deeper.
  const int steps = StepCount();
  HeadlineAt(5).m_nLevel = 8;
  ClickSpin(0, 5, true);
  EXPECT_EQ(8, HeadlineAt(5).m_nLevel);
  EXPECT_EQ(steps, StepCount());
}

TEST_F(PlanNotifyTest, ADoubleClickOnTheSideHeadingFoldsAHeadlineAndUndoOpensItAgain) {
  MyCug& grid = Grid();
  const std::vector<std::string> rows = Rows();
  DoubleClickSideHeading(1);
  EXPECT_TRUE(HeadlineAt(1).IsFolded());
  EXPECT_EQ(4, grid.GetRowCount()) << "its three foods are folded away";
  EXPECT_EQ(0, CellTextOf(grid, -1, 1).Find("+"));
  Key('Z', MK_CONTROL);
  EXPECT_FALSE(HeadlineAt(1).IsFolded());
  EXPECT_EQ(rows, Rows());
  Key('Y', MK_CONTROL);
  EXPECT_EQ(4, grid.GetRowCount());
  DoubleClickSideHeading(3);  // a food folds nothing
  EXPECT_EQ(1, StepCount());
}

// The popup menu of a row: which items it offers enabled, which of them are checked, and how many items
// it holds in all (greyed ones and separators included).
TEST_F(PlanNotifyTest, ThePopupMenuFollowsTheKindOfRow) {
  MyCug& grid = Grid();
  CFK recipe;
  recipe.SetParts('R', "01", "0100001", nullptr);
  CFK own_food;
  own_food.SetParts('X', "01", "2000001", nullptr);
  auto plan = FixturePlan();
  auto* weekly = new CPlanHeadlineItem(2, "Woche", kBeamRecommendation | kBeamDailyAverage, 7);
  plan->AppendChain(weekly);
  plan->AppendChain(new CPlanFoodItem(recipe));
  plan->AppendChain(new CPlanFoodItem(own_food));
  dynamic_cast<CPlanHeadlineItem&>(*plan->GetFirst()).m_wFlags = kBeamRecommendation | kBeamEvaluationBar;
  Show(std::move(plan));
  std::vector<gui::PopupMenuItem> offered;
  bool asked = false;
  const gui::ScopedPopupMenuChooser chooser([&](const gui::PopupMenuRequest& request) {
    asked = true;
    offered = request.items;
    return 0u;
  });
  struct Case {
    const char* what;
    int row;
    bool menu;
    std::vector<UINT> enabled;
    std::vector<UINT> checked;
    int items;
  };
  // The colour settings (3020) end every headline's menu.
  const std::vector<UINT> beam_items = {3026, 3027, 3028, 3029, 3030, 3031, 3032, 3066, 3020};
  std::vector<UINT> weekly_items = {3026, 3027, 3028, 3029, 3030, 3031, 3032, 3066, 3112, 3020};
  const Case cases[] = {
      {"a headline of one day: no daily average", 0, true, beam_items, {3026, 3028}, 15},
      {"a headline of a week", 7, true, weekly_items, {3026, 3112}, 15},
      {"a headline that never had days has none", 1, false, {}, {}, 0},
      {"a food has none", 2, false, {}, {}, 0},
      {"a recipe without the menu dialog: its form is out of reach, its ingredients not", 8, true, {3151, 3140},
       {3151}, 3},
      {"an own food of the BLS extension", 9, true, {}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asked = false;
    offered.clear();
    Click(3, c.row, 0, VK_RBUTTON);
    EXPECT_EQ(c.menu, asked);
    std::vector<UINT> enabled, checked;
    for (const gui::PopupMenuItem& item : offered) {
      enabled.push_back(item.id);
      if (item.checked) checked.push_back(item.id);
    }
    EXPECT_EQ(c.enabled, enabled);
    EXPECT_EQ(c.checked, checked);
    if (c.menu) {
      EXPECT_EQ(c.items, static_cast<int>(grid.PopupMenu().GetMenuItemCount()));
    }
  }
  // Its days taken away, a headline keeps only the colour settings, which the plan view offers.
  ClickSpin(3, 0, false);
  ASSERT_EQ(0, HeadlineAt(0).m_wDays);
  asked = false;
  Click(3, 0, 0, VK_RBUTTON);
  EXPECT_TRUE(asked);
  ASSERT_EQ(1u, offered.size());
  EXPECT_EQ(3020u, offered[0].id);
  ASSERT_EQ(1u, grid.PopupMenu().GetMenuItemCount());
  EXPECT_EQ(0u, grid.PopupMenu().GetMenuState(3020, MF_BYCOMMAND) & MF_GRAYED);
  // Without a plan view to open them in, the item is greyed.
  grid.m_colourSettings = nullptr;
  Click(3, 0, 0, VK_RBUTTON);
  EXPECT_TRUE(offered.empty());
  EXPECT_NE(0u, grid.PopupMenu().GetMenuState(3020, MF_BYCOMMAND) & MF_GRAYED);
}

// A bar option chosen from the popup menu toggles its bit; Undo gives the old options back and leaves
// the days alone, the days' undo leaves the options alone.
TEST_F(PlanNotifyTest, ABarOptionOfThePopupMenuIsOneStep) {
  MyCug& grid = Grid();
  UINT choice = 3027;
  const gui::ScopedPopupMenuChooser chooser([&](const gui::PopupMenuRequest&) { return choice; });
  const WORD flags = HeadlineAt(0).m_wFlags;
  Click(3, 0, 0, VK_RBUTTON);
  EXPECT_EQ(flags ^ kBeamEvaluationValue, HeadlineAt(0).m_wFlags);
  EXPECT_EQ((flags & kBeamEvaluationValue) ? 0 : 8, grid.GetBeamMenuCheck(3027, 0));
  ClickSpin(3, 0, true);
  EXPECT_EQ(2, HeadlineAt(0).m_wDays);
  EXPECT_EQ(2, StepCount());
  Key('Z', MK_CONTROL);
  EXPECT_EQ(1, HeadlineAt(0).m_wDays);
  EXPECT_EQ(flags ^ kBeamEvaluationValue, HeadlineAt(0).m_wFlags) << "the days' step leaves the options";
  Key('Z', MK_CONTROL);
  EXPECT_EQ(flags, HeadlineAt(0).m_wFlags);
  EXPECT_EQ(1, HeadlineAt(0).m_wDays) << "the options' step leaves the days";
  choice = 0;
}

TEST_F(PlanNotifyTest, ADoubleClickOnARecipeRowWithoutTheMenuDialogDoesNothing) {
  CFK recipe;
  recipe.SetParts('R', "01", "0100001", nullptr);
  auto plan = FixturePlan();
  plan->AppendChain(new CPlanFoodItem(recipe));
  Show(std::move(plan));
  const std::vector<BYTE> before = Archived(Plan());
  ASSERT_TRUE(gui::input::MouseDoubleClick(Grid().Area().m_hWnd, CellCentre(0, 7)));
  Pump();
  EXPECT_EQ(before, Archived(Plan()));
  EXPECT_EQ(0, StepCount());
}

TEST_F(PlanNotifyTest, TheCornerSelectsEveryRowAndTheNextClickNone) {
  MyCug& grid = Grid();
  CRect corner;
  grid.Corner().GetClientRect(&corner);
  ASSERT_TRUE(gui::input::Click(grid.Corner().m_hWnd, corner.CenterPoint()));
  Pump();
  EXPECT_EQ(7u, SelectedRows().size());
  ASSERT_TRUE(gui::input::Click(grid.Corner().m_hWnd, CPoint(corner.CenterPoint().x + 2, corner.CenterPoint().y)));
  Pump();
  EXPECT_TRUE(SelectedRows().empty());
}

}  // namespace
}  // namespace velmo_test
