/*
 * Holds the registry of forms: one table with the open form and window of each slot, one with the
 * factory and hooks that the form's own code installed. OpenSlot runs the checks a slot needs,
 * raises the form if it is already open, and otherwise closes the other forms, calls the factory
 * and records the result. CloseForm is the counterpart that empties a slot and deletes its form.
 * The plan window is not a slot; its handle and active flag live in the shared forms state, and
 * closing all forms can deactivate it too.
 */
#include "registry/open_forms.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "brunok/clients.h"
#include "brunok/recipes.h"
#include "brunok/sessions.h"
#include "controls/client_allergy_flags.h"
#include "controls/form_button.h"
#include "controls/form_dlg.h"
#include "forms_dialog_ids.h"
#include "gui_display/menu.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "library/menu_link.h"
#include "menu/client_keys.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr int kSlotCount = static_cast<int>(FormSlot::kNone);
// Each slot's template number and help id: the close codes and the help need them before a form of the
// slot exists. The forms not built yet (settings, own foods, recipes, ingredients) have no template file
// to name their numbers.
constexpr std::array<int, kSlotCount> kTemplates = {
    279, 256, 104, 141, IDD_SP, IDD_ANALYSIS, IDD_ANALYSIS, IDD_CONSUMPTION, IDD_CLIENT_DATA, IDD_CCDLG};
// Both tables are indexed by the slot's number, so their order must follow the FormSlot
// enumeration. The analysis template stands there twice because two slots share it.
constexpr std::array<LONG, kSlotCount> kHelpIds = {14, 13, 11, 12, 10, 6, 7, 4, 3, 2};

// The table is built on the first call, so it is ready even for a caller that runs during static
// initialisation. The same holds for Kinds.
std::array<OpenForm, kSlotCount>& Slots() {
  static std::array<OpenForm, kSlotCount> slots;
  return slots;
}

std::array<FormKind, kSlotCount>& Kinds() {
  static std::array<FormKind, kSlotCount> kinds;
  return kinds;
}

constexpr WPARAM kPlanCommandCloseDocument = 3093;
constexpr WPARAM kAppExitCommand = 57665;
constexpr LONG kHintCaption = 19100000;
constexpr LONG kChooseRecipeText = 19500002;

bool IsResultSlot(FormSlot slot) { return slot == FormSlot::kAnalysis || slot == FormSlot::kOptimisation; }

CFormDlg* OpenFormObject() {
  const FormSlot slot = OpenFormSlot();
  return slot == FormSlot::kNone ? nullptr : Slot(slot).form;
}

}  // namespace

// The slot must not be kNone: its number equals the size of the table and would index past the
// end. Callers that get their slot from a search test for it first.
OpenForm& Slot(FormSlot slot) { return Slots()[static_cast<std::size_t>(slot)]; }

void SetFormKind(FormSlot slot, const FormKind& kind) {
  if (slot != FormSlot::kNone) Kinds()[static_cast<std::size_t>(slot)] = kind;
}

// For kNone this gives an empty kind, so callers can test a hook or the factory without checking
// the slot first.
const FormKind& KindOf(FormSlot slot) {
  static const FormKind none;
  return slot == FormSlot::kNone ? none : Kinds()[static_cast<std::size_t>(slot)];
}

bool CanOpen(FormSlot slot) { return KindOf(slot).make != nullptr; }

// The search runs in slot order, so if several slots were occupied the one with the lowest number
// would win.
FormSlot OpenFormSlot() {
  for (int i = 0; i < kSlotCount; ++i)
    if (Slots()[static_cast<std::size_t>(i)].Occupied()) return static_cast<FormSlot>(i);
  return FormSlot::kNone;
}

LONG HelpIdOf(FormSlot slot) { return slot == FormSlot::kNone ? 1 : kHelpIds[static_cast<std::size_t>(slot)]; }

int TemplateOf(FormSlot slot) { return slot == FormSlot::kNone ? 0 : kTemplates[static_cast<std::size_t>(slot)]; }

LONG OpenFormHelpId() { return HelpIdOf(OpenFormSlot()); }

bool IsAnyFormOpen() { return OpenFormSlot() != FormSlot::kNone; }

