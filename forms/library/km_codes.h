#pragma once
// The codes of the WM_USER messages (wParam the code, lParam the argument) that the forms library sends
// and posts: to the shell frame, the menu, the forms and the plan module's window.

#include "framework/types.h"

inline constexpr WPARAM KM_MOUSE_LEFT = 2;
inline constexpr WPARAM KM_SHOW_MENU = 9;
inline constexpr WPARAM KM_REOPEN_INGREDIENTS = 22;
inline constexpr WPARAM KM_REOPEN_BLS_EXT = 23;
inline constexpr WPARAM KM_RELAYOUT = 24;
inline constexpr WPARAM KM_CLOSE_RESULT_VIEWS = 31;
inline constexpr WPARAM KM_REFOCUS_FORM = 44;
inline constexpr WPARAM KM_REFOCUS_FORM_AGAIN = 45;
inline constexpr WPARAM KM_IS_BUSY = 87;
inline constexpr WPARAM KM_RESTART_IMPORT = 90;
inline constexpr WPARAM KM_CLOSE_SUBWINDOW = 97;
inline constexpr WPARAM KM_RELEASE_LIST_CLICKS = 98;
inline constexpr WPARAM KM_PLAN_HINT = 190;
inline constexpr WPARAM KM_PLAN_MOVED = 191;
inline constexpr WPARAM KM_HINT_TEXT = 222;
inline constexpr WPARAM KM_DEACTIVATE_PLAN = 300;
// A form closing posts its template number, 10000 plus it when its data are gone; 10000 alone asks for
// the box that no client or plan is chosen.
inline constexpr WPARAM KM_NO_CLIENT_CHOSEN = 10000;

// The plan module's command that closes its plan and ends it.
inline constexpr WPARAM kPlanCommandCloseAndExit = 3014;

// "Keep" or "derive" for a placement value.
inline constexpr LONG kKeepValue = static_cast<LONG>(0x80000000u);
