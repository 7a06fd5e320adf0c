#pragma once
// The registry of open forms: one slot per data form, searched in this order; at most one is occupied
// because every open command closes the others first. The plan module's window is handled here too, as
// the forms close and the shell frame moves.

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CFormDlg;

enum class FormSlot {
  kSettings,
  kBlsExtension,
  kRecipes,
  kIngredients,
  kStandardProtocol,
  kAnalysis,
  kOptimisation,
  kConsumption,
  kClientData,
  kClientManagement,
  kNone,
};

struct OpenForm {
  CFormDlg* form = nullptr;
  HWND window = 0;
  bool Occupied() const { return form != nullptr || window != 0; }
};

// Where a form is made: the shell frame as parent, the view, the menu and the frame windows, the placement
// (0x80000000 derives a value), and the client management form's mode (0 clients, 1 plans).
struct FormPlace {
  HWND parent = 0;
  HWND view = 0;
  HWND menu = 0;
  HWND frame = 0;
  LONG left = 0, top = 0, width = 0, height = 0;
  LONG mode = 0;
};

// What the registry asks of a kind of form; the form's own code installs it. Without make the open
// command opens nothing and the menu keeps the form's button disabled.
struct FormKind {
  // The object with its modeless window; nullptr when it cannot be made.
  CFormDlg* (*make)(const FormPlace& place) = nullptr;
  // The client management form switches between clients and plans.
  void (*switch_mode)(CFormDlg* form, LONG mode) = nullptr;
  // The recipe form stores its selection as the current recipe.
  void (*save_selection)(CFormDlg* form) = nullptr;
  // The client data form ends its open text edit step before it closes.
  void (*end_edit_step)(CFormDlg* form) = nullptr;
  // The BLS extension form's step after its foodstuff filter dialog ran.
  void (*deferred_step)(CFormDlg* form, LONG argument) = nullptr;
  // The client management form takes its lists' current key and stores its keys in the settings.
  void (*store_current_key)(CFormDlg* form) = nullptr;
};
void SetFormKind(FormSlot slot, const FormKind& kind);
const FormKind& KindOf(FormSlot slot);
bool CanOpen(FormSlot slot);

OpenForm& Slot(FormSlot slot);
// The first occupied slot in slot order, kNone when no form is open.
FormSlot OpenFormSlot();
// The slot's template number (0 for kNone) and help id (1 for kNone).
int TemplateOf(FormSlot slot);
LONG HelpIdOf(FormSlot slot);
// The help id of the open form (1 with none).
LONG OpenFormHelpId();
bool IsAnyFormOpen();

// Destroys the form's window (when destroy_window) and deletes the object; an empty slot stays.
void CloseForm(FormSlot slot, bool destroy_window);
void CloseSettingsForm(int destroy_window);
void CloseBlsExtensionForm(int destroy_window);
void CloseRecipeForm(int destroy_window);
void CloseIngredientForm(int destroy_window);
void CloseStandardProtocolForm(int destroy_window);
void CloseAnalysisForm(int destroy_window);
void CloseOptimisationForm(int destroy_window);
void CloseConsumptionForm(int destroy_window);
void CloseClientDataForm(int destroy_window);
void CloseClientManagementForm(int destroy_window);
// The analysis form when it is open, else the optimisation form.
void CloseResultForm(int destroy_window);
// The slot whose form closes with this template number, kNone for another number.
FormSlot SlotOfTemplate(int template_id, LPARAM argument);
// With deactivate_plan the plan window stops being the working window first and the shell frame shows.
void CloseAllForms(bool deactivate_plan);
// The modeless result windows of the optimisation and the analysis form; the forms stay.
void CloseResultWindows();

// The open commands: one form at a time, so every command closes the others first; the command of the
// open form only brings it to the front. OpenSlot runs the slot's rules (the checks of a chosen client or
// recipe, the switch of mode); it answers the made form's window, or what the commands below answer.
HWND OpenSlot(FormSlot slot, const FormPlace& place);
void OpenSettingsForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height);
void OpenBlsExtensionForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height);
void OpenRecipeForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height);
void OpenStandardProtocolForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width,
                              LONG height);
void OpenConsumptionForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height);
HWND OpenClientDataForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height);
void OpenClientManagementForm(HWND parent, HWND view, HWND menu, HWND frame, LONG mode, LONG left, LONG top, LONG width,
                              LONG height);
HWND OpenIngredientForm(HWND parent, HWND view, HWND menu, HWND frame, LONG left, LONG top, LONG width, LONG height);

// Modes: 1 client data form, 2 consumption form, 3 analysis, 4 optimisation, 5 the menu's Plan button.
// 1 when the current client or plan exists, else 0 after a box.
LONG CheckClientOrPlanChosen(HWND owner, int mode, CFK* key);
// The current plan in group-catering mode, else the current client; the empty key of type b for none.
CFK CurrentClientOrPlanKey();
// The box of a failed system call: the text and the system's message for the code (0: errno); nothing
// when both codes are 0.
void ShowSystemError(HWND owner, const char* text, int code);
// The standard records dialog with the protected category preset; the chosen protocol becomes the current
// one (1), else 0. Not the session's choice of the client forms (clients/standard_protocol_choice.h).
LONG ChooseCurrentStandardProtocol(HWND owner);
// The key of the records dialog's answer: of type, category and name when both name one, else of type b.
CFK StandardProtocolKeyOf(const char* type, const char* provider, const char* ident);
int IsFormBeingBuilt();
void SaveRecipeSelection();
void RunBlsExtensionDeferredStep(LONG argument);
void ActivateShellForm();

// The plan module's window (see forms_state.h).
// The plan becomes the working window: the forms' clipboard goes over and the window, enabled, opens the
// key's plan.
void ActivatePlan(const CFK& key);
LONG IsPlanBusy();
void DeactivatePlan();
void DeactivatePlanAndShowShell();
void ClosePlanWindow();
LONG ExitPlanWindow();
void ClosePlanDocument();

// The menu dialog's button of the open form in the menu's section gets the focus (the menu's Exit button
// when no form of the section is open); nothing without the menu dialog.
void FocusMenuSectionButton();

// The open form follows the shell frame.
void MoveOpenForm(int x, int y, int flag);
LONG ResizeOpenForm(int left, int top, int width, int height);
// Removes "Verschieben" from the open form's system menu and, with flag 1, puts it back first.
void EnableOpenFormMove(int flag);
