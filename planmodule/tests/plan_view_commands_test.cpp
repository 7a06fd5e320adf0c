// The view's commands on the plan: moves that pass a folded headline as one unit, and the decimals of
// the same-unit display with their check marks and setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/host_path.h"
#include "gui_dialogs/font_dialog.h"
#include "plan_grid_input.h"
#include "velmo_app.h"
#include "velmo_view.h"

namespace velmo_test {
namespace {

class PlanViewCommandsTest : public PlanInputTest {
 protected:
  void SetUp() override {
    PlanInputTest::SetUp();
    Show(FixturePlan());
    names_ = Rows();  // Tag, Frühstück, food 1, food 2, food 3, Mittag, food 4
  }
  CVelmoApp& App() { return *app_; }
  // The shown rows as places in the fixture's order.
  std::vector<int> Order() {
    std::vector<int> order;
    for (const std::string& row : Rows()) {
      int place = -1;
      for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == row) place = static_cast<int>(i);
      order.push_back(place);
    }
    return order;
  }
  std::vector<std::string> names_;
};

// Ctrl+Up, Ctrl+Down, Ctrl+PageUp and Ctrl+PageDown beside a folded headline: the headline goes by as one
// row, and a row that had it next goes one further; a row with only folded headlines below stays.
TEST_F(PlanViewCommandsTest, MovesPassAFoldedHeadlineAsOneUnit) {
  struct Case {
    int folded;  // the fixture row folded first
    int start;   // the shown row moved
    UINT key;
    std::vector<int> order;  // afterwards, in fixture places
    bool moved;
  };
  const Case cases[] = {
      // "Mittag" folded: Tag, Frühstück, food 1, 2, 3, Mittag*.
      {5, 4, VK_DOWN, {0, 1, 2, 3, 4, 5}, false},  // below food 3 only a folded headline
      {5, 3, VK_NEXT, {0, 1, 2, 4, 5, 3}, true},   // by three, limited by the end
      {5, 5, VK_UP, {0, 1, 2, 3, 5, 4}, true},     // the folded headline itself moves as one row
      // "Frühstück" folded: Tag, Frühstück*, Mittag, food 4.
      {1, 3, VK_UP, {0, 6, 1, 5}, true},     // two above is folded: past Mittag and Frühstück
      {1, 0, VK_DOWN, {1, 5, 0, 6}, true},   // next is folded: past Frühstück and Mittag
      {1, 3, VK_PRIOR, {6, 0, 1, 5}, true},  // by three to the top, nothing further
      {1, 0, VK_UP, {0, 1, 5, 6}, false},    // the first row up
      {1, 3, VK_DOWN, {0, 1, 5, 6}, false},  // the last row down
  };
  for (const Case& c : cases) {
    Show(FixturePlan());
    Grid().ToggleFold(c.folded);
    Doc().SetModifiedFlag(FALSE);
    Go(1, c.start);
    const std::vector<BYTE> before = Archived(Plan());
    Key(c.key, MK_CONTROL);
    EXPECT_EQ(c.order, Order()) << "fold " << c.folded << " row " << c.start << " key " << c.key;
    EXPECT_EQ(c.moved, Doc().IsModified() != 0) << "fold " << c.folded << " row " << c.start << " key " << c.key;
    if (!c.moved) {
      EXPECT_EQ(before, Archived(Plan())) << "fold " << c.folded << " row " << c.start;
    }
  }
}

TEST_F(PlanViewCommandsTest, TheFoldedHeadlineKeepsItsRowsWhenARowPassesIt) {
  Grid().ToggleFold(1);  // Tag, Frühstück*, Mittag, food 4
  Go(1, 3);
  Key(VK_UP, MK_CONTROL);
  ASSERT_EQ((std::vector<int>{0, 6, 1, 5}), Order());
  Grid().ToggleFold(2);
  EXPECT_EQ((std::vector<int>{0, 6, 1, 2, 3, 4, 5}), Order());
}

TEST(PlanDecimalsTest, TheDecimalsCommandsKeepRoundingOrCuttingAndTheSwitchTogglesIt) {
  struct Case {
    int decimals;
    UINT command;
    int after;
  };
  const Case cases[] = {
      {2, 3134, 0},   {2, 3135, 1},   {0, 3136, 2},   {1, 3138, 3},    // rounding stays rounding
      {-1, 3135, -2}, {-3, 3134, -1}, {-1, 3138, -4}, {-4, 3136, -3},  // cutting stays cutting
      {2, 3137, -3},  {-3, 3137, 2},  {0, 3137, -1},  {-1, 3137, 0},   // the switch keeps the count
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.after, DecimalsAfterCommand(c.command, c.decimals)) << c.decimals << " " << c.command;
  for (int d = -4; d <= 3; ++d) EXPECT_EQ(d, DecimalsAfterCommand(3137, DecimalsAfterCommand(3137, d))) << d;
}

// Through the frame: the grid's code, its setting and the check marks of the five items.
TEST_F(PlanViewCommandsTest, TheDecimalsItemsSetTheCodeTheSettingAndTheirChecks) {
  struct Case {
    UINT command;
    int decimals;
    std::vector<UINT> checked;
  };
  const Case cases[] = {
      {3136, 2, {3136}},        {3137, -3, {3136, 3137}}, {3134, -1, {3134, 3137}},
      {3138, -4, {3138, 3137}}, {3137, 3, {3138}},        {3135, 1, {3135}},
  };
  for (const Case& c : cases) {
    Command(c.command);
    EXPECT_EQ(c.decimals, Grid().m_nDecimals) << c.command;
    EXPECT_EQ(c.decimals, KTGetIniIntegerSimple(10085)) << c.command;
    for (const UINT id : {3134u, 3135u, 3136u, 3138u, 3137u}) {
      const bool checked = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
      EXPECT_EQ(checked ? 1 : 0, App().PlanCommandCheck(id)) << c.command << " item " << id;
    }
  }
  // A protected plan may still change how it is shown.
  App().m_bCanEdit = 0;
  Command(3134);
  EXPECT_EQ(0, Grid().m_nDecimals);
}

// The boxes of the run so far, by their texts.
std::vector<std::string> BoxTexts(const gui::DialogDriver& driver) {
  std::vector<std::string> texts;
  for (const win::MessageBoxRequest& box : driver.boxes()) texts.push_back(box.text.str());
  return texts;
}

class LargeFont : public gui::DialogDriver, public gui::FontDialogAnswers {
 public:
  int FontDialog(const gui::FontDialogRequest&, LOGFONT& font) override {
    font = answer;
    return IDOK;
  }
  LOGFONT answer{};
};

// "Schriftart Voreinstellung" after a chosen font: the default font and row height again, which the plan
// keeps; a protected plan keeps its font.
TEST_F(PlanViewCommandsTest, TheDefaultFontUndoesAChosenFont) {
  MyCug& grid = Grid();
  const int default_height = grid.m_nDefaultRowHeight;
  ASSERT_GT(default_height, 0);
  {
    LargeFont answers;
    answers.answer = grid.m_lfDefault;
    answers.answer.lfHeight = -20;  // 15 points
    win::ScopedInteractionSink scoped{answers};
    Command(3017);
  }
  ASSERT_EQ(34, grid.m_nRowHeight);

  App().m_bCanEdit = 0;
  Command(3018);
  EXPECT_EQ(34, grid.m_nRowHeight) << "an editing command on a protected plan";
  App().m_bCanEdit = 1;
  Doc().SetModifiedFlag(FALSE);
  Command(3018);
  EXPECT_EQ(default_height, grid.m_nRowHeight);
  int height = 0;
  grid.GetRowHeight(0, &height);
  EXPECT_EQ(default_height, height);
  EXPECT_EQ(grid.m_lfDefault.lfHeight, grid.m_lfCurrent.lfHeight);
  EXPECT_STREQ(grid.m_lfDefault.lfFaceName, grid.m_lfCurrent.lfFaceName);
  EXPECT_EQ(grid.m_lfDefault.lfHeight, Plan().m_header.m_pFont->GetLogFont().lfHeight);
  EXPECT_EQ(default_height, static_cast<int>(Plan().m_header.m_pFont->m_nRowHeight));
  EXPECT_TRUE(Doc().IsModified());
}

// F12 and Shift+F1 open the help's index topic, F1 the plan module's: with a page for the plan module's
// topic only and no viewer, F1 says the viewer is missing and F12 that the help is not installed.
TEST_F(PlanViewCommandsTest, TheHelpKeysCallTheHelpWithTheirTopics) {
  char help_file[260] = {};
  KTGetTrueTableName(11200000, help_file);
  std::string folder = framework::HostPath(help_file);
  folder.erase(folder.rfind('.'));
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/" + std::to_string(IDH(20)) + ".html") << "<html></html>";
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (folder + "/no-viewer").c_str(), 1);
  const std::string not_installed = "Die Hilfe ist nicht installiert.";
  const std::string no_viewer =
      "Die Hilfe kann nicht angezeigt werden: es ist kein Programm zum Anzeigen "
      "(xdg-open) installiert.";
  Key(VK_F1);
  Key(VK_F12);
  Key(VK_F1, MK_SHIFT);
  Command(57670);
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ((std::vector<std::string>{no_viewer, not_installed, not_installed, no_viewer}), BoxTexts(driver_));
}

