// The result display's keys as a counsellor presses them: Ctrl+Page Down shows the display, and Ctrl+D
// pressed as soon as its table holds the keyboard prints it, round after round.

#include <gtest/gtest.h>

#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class ResultDisplayKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr const char kListPage[] = "Ergebnis f\xC3\xBCr Verzehr von Klient";
constexpr const char kDisplayPage[] = "Ergebnis f\xC3\xBCr Analyse: Klient: ";

TEST_F(ResultDisplayKeys, CtrlDRightAfterTheDisplayHasTheKeyboardPrintsIt) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  NewClientWithHerDiet(x, quillar, "15031990", "1");
  EnterFoodsByKey(x, quillar, {{"C100100", 125}, {"C100200", 150}});
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_ANALYSIS);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = CaptionStarting(l, kListPage);
        return f && l.Control(*f, IDC_ANA_ANALYSIS_MARK) && !l.Control(*f, IDC_ANA_ANALYSIS_MARK)->text.empty();
      },
      "the analysis form with its mark");
  // Each round the key goes as soon as the display's window has the X focus: the window manager's
  // activation of it may come just before the key or between Ctrl and D.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const Listing page0 = quillar.WaitFor(
        [](const Listing& l) {
          const Window* f = CaptionStarting(l, kListPage);
          return f && l.Control(*f, IDC_ANA_LIST) && l.Shown(*l.Control(*f, IDC_ANA_LIST));
        },
        "the list page");
    x.Click(page0.Control(*CaptionStarting(page0, kListPage), IDC_ANA_LIST)->rect);
    x.Key("ctrl+Next");
    quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, kDisplayPage) != nullptr; }, "the display page");
    quillar.WaitForKeyboard("Ergebnis");
    x.Key("ctrl+d");
    quillar.WaitForBox("Drucken");
    if (round == 0) x.Screenshot(ShotName("print-dialog"));
    x.Key("Escape");
    x.WaitUntilGone("Drucken");
    quillar.Settled();
    x.Key("ctrl+Prior");
  }
}

}  // namespace
