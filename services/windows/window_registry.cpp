// The registry of the four main windows (main frame, menu, form, plan) and the group enabling of the
// first three around modal work.

#include <map>

#include "library/module_tag.h"
#include "win/export_guard.h"
#include "window/window_model.h"
#include "window_group.h"
#include "zentor/zentor.h"

namespace {

// Zero marks an empty slot. The handles are only noted: nothing here checks them or destroys their
// windows.
struct Registry {
  HWND main_frame = 0;
  HWND menu = 0;
  HWND form = 0;
  HWND plan = 0;
};

// Built on the first call, so it is ready whenever an export is used.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The count is the number of open holds; was_enabled is read only when the first of them begins.
struct Hold {
  int count = 0;
  bool was_enabled = false;
};

// An entry exists only while its window is held. The key is the handle, not the slot, so a window
// registered in two slots is counted twice on the way in and twice on the way out.
std::map<HWND, Hold>& Holds() {
  static std::map<HWND, Hold> holds;
  return holds;
}

}  // namespace

namespace zentor {

void HoldWindowDisabled(HWND window) {
  Hold& hold = Holds()[window];
  // A new entry starts at 0, so only the first hold gets in here. A later one would read the
  // disabled state set by the first and lose the original.
  if (hold.count++ == 0) {
    hold.was_enabled = IsWindowEnabled(window) != FALSE;
    EnableWindow(window, FALSE);
  }
}

void ReleaseWindow(HWND window) {
  auto& holds = Holds();
  const auto it = holds.find(window);
  if (it == holds.end()) {  // no phase holds it: a plain enabling
    EnableWindow(window, TRUE);
    return;
  }
  // With two holds the first release goes from 2 to 1 and stops here.
  if (--it->second.count > 0) return;
  if (it->second.was_enabled) EnableWindow(window, TRUE);
  // Without the erase, a later release would not take the plain enabling above.
  holds.erase(it);
}

}  // namespace zentor

HWND KASetMainFrameWnd(HWND window) {
  // The lambda returns the value of the assignment, the new handle; 0 is the answer if the guard
  // catches a failure. __func__ is passed from outside the lambda, inside which it would not name
  // the export.
  return win::GuardExport(kZentorModule, __func__, HWND{0},
                          [&]() -> HWND { return TheRegistry().main_frame = window; });
}
HWND KASetMenuWnd(HWND window) {
  return win::GuardExport(kZentorModule, __func__, HWND{0}, [&]() -> HWND { return TheRegistry().menu = window; });
}
HWND KASetFormWnd(HWND window) {
  return win::GuardExport(kZentorModule, __func__, HWND{0}, [&]() -> HWND { return TheRegistry().form = window; });
}
HWND KASetPlanWnd(HWND window) {
  return win::GuardExport(kZentorModule, __func__, HWND{0}, [&]() -> HWND { return TheRegistry().plan = window; });
}
HWND KAGetMainFrameWnd() {
  return win::GuardExport(kZentorModule, __func__, HWND{0}, [&]() -> HWND { return TheRegistry().main_frame; });
}
HWND KAGetMenuWnd() {
  return win::GuardExport(kZentorModule, __func__, HWND{0}, [&]() -> HWND { return TheRegistry().menu; });
}
HWND KAGetFormWnd() {
  return win::GuardExport(kZentorModule, __func__, HWND{0}, [&]() -> HWND { return TheRegistry().form; });
}
HWND KAGetPlanWnd() {
  return win::GuardExport(kZentorModule, __func__, HWND{0}, [&]() -> HWND { return TheRegistry().plan; });
}

// Calls with 0 and with a non-zero value must come in pairs, or the windows stay disabled.
void KAEnableQuillarWindows(LONG enable) {
  win::GuardExport(kZentorModule, __func__, [&] {
    const Registry& registry = TheRegistry();
    for (HWND window : {registry.main_frame, registry.menu, registry.form}) {
      if (window == 0) continue;
      if (enable)
        zentor::ReleaseWindow(window);
      else
        zentor::HoldWindowDisabled(window);
    }
  });
}
