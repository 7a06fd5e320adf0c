// The layout audit of the plan module velmo on its own, on a client's plan under the window manager: the
// dialogs and boxes its keys and menu entries open without changing the plan, each laid out above the plan
// window and closed by Escape again.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "client_steps.h"
#include "driver.h"
#include "layout_audit.h"
#include "plan_steps.h"

namespace {

using namespace e2e;

class PlanModuleAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr int kMenuBar = 59408, kPlanGrid = 1;
constexpr const char* kFrame = "Quillar - Quillar - Plan";
constexpr const char* kClientChoice = "Auswahl eines Klienten";
constexpr const char* kInsertByKey = "Lebensmittelschl\xC3\xBCssel";
constexpr const char* kWordOptions = " Optionen f\xC3\xBCr Plan in die Textverarbeitung";
constexpr int kMoreOptions = 3;

// The plan's X window: its caption names the client.
unsigned long PlanWindow(const XServer& x) {
  for (const XServer::Named& w : x.NamedWindows())
    if (w.name.find("Klient-Nr.: C ") != std::string::npos) return w.id;
  return 0;
}

// The client's plan opened by the client choice (Ctrl+O, Return), a headline (F9) and a food (F4) in it.
void OpenTheClientsPlan(const XServer& x, Quillar& velmo) {
  Listing l = velmo.WaitForWindow(kFrame);
  const Window* frame = l.TopLevel(kFrame);
  ASSERT_NE(nullptr, frame);
  x.Click(frame->rect.CenterX(), frame->rect.CenterY());
  x.Key("ctrl+o");
  // The choice is listed before it has the keyboard: Return goes to it once it is the active window.
  const Listing choice = velmo.WaitForWindow(kClientChoice);
  ASSERT_TRUE(ActivateWindow(x, choice.TopLevel(kClientChoice)->x_window)) << choice.Text();
  x.Key("Return");
  l = velmo.WaitFor([](const Listing& now) { return FrameWithClient(now) != nullptr; }, "the client's plan");
  const Window* grid = l.Control(*FrameWithClient(l), kPlanGrid);
  ASSERT_NE(nullptr, grid);
  x.Click(grid->rect.CenterX(), grid->rect.CenterY());
  x.Key("F9");
  velmo.Settled();
  x.Key("F4");
  velmo.WaitForKeyboard(kInsertByKey);
  x.Type("bLsC100100");
  velmo.WaitFor([](const Listing& now) { return now.TopLevel(kInsertByKey) == nullptr; }, "the food inserted");
}

// The entry of the plan's menu bar at the offset from its left edge opened by a click.
void OpenMenu(const XServer& x, Quillar& velmo, int offset) {
  const Listing l = velmo.Current();
  const Window* frame = FrameWithClient(l);
  ASSERT_NE(nullptr, frame);
  const Window* bar = l.Control(*frame, kMenuBar);
  ASSERT_NE(nullptr, bar);
  // A click where the one that opened the menu before was, within a double click's time, is taken as its
  // second half and closes the menu it opens: the pointer comes from elsewhere, and the program has seen
  // it go.
  x.MoveTo(frame->rect.CenterX(), frame->rect.CenterY());
  velmo.Settled();
  velmo.OpenPopUp([&] { x.Click(bar->rect.left + offset, bar->rect.CenterY()); }, "the menu");
}

// One dialog or box of the plan module: the name its screenshot takes, a part of its caption and the
// steps that open it.
struct PlanDialog {
  std::string name;
  std::string caption;
  std::function<void()> open;
  Placement placement = Placement::kCentred;
};

// What `open` does opens the dialog or box with the caption, laid out on the screen above the plan window
// and centred on it unless it places itself; Escape closes it and the plan window is on the screen again.
void OpenAPlanDialog(const XServer& x, Quillar& velmo, const std::string& what, const std::string& expected,
                     const std::function<void()>& open, const std::string& screen, Placement placement) {
  SCOPED_TRACE(what);
  const unsigned long plan = PlanWindow(x);
  ASSERT_NE(0u, plan);
  const std::set<unsigned long> before = ViewableWindows(x);
  open();
  const unsigned long opened = WaitForNewDialog(x, before, what);
  velmo.Steady([&] { return Corners(x.FrameGeometry(opened)); }, "the place of the window of " + what);
  const std::string caption = NameOf(x, opened);
  EXPECT_NE(std::string::npos, caption.find(expected)) << caption;
  x.Screenshot(ShotName(screen + "-" + what));
  EXPECT_TRUE(x.Above(opened, plan)) << caption;
  if (placement == Placement::kCentred) ExpectCentredOn(x, opened, plan, caption);
  ExpectLaidOut(x, velmo.Current(), opened, caption);
  x.Key("Escape");
  WaitUntilClosed(x, opened, "\"" + caption + "\"");
  velmo.Steady([&] { return Corners(x.FrameGeometry(plan)); }, "the place of the plan window");
  EXPECT_TRUE(ViewableWindows(x).count(plan)) << "the plan window after " << caption;
  EXPECT_TRUE(x.Screen().Contains(x.FrameGeometry(plan)))
      << "the plan window after " << caption << " at " << Corners(x.FrameGeometry(plan));
}

void OpenThePlanModulesDialogs(const std::string& screen) {
  const fs::path root = TestRoot("data");
  {
    XServer bare;
    Quillar shell(bare, root);
    NewClientInTheManagementForm(shell);
    // A standard protocol of one food: its choice (Alt+F2) lists it.
    NewStandardProtocolInItsForm(bare, shell);
    bare.Key("F4");
    shell.WaitForKeyboard(kInsertByKey);
    bare.Type("bLsC100300");
    shell.WaitFor([](const Listing& l) { return l.TopLevel(kInsertByKey) == nullptr; }, "the protocol's food");
  }
  XServer x(Manager::kOpenbox, screen);
  Quillar velmo(x, root, "velmo.txt", "velmo");
  ASSERT_NO_FATAL_FAILURE(OpenTheClientsPlan(x, velmo));
  const unsigned long plan = PlanWindow(x);
  ASSERT_NE(0u, plan);
  ExpectLaidOut(x, velmo.Current(), plan, FrameWithClient(velmo.Current())->text);

  const auto key = [&](const char* keys) { return [&x, keys] { x.Key(keys); }; };
  // The food's row, below the headline: a food's nutrients want it current.
  const auto on_the_food = [&](const char* keys) {
    return [&x, keys] {
      x.Key("Down");
      x.Key(keys);
    };
  };
  // An entry of a menu by its mnemonic, or by its place counted from the menu's first or last entry that
  // can be chosen ("Down" or "Up" so many times, then Return).
  const auto entry = [&](int offset, const char* keys, int times = 0) {
    return [&x, &velmo, offset, keys, times] {
      OpenMenu(x, velmo, offset);
      for (int i = 0; i < times; ++i) x.Key(keys);
      x.Key(times ? "Return" : keys);
    };
  };
  // Left out: the reference data (F2), whose template lets its tab buttons and its four group boxes
  // overlap by a few dialog units (their frames drawn as one); the plan's and the plan's allergens'
  // nutrients (F7, Strg+Alt+F6), which store the plan first; what prints, sends to the office program or
  // exports. The food filter stands centred across the plan with its top at the screen's, room below for
  // its result; the Word options, widened by "Mehr", keep the place they had narrow, centred.
  const std::vector<PlanDialog> dialogs = {
      {"client-choice", "Auswahl eines Klienten", key("ctrl+o")},
      {"client-choice-alt", "Auswahl eines Klienten", key("alt+o")},
      {"standard-protocol", "Standardprotokolle", key("alt+F2")},
      {"persons", "Anzahl Personen", key("ctrl+F2")},
      {"row-nutrients", "B LS C100100 - Gerste", on_the_food("F6")},
      {"rows-nutrients", "B LS C100100 - Gerste", on_the_food("shift+F6")},
      {"plan-nutrient-choice", "Inhaltsstoffanzeige im Plan einrichten", key("alt+F11")},
      {"insert-by-key", kInsertByKey, key("F4")},
      {"food-filter", "Lebensmittelfilter: Editor", key("F5"), Placement::kByTheForm},
      {"print-layout", "Druck Layout", entry(20, "l")},
      {"word-options", kWordOptions, entry(20, "Up", 5)},
      {"word-options-more", kWordOptions,
       [&] {
         entry(20, "Up", 5)();
         velmo.WaitForWindow(kWordOptions);
         velmo.ClickControl(kWordOptions, kMoreOptions);
       },
       Placement::kByTheForm},
      {"copy-configuration", "Kopie auf Zwischenablage", entry(62, "Down", 7)},
      {"number-for-all", "Anzahl f\xC3\xBCr alle Lebensmittel setzen", entry(62, "Up", 5)},
      {"amount-for-all", "Menge f\xC3\xBCr alle Lebensmittel setzen", entry(62, "Up", 4)},
      {"colour-settings", "Farben einstellen", entry(153, "f")},
      {"font", "Schriftart", entry(225, "f")},
      {"food-count", "Planmodul", entry(225, "Up", 1)},
      {"help", "Hilfe", key("F1")},
      {"help-index", "Hilfe", key("F12")},
      {"about", "Quillar -  Planmodul", entry(262, "o")},
  };
  for (const PlanDialog& dialog : dialogs)
    OpenAPlanDialog(x, velmo, dialog.name, dialog.caption, dialog.open, screen, dialog.placement);
}

TEST_F(PlanModuleAudit, ThePlanModulesDialogsOpenLaidOutOnTheScreen) { OpenThePlanModulesDialogs("1920x1080"); }

TEST_F(PlanModuleAudit, ThePlanModulesDialogsLieOnALaptopsScreen) { OpenThePlanModulesDialogs("1366x768"); }

}  // namespace