// Takes the form out of the registry and deletes it, with or without destroying its window. An
// empty slot is allowed; for a result slot the allergy flags are then still freed, since a run may
// have left them without a form.
void CloseForm(FormSlot slot, bool destroy_window) {
  OpenForm& open = Slot(slot);
  if (!open.Occupied()) {
    if (IsResultSlot(slot)) FreeClientAllergyFlags();
    return;
  }
  // The result views are closed by a sent message, so they are gone before the form they belong to
  // is taken down.
  if (IsResultSlot(slot) && IsWindow(open.window)) ::SendMessage(open.window, WM_USER, KM_CLOSE_RESULT_VIEWS, 0);
  CFormDlg* form = open.form;
  const HWND window = open.window;
  // The hook runs while the slot is still filled, so an edit in progress can end with the form in
  // its registered state.
  if (form && KindOf(slot).end_edit_step) KindOf(slot).end_edit_step(form);
  // The slot is emptied before the window is destroyed. Messages sent during the destruction then
  // find no open form, and a nested CloseForm for this slot returns early instead of deleting the
  // form twice. The local copies carry on the work.
  open = OpenForm{};
  if (destroy_window) {
    if (form && form->GetSafeHwnd())
      form->DestroyWindow();
    else if (IsWindow(window))
      ::DestroyWindow(window);
  }
  delete form;
  // The allergy flags of the run belong to its result form.
  if (IsResultSlot(slot)) FreeClientAllergyFlags();
}

void CloseSettingsForm(int destroy_window) { CloseForm(FormSlot::kSettings, destroy_window != 0); }
void CloseBlsExtensionForm(int destroy_window) { CloseForm(FormSlot::kBlsExtension, destroy_window != 0); }
void CloseRecipeForm(int destroy_window) { CloseForm(FormSlot::kRecipes, destroy_window != 0); }
void CloseIngredientForm(int destroy_window) { CloseForm(FormSlot::kIngredients, destroy_window != 0); }
void CloseStandardProtocolForm(int destroy_window) { CloseForm(FormSlot::kStandardProtocol, destroy_window != 0); }
void CloseAnalysisForm(int destroy_window) { CloseForm(FormSlot::kAnalysis, destroy_window != 0); }
void CloseOptimisationForm(int destroy_window) { CloseForm(FormSlot::kOptimisation, destroy_window != 0); }
void CloseConsumptionForm(int destroy_window) { CloseForm(FormSlot::kConsumption, destroy_window != 0); }
void CloseClientDataForm(int destroy_window) { CloseForm(FormSlot::kClientData, destroy_window != 0); }
void CloseClientManagementForm(int destroy_window) { CloseForm(FormSlot::kClientManagement, destroy_window != 0); }

// If the analysis slot is empty the call goes to optimisation, even when that is empty too;
// CloseForm then only frees the allergy flags.
void CloseResultForm(int destroy_window) {
  if (Slot(FormSlot::kAnalysis).Occupied())
    CloseAnalysisForm(destroy_window);
  else
    CloseOptimisationForm(destroy_window);
}

FormSlot SlotOfTemplate(int template_id, LPARAM argument) {
  // Both result forms have the same template, so the argument picks one: nonzero means analysis,
  // zero optimisation. The table search below would find only the first of the two.
  if (template_id == static_cast<int>(IDD_ANALYSIS)) return argument ? FormSlot::kAnalysis : FormSlot::kOptimisation;
  for (int i = 0; i < kSlotCount; ++i)
    if (kTemplates[static_cast<std::size_t>(i)] == template_id) return static_cast<FormSlot>(i);
  return FormSlot::kNone;
}

