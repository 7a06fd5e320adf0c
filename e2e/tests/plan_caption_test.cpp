// The plan window's caption under a window manager, which keeps the caption's clicks to itself: while the
// shell's frame is maximised (as the program starts) the plan window stays where the menu placed it, so a
// drag of its caption ends with the window back in its place; under openbox at full HD and under metacity
// at a laptop's 1366x768.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "plan_steps.h"

namespace {

using namespace e2e;

struct Desktop {
  Manager manager;
  const char* screen;
};

class PlanCaption : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(GetParam().manager); !missing.empty())
      GTEST_SKIP() << "not installed: " << missing;
  }
};

void PrintTo(const Desktop& desktop, std::ostream* out) {
  *out << (desktop.manager == Manager::kMetacity ? "metacity " : "openbox ") << desktop.screen;
}

std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info) {
  return std::string(info.param.manager == Manager::kMetacity ? "Metacity" : "Openbox") + info.param.screen;
}

INSTANTIATE_TEST_SUITE_P(Desktops, PlanCaption,
                         ::testing::Values(Desktop{Manager::kOpenbox, "1920x1080"},
                                           Desktop{Manager::kMetacity, "1366x768"}),
                         DesktopName);

bool SamePlace(const Rect& a, const Rect& b) { return a.left == b.left && a.top == b.top; }

TEST_P(PlanCaption, ADragOfItsCaptionWhileTheShellIsMaximisedLeavesThePlanWindowInItsPlace) {
  XServer x(GetParam().manager, GetParam().screen);
  const fs::path root = TestRoot("data");
  Quillar shell(x, root);
  NewClientInTheManagementForm(shell);
  shell.ClickControl("Men\xC3\xBC", IDC_MENU_PLAN);
  const Listing plan = WaitForPlan(
      x, root, [](const Listing& l) { return FrameWithClient(l) && FrameWithClient(l)->x_window; }, "the plan");
  const unsigned long window = FrameWithClient(plan)->x_window;
  x.StillScreenshot(ShotName("placed"));
  const Rect placed = x.Geometry(window);
  const Listing before = PlanListing(root);
  ASSERT_NE(nullptr, FrameWithClient(before));
  const Rect frame = x.FrameGeometry(window);
  ASSERT_LT(frame.top, placed.top) << "the window manager's caption above the window";
  const int caption = (frame.top + placed.top) / 2, from = placed.left + placed.Width() / 3;
  x.Drag(from, caption, from + 160, caption + 120, 8);
  x.WaitUntil([&] { return SamePlace(x.Geometry(window), placed); }, "the plan window back in its place");
  WaitForPlan(
      x, root,
      [&](const Listing& l) {
        return FrameWithClient(l) && SamePlace(FrameWithClient(l)->rect, FrameWithClient(before)->rect);
      },
      "the plan module's window where it was");
  x.StillScreenshot(ShotName("after-the-drag"));
  EXPECT_TRUE(SamePlace(x.Geometry(window), placed));
}

}  // namespace
