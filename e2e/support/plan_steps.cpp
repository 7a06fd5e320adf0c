/*
 * Follows the plan window through the listing file under a data root and through the X server.
 * Waits read that file afresh at each poll, and the check for the plan on top sets it beside the
 * shell's own listing. The search for running velmo processes goes through /proc instead and needs
 * neither.
 */
#include "plan_steps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace e2e {

namespace fs = std::filesystem;

const Window* FrameWithClient(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.find("Klient-Nr.: C ") != std::string::npos) return &w;
  return nullptr;
}

Listing PlanListing(const fs::path& root) {
  // A file that can't be opened reads as empty text, so a poll may start before it exists.
  std::ifstream in(root / "windows.txt.velmo", std::ios::binary);
  return Listing(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

Listing WaitForPlan(const XServer& x, const fs::path& root, const std::function<bool(const Listing&)>& condition,
                    const std::string& what) {
  Listing now;
  // The assignment keeps the last listing read, so after a timeout the caller still gets it, with
  // a test failure recorded but nothing thrown.
  if (!Eventually([&] { return condition(now = PlanListing(root)); }, Patience(30000))) {
    x.Screenshot(ShotName("failed"));
    ADD_FAILURE() << "waited in vain for " << what;
  }
  return now;
}

Listing PlanSettled(const XServer& x, const fs::path& root) {
  const long mark = x.Mark();
  return WaitForPlan(
      x, root, [mark](const Listing& l) { return l.Mark() >= mark; }, "the input mark " + std::to_string(mark));
}

// Answers the first condition that fails, as text for a message; empty means all hold.
std::string PlanNotOnTop(const XServer& x, const Listing& shell, const fs::path& root, unsigned long frame) {
  if (shell.TopLevel("Quillar")) return "the shell's frame shown";
  const Window* menu = shell.TopLevel("Men\xC3\xBC");
  if (!menu || !menu->x_window) return "no menu";
  const Window* plan = FrameWithClient(PlanListing(root));
  if (!plan || !plan->x_window) return "no plan window";
  if (!x.Viewable(plan->x_window)) return "the plan window off the screen";
  if (x.Viewable(frame)) return "the hidden frame on the screen";
  if (!x.Above(menu->x_window, plan->x_window)) return "the menu below the plan window";
  return "";
}

void WaitForThePlanOnTop(const XServer& x, Quillar& shell, const fs::path& root, unsigned long frame,
                         const std::string& after) {
  // Outlives the polls, so the timeout's message can name what the last one found wrong.
  std::string fault;
  try {
    shell.WaitFor([&](const Listing& l) { return (fault = PlanNotOnTop(x, l, root, frame)).empty(); },
                  "the plan window on top after " + after);
  } catch (const Timeout& timeout) {
    throw Timeout(std::string(timeout.what()) + ": " + fault);
  }
  x.Screenshot(ShotName("plan-after-" + after));
}

std::vector<pid_t> PlanModulesOf(const fs::path& root) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code error;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
    // Processes that ended meanwhile or whose link may not be read are skipped.
    if (error || exe.filename() != "velmo") continue;
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    const std::string environment{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The closing zero byte ends the entry: without it, root /tmp/a would also match a process run
    // on /tmp/ab.
    if (environment.find(std::string("QUILLAR_ROOT=") + root.string() + '\0') != std::string::npos)
      found.push_back(static_cast<pid_t>(std::atoi(entry.path().filename().c_str())));
  }
  return found;
}

int PlanModulesRunning(const fs::path& root) { return static_cast<int>(PlanModulesOf(root).size()); }

}  // namespace e2e
