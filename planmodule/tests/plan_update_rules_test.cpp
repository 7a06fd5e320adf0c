// The update rules of the plan commands: every command that changes the plan needs a plan that may be
// edited, and a disabled command does nothing, whether it comes through its accelerator or as a posted
// WM_COMMAND. A protected plan keeps its archive byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../filter/tests/filter_take_script.h"
#include "brunok/search_tables.h"
#include "plan_grid_input.h"
#include "velmo_app.h"
#include "window/message_observer.h"

namespace velmo_test {
namespace {

class PlanUpdateRulesTest : public PlanInputTest {
 protected:
  void SetUp() override {
    PlanInputTest::SetUp();
    Show(FixturePlan());
  }
  CVelmoApp& App() { return *app_; }
  // The row of the first headline with days (or without); -1 when there is none.
  int HeadlineRowWithDays(bool days) {
    for (int row = 0; row < Grid().GetRowCount(); ++row)
      if (const CPlanHeadlineItem* headline = Grid().GetHeadlineOfRow(row);
          headline && (headline->m_wDays != 0) == days)
        return row;
    return -1;
  }
};

// Commands that change the plan, among them templates, the number questions, persons and days.
constexpr UINT kEditingCommands[] = {1105, 1107, 1108, 1109, 1112, 1113, 3033, 3095, 3101, 3109, 3143,
                                     3144, 3148, 3149, 3150, 3155, 3156, 3157, 3158, 3159, 3160};

TEST_F(PlanUpdateRulesTest, EveryCommandThatChangesThePlanNeedsTheEditFlag) {
  Go(1, 0);
  for (const int can_edit : {1, 0}) {
    App().m_bCanEdit = can_edit;
    for (const UINT id : kEditingCommands)
      EXPECT_EQ(can_edit != 0, Frame().IsCommandEnabled(id) != 0) << id << " can edit " << can_edit;
  }
  // The days question also needs a headline row: a food row disables it.
  App().m_bCanEdit = 1;
  EXPECT_TRUE(App().IsCommandEnabled(3053));
  for (int row = 0; row < Grid().GetRowCount(); ++row)
    if (Grid().GetFoodOfRow(row)) {
      Go(1, row);
      break;
    }
  EXPECT_FALSE(App().IsCommandEnabled(3053));
  // Marking: 3110 and 3125 while marks may be shown, the hit steps only with marks on.
  const struct {
    int mode;
    bool marks, steps;
  } marking[] = {{-2, false, false}, {0, true, false}, {1, true, true}};
  for (const auto& m : marking) {
    Grid().m_nMarkingMode = m.mode;
    EXPECT_EQ(m.marks, App().IsCommandEnabled(3110) != 0) << m.mode;
    EXPECT_EQ(m.marks, App().IsCommandEnabled(3125) != 0) << m.mode;
    EXPECT_EQ(m.steps, App().IsCommandEnabled(3173) != 0) << m.mode;
    EXPECT_EQ(m.steps, App().IsCommandEnabled(3174) != 0) << m.mode;
  }
}

// The same rules with no rows selected and with three, and the captions that say which.
TEST_F(PlanUpdateRulesTest, TheEditRulesHoldWithRowsSelectedOrNot) {
  std::vector<UINT> editing(std::begin(kEditingCommands), std::end(kEditingCommands));
  editing.insert(editing.end(), {ID_EDIT_CUT, ID_DELETE_ROWS, 3061, 3017});
  const UINT always[] = {ID_EDIT_COPY, ID_SELECT_ALL_ROWS, 3071, 1111, 3039, 3154, 3012};
  const struct {
    bool selected;
    const char* number_caption;
  } cases[] = {{false, "Anzahl f\xFCr ganzen Plan setzen..."}, {true, "Anzahl f\xFCr Auswahl im Plan setzen..."}};
  for (const auto& c : cases) {
    App().m_bCanEdit = 1;
    Go(1, 0);
    if (c.selected) {
      Key(VK_DOWN, MK_SHIFT);
      Key(VK_DOWN, MK_SHIFT);
    }
    EXPECT_EQ(c.number_caption, App().PlanCommandCaption(3143).str());
    for (const int can_edit : {1, 0}) {
      App().m_bCanEdit = can_edit;
      for (const UINT id : editing)
        EXPECT_EQ(can_edit != 0, Frame().IsCommandEnabled(id) != 0)
            << id << " can edit " << can_edit << " selected " << c.selected;
      for (const UINT id : always) EXPECT_TRUE(Frame().IsCommandEnabled(id)) << id << " selected " << c.selected;
      EXPECT_FALSE(Frame().IsCommandEnabled(ID_EDIT_PASTE)) << "nothing copied";
    }
  }
}

TEST_F(PlanUpdateRulesTest, UndoAndRedoNeedTheEditFlagToo) {
  Go(1, 0);
  Command(1109);
  ASSERT_TRUE(Doc().m_plan.CanUndo());
  App().m_bCanEdit = 0;
  EXPECT_FALSE(App().IsCommandEnabled(ID_EDIT_UNDO));
  const std::vector<BYTE> before = Archived(Plan());
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(before, Archived(Plan())) << "Ctrl+Z on a protected plan undoes nothing";
  App().m_bCanEdit = 1;
  EXPECT_TRUE(App().IsCommandEnabled(ID_EDIT_UNDO));
}

TEST_F(PlanUpdateRulesTest, AProtectedPlanIsUnchangedByItsKeysATemplateAndPostedCommands) {
  Go(1, 0);
  App().m_bCanEdit = 0;
  const std::vector<BYTE> before = Archived(Plan());
  Key(VK_F9);
  Key(VK_F2, MK_CONTROL);
  Key(VK_DOWN, MK_CONTROL);
  Command(3109);
  Command(3095);
  for (const UINT id : {3155u, 3143u, 3144u, 1109u, 3033u}) Frame().PostMessage(WM_COMMAND, id, 0);
  Pump();
  Drain();
  EXPECT_EQ(before, Archived(Plan()));
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_TRUE(driver_.boxes().empty()) << "no question opened";
}

// F5 on a plan that may not be edited: a search of the whole table takes nothing in, a search inside the
// plan marks its hits; the plan stays as it was.
TEST_F(PlanUpdateRulesTest, F5OnAProtectedPlanOnlyMarksItsHits) {
  Go(1, 0);
  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  app_->m_currentKey = clients_[0];  // the plan of a client: the filter hands on whole keys
  App().m_bCanEdit = 0;
  ASSERT_TRUE(App().IsCommandEnabled(1111)) << "F5 has no edit rule";
  const std::vector<BYTE> before = Archived(Plan());
  const int rows = Grid().GetRowCount();
  filter_test::SearchAndTakeTheFirstHit(driver_, "Gerste", false);
  Key(VK_F5);
  EXPECT_EQ(rows, Grid().GetRowCount()) << "nothing taken in";
  EXPECT_EQ(-2, Grid().m_nMarkingMode);
  filter_test::SearchAndTakeTheFirstHit(driver_, "Gerste", true);
  Key(VK_F5);
  EXPECT_EQ(rows, Grid().GetRowCount());
  EXPECT_EQ(before, Archived(Plan()));
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(1, Grid().m_nMarkingMode) << "the hits are marked and shown";
  EXPECT_NE(0, FoodAt(2).m_nFilterMark) << "Gerste";
  EXPECT_EQ(0, FoodAt(3).m_nFilterMark);
  CGridCell cell;
  Grid().GetCellRaw(1, 2, &cell);
  EXPECT_NE(RGB(255, 255, 255), cell.GetBackColor()) << "the hit's colour";
  EXPECT_TRUE(App().IsCommandEnabled(3173)) << "the hits can be stepped through";
  // The same search of the whole table on a plan that may be edited takes the food in.
  App().m_bCanEdit = 1;
  filter_test::SearchAndTakeTheFirstHit(driver_, "Gerste", false);
  Key(VK_F5);
  EXPECT_EQ(rows + 1, Grid().GetRowCount());
}

TEST_F(PlanUpdateRulesTest, TheSameKeysWorkOnAPlanThatMayBeEdited) {
  Go(1, 0);
  const int rows = Grid().GetRowCount();
  Key(VK_F9);
  EXPECT_EQ(rows + 1, Grid().GetRowCount()) << "F9 inserts a headline";
  Frame().PostMessage(WM_COMMAND, 3033, 0);
  Pump();
  EXPECT_EQ(rows + 2, Grid().GetRowCount()) << "a posted enabled command works";
}

TEST_F(PlanUpdateRulesTest, TheDisplayCommandsOfAHeadlineWithoutDaysShowOnlyItsSum) {
  // A headline without days and one with: only the second carries analysis lines.
  const int none = HeadlineRowWithDays(false);
  const int week = HeadlineRowWithDays(true);
  ASSERT_GE(none, 0);
  ASSERT_GE(week, 0);
  CGridCell cell;
  Grid().GetCellRaw(4, none, &cell);
  EXPECT_FALSE(MyCug::IsAnalysisCell(cell));
  Grid().GetCellRaw(4, week, &cell);
  EXPECT_TRUE(MyCug::IsAnalysisCell(cell));
}

// Each key of the plan window, pressed in the grid, arrives at the frame as its command (the frame then
// applies the command's rule); the two that end the program end it.
TEST_F(PlanUpdateRulesTest, EveryKeyReachesItsCommandFromTheGrid) {
  std::vector<UINT> arrived;
  HWND frame = 0;
  window::SetMessageObserver([&](const window::MessageEvent& event) {
    if (event.message == WM_COMMAND && event.lparam == 0 && event.window == frame)
      arrived.push_back(LOWORD(event.wparam));
  });
  const auto press = [&](const Accelerator& a) {
    UINT keys = 0;
    if (a.modifiers & FCONTROL) keys |= MK_CONTROL;
    if (a.modifiers & FSHIFT) keys |= MK_SHIFT;
    if (a.modifiers & FALT) keys |= gui::input::KEY_ALT;
    arrived.clear();
    frame = Frame().m_hWnd;
    // The frame may be gone after the press: the release goes to the handle kept.
    EXPECT_TRUE(gui::input::KeyPress(frame, a.key, keys));
    Pump();
    gui::input::KeyRelease(frame, a.key, keys);
    Pump();
    Drain();
    return arrived.empty() ? 0u : arrived.front();
  };
  // The help keys find no viewer to start.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", "", 1);
  for (const Accelerator& a : PlanAccelerators()) {
    if (a.command == ID_CLOSE_WITHOUT_SAVING || a.command == ID_APP_EXIT) continue;  // below
    ASSERT_NE(nullptr, app_->m_pMainWnd);
    Grid().SetFocus();
    Pump();
    EXPECT_EQ(a.command, press(a)) << "key " << a.key << " with " << int(a.modifiers);
  }
  ::setenv("PATH", path.c_str(), 1);
  for (const Accelerator& a :
       {Accelerator{FALT, 'X', ID_CLOSE_WITHOUT_SAVING}, Accelerator{FALT, VK_F4, ID_APP_EXIT}}) {
    if (!app_) {
      ASSERT_EQ(1, KLBDEInit(1, 1));
      Start();
      Show(FixturePlan());
    }
    Grid().SetFocus();
    Pump();
    EXPECT_EQ(a.command, press(a)) << "key " << a.key << " with " << int(a.modifiers);
    EXPECT_EQ(nullptr, app_->m_pMainWnd) << "the frame is closed";
    app_->ExitInstance();
    app_.reset();
  }
  window::SetMessageObserver(nullptr);
  ASSERT_EQ(1, KLBDEInit(1, 1));
}

}  // namespace
}  // namespace velmo_test
