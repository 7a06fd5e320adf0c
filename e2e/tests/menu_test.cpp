// The menu as a person uses it: its buttons, its window buttons and the end of the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control_names.h"
#include "driver.h"
#include "layout_audit.h"

namespace {

using namespace e2e;

constexpr int kExitButton = IDC_MENU_EXIT;
constexpr int kCloseButton = IDC_MENU_CLOSE;

// The section tabs (their caption statics) and the buttons each section's row shows.
struct Section {
  int tab;
  std::set<int> buttons;
};
const Section kSections[] = {
    {IDC_MENU_TAB_1_CAPTION,
     {IDC_MENU_PLANS, IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN, IDC_MENU_ANALYSIS,
      IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP}},
    {IDC_MENU_TAB_2_CAPTION,
     {IDC_MENU_STANDARD_PROTOCOL, IDC_MENU_RECIPES, IDC_MENU_INGREDIENTS, IDC_MENU_BLS_EXTENSION}},
    {IDC_MENU_TAB_3_CAPTION, {IDC_MENU_SETTINGS, IDC_MENU_BACKUP, IDC_MENU_RESTORE}},
    {IDC_MENU_TAB_0_CAPTION,
     {IDC_MENU_CLIENTS, IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN, IDC_MENU_ANALYSIS,
      IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP}},
};

// The menu's visible buttons but those every section has (Beenden, Hilfe, the window buttons).
std::set<int> RowButtons(const Listing& listing) {
  std::set<int> shown;
  const Window* menu = listing.TopLevel("Menü");
  if (!menu) return shown;
  for (const Window& w : listing.Windows())
    if (&listing.TopOf(w) == menu && w.type == "BUTTON" && listing.Shown(w) && w.id != IDC_MENU_EXIT &&
        w.id != IDC_MENU_HELP && (w.id < IDC_MENU_MINIMISE || w.id > IDC_MENU_CLOSE))
      shown.insert(w.id);
  return shown;
}

std::string StatusText(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.type == "CStatusBar") return w.text;
  return "";
}

class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

// "Beenden" and the menu's close button end the program, which leaves its data as a clean end does.
TEST_F(Menu, BeendenAndTheCloseButtonEndTheProgram) {
  XServer x;
  for (const int button : {kExitButton, kCloseButton}) {
    SCOPED_TRACE(button);
    Quillar quillar(x, TestRoot("data"));
    quillar.OpenMenu();
    quillar.ClickControl("Menü", button);
    EXPECT_EQ(0, quillar.WaitForExit());
  }
}

// The window manager's close of the frame ends the program, every time: on the logo screen and with the
// menu up, twenty starts in all, five at a time on roots of their own.
TEST_F(Menu, TheWindowManagersCloseEndsTheProgramEveryTime) {
  XServer x(Manager::kOpenbox);
  // The close key of the window manager closes the window that has its focus; a program that is still
  // starting takes the focus for itself, so each frame is made active and found active first.
  auto activate = [&](unsigned long window) {
    if (ActivateWindow(x, window)) return true;
    x.Screenshot(ShotName("not-active"));
    return false;
  };
  for (int round = 0; round < 4; ++round) {
    std::vector<std::unique_ptr<Quillar>> programs;
    std::vector<fs::path> roots;
    for (int i = 0; i < 5; ++i) {
      roots.push_back(TestRoot("data-" + std::to_string(round) + "-" + std::to_string(i)));
      programs.push_back(std::make_unique<Quillar>(x, roots.back()));
    }
    std::vector<unsigned long> frames;
    for (auto& quillar : programs) frames.push_back(quillar->WaitForStart().TopLevel("Quillar")->x_window);
    for (size_t i = 0; i < programs.size(); ++i) {
      SCOPED_TRACE(round * 5 + static_cast<int>(i));
      ASSERT_TRUE(activate(frames[i]));
      if (i % 2) {
        x.Key("space");
        programs[i]->WaitForWindow("Menü");
        ASSERT_TRUE(activate(frames[i]));
      }
      x.Key("alt+F4");
      const int code = programs[i]->WaitForExit();
      std::ifstream output(roots[i] / "output.txt");
      EXPECT_EQ(0, code) << std::string(std::istreambuf_iterator<char>(output), {});
    }
  }
}

