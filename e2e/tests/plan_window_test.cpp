// The plan window is the working window whenever "Plan für Klient" is pressed: after each of the shell's
// boxes and each form the plan module's frame comes up on the screen below the menu, and the shell's frame
// stays hidden, under openbox at full HD and under metacity at a laptop's 1366x768. Its status line shows
// the hint of the shell's button the mouse is over, and its own prompts over its menu and tool bar.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "plan_steps.h"

namespace {

using namespace e2e;

constexpr const char* kMenu = "Men\xC3\xBC";

class PlanWindow : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(GetParam().manager); !missing.empty())
      GTEST_SKIP() << "not installed: " << missing;
  }
};

INSTANTIATE_TEST_SUITE_P(Desktops, PlanWindow, ::testing::ValuesIn(kDesktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return DesktopName(info.param); });

// A box of the shell is listed with its text and stands over the window it comes over on the screen; its OK
// closes it. The window: the shell's frame (over_frame) or the plan window.
void AnswerTheBox(const XServer& x, Quillar& shell, const fs::path& root, const std::string& caption,
                  const std::string& text, unsigned long frame, bool over_frame, const std::string& shot) {
  shell.WaitFor(
      [&](const Listing& l) {
        const Window* shown = l.TopLevel(caption);
        if (!shown || shown->type != "#32770" || !l.Control(*shown, 0, text)) return false;
        if (over_frame) return l.TopLevel("Quillar") && x.Viewable(frame) && x.Above(shown->x_window, frame);
        const Window* plan = FrameWithClient(PlanListing(root));
        return plan && !l.TopLevel("Quillar") && x.Viewable(plan->x_window) && x.Above(shown->x_window, plan->x_window);
      },
      "the box \"" + text + "\" over the " + (over_frame ? "frame" : "plan"));
  x.Screenshot(ShotName(shot));
  shell.ClickControl(caption, IDOK);
  shell.WaitFor([&](const Listing& l) { return !l.TopLevel(caption); }, "the box closed");
}

TEST_P(PlanWindow, PlanFuerKlientBringsThePlanWindowOnTopAfterEachShellBoxAndEachForm) {
  XServer x(GetParam().manager, GetParam().screen);
  const fs::path root = TestRoot("data");
  Quillar shell(x, root);
  NewClientInTheManagementForm(shell);
  const unsigned long frame = shell.Current().TopLevel("Quillar")->x_window;

  shell.ClickControl(kMenu, IDC_MENU_PLAN);
  WaitForThePlanOnTop(x, shell, root, frame, "the-first-start");

  // The analysis of the empty plan says so in a box over the frame; the plan comes back on top.
  shell.ClickControl(kMenu, IDC_MENU_ANALYSIS);
  AnswerTheBox(x, shell, root, "Fehler", "Der Plan ist leer und kann deshalb nicht analysiert werden.", frame, true,
               "empty-plan-box");
  shell.ClickControl(kMenu, IDC_MENU_PLAN);
  WaitForThePlanOnTop(x, shell, root, frame, "the-empty-plan-box");

  // "Zutaten" without a recipe asks for one first, over the plan.
  OpenMenuTab(x, shell, IDC_MENU_TAB_2_CAPTION, IDC_MENU_STANDARD_PROTOCOL);
  shell.ClickControl(kMenu, IDC_MENU_INGREDIENTS);
  AnswerTheBox(x, shell, root, "Hinweis", "Bitte zuerst ein Rezept ausw\xC3\xA4hlen.", frame, false, "no-recipe-box");
  OpenMenuTab(x, shell, IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENTS);
  shell.ClickControl(kMenu, IDC_MENU_PLAN);
  WaitForThePlanOnTop(x, shell, root, frame, "the-no-recipe-box");

  // Each form takes the plan's place; the plan comes back on top of it.
  struct Form {
    const char* what;
    int tab, first, button;
    const char* caption;
  };
  const Form forms[] = {
      {"recipes", IDC_MENU_TAB_2_CAPTION, IDC_MENU_STANDARD_PROTOCOL, IDC_MENU_RECIPES, "Rezepte verwalten"},
      {"client-management", IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENTS, IDC_MENU_CLIENTS, "Klientenverwaltung"},
      {"client-data", IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENTS, IDC_MENU_CLIENT_DATA, "Klient C"},
      {"consumption", IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENTS, IDC_MENU_CONSUMPTION, "Verzehrsprotokoll"},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    OpenMenuTab(x, shell, form.tab, form.first);
    shell.ClickControl(kMenu, form.button);
    shell.WaitFor([&](const Listing& l) { return CaptionStarting(l, form.caption) && l.TopLevel("Quillar"); },
                  std::string("the form ") + form.what);
    x.Screenshot(ShotName(std::string("form-") + form.what));
    OpenMenuTab(x, shell, IDC_MENU_TAB_0_CAPTION, IDC_MENU_CLIENTS);
    shell.ClickControl(kMenu, IDC_MENU_PLAN);
    WaitForThePlanOnTop(x, shell, root, frame, form.what);
  }
  shell.ClickControl(kMenu, IDC_MENU_EXIT);
  EXPECT_EQ(0, shell.WaitForExit(Patience(30000)));
}