void CloseAllForms(bool deactivate_plan) {
  // The plan is put away before the first form closes. Callers that pass false leave it as it is.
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

// Without a plan window the answer is 0. The message is sent, not posted, so the call waits for
// the plan's reply.
LONG IsPlanBusy() {
  const HWND plan = Forms().plan_window;
  return plan ? static_cast<LONG>(::SendMessage(plan, WM_USER, KM_IS_BUSY, 0)) : 0;
}

void ActivatePlan(const CFK& key) {
  FormsState& forms = Forms();
  // Set even when there is no plan window yet, so the flag alone does not prove that a window
  // exists; code that sends to the plan tests the handle as well.
  forms.plan_active = 1;
  MenuWriteClipboardToPlan();
  if (!forms.plan_window) return;
  ::EnableWindow(forms.plan_window, TRUE);
  BrunokFFSendCFKAndCmd(forms.plan_window, KMSG_TRANSFER_CFK_KEY_OPENP, &key);
}

void DeactivatePlan() {
  FormsState& forms = Forms();
  if (!forms.plan_window) return;
  // The clipboard is fetched before the plan is told to deactivate, while its window is still
  // active.
  MenuReadClipboardFromPlan();
  // The plan module saves a changed plan, hides and disables itself.
  ::SendMessage(forms.plan_window, WM_USER, KM_DEACTIVATE_PLAN, 0);
  forms.plan_active = 0;
}

void DeactivatePlanAndShowShell() {
  FormsState& forms = Forms();
  if (!forms.plan_window || !forms.plan_active) return;
  // Cleared before the plan is called, because the messages sent there can lead back here. The
  // second entry then stops at the test above and the plan is not deactivated twice.
  forms.plan_active = 0;
  DeactivatePlan();
  if (forms.menu) ::ShowWindow(forms.menu->ParentFrame(), SW_SHOW);
}

void ClosePlanWindow() {
  FormsState& forms = Forms();
  if (!forms.plan_window) return;
  // Clipboard and pipe are dealt with while the plan window still exists. The handle is zeroed at
  // the end, and from then on the other plan functions treat the plan as not there.
  MenuReadClipboardFromPlan();
  MenuClosePipe();
  ::SendMessage(forms.plan_window, WM_USER, KM_CLOSE_SUBWINDOW, 0);
  ::SendMessage(forms.plan_window, WM_COMMAND, kPlanCommandCloseAndExit, 0);
  forms.plan_window = 0;
  forms.plan_active = 0;
}

void FocusMenuSectionButton() {
  if (MenuDialog* menu = Forms().menu; menu && menu->GetSafeHwnd()) menu->FocusSectionButton();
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
  // The entry is removed first in either case, so two calls with flag 1 leave one entry and not
  // two. With any other flag it stays removed and the form cannot be moved from its system menu.
  RemoveMenu(menu, SC_MOVE, MF_BYCOMMAND);
  if (flag == 1) InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, SC_MOVE, "Verschieben");
}

// Unlike ClosePlanWindow, this sends the application's exit command and no separate request to
// close the subwindow. The result is 0 on both paths and tells the caller nothing.
LONG ExitPlanWindow() {
  FormsState& forms = Forms();
  if (!forms.plan_window) return 0;
  MenuReadClipboardFromPlan();
  MenuClosePipe();
  ::SendMessage(forms.plan_window, WM_COMMAND, kAppExitCommand, 0);
  forms.plan_window = 0;
  forms.plan_active = 0;
  return 0;
}

// Handle and active flag stay as they are, so the plan window can be used again afterwards.
void ClosePlanDocument() {
  const HWND plan = Forms().plan_window;
  if (!plan) return;
  ::SendMessage(plan, WM_USER, KM_CLOSE_SUBWINDOW, 0);
  ::SendMessage(plan, WM_COMMAND, kPlanCommandCloseDocument, 0);
}

void ActivateShellForm() {
  FormsState& forms = Forms();
  if (forms.plan_window && forms.menu) ::PostMessage(forms.menu->ParentFrame(), WM_USER, KM_FOCUS_FORM, 0);
}

int IsFormBeingBuilt() { return Forms().form_object_flag; }

void SaveRecipeSelection() {
  const OpenForm& open = Slot(FormSlot::kRecipes);
  if (open.form && KindOf(FormSlot::kRecipes).save_selection) KindOf(FormSlot::kRecipes).save_selection(open.form);
}

void RunBlsExtensionDeferredStep(LONG argument) {
  const OpenForm& open = Slot(FormSlot::kBlsExtension);
  if (open.form && KindOf(FormSlot::kBlsExtension).deferred_step)
    KindOf(FormSlot::kBlsExtension).deferred_step(open.form, argument);
}

