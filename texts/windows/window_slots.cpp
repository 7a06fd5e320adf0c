// The window-handle slots of the texts library and the group enabling of the shell's windows. A slot
// may hold the handle of a window that is gone: the window calls treat it as no window, and the plan
// module's dialog slots, which name a dialog while it is open, read as empty then.

#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "window/window_model.h"

namespace {

// A zero handle means that nothing is registered. The size limits start as zeros too, which is
// what their getters give until KTSetMinMaxInfo has been called.
struct Slots {
  HWND plan = 0, info = 0, menu = 0, form = 0, flag = 0, current_dialog = 0, analysis_dialog = 0, plan_dialog = 0,
       plan_sub_window = 0;
  MINMAXINFO min_max{};
};

// Built on first use and then shared by every setter and getter below, so a handle set by one
// caller is seen by all others.
Slots& TheSlots() {
  static Slots slots;
  return slots;
}

// Gives back the new handle, not the one it replaces; a caller that wants to restore the old
// window must read it before setting. Storing 0 clears the slot.
HWND Store(HWND& slot, HWND window) { return slot = window; }

// The slot's window while it exists.
HWND WhileOpen(HWND window) { return window && IsWindow(window) ? window : HWND{0}; }

// Empty slots are skipped, so callers can pass any slot without testing it first.
void EnableIfRegistered(HWND window, BOOL enable) {
  if (window) EnableWindow(window, enable);
}

}  // namespace

HWND KTSetPlanHwnd(HWND window) {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return Store(TheSlots().plan, window); });
}
// Returns the stored handle without asking whether the window still exists, as do the other
// getters apart from the two for the plan module's dialogs.
HWND KTGetPlanHwnd() {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return TheSlots().plan; });
}
HWND KTSetInfoHwnd(HWND window) {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return Store(TheSlots().info, window); });
}
HWND KTGetInfoHwnd() {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return TheSlots().info; });
}
HWND KTSetMenuHwnd(HWND window) {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return Store(TheSlots().menu, window); });
}
HWND KTGetMenuHwnd() {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return TheSlots().menu; });
}
HWND KTSetFormHwnd(HWND window) {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return Store(TheSlots().form, window); });
}
HWND KTGetFormHwnd() {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return TheSlots().form; });
}
HWND KTSetFlagHwnd(HWND window) {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return Store(TheSlots().flag, window); });
}
HWND KTGetFlagHwnd() {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return TheSlots().flag; });
}
HWND KTSetADlgHwnd(HWND window) {
  return win::GuardExport(kTamsilModule, __func__, HWND{0},
                          [&]() -> HWND { return Store(TheSlots().current_dialog, window); });
}
HWND KTGetADlgHwnd() {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return TheSlots().current_dialog; });
}
HWND KTSetDlgHwndForAnaOpt(HWND window) {
  return win::GuardExport(kTamsilModule, __func__, HWND{0},
                          [&]() -> HWND { return Store(TheSlots().analysis_dialog, window); });
}
HWND KTGetDlgHwndForAnaOpt() {
  return win::GuardExport(kTamsilModule, __func__, HWND{0}, [&]() -> HWND { return TheSlots().analysis_dialog; });
}
HWND KTSetDlgHwndForPlan(HWND window) {
  return win::GuardExport(kTamsilModule, __func__, HWND{0},
                          [&]() -> HWND { return Store(TheSlots().plan_dialog, window); });
}
// The check is made at each read and leaves the slot as it is: a closed dialog reads as 0 although
// its handle stays stored until the next set.
HWND KTGetDlgHwndForPlan() {
  return win::GuardExport(kTamsilModule, __func__, HWND{0},
                          [&]() -> HWND { return WhileOpen(TheSlots().plan_dialog); });
}
HWND KTSetDlgSubHwndForPlan(HWND window) {
  return win::GuardExport(kTamsilModule, __func__, HWND{0},
                          [&]() -> HWND { return Store(TheSlots().plan_sub_window, window); });
}
// Checked on its own window only, independently of the plan dialog's slot.
HWND KTGetDlgSubHwndForPlan() {
  return win::GuardExport(kTamsilModule, __func__, HWND{0},
                          [&]() -> HWND { return WhileOpen(TheSlots().plan_sub_window); });
}

// The flag window goes before the info window. The choice depends on whether a flag handle is
// stored, not on whether its window is still open, so the flag slot must be cleared for the info
// window to be used.
HWND KTGetHwndForBasis() {
  return win::GuardExport(kTamsilModule, __func__, HWND{0},
                          [&]() -> HWND { return TheSlots().flag ? TheSlots().flag : TheSlots().info; });
}

// Covers the menu, its parent, the info window and the current and analysis dialogs. The plan,
// form and flag windows and the plan module's dialogs keep their state.
void KTEnableQuillarWindows(BOOL enable) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    const Slots& slots = TheSlots();
    EnableIfRegistered(slots.menu, enable);
    EnableIfRegistered(slots.info, enable);
    // The parent is looked up only for a registered menu; a menu window without a parent gives 0,
    // which the helper skips.
    if (slots.menu) EnableIfRegistered(GetParent(slots.menu), enable);
    EnableIfRegistered(slots.current_dialog, enable);
    EnableIfRegistered(slots.analysis_dialog, enable);
  });
}

// Affects only the menu and info windows, a smaller group than the one that is enabled and
// disabled together.
void KTShowQuillarWindows(LONG show) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    // Only the low 16 bits count: 1 shows the windows, while 0x10000 has none of those bits set
    // and hides them.
    const int command = (show & 0xFFFF) != 0 ? SW_SHOW : SW_HIDE;
    if (TheSlots().menu) ShowWindow(TheSlots().menu, command);
    if (TheSlots().info) ShowWindow(TheSlots().info, command);
  });
}

void KTEnableWindow(HWND window, LONG enable) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    // The low 16 bits decide here as well, so 0x10000 disables the window.
    if (window) EnableWindow(window, (enable & 0xFFFF) != 0);
  });
}

// Copies the whole structure, so the caller's own may go away afterwards. A null pointer leaves
// the stored limits unchanged.
void KTSetMinMaxInfo(const MINMAXINFO* info) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (info) TheSlots().min_max = *info;
  });
}

// Hands out a copy; changes to it reach the stored limits only through KTSetMinMaxInfo.
void KTGetMinMaxInfo(MINMAXINFO* info) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (info) *info = TheSlots().min_max;
  });
}

// Reads the position from the limits stored last, so it is (0, 0) before the first set; with a
// null pointer nothing is written.
void KTGetMaxPosition(POINT* point) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (point) *point = TheSlots().min_max.ptMaxPosition;
  });
}

// The size comes as a point, with the width in x and the height in y.
void KTGetMaxSize(POINT* point) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (point) *point = TheSlots().min_max.ptMaxSize;
  });
}
