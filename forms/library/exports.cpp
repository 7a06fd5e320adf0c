// The exports between the shell and the forms side, and the key callback of the client management form.

#include <algorithm>

#include "clients/cc_dlg.h"
#include "controls/form_dlg.h"
#include "forms_dialog_ids.h"
#include "gui/system_metrics.h"
#include "gui_controls/combo_box.h"
#include "library/export_frame.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "library/menu_link.h"
#include "lintra/lintra.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"

namespace {

constexpr int kClientDataCombos[] = {IDC_CD_WEEK_MODE, IDC_CD_AGE_GROUP};
constexpr LONG kWindowsVersionSetting = 10066;

// kNone is answered before Slot is asked, so no slot is looked up while no form is open.
HWND OpenFormWindow() {
  const FormSlot slot = OpenFormSlot();
  return slot == FormSlot::kNone ? 0 : Slot(slot).window;
}

CFormDlg* OpenFormObject() {
  const FormSlot slot = OpenFormSlot();
  return slot == FormSlot::kNone ? nullptr : Slot(slot).form;
}

// The client data form's focused combo box 1307 or 1301 (the focus may be in its edit part), else 0.
HWND FocusedClientDataCombo() {
  if (OpenFormSlot() != FormSlot::kClientData) return 0;
  const HWND form = Slot(FormSlot::kClientData).window;
  // The walk climbs from the focused window to the direct child of the form and tests that child's
  // id. With the focus in a combo's edit part, the first pass sees the edit, whose parent is the
  // combo, and the second pass sees the combo itself. It ends with 0 when the focus is on the form
  // itself, outside it or nowhere.
  for (HWND window = ::GetFocus(); window && window != form; window = ::GetParent(window)) {
    if (::GetParent(window) != form) continue;
    const int id = ::GetDlgCtrlID(window);
    for (const int combo : kClientDataCombos)
      if (id == combo) return window;
    return 0;
  }
  return 0;
}

// Size and move of the menu wait while the plan window is the working window and minimised.
bool MenuFollowsFrame() {
  const FormsState& forms = Forms();
  return forms.menu && !(forms.plan_window && forms.plan_active && ::IsIconic(forms.plan_window));
}

// The callers compare it with 6 to choose between two sets of placement offsets.
int WindowsVersion() { return static_cast<int>(KTGetIniIntegerSimple(kWindowsVersionSetting)); }

// The plan window's top edge right under the menu, where sizing the frame puts it.
int PlanTopUnderMenu(const RECT& menu) { return menu.bottom - GetSystemMetrics(SM_CYFRAME); }

// The forms close while the menu still exists. The shared pointer and handle are cleared before
// the menu is destroyed, so code that runs during the destruction finds no menu in Forms(). The
// window goes before its object, and a call without a menu ends after closing the forms.
void CloseMenu() {
  FormsState& forms = Forms();
  CloseAllForms(true);
  MenuDialog* menu = forms.menu;
  forms.menu = nullptr;
  forms.menu_window = 0;
  if (!menu) return;
  if (menu->GetSafeHwnd()) menu->DestroyWindow();
  delete menu;
}

}  // namespace

LINTRA_API LONG LintraIsPlanSaving() {
  // __func__ is read in the export's own body, as in the other exports; inside the lambda it would
  // name the lambda's call operator.
  return FormsExport(__func__, LONG{0}, [] { return IsPlanBusy() ? LONG{1} : LONG{0}; });
}

LINTRA_API HWND LintraGetActualForm() {
  return FormsExport(__func__, HWND{0}, [] { return OpenFormWindow(); });
}

LINTRA_API LONG LintraIsClientOrMenuData() {
  return FormsExport(__func__, LONG{0}, [] { return OpenFormSlot() == FormSlot::kClientData ? LONG{1} : LONG{0}; });
}

LINTRA_API void LintraComboBoxDropInClientOrMenuData(LONG show) {
  FormsExport(__func__, [show] {
    if (const HWND combo = FocusedClientDataCombo()) ::SendMessage(combo, CB_SHOWDROPDOWN, show ? TRUE : FALSE, 0);
  });
}

LINTRA_API LONG LintraMakeTabActionInClientOrMenuData(UINT* key) {
  return FormsExport(__func__, LONG{0}, [key]() -> LONG {
    const HWND combo = FocusedClientDataCombo();
    CFormDlg* form = Slot(FormSlot::kClientData).form;
    // A null key or a focus outside the two combos answers 0 without asking the form.
    if (!combo || !form || !key) return 0;
    UINT repeat = 1;
    UINT flags = 0;
    // The form gets the caller's own key pointer, so a change it makes to the key reaches the
    // caller; repeat and flags are locals, and changes to them are lost.
    return form->OnCtrlKeyDown(::GetDlgCtrlID(combo), key, &repeat, &flags) ? 1 : 0;
  });
}