void ShowSystemError(HWND owner, const char* text, int code) { win::ShowSystemError(owner, text, code); }

CFK CurrentClientOrPlanKey() {
  CFK key(nullptr, 'b');
  // The dereferenced key is copied into the result before the local key goes out of scope, so the
  // pointer may refer to that local.
  return *GetCurrentClientKey(&key);
}

// Returns 1 when the current client or plan exists as a session, otherwise shows a message and
// returns 0. Modes 3 and 4 also hand out the key, even if the check then fails; mode 1 moves the
// focus to an open management form after the message; mode 2 does neither.
LONG CheckClientOrPlanChosen(HWND owner, int mode, CFK* key) {
  const OpenForm& management_form = Slot(FormSlot::kClientManagement);
  // An open management form stores its current row first, so the check sees what the user has
  // selected there and not an older choice.
  if (management_form.form && KindOf(FormSlot::kClientManagement).store_current_key)
    KindOf(FormSlot::kClientManagement).store_current_key(management_form.form);
  const CFK current = CurrentClientOrPlanKey();
  if ((mode == 3 || mode == 4) && key) *key = current;
  if (BrunokSessionExist(&current)) return 1;
  EnableAllWindows(0);
  const char* form_name = current.GetTypeChar() == 'F' ? "Pl\xE4ne verwalten" : "Klienten verwalten";
  const char* what = current.GetTypeChar() == 'F' ? "einen Plan" : "einen Klienten";
  const CString text = CString("Bitte w\xE4hlen Sie zuerst ") + what + " im Formular \"" + form_name + "\" aus.";
  win::ShowMessageBox(owner, text, T(kHintCaption), MB_OK);
  EnableAllWindows(1);
  if (mode == 1) {
    const HWND management = Slot(FormSlot::kClientManagement).window;
    if (IsWindow(management)) {
      ::SetFocus(management);
      ::BringWindowToTop(management);
      ::PostMessage(management, WM_USER, KM_FOCUS_LIST, 0);
    }
  }
  return 0;
}

namespace {

// The mode is not a parameter and keeps the default of FormPlace; OpenClientManagementForm sets it
// afterwards.
FormPlace Place(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height) {
  FormPlace place;
  place.parent = parent;
  place.view = view;
  place.menu = menu;
  place.frame = frame;
  place.left = left;
  place.top = top;
  place.width = width;
  place.height = height;
  return place;
}

// The open form is only brought to the front (and read anew where several users share the data).
bool RaiseIfOpen(FormSlot slot, int* refreshed) {
  // True means the slot was occupied, even if its window no longer exists, so the caller must not
  // build a second form. The refresh result is written only in multi-user operation; otherwise the
  // caller's variable keeps its value, so it has to be initialised.
  OpenForm& open = Slot(slot);
  if (!open.Occupied()) return false;
  if (IsWindow(open.window)) {
    // A form that was hidden or minimised comes back first: the button always shows it.
    if (::IsIconic(open.window))
      ::ShowWindow(open.window, SW_RESTORE);
    else if (!::IsWindowVisible(open.window))
      ::ShowWindow(open.window, SW_SHOW);
    ::SetFocus(open.window);
    ::BringWindowToTop(open.window);
    if (open.form) open.form->TakeFocusBack();
  }
  if (KTIsMultiUser() && open.form) {
    const int result = open.form->Refresh();
    if (refreshed) *refreshed = result;
  }
  return true;
}

// The other forms are closed first, so the new one stands alone. A set form_object_flag means a
// form is being built already, and the call gives up with 0. The slot is filled only after the
// factory returns, so during construction the form cannot be found through the registry.
HWND MakeForm(FormSlot slot, const FormPlace& place) {
  CloseAllForms(true);
  if (Forms().form_object_flag) return 0;
  const FormKind& kind = KindOf(slot);
  if (!kind.make) return 0;
  CFormDlg* form = kind.make(place);
  if (!form) return 0;
  OpenForm& open = Slot(slot);
  open.form = form;
  open.window = form->GetSafeHwnd();
  return open.window;
}

HWND OpenCommon(FormSlot slot, const FormPlace& place) {
  // The 0 here is no failure: the form was open already and has been brought to the front.
  if (RaiseIfOpen(slot, nullptr)) return 0;
  return MakeForm(slot, place);
}

// Shows the box above the plan window while it is the visible one, so the user sees it.
void ShowRecipeInfo(const CString& text) {
  const HWND plan = Forms().plan_window;
  if (plan && IsWindow(plan) && IsWindowVisible(plan)) {
    // The other windows are locked while the box is up and released before the plan is asked to
    // raise itself; the request is posted, so it is handled after this function returns.
    KAEnableQuillarWindows(0);
    win::ShowMessageBox(plan, text, T(kHintCaption), MB_OK | MB_ICONINFORMATION);
    KAEnableQuillarWindows(1);
    ::PostMessage(plan, WM_USER, KM_RAISE_PLAN, 0);
    return;
  }
  KAMsgInfo(T(kHintCaption), text);
}

bool IsRecipeChosen(const CFK& key) {
  const char type = key.GetTypeChar();
  const bool recipe_type = type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
  // The ident starts at position 8 of the key text and has seven characters, so position 14 (8 + 7
  // - 1) is its last one. A blank, an underscore or the end of the text there means that no
  // complete ident is set, and the key does not count as a choice.
  const char last = key.m_text[14];
  return recipe_type && last != '\0' && last != ' ' && last != '_';
}

void CloseAllOnModeChange() {
  FormsState& forms = Forms();
  if (!forms.mode_changed) return;
  CloseAllForms(true);
  forms.mode_changed = false;
}

}  // namespace

