#pragma once
// The library's globals shared by its exports and helpers: the menu dialog, the plan module's window and
// whether it is the working window, the start value of the menu, the chain-optimisation notice and the
// flags the registry of open forms, the menu's messages and the form lists share.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CKDEsserHolder;
class MenuDialog;

struct FormsState {
  MenuDialog* menu = nullptr;
  HWND menu_window = 0;
  HWND plan_window = 0;
  int plan_active = 0;
  LONG menu_start_value = 0;
  // Shown instead of the hint of the button that copies an optimisation result into a new session.
  CString chain_optimisation_notice;
  // 1 from the construction of a data form until the next destruction of one.
  int form_object_flag = 0;
  // The menu switched into its client or plan section since the client forms were last opened.
  bool mode_changed = false;
  int analysis_inputs_changed = 0;
  // The allergen flag of the optimisation last started while neither flag above was set.
  LONG last_allergen_choice = 0;
  // The menu's diet context: the eater profile of the last run, kept for its result form.
  CKDEsserHolder* diet_holder = nullptr;
  // While set the form lists ignore left-button presses; cleared 200 ms after the lists ask for it.
  int list_click_lock = 0;
  // The recipe the ingredient form handed to the menu: it becomes current once its ".ing" file is gone.
  CFK watched_recipe{nullptr, 'b'};
};

FormsState& Forms();