LINTRA_API void LintraCloseAllForms() {
  FormsExport(__func__, [] {
    ClosePlanWindow();
    CloseResultWindows();
    CloseAllForms(true);
  });
}

LINTRA_API void LintraCloseAllFormsButMenu() {
  FormsExport(__func__, [] {
    // Differs from LintraCloseAllForms only in leaving out ClosePlanWindow.
    CloseResultWindows();
    CloseAllForms(true);
  });
}

LINTRA_API HWND LintraGetMenuWindow() {
  return FormsExport(__func__, HWND{0}, [] { return Forms().menu_window; });
}

LINTRA_API HWND LintraGetClientManagementWindow() {
  return FormsExport(__func__, HWND{0}, [] { return Slot(FormSlot::kClientManagement).window; });
}

LINTRA_API LONG LintraIsFormWindow() {
  return FormsExport(__func__, LONG{0}, [] { return IsAnyFormOpen() ? LONG{1} : LONG{0}; });
}

LINTRA_API void LintraActivateAndFocusActualForm() {
  FormsExport(__func__, [] {});
}

LINTRA_API void LintraActivateAndFocusActualForm2() {
  FormsExport(__func__, [] {
    // IsWindow covers both the 0 of no open form and a handle whose window is already destroyed.
    if (const HWND window = OpenFormWindow(); IsWindow(window)) ::SetFocus(window);
  });
}

LINTRA_API void LintraRestorePlanPos() {
  FormsExport(__func__, [] {
    if (MenuDialog* menu = Forms().menu) menu->RestorePlanPos();
  });
}

LINTRA_API void LintraInitMenuDlg(HWND parent_frame, HWND frame, HWND view, LONG start_value) {
  FormsExport(__func__, [=] {
    CloseAllForms(true);
    FormsState& forms = Forms();
    // There is one menu at a time: a further call closes the forms and brings the existing menu to
    // the front, but its windows and start value are ignored.
    if (forms.menu) {
      if (forms.menu_window) {
        ::SetFocus(forms.menu_window);
        ::BringWindowToTop(forms.menu_window);
      }
      return;
    }
    // Stored before the factory runs, so the menu can read it from Forms() while it is being made;
    // forms.menu is still null then.
    forms.menu_start_value = start_value;
    const MenuDialogFactory factory = TheMenuDialogFactory();
    if (!factory) return;
    forms.menu = factory(parent_frame, frame, view);
    forms.menu_window = forms.menu ? forms.menu->GetSafeHwnd() : 0;
  });
}

LINTRA_API void LintraSizeMenuDlg(LONG width, LONG /*height*/) {
  FormsExport(__func__, [width] {
    // MenuFollowsFrame answers true only with a menu, so the pointer needs no test of its own here
    // or in LintraMoveMenuDlg.
    if (MenuFollowsFrame()) Forms().menu->SizeTo(width);
  });
}

LINTRA_API LONG LintraMoveMenuDlg(LONG x, LONG y) {
  return FormsExport(__func__, LONG{0},
                     [x, y]() -> LONG { return MenuFollowsFrame() ? Forms().menu->MoveTo(x, y) : 0; });
}

LINTRA_API void LintraCloseMenuDlg() {
  FormsExport(__func__, [] { CloseMenu(); });
}

LINTRA_API void LintraFocusMenuDlg() {
  FormsExport(__func__, [] {
    if (const HWND menu = Forms().menu_window) ::SetFocus(menu);
  });
}

LINTRA_API void LintraEnableMenuMove(LONG flag) {
  FormsExport(__func__, [flag] {
    if (Forms().menu && IsAnyFormOpen()) EnableOpenFormMove(flag);
  });
}

LINTRA_API void LintraShowMenu(LONG show_command) {
  FormsExport(__func__, [show_command] {
    if (const HWND menu = Forms().menu_window) ::ShowWindow(menu, show_command);
  });
}

LINTRA_API CFormDlg* LintraGetMenuDlgWnd() {
  return FormsExport(__func__, static_cast<CFormDlg*>(nullptr), []() -> CFormDlg* { return Forms().menu; });
}

LINTRA_API LONG LintraGetHelpID() {
  // An exception answers 1 here, where the other LONG exports answer 0.
  return FormsExport(__func__, LONG{1}, [] { return OpenFormHelpId(); });
}

LINTRA_API CFormDlg* LintraGetDlgCWnd() {
  return FormsExport(__func__, static_cast<CFormDlg*>(nullptr), [] { return OpenFormObject(); });
}

LINTRA_API LONG LintraAnyIsForm() {
  return FormsExport(__func__, LONG{0}, [] { return IsAnyFormOpen() ? LONG{1} : LONG{0}; });
}

