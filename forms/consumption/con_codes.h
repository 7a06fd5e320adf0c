#pragma once
// The WM_USER codes of the consumption form and its list (wParam the code): the buttons, keys and the
// context menu post them so that a command runs after the input that asked for it; the heading dialogs
// use 2001 to 2003.

#include "framework/types.h"

// To the form.
inline constexpr WPARAM KM_CON_RESTORE_FOCUS = 2;
inline constexpr WPARAM KM_CON_SELECT_ALL = 4;
inline constexpr WPARAM KM_CON_COPY = 181;
inline constexpr WPARAM KM_CON_CUT = 182;
inline constexpr WPARAM KM_CON_PASTE = 183;
inline constexpr WPARAM KM_CON_PRINT = 186;
inline constexpr WPARAM KM_CON_DELETE = 187;
inline constexpr WPARAM KM_CON_ITEM_NUTRIENTS = 194;
inline constexpr WPARAM KM_CON_PROTOCOL_NUTRIENTS = 195;
inline constexpr WPARAM KM_CON_INSERT_FROM_STDD = 196;
inline constexpr WPARAM KM_CON_TAKE_OVER_STDD = 197;
inline constexpr WPARAM KM_CON_INSERT_BY_KEY = 198;
inline constexpr WPARAM KM_CON_INSERT_BY_FILTER = 199;
inline constexpr WPARAM KM_CON_UNDO = 200;
inline constexpr WPARAM KM_CON_REDO = 201;
inline constexpr WPARAM KM_CON_COMPARE_ITEM_NUTRIENTS = 1201;
inline constexpr WPARAM KM_CON_COMPARE_PROTOCOL_NUTRIENTS = 1202;
// From the heading dialogs: a heading text changed; a dialog asks to be closed (lParam its window).
inline constexpr WPARAM KM_CON_HEADING_CHANGED = 2001;
inline constexpr WPARAM KM_CON_CLOSE_DIALOG = 2002;
// To the registered heading dialog on the second tick of timer 2003: it closes itself.
inline constexpr WPARAM KM_CON_CLOSE_NOW = 2003;

// To the list.
// lParam row (high word) and column (low word): the stored cell shown again from its record.
inline constexpr WPARAM KM_CON_REFORMAT_CELL = 9;
inline constexpr WPARAM KM_CON_RAISE_EDITOR = 10;
// lParam the editor: its whole text selected.
inline constexpr WPARAM KM_CON_SELECT_EDIT_TEXT = 12;

// The form's timers.
inline constexpr UINT_PTR kPlotDialogTimer = 123;
inline constexpr UINT_PTR kPlotLimitTimer = 124;
inline constexpr UINT_PTR kCloseDialogTimer = 2003;

// The menu commands of the form that carry no button: 70000 the list fonts.
inline constexpr UINT kFontsCommand = 70000;
