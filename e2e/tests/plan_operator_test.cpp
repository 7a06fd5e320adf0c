// The evaluation mark's operator chosen for a session whose plan the plan module has open: the operator
// dialog, reached from the plan's analysis, sends the session's key to the plan module, and the plan
// rates its nutrients with the curve chosen when it comes back on the screen.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "plan_steps.h"

namespace {

using namespace e2e;

class PlanOperator : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr const char* kMenu = "Men\xC3\xBC";
constexpr const char* kOperator = "Operator f\xC3\xBCr Kestilwert festlegen";
constexpr const char* kInsertByKey = "Lebensmittelschl\xC3\xBCssel";
constexpr int kPlanGrid = 1;
constexpr int kStraightLines = 4234, kStandardCurve = 4229;  // curves 3 and 0

const Window* ResultForm(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.parent < 0 && w.visible && w.text.rfind("Ergebnis f\xC3\xBCr ", 0) == 0) return &w;
  return nullptr;
}

// "Plan für Klient": the plan module comes up with the client's plan.
Listing ShowThePlan(const XServer& x, Quillar& shell, const fs::path& root) {
  shell.ClickControl(kMenu, IDC_MENU_PLAN);
  return WaitForPlan(
      x, root,
      [](const Listing& l) {
        return FrameWithClient(l) && FrameWithClient(l)->x_window && l.Control(*FrameWithClient(l), kPlanGrid);
      },
      "the plan");
}

// "Analyse" on the plan, the operator dialog from its result form, the curve clicked and OK.
void ChooseTheCurve(const XServer& x, Quillar& shell, int curve) {
  shell.ClickControl(kMenu, IDC_MENU_ANALYSIS);
  const Listing result = shell.WaitFor([](const Listing& l) { return ResultForm(l) != nullptr; }, "the result form");
  shell.ClickControl(ResultForm(result)->text, IDC_ANA_OPERATOR_BUTTON);
  shell.WaitForWindow(kOperator);
  shell.ClickControl(kOperator, curve);
  x.Screenshot(ShotName("operator-" + std::to_string(curve)));
  shell.ClickControl(kOperator, IDOK);
  shell.WaitFor([](const Listing& l) { return l.TopLevel(kOperator) == nullptr; }, "the operator stored");
}

// The plan module's trace line of the curve it rates with, for the client's session.
std::string RatedWith(int curve) { return ": Operator 0, Kurve " + std::to_string(curve); }

TEST_F(PlanOperator, TheCurveChosenInTheOperatorDialogReachesThePlanOpenInThePlanModule) {
  XServer x;
  const fs::path root = TestRoot("data");
  // The result form offers the operator where the settings allow the LP operator.
  fs::create_directories(root / "config");
  std::ofstream(root / "config" / "Quillar1.INI") << "[input options]\nallow LP operator=yes\n";
  Quillar shell(x, root);
  NewClientWithHerDiet(x, shell, "15031980", "7");
  const Listing plan = ShowThePlan(x, shell, root);
  // A food with one portion, so that the plan has something to analyse.
  const Rect grid = plan.Control(*FrameWithClient(plan), kPlanGrid)->rect;
  x.Click(grid.CenterX(), grid.CenterY());
  x.Key("F4");
  WaitForPlan(
      x, root, [](const Listing& l) { return l.TopLevel(kInsertByKey) != nullptr; }, "the key dialog");
  x.Type("bLsC100100");
  WaitForPlan(
      x, root, [](const Listing& l) { return l.TopLevel(kInsertByKey) == nullptr; }, "the food inserted");
  x.Type("1");
  x.Key("Return");
  PlanSettled(x, root);

  // The plan module is hidden under the result form; the operator dialog's key reaches it there, before
  // the plan is shown again.
  const int straight_before = shell.TraceCount(RatedWith(3));
  ChooseTheCurve(x, shell, kStraightLines);
  x.WaitUntil([&] { return shell.TraceCount(RatedWith(3)) > straight_before; },
              "the plan module rating with the straight lines");
  ShowThePlan(x, shell, root);
  x.StillScreenshot(ShotName("plan-with-straight-lines"));

  const int standard_before = shell.TraceCount(RatedWith(0));
  ChooseTheCurve(x, shell, kStandardCurve);
  x.WaitUntil([&] { return shell.TraceCount(RatedWith(0)) > standard_before; },
              "the plan module rating with the standard curve again");
  ShowThePlan(x, shell, root);
  x.StillScreenshot(ShotName("plan-with-the-standard-curve"));
}

}  // namespace