// Without a window manager the minimise button leaves the frame on screen; a click on it brings the
// frame back with its menu.
TEST_F(Menu, AMinimisedFrameComesBackWithItsMenuOnAClickWithoutAWindowManager) {
  XServer x(Manager::kNone);
  Quillar quillar(x, TestRoot("data"));
  quillar.OpenMenu();
  quillar.ClickControl("Menü", IDC_MENU_MINIMISE);
  quillar.WaitFor([](const Listing& l) { return !l.TopLevel("Menü"); }, "the menu hidden");
  x.Screenshot(ShotName("minimised"));
  x.Click(600, 600);
  const Listing back = quillar.WaitForWindow("Menü");
  x.Screenshot(ShotName("restored"));
  EXPECT_TRUE(x.Above(back.TopLevel("Menü")->x_window, back.TopLevel("Quillar")->x_window));
}

// A tab answers the mouse: its hint shows in the status line when the pointer comes over it, and a click
// shows its section's row, and only that row.
TEST_F(Menu, TheTabsShowTheirHintAndTheirRowOnAClick) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  const Listing menu = quillar.OpenMenu();
  EXPECT_EQ(kSections[3].buttons, RowButtons(menu));
  std::set<std::string> hints;
  for (const Section& section : kSections) {
    SCOPED_TRACE(section.tab);
    const Rect tab = menu.Control("Menü", section.tab)->rect;
    x.Click(tab.left + 3, tab.top + 3);  // the pointer comes over the tab
    const Listing shown = quillar.WaitFor([&](const Listing& l) { return RowButtons(l) == section.buttons; },
                                          "the row of tab " + std::to_string(section.tab));
    hints.insert(StatusText(quillar.WaitFor([](const Listing& l) { return !StatusText(l).empty(); }, "a hint")));
    x.Screenshot(ShotName("tab-" + std::to_string(section.tab)));
  }
  EXPECT_EQ(4u, hints.size()) << "each tab has its own hint";
}

// Each client form opens above the frame: clients, and catering-group plans in the plans' section.
TEST_F(Menu, TheClientFormsOpenAboveTheFrame) {
  struct Case {
    int tab, button;
    const char* caption;
  };
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  quillar.OpenMenu();
  for (const Case& c : {Case{IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENTS, "Klientenverwaltung"},
                        Case{IDC_MENU_TAB_1_CAPTION, IDC_MENU_PLANS, "Planverwaltung"}}) {
    SCOPED_TRACE(c.caption);
    const Rect tab = quillar.Current().Control("Menü", c.tab)->rect;
    x.Click(tab.left + 3, tab.top + 3);
    quillar.ClickControl("Menü", c.button);
    const Listing open = quillar.WaitForWindow(c.caption);
    x.Screenshot(ShotName(std::string("form-") + std::to_string(c.button)));
    const Window* form = open.TopLevel(c.caption);
    EXPECT_TRUE(x.Above(form->x_window, open.TopLevel("Quillar")->x_window));
    EXPECT_TRUE(open.TopLevel("Quillar")->rect.Contains(form->rect));
  }
}

