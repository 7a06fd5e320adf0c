// The first whole counselling job as a counsellor does it: a new client with its data, a consumption protocol
// with a food and its amount, then the menu's "Analyse", which runs the planner and opens the result form.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "driver.h"

namespace {

using namespace e2e;

class Analysis : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr int kAnalysisButton = 1239, kList = 1408, kMark = 1183, kPositionBox = 1341;

const Window* TopStartingWith(const Listing& listing, const std::string& start) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind(start, 0) == 0) return &w;
  return nullptr;
}

TEST_F(Analysis, TheMenusAnalyseRunsThePlannerAndShowsTheResultPages) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  quillar.OpenMenu();
  quillar.ClickControl("Menü", 1234);
  quillar.ClickControl("Klientenverwaltung", 1056);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* remove = l.Control("Klientenverwaltung", 1057);
        return remove && remove->enabled;
      },
      "the new client in the list");

  // Name, sex, birthday, height and weight in the client data form.
  quillar.ClickControl("Menü", 1233);
  const Listing data = quillar.WaitFor([](const Listing& l) { return TopStartingWith(l, "Klient C") != nullptr; },
                                       "the client data form");
  const Window& form = *TopStartingWith(data, "Klient C");
  const auto type_into = [&](int id, const std::string& text) {
    x.Click(data.Control(form, id)->rect);
    x.Type(text);
  };
  type_into(1080, "Muster");
  type_into(1081, "Erika");
  const Rect birthday = data.Control(form, 1385)->rect;
  x.Click(birthday.left + 8, birthday.CenterY());
  x.Type("15031980");
  type_into(1090, "1,65");
  type_into(1091, "60");
  x.Click(data.Control(form, 1082)->rect);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = TopStartingWith(l, "Klient C");
        return f && l.Control(*f, 1092) && l.Control(*f, 1092)->text.find("22") != std::string::npos;
      },
      "the body-mass index");

  // Two foods by their keys, each with its portions and grams, in the consumption form.
  quillar.ClickControl("Menü", 1235);
  quillar.WaitFor([](const Listing& l) { return TopStartingWith(l, "Verzehrsprotokoll: Klient: ") != nullptr; },
                  "the consumption form");
  int count = 0;
  for (const std::string code : {"C100001", "C100002"}) {
    x.Key("F4");
    quillar.WaitForWindow("Lebensmittelschlüssel");
    x.Type("bLs" + code);
    ++count;
    const std::string position = std::to_string(count) + " / " + std::to_string(count);
    quillar.WaitFor(
        [&position](const Listing& l) {
          const Window* f = TopStartingWith(l, "Verzehrsprotokoll: Klient: ");
          const Window* box = f ? l.Control(*f, kPositionBox) : nullptr;
          return l.TopLevel("Lebensmittelschlüssel") == nullptr && box && box->text == position;
        },
        "the inserted food");
    x.Type("2");
    x.Key("Tab");
    x.Type("150");
    x.Key("Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  x.Screenshot(ShotName("protocol"));

  // "Analyse": the planner runs, the watch sees it end, the form lists the food with the mark.
  quillar.ClickControl("Menü", kAnalysisButton);
  const Listing result = quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = TopStartingWith(l, "Ergebnis f\xC3\xBCr Verzehr von Klient");
        return f && l.Control(*f, kMark) && !l.Control(*f, kMark)->text.empty() && l.Control(*f, kMark)->text != "0,0";
      },
      "the analysis form with its mark");
  x.Screenshot(ShotName("page0"));
  const Window& analysis = *TopStartingWith(result, "Ergebnis f\xC3\xBCr Verzehr von Klient");
  const Window* list = result.Control(analysis, kList);
  ASSERT_NE(nullptr, list);
  EXPECT_TRUE(list->visible);
  EXPECT_TRUE(x.Above(analysis.x_window, result.TopLevel("Quillar")->x_window));

  // Ctrl+Page Down shows the result display.
  x.Click(list->rect);
  x.Key("ctrl+Next");
  quillar.WaitFor(
      [](const Listing& l) { return TopStartingWith(l, "Ergebnis f\xC3\xBCr Analyse: Klient: ") != nullptr; },
      "page 1 of the result");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  x.Screenshot(ShotName("page1"));
}

}  // namespace
