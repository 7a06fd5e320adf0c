#include "registry/open_forms.h"

#include <array>

#include "controls/form_dlg.h"
#include "gui_display/menu.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "library/menu_link.h"

namespace {

constexpr int kSlotCount = static_cast<int>(FormSlot::kNone);
constexpr std::array<LONG, kSlotCount> kHelpIds = {14, 13, 11, 12, 10, 6, 7, 4, 3, 2};

std::array<OpenForm, kSlotCount>& Slots() {
  static std::array<OpenForm, kSlotCount> slots;
  return slots;
}

bool IsResultSlot(FormSlot slot) { return slot == FormSlot::kAnalysis || slot == FormSlot::kOptimisation; }

CFormDlg* OpenFormObject() {
  const FormSlot slot = OpenFormSlot();
  return slot == FormSlot::kNone ? nullptr : Slot(slot).form;
}

}  // namespace

OpenForm& Slot(FormSlot slot) { return Slots()[static_cast<std::size_t>(slot)]; }

FormSlot OpenFormSlot() {
  for (int i = 0; i < kSlotCount; ++i)
    if (Slots()[static_cast<std::size_t>(i)].Occupied()) return static_cast<FormSlot>(i);
  return FormSlot::kNone;
}

LONG OpenFormHelpId() {
  const FormSlot slot = OpenFormSlot();
  return slot == FormSlot::kNone ? 1 : kHelpIds[static_cast<std::size_t>(slot)];
}

bool IsAnyFormOpen() { return OpenFormSlot() != FormSlot::kNone; }

void CloseForm(FormSlot slot, bool destroy_window) {
  OpenForm& open = Slot(slot);
  if (!open.Occupied()) return;
  if (IsResultSlot(slot) && IsWindow(open.window)) ::SendMessage(open.window, WM_USER, KM_CLOSE_RESULT_VIEWS, 0);
  CFormDlg* form = open.form;
  const HWND window = open.window;
  open = OpenForm{};
  if (destroy_window) {
    if (form && form->GetSafeHwnd())
      form->DestroyWindow();
    else if (IsWindow(window))
      ::DestroyWindow(window);
  }
  delete form;
}

void CloseAllForms(bool deactivate_plan) {
  if (deactivate_plan) DeactivatePlanAndShowShell();
  for (const FormSlot slot : {FormSlot::kClientManagement, FormSlot::kClientData, FormSlot::kConsumption,
                              FormSlot::kAnalysis, FormSlot::kOptimisation, FormSlot::kStandardProtocol,
                              FormSlot::kRecipes, FormSlot::kIngredients, FormSlot::kBlsExtension, FormSlot::kSettings})
    CloseForm(slot, true);
}

void CloseResultWindows() {
  for (const FormSlot slot : {FormSlot::kOptimisation, FormSlot::kAnalysis}) {
    const HWND window = Slot(slot).window;
    if (IsWindow(window)) ::SendMessage(window, WM_USER, KM_CLOSE_RESULT_VIEWS, 0);
  }
}

LONG IsPlanBusy() {
  const HWND plan = Forms().plan_window;
  return plan ? static_cast<LONG>(::SendMessage(plan, WM_USER, KM_IS_BUSY, 0)) : 0;
}

void DeactivatePlan() {
  FormsState& forms = Forms();
  if (!forms.plan_window) return;
  // The plan module saves a changed plan, hides and disables itself.
  ::SendMessage(forms.plan_window, WM_USER, KM_DEACTIVATE_PLAN, 0);
  forms.plan_active = 0;
}

void DeactivatePlanAndShowShell() {
  FormsState& forms = Forms();
  if (!forms.plan_window || !forms.plan_active) return;
  forms.plan_active = 0;
  DeactivatePlan();
  if (forms.menu) ::ShowWindow(forms.menu->ParentFrame(), SW_SHOW);
}

void ClosePlanWindow() {
  FormsState& forms = Forms();
  if (!forms.plan_window) return;
  ::SendMessage(forms.plan_window, WM_USER, KM_CLOSE_SUBWINDOW, 0);
  ::SendMessage(forms.plan_window, WM_COMMAND, kPlanCommandCloseAndExit, 0);
  forms.plan_window = 0;
  forms.plan_active = 0;
}

void MoveOpenForm(int x, int y, int flag) {
  if (CFormDlg* form = OpenFormObject()) form->MoveWithShellFrame(x, y, flag);
}

LONG ResizeOpenForm(int left, int top, int width, int height) {
  CFormDlg* form = OpenFormObject();
  return form ? form->LayOut(left, top, width, height) : 0;
}

void EnableOpenFormMove(int flag) {
  const FormSlot slot = OpenFormSlot();
  if (slot == FormSlot::kNone) return;
  const HWND window = Slot(slot).window;
  if (!IsWindow(window)) return;
  const HMENU menu = GetSystemMenu(window, FALSE);
  RemoveMenu(menu, SC_MOVE, MF_BYCOMMAND);
  if (flag == 1) InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, SC_MOVE, "Verschieben");
}