// Every enabled button of each section opens its form or box above the frame (on a fresh data root the
// client data say in a box that no client is chosen yet), and no enabled button is left out; each window
// lies on the screen with its caption and its controls, the menu above frame and forms.
void OpenEveryEnabledButton(const std::string& screen) {
  constexpr int kStaysOpen = -1, kEscape = 0;
  struct Case {
    int tab, button;
    const char* opens;
    int close;  // kEscape, kStaysOpen (a form) or a button of the dialog that opened
  };
  const Case cases[] = {
      {IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENTS, "Klientenverwaltung", kStaysOpen},
      {IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENT_DATA, "Hinweis", kEscape},
      {IDC_MENU_TAB_0_CAPTION, IDC_MENU_CONSUMPTION, "Hinweis", kEscape},
      {IDC_MENU_TAB_0_CAPTION, IDC_MENU_PLAN, "Hinweis", kEscape},
      {IDC_MENU_TAB_0_CAPTION, IDC_MENU_ANALYSIS, "Hinweis", kEscape},
      {IDC_MENU_TAB_0_CAPTION, IDC_MENU_OPTIMISATION, "Hinweis", kEscape},
      {IDC_MENU_TAB_0_CAPTION, IDC_MENU_OPTIMISATION_GROUP, "Hinweis", kEscape},
      {IDC_MENU_TAB_1_CAPTION, IDC_MENU_PLANS, "Planverwaltung", kStaysOpen},
      {IDC_MENU_TAB_1_CAPTION, IDC_MENU_CLIENT_DATA, "Hinweis", kEscape},
      {IDC_MENU_TAB_1_CAPTION, IDC_MENU_CONSUMPTION, "Hinweis", kEscape},
      {IDC_MENU_TAB_1_CAPTION, IDC_MENU_PLAN, "Hinweis", kEscape},
      {IDC_MENU_TAB_1_CAPTION, IDC_MENU_ANALYSIS, "Hinweis", kEscape},
      {IDC_MENU_TAB_1_CAPTION, IDC_MENU_OPTIMISATION, "Hinweis", kEscape},
      {IDC_MENU_TAB_1_CAPTION, IDC_MENU_OPTIMISATION_GROUP, "Hinweis", kEscape},
      // On a fresh data root the recipe form opens on its empty category list, which names itself in the caption.
      {IDC_MENU_TAB_2_CAPTION, IDC_MENU_RECIPES, "Rezepte verwalten: Rezeptkategorie wählen. ", kStaysOpen},
      {IDC_MENU_TAB_2_CAPTION, IDC_MENU_INGREDIENTS, "Hinweis", kEscape},
      // On a fresh root no standard protocol is stored: the records dialog comes first.
      {IDC_MENU_TAB_2_CAPTION, IDC_MENU_STANDARD_PROTOCOL, "Standardprotokolle", IDCANCEL},
      {IDC_MENU_TAB_2_CAPTION, IDC_MENU_BLS_EXTENSION, "BLS Erweiterung", kStaysOpen},
      {IDC_MENU_TAB_3_CAPTION, IDC_MENU_SETTINGS, "Konfiguration", kStaysOpen},
      {IDC_MENU_TAB_3_CAPTION, IDC_MENU_BACKUP, "Speichern unter", kEscape},
      {IDC_MENU_TAB_3_CAPTION, IDC_MENU_RESTORE, "Datenimport, Rücksicherung", IDCANCEL},
  };
  XServer x(Manager::kOpenbox, screen);
  Quillar quillar(x, TestRoot("data"));
  quillar.OpenMenu();
  const unsigned long frame = x.WaitForNamed("Quillar");
  const unsigned long menu = x.WaitForNamed("Menü");
  ExpectLaidOut(x, quillar.Current(), menu, "Menü");
  EXPECT_TRUE(x.Above(menu, frame));
  for (const Section& section : kSections) {
    SCOPED_TRACE(section.tab);
    const Rect tab = quillar.Current().Control("Menü", section.tab)->rect;
    x.Click(tab.left + 3, tab.top + 3);
    const Listing shown = quillar.WaitFor([&](const Listing& l) { return RowButtons(l) == section.buttons; },
                                          "the row of tab " + std::to_string(section.tab));
    std::set<int> enabled, covered;
    for (const int id : section.buttons)
      if (shown.Control("Menü", id)->enabled) enabled.insert(id);
    for (const Case& c : cases) {
      if (c.tab != section.tab) continue;
      SCOPED_TRACE(c.opens);
      covered.insert(c.button);
      quillar.ClickControl("Menü", c.button);
      const unsigned long opened = x.WaitForNamed(c.opens);
      quillar.Steady([&] { return Corners(x.FrameGeometry(opened)); }, std::string("the place of ") + c.opens);
      x.Screenshot(ShotName(std::to_string(c.button) + "-" + std::to_string(c.tab)));
      EXPECT_TRUE(x.Above(opened, frame));
      ExpectLaidOut(x, quillar.Current(), opened, c.opens);
      if (c.close == kStaysOpen) {
        EXPECT_TRUE(x.Above(menu, opened)) << "the menu above " << c.opens;
        ExpectTheStatusLineFree(x, quillar.Current(), opened, c.opens);
        continue;
      }
      if (c.close == kEscape)
        x.Key("Escape");
      else
        quillar.ClickControl(c.opens, c.close);
      x.WaitUntilGone(c.opens);
    }
    EXPECT_EQ(enabled, covered);
  }
}