LINTRA_API void LintraDirectSizePlanModul(LONG width, LONG height) {
  FormsExport(__func__, [width, height] {
    const FormsState& forms = Forms();
    // The parent frame must be a live window too, since IsZoomed asks it below.
    if (!forms.plan_window || !forms.menu || !IsWindow(forms.menu->ParentFrame())) return;
    ::SendMessage(forms.plan_window, WM_USER, KM_PLAN_MOVED, 0);
    RECT menu{};
    ::GetWindowRect(forms.menu_window, &menu);
    const int x = menu.left;
    const int y0 = PlanTopUnderMenu(menu);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // A height of 0 or less only moves the plan window; its size stays.
    if (height <= 0) {
      ::SetWindowPos(forms.plan_window, 0, x, y0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    } else if (WindowsVersion() >= 6) {
      // With y0 116, a caption of 23 and a height of 600 the plan lies at 120 and is 573 high.
      // Under a maximised frame it lies at 124 and is 569 high, so the bottom edge stays at 693 in
      // both cases.
      int y = y0 + 4;
      int plan_height = height - caption - 4;
      if (::IsZoomed(forms.menu->ParentFrame())) {
        y += 4;
        plan_height -= 4;
      }
      ::MoveWindow(forms.plan_window, x, y, width, plan_height, TRUE);
    } else {
      ::MoveWindow(forms.plan_window, x, y0, width + GetSystemMetrics(SM_CXFRAME) - 3, height - caption + caption / 2,
                   TRUE);
    }
  });
}

LINTRA_API LONG LintraIsPlanModulVisible() {
  return FormsExport(__func__, LONG{0}, []() -> LONG {
    const HWND plan = Forms().plan_window;
    return plan && ::IsWindowVisible(plan) ? 1 : 0;
  });
}

LINTRA_API HWND LintraGetPlanModul() {
  return FormsExport(__func__, HWND{0}, [] { return Forms().plan_window; });
}

LINTRA_API LONG LintraIsPlanActive() {
  return FormsExport(__func__, LONG{0}, [] { return static_cast<LONG>(Forms().plan_active); });
}

LINTRA_API void LintraDirectMovePlanModul(LONG x, LONG y, LONG hide) {
  FormsExport(__func__, [x, y, hide] {
    const FormsState& forms = Forms();
    if (!forms.plan_window) return;
    // Only the size is used from this rectangle: the move below keeps width and height.
    RECT plan{};
    ::GetWindowRect(forms.plan_window, &plan);
    const int tabs = forms.menu ? forms.menu->SectionTabHeight() : 0;
    ::SendMessage(forms.plan_window, WM_USER, KM_PLAN_MOVED, 0);
    const int frame_x = GetSystemMetrics(SM_CXFRAME);
    const int frame_y = GetSystemMetrics(SM_CYFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    int left = x;
    // For x 100, y 50, a frame of 4, a caption of 23 and tabs of 20 this gives left 100 and top
    // 78. From version 6 on the same values give left 96 and top 95.
    int top = y + caption + tabs - 3 * frame_y - 3;
    if (WindowsVersion() >= 6) {
      left = x - static_cast<int>(frame_x * 0.5) - 2;
      top = y + frame_y + caption + tabs - 2;
    }
    // The offsets reckon with a caption above the menu that a maximised frame on this desktop does not
    // have: a plan shown again there would cover the menu's buttons, Beenden among them.
    RECT menu{};
    // The maximum can only push the plan down: a top of 95 becomes 126 under a menu ending at 130
    // with a frame of 4. A hidden menu sets no limit.
    if (forms.menu_window && ::IsWindowVisible(forms.menu_window) && ::GetWindowRect(forms.menu_window, &menu))
      top = std::max(top, PlanTopUnderMenu(menu));
    ::MoveWindow(forms.plan_window, left, top, plan.right - plan.left, plan.bottom - plan.top, hide ? FALSE : TRUE);
    // The window is moved first, without repainting, so that it already stands at its new place
    // when it is shown again.
    if (hide) ::ShowWindow(forms.plan_window, SW_HIDE);
  });
}

LINTRA_API void LintraDirectMoveWindows(LONG x, LONG y, LONG flag) {
  FormsExport(__func__, [=] { MoveOpenForm(x, y, flag); });
}

LINTRA_API LONG LintraDirectResizeControls(LONG x, LONG y, LONG width, LONG height) {
  return FormsExport(__func__, LONG{0}, [=] { return ResizeOpenForm(x, y, width, height); });
}

LINTRA_API void LintraIndirectResizeControls() {
  // The four keep values leave each part of the placement to be kept or derived by ResizeOpenForm.
  FormsExport(__func__, [] { ResizeOpenForm(kKeepValue, kKeepValue, kKeepValue, kKeepValue); });
}

LINTRA_API LONG MyTCCEditControl(UINT* key, LONG repeat, LONG flags, LONG phase) {
  return FormsExport(__func__, LONG{0}, [&] { return ClientManagementEditKey(key, repeat, flags, phase); });
}
