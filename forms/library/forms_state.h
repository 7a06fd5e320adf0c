#pragma once
// The library's globals shared by its exports and helpers: the menu dialog, the plan module's window and
// whether it is the working window, the start value of the menu, and the chain-optimisation notice.

#include "framework/cstring.h"
#include "framework/types.h"

class MenuDialog;

struct FormsState {
  MenuDialog* menu = nullptr;
  HWND menu_window = 0;
  HWND plan_window = 0;
  int plan_active = 0;
  LONG menu_start_value = 0;
  // Shown instead of the hint of the button that copies an optimisation result into a new session.
  CString chain_optimisation_notice;
};

FormsState& Forms();
