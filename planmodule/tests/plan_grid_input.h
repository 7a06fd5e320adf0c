#pragma once
// The plan grid in the running program, driven as a counsellor drives it: keys and characters through the
// display's input to the plan window, clicks on the grid's cells and headings, and the popup menu answered
// by a chooser. The fixture plan: a day with a meal, its foods (one of 150 g portions, one of 1234.5 g)
// and a second meal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/plan_grid.h"
#include "gui/surface.h"
#include "gui_display/display_host.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"
#include "velmo_fixture.h"

namespace velmo_test {

inline CString CellTextOf(MyCug& grid, int column, int row) {
  CGridCell cell;
  grid.GetCellRaw(column, row, &cell);
  return cell.GetText();
}

class PlanInputTest : public VelmoTest {
 protected:
  void SetUp() override {
    VelmoTest::SetUp();
    gui::input::ResetState();
    KNutSetFlagGlobal(16, 0);
    for (const char* code : {"GJZB", "ZE", "ZF", "ZK", "MNA"}) KNutSetFlagAtLong(KNutMakeId(code), 16, 1);
    Start();
  }
  void TearDown() override {
    gui::input::ResetState();
    VelmoTest::TearDown();
  }
  MyCug& Grid() { return Doc().m_plan.Grid(); }
  CVelmoMain& Plan() { return *Doc().m_plan.Plan(); }

  // Rows: 0 "Tag" (level 3, 1 day), 1 "Frühstück" (level 5), 2 Food 1 (150 g portions), 3 Food 2, 4 Food 3
  // (1234.5 g), 5 "Mittag" (level 5), 6 Food 4.
  static std::unique_ptr<CVelmoMain> FixturePlan() {
    auto plan = std::make_unique<CVelmoMain>();
    plan->AppendChain(new CPlanHeadlineItem(3, "Tag", 0, 1));
    plan->AppendChain(new CPlanHeadlineItem(5,
                                            "Fr\xFChst\xFC"
                                            "ck",
                                            0, 0));
    auto* portioned = new CPlanFoodItem(Food(1));
    portioned->m_dPortion = 150;
    portioned->m_nNumber = 100;
    portioned->m_dAmount = 150;
    plan->AppendChain(portioned);
    auto* second = new CPlanFoodItem(Food(2));
    second->m_dAmount = 80;
    plan->AppendChain(second);
    auto* large = new CPlanFoodItem(Food(3));
    large->m_dAmount = 1234.5;
    plan->AppendChain(large);
    plan->AppendChain(new CPlanHeadlineItem(5, "Mittag", 0, 0));
    auto* lunch = new CPlanFoodItem(Food(4));
    lunch->m_dAmount = 200;
    plan->AppendChain(lunch);
    return plan;
  }
  void Show(std::unique_ptr<CVelmoMain> plan) {
    Doc().m_plan.Attach(std::move(plan));
    Pump();
    Grid().SetFocus();
    Pump();
  }
  static void Pump() {
    for (int i = 0; i < 20 && window::ProcessPendingWork() > 0; ++i) {
    }
    gui::SyncDisplay();
    for (int i = 0; i < 20 && window::ProcessPendingWork() > 0; ++i) {
    }
  }
  // A key pressed and let go in the plan window (modifiers MK_SHIFT, MK_CONTROL, gui::input::KEY_ALT).
  void Key(UINT key, UINT keys = 0) {
    const char* text = key == VK_BACK ? "\b" : key == VK_RETURN ? "\r" : key == VK_ESCAPE ? "\x1b" : nullptr;
    ASSERT_TRUE(gui::input::KeyPress(Frame().m_hWnd, key, keys, text));
    Pump();
    gui::input::KeyRelease(Frame().m_hWnd, key, keys);
    Pump();
  }
  void Type(const char* text) {
    ASSERT_TRUE(gui::input::TypeText(Frame().m_hWnd, text));
    Pump();
  }
  // The cell current without a move notification's side effects on the insert mode.
  void Go(int column, int row) {
    MyCug& grid = Grid();
    grid.m_bForceCellMove = 1;
    grid.MoveToCell(column, row);
    grid.m_bForceCellMove = 0;
    Pump();
  }
  CPoint CellCentre(int column, int row) {
    RECT rect{};
    Grid().GetCellRect(column, row, &rect);
    return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  // A click in the cell; a second click follows a few pixels to the right, so that the two are no
  // double click.
  void Click(int column, int row, UINT keys = 0, UINT button = VK_LBUTTON) {
    CPoint point = CellCentre(column, row);
    if (last_click_ == point) point.x += 8;
    last_click_ = point;
    ASSERT_TRUE(gui::input::Click(Grid().Area().m_hWnd, point, button, keys));
    Pump();
  }
  CPoint last_click_{-1, -1};
  // A point of the upper (up) or lower half of a spin cell's buttons.
  void ClickSpin(int column, int row, bool up) {
    RECT rect{};
    Grid().GetCellRect(column, row, &rect);
    const int middle = (rect.top + rect.bottom) / 2;
    const POINT point{rect.right - 4, up ? (rect.top + middle) / 2 : (middle + rect.bottom) / 2};
    ASSERT_TRUE(gui::input::Click(Grid().Area().m_hWnd, point));
    Pump();
  }
  void DoubleClickSideHeading(int row) {
    RECT rect{};
    Grid().GetCellRect(0, row, &rect);
    const POINT point{4, (rect.top + rect.bottom) / 2};
    ASSERT_TRUE(gui::input::MouseDoubleClick(Grid().SideHeading().m_hWnd, point));
    Pump();
  }
  // The editor's text, empty when it is closed.
  CString EditorText() {
    CString text;
    if (Grid().Editor().GetSafeHwnd()) Grid().Editor().GetWindowText(text);
    return text;
  }
  bool Editing() { return Grid().Editor().GetSafeHwnd() != 0; }
  CPlanFoodItem& FoodAt(int row) { return *Grid().GetFoodOfRow(row); }
  CPlanHeadlineItem& HeadlineAt(int row) { return *Grid().GetHeadlineOfRow(row); }
  // The grid column of a shown nutrient, -1 when it is not shown.
  int ColumnOf(const char* code) {
    MyCug& grid = Grid();
    for (int column = kFixedColumns; column <= grid.m_nLastNutCol; ++column)
      if (grid.m_pNutColumns->CodeOfColumn(column, grid.m_pNutCodes) == code) return column;
    return -1;
  }
  // The node's value of the nutrient per 100 g.
  double& NutrientOf(int row, const char* code) {
    MyCug& grid = Grid();
    return FoodAt(row).m_nutrients[grid.m_pNutColumns->IndexOfColumn(ColumnOf(code))];
  }
  // Each row by its food's key or its headline's title.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int row = 0; row < Grid().GetRowCount(); ++row)
      rows.push_back(CellTextOf(Grid(), Grid().IsHeadlineRow(row) ? 1 : 0, row).str());
    return rows;
  }
  int StepCount() { return Grid().UndoSteps()->GetCount(); }
};

}  // namespace velmo_test