// The context help, Ctrl+F1 and its tool bar button, opens the plan module's topic as F1 does.
TEST_F(PlanViewCommandsTest, TheContextHelpOpensThePlanModulesTopic) {
  const RecordingHelpViewer viewer(20);
  EXPECT_TRUE(Frame().IsCommandEnabled(57669));
  Key(VK_F1, MK_CONTROL);
  Command(57669);
  EXPECT_EQ((std::vector<std::string>{viewer.Page(), viewer.Page()}), viewer.Opened(2));
  EXPECT_TRUE(driver_.boxes().empty());
}

// Alt+F2 chooses the plan's standard protocol; without standard plans the choice says so and the plan keeps
// none. F3 without a protocol chooses one first and, still without, inserts nothing. Both are editing
// commands.
TEST_F(PlanViewCommandsTest, AltF2ChoosesTheStandardProtocolAndF3ChoosesOneFirst) {
  const std::string none = "Es sind keine Standardpl\xE4ne vorhanden.";
  const int rows = Grid().GetRowCount();
  Key(VK_F2, gui::input::KEY_ALT);
  EXPECT_EQ((std::vector<std::string>{none}), BoxTexts(driver_));
  EXPECT_TRUE(Doc().m_plan.m_stddKey.IsIdentEmpty());
  Key(VK_F3);
  EXPECT_EQ((std::vector<std::string>{none, none}), BoxTexts(driver_));
  EXPECT_EQ(rows, Grid().GetRowCount());
  App().m_bCanEdit = 0;
  Key(VK_F2, gui::input::KEY_ALT);
  Frame().PostMessage(WM_COMMAND, 1115, 0);
  Pump();
  Drain();
  EXPECT_EQ(2u, driver_.boxes().size()) << "no choice on a protected plan";
}

}  // namespace
}  // namespace velmo_test
