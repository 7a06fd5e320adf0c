#pragma once
// The registry of open forms: one slot per data form, searched in this order; at most one is occupied
// because every open command closes the others first. The plan module's window is handled here too, as
// the forms close and the shell frame moves.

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

OpenForm& Slot(FormSlot slot);
// The first occupied slot in slot order, kNone when no form is open.
FormSlot OpenFormSlot();
// The help id of the open form (1 with none).
LONG OpenFormHelpId();
bool IsAnyFormOpen();

// Destroys the form's window (when destroy_window) and deletes the object; an empty slot stays.
void CloseForm(FormSlot slot, bool destroy_window);
// With deactivate_plan the plan window stops being the working window first and the shell frame shows.
void CloseAllForms(bool deactivate_plan);
// The modeless result windows of the optimisation and the analysis form; the forms stay.
void CloseResultWindows();

// The plan module's window (see forms_state.h).
LONG IsPlanBusy();
void DeactivatePlan();
void DeactivatePlanAndShowShell();
void ClosePlanWindow();

// The open form follows the shell frame.
void MoveOpenForm(int x, int y, int flag);
LONG ResizeOpenForm(int left, int top, int width, int height);
// Removes "Verschieben" from the open form's system menu and, with flag 1, puts it back first.
void EnableOpenFormMove(int flag);