TEST_F(Menu, EveryEnabledButtonOpensItsFormOrBox) { OpenEveryEnabledButton("1920x1080"); }

TEST_F(Menu, EveryEnabledButtonsWindowLiesOnALaptopsScreen) { OpenEveryEnabledButton("1366x768"); }

// The dialogs the forms' own buttons open without changing data, each laid out on the screen.
void OpenTheFormsDialogs(const std::string& screen) {
  XServer x(Manager::kOpenbox, screen);
  Quillar quillar(x, TestRoot("data"));
  quillar.OpenMenu();
  const unsigned long menu = x.WaitForNamed("Menü");
  const auto open = [&](int tab, int button) {
    // After a dialog the form gives the windows back a moment later (its focus timer): a click before
    // that goes to a disabled menu.
    const Listing ready = quillar.WaitFor(
        [](const Listing& l) { return l.TopLevel("Menü") && l.TopLevel("Menü")->enabled; }, "the menu enabled");
    const Rect place = ready.Control("Menü", tab)->rect;
    x.Click(place.left + 3, place.top + 3);
    quillar.ClickControl("Menü", button);
  };
  open(IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENTS);
  OpenEachDialogOfTheForm(x, quillar, "Klientenverwaltung", {IDC_CC_SEARCH_CLIENT}, menu, screen);
  open(IDC_MENU_TAB_3_CAPTION, IDC_MENU_SETTINGS);
  OpenEachDialogOfTheForm(x, quillar, "Konfiguration",
                          {IDC_SET_OWNER_DATA, IDC_SET_PRINTER, IDC_SET_DISPLAY_NUTRIENTS, IDC_SET_RECIPE_NUTRIENTS,
                           IDC_SET_DIGITS, IDC_SET_PORTION_NAMES, IDC_SET_PORTION_SIZES, IDC_SET_ABOUT},
                          menu, screen);
}

TEST_F(Menu, TheFormsButtonsOpenTheirDialogsLaidOutOnTheScreen) { OpenTheFormsDialogs("1920x1080"); }

TEST_F(Menu, TheFormsButtonsDialogsLieOnALaptopsScreen) { OpenTheFormsDialogs("1366x768"); }

// Hilfe without installed help says so in a box, centred on its owner, the menu, not on the screen (as far
// as its caption stays on the screen).
TEST_F(Menu, HilfeWithoutHelpSaysSoInABoxOverTheFrame) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  const Listing menu = quillar.OpenMenu();
  quillar.ClickControl("Menü", IDC_MENU_HELP);
  const unsigned long box = x.WaitForNamed("Hilfe");
  x.Screenshot(ShotName("box"));
  const Rect place = x.Geometry(box);
  const Rect owner = menu.TopLevel("Menü")->rect;
  EXPECT_NEAR(owner.CenterX(), place.CenterX(), 20);
  // The menu lies at the screen's top: the box goes no higher than its caption lets it.
  const int highest = place.top - x.FrameGeometry(box).top;
  EXPECT_NEAR(std::max(highest, owner.CenterY() - place.Height() / 2), place.top, 20);
  x.Key("Return");
  x.WaitUntilGone("Hilfe");
  // The keyboard is back in the menu: a key moves on through its buttons.
  const int focused = quillar.Current().Focus() ? quillar.Current().Focus()->id : 0;
  x.Key("Tab");
  quillar.WaitFor([&](const Listing& l) { return l.Focus() && l.Focus()->id != focused; }, "the focus moving on");
}

}  // namespace
