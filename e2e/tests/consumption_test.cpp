// The consumption form as a counsellor opens it: a new client made in the management form, then the menu's
// consumption button, which shows the client's protocol above the frame.

#include <gtest/gtest.h>

#include <string>

#include "driver.h"

namespace {

using namespace e2e;

class Consumption : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr int kConsumptionButton = 1235, kList = 1408, kPositionBox = 1341;

const Window* ConsumptionForm(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind("Verzehrsprotokoll: Klient: ", 0) == 0) return &w;
  return nullptr;
}

TEST_F(Consumption, TheMenuButtonOpensTheNewClientsProtocolAboveTheFrame) {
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
  quillar.ClickControl("Menü", kConsumptionButton);
  const Listing open =
      quillar.WaitFor([](const Listing& l) { return ConsumptionForm(l) != nullptr; }, "the consumption form");
  x.Screenshot(ShotName("protocol"));
  const Window& form = *ConsumptionForm(open);
  EXPECT_NE(std::string::npos, form.text.find(" Tage, 1 Person")) << form.text;
  const Window* list = open.Control(form, kList);
  ASSERT_NE(nullptr, list);
  EXPECT_TRUE(list->visible);
  EXPECT_EQ("0 / 0", open.Control(form, kPositionBox)->text);
  EXPECT_TRUE(x.Above(form.x_window, open.TopLevel("Quillar")->x_window));
  // The management form made way for it.
  EXPECT_EQ(nullptr, open.TopLevel("Klientenverwaltung"));
}

}  // namespace
