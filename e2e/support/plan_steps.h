// What the scenarios of the plan module share: its frame with a client's plan, the listing it keeps beside
// the shell's when the menu started it, and its processes on a data root.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "driver.h"

namespace e2e {

// The controls of the plan module's frame: its menu bar, tool bar, status line and the plan's grid.
inline constexpr int kPlanMenuBar = 59408, kPlanToolBar = 59392, kPlanStatusLine = 59393, kPlanGridWindow = 1;

// The plan module's frame whose caption names a client's plan ("... Klient-Nr.: C ...").
const Window* FrameWithClient(const Listing& listing);

// The plan module's own listing beside the shell's: the menu starts it with the shell's listing name and
// ".velmo".
Listing PlanListing(const std::filesystem::path& root);

// That listing once the condition holds; a failure of the test with a screenshot otherwise.
Listing WaitForPlan(const XServer& x, const std::filesystem::path& root,
                    const std::function<bool(const Listing&)>& condition, const std::string& what);

// The plan module's listing once it has taken an input mark set now, after the input before it: what that
// input did is done then.
Listing PlanSettled(const XServer& x, const std::filesystem::path& root);

// What keeps the plan window from being the working window, "" when it is: the shell's frame (its X window
// given) hidden in the shell's listing and off the screen, the plan module's frame shown, on the screen and
// below the menu placed above it.
std::string PlanNotOnTop(const XServer& x, const Listing& shell, const std::filesystem::path& root,
                         unsigned long frame);
// Waits until the plan window is the working window (after `after`, which names the screenshot then); throws
// Timeout with what kept it from being so.
void WaitForThePlanOnTop(const XServer& x, Quillar& shell, const std::filesystem::path& root, unsigned long frame,
                         const std::string& after);

// The plan modules on this data root (others may run on the machine), by their process ids.
std::vector<pid_t> PlanModulesOf(const std::filesystem::path& root);
int PlanModulesRunning(const std::filesystem::path& root);

}  // namespace e2e
