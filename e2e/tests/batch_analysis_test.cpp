// The batch analysis as a person starts it: two clients with their consumption entered, then Alt+F9 in
// the client management form; the question, the planner's runs one after the other with the bar, and the
// status message at the end with the windows enabled again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

std::string StatusLineText(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.type == "CStatusBar") return w.text;
  return {};
}

// Erika's data, the group the composition offers her, and two foods of her consumption.
void ClientWithTwoFoods(const XServer& x, Quillar& quillar) {
  EnterErikasData(x, quillar, "15031980", "7");
  x.Key("F2");
  quillar.WaitForWindow("Kostform zusammenstellen");
  quillar.ClickControl("Kostform zusammenstellen", IDOK);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Kostform zusammenstellen") == nullptr && DataForm(l); },
                  "the chosen group");
  EnterFoodsByKey(x, quillar, {{"C100100", 125}, {"C100200", 150}});
}

TEST_F(Batch, AltF9AnalysesEveryClientWithTwoEntriesToItsStatusMessage) {
  const fs::path root = TestRoot("data");
  fs::create_directories(root / "config");
  std::ofstream(root / "config" / "Quillar1.INI") << "[output options]\nbatch analysis=yes\n";
  XServer x;
  Quillar quillar(x, root);
  NewClientInTheManagementForm(quillar);
  ClientWithTwoFoods(x, quillar);
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_CLIENTS);
  quillar.ClickControl("Klientenverwaltung", IDC_CC_NEW_CLIENT);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* list = l.Control("Klientenverwaltung", IDC_CC_DELETE_CLIENT);
        return list && list->enabled;
      },
      "the second client in the list");
  ClientWithTwoFoods(x, quillar);

  // Alt+F9 from the client management form.
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_CLIENTS);
  quillar.WaitForKeyboard("Klientenverwaltung");
  x.Key("alt+F9");
  // The box "Analyse aller 2 Klienten mit insgesamt 2 Terminen." (its text is in the screenshot); Yes.
  quillar.WaitForBox("Frage");
  x.Screenshot(ShotName("question"));
  x.Key("Return");
  x.WaitUntilGone("Frage");
  const Listing done = quillar.WaitFor(
      [](const Listing& l) {
        const Window* clients = l.Control("Men\xC3\xBC", IDC_MENU_CLIENTS);
        return StatusLineText(l).rfind("2 Klienten mit insgesamt 2 Terminen analysiert in ", 0) == 0 && clients &&
               clients->enabled;
      },
      "the batch's status message", Patience(120000));
  x.Screenshot(ShotName("done"));
  EXPECT_EQ(nullptr, done.TopLevel("Analysieren..."));
  const Window* frame = done.TopLevel("Quillar");
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(frame->enabled);
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}

}  // namespace