// Type "S" with provider "A0" gives a key built from its parts. If either starts with a blank or
// is empty, the ident alone becomes a type b key.
CFK StandardProtocolKeyOf(const char* type, const char* provider, const char* ident) {
  CFK key(nullptr, 'b');
  if (type[0] && provider[0] && type[0] != ' ' && provider[0] != ' ')
    key.SetParts(type[0], provider, ident, "    ");
  else
    key.SetFromText(ident, 'b');
  return key;
}

LONG ChooseCurrentStandardProtocol(HWND owner) {
  EnableAllWindows(FALSE);
  // The arrays have room for 3, 4 and 8 characters plus the closing zero. The ident starts as
  // eight blanks, so if the dialog leaves it alone it trims to nothing, the settings keep their
  // protocol and the result is 0.
  char type[4] = "S", provider[5] = "A0", ident[9] = "        ";
  SavenoStddRecords(type, provider, ident, owner);
  const CFK key = StandardProtocolKeyOf(type, provider, ident);
  CString name(ident);
  name.Trim(" \t\r\n");
  LONG chosen = 0;
  if (!name.IsEmpty()) {
    KTWriteIniStddRecord2(&key);
    chosen = 1;
  }
  EnableAllWindows(TRUE);
  return chosen;
}

namespace {

HWND OpenStandardProtocol(const FormPlace& place) {
  if (RaiseIfOpen(FormSlot::kStandardProtocol, nullptr)) return 0;
  // MakeForm does this too, but here it has to come before the choice: the user is not asked for a
  // protocol while another form is being built.
  CloseAllForms(true);
  if (Forms().form_object_flag) return 0;
  // Without a current standard protocol the user chooses one first; without a choice nothing opens.
  CFK key(nullptr, 'b');
  if (!KTGetIniStddRecord2(&key) && !ChooseCurrentStandardProtocol(place.view)) return 0;
  return MakeForm(FormSlot::kStandardProtocol, place);
}

HWND OpenConsumption(const FormPlace& place) {
  // Must come before the raise. After a change of mode the open form belongs to the old mode, and
  // closing it first makes sure that it is built anew.
  CloseAllOnModeChange();
  if (RaiseIfOpen(FormSlot::kConsumption, nullptr)) return 0;
  if (!CheckClientOrPlanChosen(place.frame, 2, nullptr)) return 0;
  return MakeForm(FormSlot::kConsumption, place);
}

HWND OpenClientData(const FormPlace& place) {
  CloseAllOnModeChange();
  int refreshed = 0;
  // For a form that is already open the value returned is the refresh result, not a window: 0 in
  // single-user operation. Callers must not use it as a handle.
  if (RaiseIfOpen(FormSlot::kClientData, &refreshed)) return static_cast<HWND>(refreshed);
  if (!CheckClientOrPlanChosen(place.frame, 1, nullptr)) return 0;
  return MakeForm(FormSlot::kClientData, place);
}

HWND OpenClientManagement(const FormPlace& place) {
  const OpenForm& open = Slot(FormSlot::kClientManagement);
  // An open form switches its mode before OpenCommon raises it. A closed one gets the mode through
  // the place when it is built.
  if (open.form && KindOf(FormSlot::kClientManagement).switch_mode)
    KindOf(FormSlot::kClientManagement).switch_mode(open.form, place.mode);
  return OpenCommon(FormSlot::kClientManagement, place);
}

HWND OpenIngredients(const FormPlace& place) {
  // The recipe form's selection must reach the settings before they are read below; otherwise the
  // ingredients of the previously stored recipe would open.
  SaveRecipeSelection();
  CFK key(nullptr, 'b');
  KTGetIniRecipe2(&key);
  if (!IsRecipeChosen(key)) {
    ShowRecipeInfo(T(kChooseRecipeText));
    return 0;
  }
  // A key can be complete in form and still name a recipe that is not in the data, so existence is
  // tested separately and the message then names the key.
  if (!BrunokDoesRecipeExist(&key)) {
    ShowRecipeInfo(CString(T(kChooseRecipeText)) + "\n\nRezept " + key.GetKeyText() + " ist nicht vorhanden.");
    return 0;
  }
  int refreshed = 0;
  if (RaiseIfOpen(FormSlot::kIngredients, &refreshed)) return static_cast<HWND>(refreshed);
  return MakeForm(FormSlot::kIngredients, place);
}

}  // namespace

