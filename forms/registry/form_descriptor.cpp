/*
 * Turns a form's description into live wiring: its factory and hooks go into the registry slot,
 * and its menu buttons get commands that build a place from the menu's windows and hand it to
 * OpenSlot.
 */
#include "registry/form_descriptor.h"

#include "library/km_codes.h"
#include "menu/menu_dlg.h"

namespace {

HWND HandleOr(CWnd* window, HWND fallback) {
  return window && window->GetSafeHwnd() ? window->GetSafeHwnd() : fallback;
}

}  // namespace

void InstallForm(const FormDescriptor& descriptor) {
  SetFormKind(descriptor.slot, descriptor.kind);
  // Slot and mode are captured by value, so the commands still work after the descriptor is gone.
  for (const FormMenuButton& button : descriptor.menu_buttons)
    SetMenuCommand(button.id,
                   [slot = descriptor.slot, mode = button.mode](CMenuDlg& menu) { OpenFromMenu(slot, menu, mode); });
}

void UninstallForm(const FormDescriptor& descriptor) {
  SetFormKind(descriptor.slot, FormKind{});
  for (const FormMenuButton& button : descriptor.menu_buttons) SetMenuCommand(button.id, nullptr);
}

HWND OpenFromMenu(FormSlot slot, CMenuDlg& menu, LONG mode) {
  // Only parent is taken as it comes; view and frame fall back on it.
  FormPlace place;
  place.parent = menu.ParentFrame();
  // Without a view or frame of their own the forms place themselves by the shell frame.
  place.view = HandleOr(menu.View(), place.parent);
  place.frame = HandleOr(menu.FrameWindow(), place.parent);
  place.menu = menu.GetSafeHwnd();
  place.left = place.top = place.width = place.height = kKeepValue;
  place.mode = mode;
  return OpenSlot(slot, place);
}
