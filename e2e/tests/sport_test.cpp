// The sports module in the composition (F2) of a woman of 35: added there, its activities dialog opens at
// once; a sport is entered with its duration on the clock and its speed on the bar, OK stores it with the
// selection, the data form's diet text names its surcharge, and the activity is shown again.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class Sports : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

TEST_F(Sports, ASportWithDurationAndSpeedIsEnteredInTheCompositionAndShownAgain) {
  XServer x;
  const fs::path root = TestRoot("sport");
  Quillar quillar(x, root);
  // Sports are offered from 45 kg on: the woman's weight first, then the composition again.
  CompositionOfAWomanOf35(x, quillar);
  quillar.ClickControl("Kostform zusammenstellen", IDCANCEL);
  const Listing form =
      quillar.WaitFor([](const Listing& l) { return DataForm(l) && l.TopLevel("Kostform zusammenstellen") == nullptr; },
                      "the composition closed");
  x.Click(form.Control(*DataForm(form), IDC_CD_WEIGHT)->rect);
  x.Type("60");
  x.Click(form.Control(*DataForm(form), IDC_CD_STREET)->rect);
  x.Key("F2");
  quillar.WaitForWindow("Kostform zusammenstellen");
  // "Sport" is the first modifier with an S from the top of the available list.
  FocusAvailableModifiers(quillar);
  x.Key("Home");
  x.Type("S");
  quillar.ClickControl("Kostform zusammenstellen", 1087);
  const Listing activities = quillar.WaitForWindow("Sport");
  // Each sports dialog opens centred on the window it belongs to.
  const auto centred_on = [](const Listing& l, const char* dialog, const char* owner) {
    const Rect inner = l.TopLevel(dialog)->rect, outer = l.TopLevel(owner)->rect;
    return std::abs(inner.CenterX() - outer.CenterX()) <= 1 && std::abs(inner.CenterY() - outer.CenterY()) <= 1;
  };
  EXPECT_TRUE(centred_on(activities, "Sport", "Kostform zusammenstellen")) << activities.Text();
  x.Click(activities.Control("Sport", IDC_SPORT_SPORTS)->rect);
  x.Type("L");  // Laufen
  quillar.ClickControl("Sport", IDC_SPORT_ON);

  const Listing parameters = quillar.WaitForWindow("Laufen");
  EXPECT_TRUE(centred_on(parameters, "Laufen", "Sport")) << parameters.Text();
  const Rect clock = parameters.Control("Laufen", IDC_SPORT_PARAMETER_CLOCK)->rect;
  const int half = (clock.Width() - 4) / 2;
  const int cx = clock.left + 2 + half, cy = clock.top + 2 + half;
  const auto at = [&](double radius, double degrees, int& px, int& py) {
    px = cx + static_cast<int>(std::lround(radius * half * std::sin(degrees * M_PI / 180)));
    py = cy - static_cast<int>(std::lround(radius * half * std::cos(degrees * M_PI / 180)));
  };
  int hx = 0, hy = 0, from_x = 0, from_y = 0, to_x = 0, to_y = 0;
  at(0.3, 30, hx, hy);  // the hour ring at 1 o'clock
  x.Click(hx, hy);
  at(0.8, 90, from_x, from_y);  // the minute ring dragged from 15 to 30 minutes
  at(0.8, 180, to_x, to_y);
  quillar.Drag(from_x, from_y, to_x, to_y);
  // Five steps of 0.1 m/s on the bar's right arrow: 3.3 m/s. Each click a pixel apart, so that the
  // pointer moves every time.
  const Rect bar = parameters.Control("Laufen", IDC_SPORT_PARAMETER_SPEED_BAR)->rect;
  for (int k = 0; k < 5; ++k) x.Click(bar.right - 4 - k % 2, bar.CenterY());
  // 90 min x 60 kg x 3.3 m/s x 230 J, in kcal as the program shows energy.
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* hours = l.Control("Laufen", IDC_SPORT_PARAMETER_HOURS);
        const Window* minutes = l.Control("Laufen", IDC_SPORT_PARAMETER_MINUTES);
        const Window* surcharge = l.Control("Laufen", IDC_SPORT_PARAMETER_SURCHARGE);
        return hours && hours->text == "1" && minutes && minutes->text == "30" && surcharge &&
               surcharge->text == "979 kcal";
      },
      "1 h 30 min at 3.3 m/s");
  x.Screenshot(ShotName("parameters"));
  quillar.ClickControl("Laufen", IDOK);

  const Listing entered = quillar.WaitFor(
      [](const Listing& l) {
        const Window* total = l.Control("Sport", IDC_SPORT_TOTAL_DURATION);
        return l.TopLevel("Laufen") == nullptr && total && total->text == "1 h, 30 min";
      },
      "the activity in the list");
  EXPECT_EQ("140 kcal", entered.Control("Sport", IDC_SPORT_DAILY_ENERGY)->text) << "a seventh of 979 kcal a day";
  x.Screenshot(ShotName("activities"));
  quillar.ClickControl("Sport", IDOK);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Sport") == nullptr; }, "the activities closed");
  quillar.ClickControl("Kostform zusammenstellen", IDOK);
  const Listing shown = quillar.WaitFor(
      [](const Listing& l) {
        return DataForm(l) && FieldText(l, IDC_CD_DIET).find("Sport: Zuschlag: 140 kcal") != std::string::npos;
      },
      "the diet text with the surcharge");
  x.Screenshot(ShotName("stored"));

  // The stored activity comes back with the modifier's parameters.
  x.Click(shown.Control(*DataForm(shown), IDC_CD_STREET)->rect);
  x.Key("F2");
  const Listing again = quillar.WaitForWindow("Kostform zusammenstellen");
  x.Click(again.Control("Kostform zusammenstellen", 1084)->rect);
  x.Key("Home");
  quillar.ClickControl("Kostform zusammenstellen", 1088);
  const Listing reopened = quillar.WaitFor(
      [](const Listing& l) {
        const Window* total = l.Control("Sport", IDC_SPORT_TOTAL_DURATION);
        return total && total->text == "1 h, 30 min";
      },
      "the stored activity shown again");
  x.Screenshot(ShotName("shown-again"));
  quillar.ClickControl("Sport", IDCANCEL);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Sport") == nullptr; }, "the activities closed again");
  quillar.ClickControl("Kostform zusammenstellen", IDCANCEL);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Kostform zusammenstellen") == nullptr; },
                  "the composition closed again");
  quillar.ClickControl("Menü", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}

}  // namespace
