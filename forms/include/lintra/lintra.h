#pragma once
// The forms library: the menu dialog and the data-entry forms of the shell, with the controls they are
// made of. These exports are the whole interface between the shell and the forms side: they create, move,
// size, show and close the menu, tell which form is open, route keys into the client data form, keep the
// plan module's window under the menu and close everything at the end. Without a menu, a form or a plan
// window they do nothing and answer 0 or null. Below it: the texts and services libraries, the window
// layers.

#include "framework/types.h"

#define LINTRA_API extern "C" __attribute__((visibility("default")))

class CFormDlg;

// 1 while the plan window shows its progress bar (it may be saving); 0 without plan window.
LINTRA_API LONG LintraIsPlanSaving();
LINTRA_API HWND LintraGetActualForm();
LINTRA_API LONG LintraIsClientOrMenuData();
// With the client data form's combo box 1307 or 1301 focused: shows (1) or hides (0) its list.
LINTRA_API void LintraComboBoxDropInClientOrMenuData(LONG show);
// With the client data form's combo box 1307 or 1301 focused: the form's key handling of the key; 1 when
// it took the key.
LINTRA_API LONG LintraMakeTabActionInClientOrMenuData(UINT* key);
// Closes the plan module, the result windows and every form.
LINTRA_API void LintraCloseAllForms();
LINTRA_API void LintraCloseAllFormsButMenu();
LINTRA_API HWND LintraGetMenuWindow();
LINTRA_API HWND LintraGetClientManagementWindow();
LINTRA_API LONG LintraIsFormWindow();
LINTRA_API void LintraActivateAndFocusActualForm();
LINTRA_API void LintraActivateAndFocusActualForm2();
LINTRA_API void LintraRestorePlanPos();
// Makes the menu dialog in the shell's windows, or focuses and raises the one there is.
LINTRA_API void LintraInitMenuDlg(HWND parent_frame, HWND frame, HWND view, LONG start_value);
LINTRA_API void LintraSizeMenuDlg(LONG width, LONG height);
// x and y may be 0x80000000 (keep); answers the menu's relayout result.
LINTRA_API LONG LintraMoveMenuDlg(LONG x, LONG y);
LINTRA_API void LintraCloseMenuDlg();
LINTRA_API void LintraFocusMenuDlg();
// Takes "Verschieben" out of the open form's system menu, and with a flag of 1 puts it back first.
LINTRA_API void LintraEnableMenuMove(LONG flag);
LINTRA_API void LintraShowMenu(LONG show_command);
// The menu dialog's object, null while there is none.
LINTRA_API CFormDlg* LintraGetMenuDlgWnd();
// The help id of the open form, 1 with none.
LINTRA_API LONG LintraGetHelpID();
// The open form's object, null with none.
LINTRA_API CFormDlg* LintraGetDlgCWnd();
LINTRA_API LONG LintraAnyIsForm();
// The plan window under the menu, at the given size (a height of 0 or less keeps its size).
LINTRA_API void LintraDirectSizePlanModul(LONG width, LONG height);
LINTRA_API LONG LintraIsPlanModulVisible();
LINTRA_API HWND LintraGetPlanModul();
LINTRA_API LONG LintraIsPlanActive();
// The plan window follows the shell frame to x, y; hidden afterwards when hide is set.
LINTRA_API void LintraDirectMovePlanModul(LONG x, LONG y, LONG hide);
LINTRA_API void LintraDirectMoveWindows(LONG x, LONG y, LONG flag);
LINTRA_API LONG LintraDirectResizeControls(LONG x, LONG y, LONG width, LONG height);
LINTRA_API void LintraIndirectResizeControls();

// ---- The client data form's keys ----
// The key callback of the client data form's fields (kind 0 key down, 1 character or key up): 1 when the
// form handled the key and the field skips its own processing; 0 otherwise or without the form.
LINTRA_API LONG MyTCDEditControl(UINT* key, UINT repeat, UINT flags, LONG kind);

// ---- The client management form ----
// The key callback of the form's in-place editors (phase 0 key-down, 1 key-up or character): the form's
// command keys, Tab and Ctrl+A go to the form's keyboard; non-zero when the form took the key (it may be
// replaced by 0), and the editor then leaves it. 0 without an open form.
LINTRA_API LONG MyTCCEditControl(UINT* key, LONG repeat, LONG flags, LONG phase);

// ---- The recipe management form ----
// The key callback of the form's in-place editors (kind 0 key-down, 1 character or key-up): the keys of the
// form's keyboard, by key and modifiers, go to it; non-zero when the form took the key (a key set to 0 is
// swallowed). 0 without an open recipe management form.
LINTRA_API LONG MyTRecEditControl(UINT* key, LONG repeat, LONG flags, LONG kind);

// ---- The food extension form ----
// The key callbacks of the form's in-place editors (kind 0 key-down, 1 character or key-up): the category
// name editor's (under three names) and the food name and portion editors'. The form's command keys go to
// its key handler by key and modifiers; non-zero when the form took the key (a key set to 0 is swallowed).
// 0 without an open food extension form.
LINTRA_API LONG MyTExtAEditControl(UINT* key, LONG repeat, LONG flags, LONG kind);
LINTRA_API LONG MyTExtCEditControl(UINT* key, LONG repeat, LONG flags, LONG kind);
LINTRA_API LONG MyTExtEEditControl(UINT* key, LONG repeat, LONG flags, LONG kind);
LINTRA_API LONG MyTExtPEditControl(UINT* key, LONG repeat, LONG flags, LONG kind);

// ---- The analysis and optimisation result form ----
// The key callback of the form's three edits (kind 0 key-down, 1 character or key-up): the form's keys go
// to the open analysis form, else the open optimisation form; non-zero when the form took the key. 0
// without a result form, and for any other key.
LINTRA_API LONG MyTAnaEditControl(UINT* key, UINT repeat, UINT flags, LONG kind);

// ---- The consumption form ----
// The key callback of the consumption list's in-place editor (character 0 key-down, 1 character or key-up):
// the form's command keys, Tab and Escape go to the form's key handler; non-zero when the form took the key
// (a key set to 0 is swallowed). 0 without an open consumption form.
LINTRA_API LONG MyTConEditControl(UINT* key, UINT repeat, UINT flags, LONG character);

// ---- The standard protocol form ----
// The key callback of the standard protocol list's in-place editor (in_edit 1 while an editor has the key):
// the keys of the form's keyboard map with their modifiers go to the form; non-zero when the form took the
// key (a key set to 0 is swallowed). 0 without an open standard protocol form.
LINTRA_API LONG MyTSPEditControl(UINT* key, UINT unused, UINT flags, LONG in_edit);

// ---- The ingredient form ----
// The key callbacks of the form's edits (kind 0 key down, 1 character or key up): the total amount (nine
// digits), the persons (five), the amount per person (six) and the two texts (also the list's amount
// editor). The form's command keys go to its key handler; non-zero when the key was taken (a key set to 0
// is swallowed). 0 without an open ingredient form.
LINTRA_API LONG MyTIngGesamtEditControl(UINT* key, UINT repeat, UINT flags, LONG kind);
LINTRA_API LONG MyTIngPersEditControl(UINT* key, UINT repeat, UINT flags, LONG kind);
LINTRA_API LONG MyTIngMengeEditControl(UINT* key, UINT repeat, UINT flags, LONG kind);
LINTRA_API LONG MyTIngEditControl(UINT* key, UINT repeat, UINT flags, LONG kind);
