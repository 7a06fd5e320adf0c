#pragma once
// The codes of the WM_USER messages (wParam the code, lParam the argument) that the forms library sends
// and posts: to the shell frame, the menu, the forms and the plan module's window.

#include "framework/types.h"

// To the shell frame.
// 0 while the frame must not follow the menu or the form that moves, 1 after.
inline constexpr WPARAM KM_FRAME_FOLLOWS = 1;
// 1 while the frame is moved or sized after the plan window, 0 after: the frame then leaves the plan
// window alone (else the two would size each other without end).
inline constexpr WPARAM KM_PLAN_DRIVES_FRAME = 3;
// The open form is focused again.
inline constexpr WPARAM KM_FOCUS_FORM = 5;
// lParam the status line's text.
inline constexpr WPARAM KM_STATUS_TEXT = 200;
// lParam the hint's text id.
inline constexpr WPARAM KM_HINT_TEXT = 222;

// To the menu.
inline constexpr WPARAM KM_PLAN_RESTORED = 1;
inline constexpr WPARAM KM_MOUSE_LEFT = 2;
inline constexpr WPARAM KM_PLAN_READY = 5;
inline constexpr WPARAM KM_PLAN_HWND = 6;
inline constexpr WPARAM KM_PLAN_ENDED = 7;
inline constexpr WPARAM KM_HIDE_MENU = 10;
inline constexpr WPARAM KM_OPEN_CLIENT_DATA = 27;
inline constexpr WPARAM KM_CLIENT_MODE = 31;
inline constexpr WPARAM KM_GROUP_MODE = 32;
inline constexpr WPARAM KM_FOCUS_PLAN_BUTTON = 66;
inline constexpr WPARAM KM_PLAN_TO_FRONT = 71;
inline constexpr WPARAM KM_PLAN_SIZED = 192;
inline constexpr WPARAM KM_RAISE_PLAN_AGAIN = 1143;
inline constexpr WPARAM KM_SHOW_MENU = 9;
inline constexpr WPARAM KM_REOPEN_INGREDIENTS = 22;
inline constexpr WPARAM KM_REOPEN_BLS_EXT = 23;
inline constexpr WPARAM KM_RELAYOUT = 24;
inline constexpr WPARAM KM_REFOCUS_FORM = 44;
inline constexpr WPARAM KM_REFOCUS_FORM_AGAIN = 45;
inline constexpr WPARAM KM_RESTART_IMPORT = 90;
inline constexpr WPARAM KM_RELEASE_LIST_CLICKS = 98;
// A form closing posts its template number, 10000 plus it when its data are gone; 10000 alone asks for
// the box that no client or plan is chosen.
inline constexpr WPARAM KM_NO_CLIENT_CHOSEN = 10000;

// A form to itself, posted so that they run after the message that asked for them.
// The client data form's loading has ended: the first field takes the focus and undo starts recording.
inline constexpr WPARAM KM_FORM_LOADED = 0;
// The form draws its frames.
inline constexpr WPARAM KM_DRAW_FRAMES = 1;
// The client management form focuses its last active list.
inline constexpr WPARAM KM_FOCUS_LIST = 2;
// The client data form paints the places of its measured-value lists anew.
inline constexpr WPARAM KM_REPAINT_LISTS = 4;
// A protocol form builds its heading menu and focuses its list.
inline constexpr WPARAM KM_FOCUS_PROTOCOL_LIST = 6;
// The client management form's toggles of a list's selection.
inline constexpr WPARAM KM_TOGGLE_CATEGORIES = 20;
inline constexpr WPARAM KM_TOGGLE_CLIENTS = 21;
inline constexpr WPARAM KM_TOGGLE_SESSIONS = 22;
// The recipe management form's refresh has ended; its empty group or recipe list is painted again.
inline constexpr WPARAM KM_REC_FORM_READY = 0;
inline constexpr WPARAM KM_REC_REPAINT_GROUPS = 33;
inline constexpr WPARAM KM_REC_REPAINT_RECIPES = 34;
// The client data form rewrites its guarded fields again.
inline constexpr WPARAM KM_END_GUARD_REWRITE = 667;
// The client data form begins its undo step after a reload.
inline constexpr WPARAM KM_BEGIN_UNDO = 669;
// The form reads its data again.
inline constexpr WPARAM KM_REFRESH = 15000;

// To the plan module's window.
// Answers the height of the plan window's bar.
inline constexpr WPARAM KM_PLAN_BAR_HEIGHT = 3;
inline constexpr WPARAM KM_CLOSE_RESULT_VIEWS = 31;
inline constexpr WPARAM KM_CLIP_BEGIN = 50;
inline constexpr WPARAM KM_CLIP_READ_ITEM = 51;
inline constexpr WPARAM KM_PREPARE_WRITE_PIPE = 52;
inline constexpr WPARAM KM_CLIP_WRITE_ITEM = 54;
inline constexpr WPARAM KM_OPEN_PIPE = 55;
inline constexpr WPARAM KM_READ_PLAN_INI = 60;
inline constexpr WPARAM KM_WRITE_PLAN_INI = 61;
inline constexpr WPARAM KM_IS_BUSY = 87;
inline constexpr WPARAM KM_RAISE_PLAN = 96;
inline constexpr WPARAM KM_CLOSE_SUBWINDOW = 97;
inline constexpr WPARAM KM_PLAN_HINT = 190;
inline constexpr WPARAM KM_PLAN_MOVED = 191;
inline constexpr WPARAM KM_DEACTIVATE_PLAN = 300;
inline constexpr WPARAM KM_IS_MODIFIED = 301;

// The plan module's command that closes its plan and ends it.
inline constexpr WPARAM kPlanCommandCloseAndExit = 3014;

// "Keep" or "derive" for a placement value.
inline constexpr LONG kKeepValue = static_cast<LONG>(0x80000000u);
