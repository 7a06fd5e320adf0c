// Minimise and restore take the program as one, under openbox at full HD and under metacity at a laptop's
// 1366x768: a desktop's task bar shows one entry of it (the shell's frame, or the plan window while that is
// the working window); a form's minimise, the plan window's and the menu's minimise button take every window
// of it off the screen with that entry minimised, and the entry's activation brings them all back with
// nothing minimised by itself. After the plan module was killed its box stands over the frame and the menu.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "plan_steps.h"

namespace {

using namespace e2e;

constexpr const char* kMenu = "Men\xC3\xBC";

class Minimise : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(GetParam().manager); !missing.empty())
      GTEST_SKIP() << "not installed: " << missing;
  }
};

INSTANTIATE_TEST_SUITE_P(Desktops, Minimise, ::testing::ValuesIn(kDesktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return DesktopName(info.param); });

std::string Hex(unsigned long window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

std::string Hexes(const std::vector<unsigned long>& windows) {
  std::string text = "{";
  for (const unsigned long window : windows) text += (text.size() > 1 ? " " : "") + Hex(window);
  return text + "}";
}

// What keeps the program from showing the one task-bar entry, "" when it does.
std::string NotTheOneEntry(const XServer& x, unsigned long entry) {
  const std::vector<unsigned long> entries = x.TaskBarEntries();
  return entries == std::vector<unsigned long>{entry}
             ? ""
             : "the task bar's entries " + Hexes(entries) + ", not " + Hex(entry);
}

// What keeps the program from being minimised as one, "" when it is: its one entry minimised and none of
// its windows on the screen.
std::string NotMinimisedWhole(const XServer& x, unsigned long entry) {
  if (const std::string fault = NotTheOneEntry(x, entry); !fault.empty()) return fault;
  if (!x.Iconic(entry)) return "the entry not minimised";
  for (const unsigned long window : x.ManagedWindows())
    if (x.Viewable(window)) return Hex(window) + " left on the screen";
  return "";
}

// What keeps the program from being whole on the screen, "" when it is: its one entry, every window the
// window manager manages on the screen and none minimised by itself.
std::string NotWhole(const XServer& x, unsigned long entry) {
  if (const std::string fault = NotTheOneEntry(x, entry); !fault.empty()) return fault;
  for (const unsigned long window : x.ManagedWindows()) {
    if (x.Iconic(window)) return Hex(window) + " minimised";
    if (!x.Viewable(window)) return Hex(window) + " off the screen";
  }
  return "";
}

// Waits until the look answers "" (a condition on the screen that names what is wrong), as the shell's
// listing stands; throws Timeout with the last fault.
void WaitUntil(Quillar& shell, const std::function<std::string(const Listing&)>& look, const std::string& what) {
  std::string fault;
  try {
    shell.WaitFor([&](const Listing& l) { return (fault = look(l)).empty(); }, what);
  } catch (const Timeout& timeout) {
    throw Timeout(std::string(timeout.what()) + ": " + fault);
  }
}

// The window manager's activation of the entry, as a task bar asks for it: asked again while the manager
// declines it and keeps the entry minimised (it may take one request for a focus steal), then the look
// answers "" once the program has followed.
void RestoreByTheEntry(const XServer& x, Quillar& shell, unsigned long entry,
                       const std::function<std::string(const Listing&)>& look, const std::string& what) {
  for (int ask = 0; ask < 10 && x.Iconic(entry); ++ask) {
    x.Client({"xdotool", "windowactivate", std::to_string(entry)});
    Eventually([&] { return !x.Iconic(entry); }, Patience(1000));
  }
  WaitUntil(shell, look, what);
}

TEST_P(Minimise, FormFrameAndPlanWindowGoAndComeBackAsOneProgram) {
  XServer x(GetParam().manager, GetParam().screen);
  const fs::path root = TestRoot("data");
  Quillar shell(x, root);
  NewClientInTheManagementForm(shell);
  const Listing open = shell.Settled();
  const unsigned long frame = open.TopLevel("Quillar")->x_window;
  const unsigned long form = open.TopLevel("Klientenverwaltung")->x_window;
  const unsigned long menu = open.TopLevel(kMenu)->x_window;
  const auto shell_whole = [&](const Listing& l) -> std::string {
    if (!l.TopLevel("Quillar") || !l.TopLevel(kMenu) || !l.TopLevel("Klientenverwaltung"))
      return "frame, menu or form hidden";
    if (const std::string fault = NotWhole(x, frame); !fault.empty()) return fault;
    if (!x.Above(menu, frame) || !x.Above(form, frame)) return "menu or form below the frame";
    return "";
  };
  WaitUntil(shell, shell_whole, "the frame the one entry");

  // The form's minimise button (the window manager's) takes the program along.
  x.Client({"xdotool", "windowminimize", std::to_string(form)});
  WaitUntil(
      shell, [&](const Listing&) { return NotMinimisedWhole(x, frame); }, "the program minimised with the form");
  x.Screenshot(ShotName("form-minimised"));
  RestoreByTheEntry(x, shell, frame, shell_whole, "the program back whole after the form's minimise");
  shell.Settled();
  x.Screenshot(ShotName("form-restored"));

  // The plan window, the working window, is the entry then.
  shell.ClickControl(kMenu, IDC_MENU_PLAN);
  WaitForThePlanOnTop(x, shell, root, frame, "the-plan-button");
  const unsigned long plan = FrameWithClient(PlanListing(root))->x_window;
  const auto plan_whole = [&](const Listing& l) -> std::string {
    if (const std::string fault = PlanNotOnTop(x, l, root, frame); !fault.empty()) return fault;
    return NotWhole(x, plan);
  };
  WaitUntil(shell, plan_whole, "the plan window the one entry");

  // Its minimise button, then the menu's.
  const std::vector<std::pair<std::string, std::function<void()>>> minimises = {
      {"plan",
       [&] {
         x.Client({"xdotool", "windowminimize", std::to_string(plan)});
       }},
      {"menu", [&] { shell.ClickControl(kMenu, IDC_MENU_MINIMISE); }},
  };
  for (const auto& [what, minimise] : minimises) {
    SCOPED_TRACE(what);
    shell.Settled();
    PlanSettled(x, root);
    minimise();
    WaitUntil(
        shell, [&](const Listing&) { return NotMinimisedWhole(x, plan); },
        "the program minimised by the " + what + "'s minimise");
    x.Screenshot(ShotName(what + "-minimised"));
    RestoreByTheEntry(x, shell, plan, plan_whole, "the plan back on top after the " + what + "'s minimise");
    x.Screenshot(ShotName(what + "-restored"));
  }

  // Killed, the plan module leaves its box over the frame and the menu, the frame the one entry again.
  const std::vector<pid_t> started = PlanModulesOf(root);
  ASSERT_EQ(1u, started.size());
  kill(started.front(), SIGKILL);
  const std::string gone = "Das Planmodul wurde unerwartet beendet.";
  WaitUntil(
      shell,
      [&](const Listing& l) -> std::string {
        const Window* box = l.TopLevel("Fehler");
        if (!box || !box->x_window || !l.Control(*box, 0, gone)) return "no box";
        if (!l.TopLevel("Quillar") || !l.TopLevel(kMenu)) return "frame or menu hidden";
        if (const std::string fault = NotWhole(x, frame); !fault.empty()) return fault;
        if (!x.Above(box->x_window, frame)) return "the box below the frame";
        return "";
      },
      "the box over the frame");
  x.Screenshot(ShotName("plan-killed-box"));
  shell.ClickControl("Fehler", IDOK);
  WaitUntil(
      shell,
      [&](const Listing& l) -> std::string {
        if (l.TopLevel("Fehler")) return "the box still there";
        if (!l.TopLevel("Quillar") || !l.TopLevel(kMenu)) return "frame or menu hidden";
        if (const std::string fault = NotWhole(x, frame); !fault.empty()) return fault;
        return x.Above(menu, frame) ? "" : "the menu below the frame";
      },
      "the frame and the menu after the box");
  x.Screenshot(ShotName("plan-killed-after-box"));
  shell.ClickControl(kMenu, IDC_MENU_EXIT);
  EXPECT_EQ(0, shell.WaitForExit(Patience(30000)));
}

}  // namespace