// Slots with conditions of their own, such as a chosen client or recipe, go through their own
// function; the rest take the common path. A result of 0 can mean refused, failed or merely
// raised.
HWND OpenSlot(FormSlot slot, const FormPlace& place) {
  switch (slot) {
    case FormSlot::kStandardProtocol:
      return OpenStandardProtocol(place);
    case FormSlot::kConsumption:
      return OpenConsumption(place);
    case FormSlot::kClientData:
      return OpenClientData(place);
    case FormSlot::kClientManagement:
      return OpenClientManagement(place);
    case FormSlot::kIngredients:
      return OpenIngredients(place);
    case FormSlot::kNone:
      return 0;
    default:
      return OpenCommon(slot, place);
  }
}

void OpenSettingsForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height) {
  OpenSlot(FormSlot::kSettings, Place(parent, view, menu, frame, left, top, width, height));
}

void OpenBlsExtensionForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height) {
  OpenSlot(FormSlot::kBlsExtension, Place(parent, view, menu, frame, left, top, width, height));
}

void OpenRecipeForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height) {
  OpenSlot(FormSlot::kRecipes, Place(parent, view, menu, frame, left, top, width, height));
}

void OpenStandardProtocolForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width,
                              LONG height) {
  OpenSlot(FormSlot::kStandardProtocol, Place(parent, view, menu, frame, left, top, width, height));
}

void OpenConsumptionForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height) {
  OpenSlot(FormSlot::kConsumption, Place(parent, view, menu, frame, left, top, width, height));
}

HWND OpenClientDataForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height) {
  return OpenSlot(FormSlot::kClientData, Place(parent, view, menu, frame, left, top, width, height));
}

void OpenClientManagementForm(HWND parent, HWND view, HWND menu, HWND frame, LONG mode, LONG left, LONG top, LONG width,
                              LONG height) {
  FormPlace place = Place(parent, view, menu, frame, left, top, width, height);
  place.mode = mode;
  OpenSlot(FormSlot::kClientManagement, place);
}

HWND OpenIngredientForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height) {
  return OpenSlot(FormSlot::kIngredients, Place(parent, view, menu, frame, left, top, width, height));
}
