#pragma once
// The forms library as the shell's frame, view and application use it: its exports, reached through one
// table so that the frame's rules can be tested against a recording stand-in.

#include "lintra/lintra.h"

struct FormsSide {
  decltype(&LintraIndirectResizeControls) IndirectResizeControls = &LintraIndirectResizeControls;
  decltype(&LintraSizeMenuDlg) SizeMenuDlg = &LintraSizeMenuDlg;
  decltype(&LintraDirectSizePlanModul) DirectSizePlanModul = &LintraDirectSizePlanModul;
  decltype(&LintraMoveMenuDlg) MoveMenuDlg = &LintraMoveMenuDlg;
  decltype(&LintraDirectMoveWindows) DirectMoveWindows = &LintraDirectMoveWindows;
  decltype(&LintraDirectMovePlanModul) DirectMovePlanModul = &LintraDirectMovePlanModul;
  decltype(&LintraIsPlanModulVisible) IsPlanModulVisible = &LintraIsPlanModulVisible;
  decltype(&LintraIsPlanActive) IsPlanActive = &LintraIsPlanActive;
  decltype(&LintraGetPlanModul) GetPlanModul = &LintraGetPlanModul;
  decltype(&LintraAnyIsForm) AnyIsForm = &LintraAnyIsForm;
  decltype(&LintraGetMenuWindow) GetMenuWindow = &LintraGetMenuWindow;
  decltype(&LintraEnableMenuMove) EnableMenuMove = &LintraEnableMenuMove;
  decltype(&LintraActivateAndFocusActualForm) ActivateAndFocusActualForm = &LintraActivateAndFocusActualForm;
  decltype(&LintraActivateAndFocusActualForm2) ActivateAndFocusActualForm2 = &LintraActivateAndFocusActualForm2;
  decltype(&LintraGetActualForm) GetActualForm = &LintraGetActualForm;
  decltype(&LintraIsPlanSaving) IsPlanSaving = &LintraIsPlanSaving;
  decltype(&LintraCloseAllForms) CloseAllForms = &LintraCloseAllForms;
  decltype(&LintraCloseMenuDlg) CloseMenuDlg = &LintraCloseMenuDlg;
  decltype(&LintraFocusMenuDlg) FocusMenuDlg = &LintraFocusMenuDlg;
  decltype(&LintraInitMenuDlg) InitMenuDlg = &LintraInitMenuDlg;
  decltype(&LintraIsClientOrMenuData) IsClientOrMenuData = &LintraIsClientOrMenuData;
  decltype(&LintraMakeTabActionInClientOrMenuData) MakeTabAction = &LintraMakeTabActionInClientOrMenuData;
  decltype(&LintraComboBoxDropInClientOrMenuData) ComboBoxDrop = &LintraComboBoxDropInClientOrMenuData;
  decltype(&LintraGetClientManagementWindow) GetClientManagementWindow = &LintraGetClientManagementWindow;
};

// The table the shell calls through; tests replace entries and put the table back with FormsSide{}.
FormsSide& Lintra();
