// The key under which the displays see the whole plan (a client's plan is its E key, a catering group's
// its H key, any other key a key of type b of its ident), and the grid's font with its row height.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "gui_controls/dialog_driver.h"
#include "gui_dialogs/font_dialog.h"
#include "plan_grid_input.h"
#include "velmo_doc.h"
#include "win/interaction.h"

namespace velmo_test {
namespace {

TEST(PlanDisplayKeyTest, AClientsPlanIsShownAsItsEKeyAndACateringGroupsAsItsHKey) {
  struct Case {
    char type;
    const char* provider;
    const char* ident;
    const char* version;
    char shown_type;
    const char* shown;
  };
  const Case cases[] = {
      {'C', "01", "00000007", "    ", 'E', "E 01 00000007     "},
      {'F', "02", "00000003", "0001", 'H', "H 02 00000003 0001"},
      {'B', "LS", "C100100", nullptr, 'b', "C100100"},
  };
  for (const Case& c : cases) {
    CFK plan_key;
    plan_key.SetParts(c.type, c.provider, c.ident, c.version);
    const CFK shown = PlanDisplayKey(plan_key);
    EXPECT_EQ(c.shown_type, shown.GetTypeChar()) << c.type;
    EXPECT_EQ(std::string(c.shown), shown.GetDisplayText().str()) << c.type;
  }
}

}  // namespace
}  // namespace velmo_test

namespace velmo_test {
namespace {

TEST(PlanRowHeightTest, TheRowHeightIsTwiceThePointsAndFour) {
  for (const auto& [points, height] : {std::pair{10, 24}, std::pair{8, 20}, std::pair{15, 34}})
    EXPECT_EQ(height, PlanRowHeightForPoints(points)) << points;
}

class PlanFontTest : public PlanInputTest {
 protected:
  void SetUp() override {
    PlanInputTest::SetUp();
    Show(FixturePlan());
  }
};

// The font dialog answered with a scripted font (or cancelled).
class FontAnswers : public gui::DialogDriver, public gui::FontDialogAnswers {
 public:
  int FontDialog(const gui::FontDialogRequest&, LOGFONT& font) override {
    ++asked;
    if (!take) return IDCANCEL;
    font = answer;
    return IDOK;
  }
  LOGFONT answer{};
  bool take = true;
  int asked = 0;
};

// "Schriftart..." with a 15-point font: the grid's rows 34 pixels high, the plan keeps font and height;
// a cancelled dialog changes nothing.
TEST_F(PlanFontTest, TheChosenFontSetsTheRowHeightAndThePlanKeepsIt) {
  FontAnswers answers;
  answers.answer = Grid().m_lfCurrent;
  answers.answer.lfHeight = -20;  // 15 points at 96 dpi
  win::ScopedInteractionSink scoped{answers};
  Command(3017);
  EXPECT_EQ(1, answers.asked);
  EXPECT_EQ(34, Grid().m_nRowHeight);
  int height = 0;
  Grid().GetRowHeight(0, &height);
  EXPECT_EQ(34, height);
  ASSERT_NE(nullptr, Plan().m_header.m_pFont);
  EXPECT_EQ(34, Plan().m_header.m_pFont->m_nRowHeight);
  EXPECT_EQ(-20, Plan().m_header.m_pFont->GetLogFont().lfHeight);
  EXPECT_TRUE(Doc().IsModified());

  answers.take = false;
  answers.answer.lfHeight = -40;
  Command(3017);
  EXPECT_EQ(2, answers.asked);
  EXPECT_EQ(34, Grid().m_nRowHeight) << "Cancel changes nothing";
}

}  // namespace
}  // namespace velmo_test