// The plan window's status line (its first pane) as its listing has it.
std::string PlanStatus(const fs::path& root) {
  const Listing plan = PlanListing(root);
  const Window* frame = FrameWithClient(plan);
  const Window* status = frame ? plan.Control(*frame, kPlanStatusLine) : nullptr;
  return status ? status->text : "(no status line)";
}

void WaitForPlanStatus(Quillar& shell, const fs::path& root, const std::string& text, const std::string& after) {
  std::string shown;
  try {
    shell.WaitFor([&](const Listing&) { return (shown = PlanStatus(root)) == text; },
                  "the plan's status line \"" + text + "\" " + after);
  } catch (const Timeout& timeout) {
    throw Timeout(std::string(timeout.what()) + ": it shows \"" + shown + "\"");
  }
}

// Over a button of the shell's menu the plan's status line shows the button's hint; over its own tool-bar
// buttons and menu items it shows their prompts, and nothing once the mouse has left them or the menu closed.
TEST(PlanWindowStatus, ThePlanShowsItsOwnPromptsAfterAShellButtonsHint) {
  if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar shell(x, root);
  NewClientInTheManagementForm(shell);
  const unsigned long frame = shell.Current().TopLevel("Quillar")->x_window;
  shell.ClickControl(kMenu, IDC_MENU_PLAN);
  WaitForThePlanOnTop(x, shell, root, frame, "the-start");

  const auto point_at = [&](int id) {
    const Window* button = shell.Current().Control(kMenu, id);
    ASSERT_NE(nullptr, button) << id;
    x.MoveTo(button->rect.CenterX(), button->rect.CenterY());
  };
  ASSERT_NO_FATAL_FAILURE(point_at(IDC_MENU_CLIENTS));
  WaitForPlanStatus(shell, root, "Suchen, Ausw\xC3\xA4hlen, Anlegen und L\xC3\xB6schen von Klienten.",
                    "over \"Klienten verwalten\"");

  // The tool bar's third button saves the plan.
  const Listing plan = PlanListing(root);
  const Window* bar = plan.Control(*FrameWithClient(plan), kPlanToolBar);
  ASSERT_NE(nullptr, bar);
  const int save_x = bar->rect.left + 3 + 2 * 23 + 11, save_y = bar->rect.CenterY();
  x.MoveTo(save_x, save_y);
  WaitForPlanStatus(shell, root, "Den Plan speichern.", "over the save button");
  x.Screenshot(ShotName("over-the-save-button"));
  const Window* grid = plan.Control(*FrameWithClient(plan), kPlanGridWindow);
  ASSERT_NE(nullptr, grid);
  x.MoveTo(grid->rect.CenterX(), grid->rect.CenterY());
  WaitForPlanStatus(shell, root, "", "once the mouse left the tool bar");

  // The shell's minimise button, then the plan's File menu with an item highlighted by the keys.
  ASSERT_NO_FATAL_FAILURE(point_at(IDC_MENU_MINIMISE));
  shell.WaitFor([&](const Listing&) { return PlanStatus(root).find(" auf Symbolgr") != std::string::npos; },
                "the minimise button's hint in the plan's status line");
  const Window* menu_bar = plan.Control(*FrameWithClient(plan), kPlanMenuBar);
  ASSERT_NE(nullptr, menu_bar);
  x.Click(menu_bar->rect.left + 20, menu_bar->rect.CenterY());
  // Its second item: "Öffnen...".
  x.Key("Down");
  x.Key("Down");
  WaitForPlanStatus(shell, root, "Einen Klienten und seinen Plan ausw\xC3\xA4hlen und \xC3\xB6\x66\x66nen.",
                    "over the File menu's \"Öffnen\"");
  x.Screenshot(ShotName("file-menu-item"));
  x.Key("Escape");
  WaitForPlanStatus(shell, root, "", "once the menu closed");
  shell.ClickControl(kMenu, IDC_MENU_EXIT);
  EXPECT_EQ(0, shell.WaitForExit(Patience(30000)));
}

}  // namespace
