#pragma once
// The texts library: every user-visible text by number, table and file ids, error reports and the trace
// call, the settings file and settings by id, path aliases, the nutrient code table with its lists, and
// the window-handle registry of the shell. It links no other library of the system; everything above uses it.

#include "framework/types.h"

#define TAMSIL_API extern "C" __attribute__((visibility("default")))

// ---- Texts, ids and error reports ----

// The text of an id (project * 10,000,000 + type * 100,000 + index), Windows-1252, never null. Unknown
// projects and types show a box and give the empty text; an index without a text gives it silently.
TAMSIL_API const char* T(LONG id);
// The help context number of a help topic (48 with a box for an unknown topic).
TAMSIL_API LONG IDH(LONG topic);

// Error reports: a German message and title built from the module tag, the function, the code and up to
// three texts (never null), traced and kept as the last error report. Nothing is shown.
TAMSIL_API void E0(const char* module, const char* function, LONG code);
TAMSIL_API void E1(const char* module, const char* function, LONG code, const char* text1);
TAMSIL_API void E2(const char* module, const char* function, LONG code, const char* text1, const char* text2);
TAMSIL_API void E3(const char* module, const char* function, LONG code, const char* text1, const char* text2,
                   const char* text3);
// The trace point of the whole system.
TAMSIL_API void J(const char* module, const char* text);
// The latest error report's message and title; empty before the first report.
TAMSIL_API const char* KTGetLastErrText();
TAMSIL_API const char* KTGetLastErrTitle();

// ---- Settings file and settings by id ----

// ---- Path aliases, switches, working parameters ----

// ---- Nutrient code table, lists and units ----

// ---- Window slots, utilities, start-up ----

// Handles the libraries of one process leave for each other (0: none). Each setter returns the handle.
TAMSIL_API HWND KTSetPlanHwnd(HWND window);
TAMSIL_API HWND KTGetPlanHwnd();
TAMSIL_API HWND KTSetInfoHwnd(HWND window);
TAMSIL_API HWND KTGetInfoHwnd();
TAMSIL_API HWND KTSetMenuHwnd(HWND window);
TAMSIL_API HWND KTGetMenuHwnd();
TAMSIL_API HWND KTSetFormHwnd(HWND window);
TAMSIL_API HWND KTGetFormHwnd();
TAMSIL_API HWND KTSetFlagHwnd(HWND window);
TAMSIL_API HWND KTGetFlagHwnd();
TAMSIL_API HWND KTSetADlgHwnd(HWND window);
TAMSIL_API HWND KTGetADlgHwnd();
TAMSIL_API HWND KTSetDlgHwndForAnaOpt(HWND window);
TAMSIL_API HWND KTGetDlgHwndForAnaOpt();
TAMSIL_API HWND KTSetDlgHwndForPlan(HWND window);
TAMSIL_API HWND KTGetDlgHwndForPlan();
TAMSIL_API HWND KTSetDlgSubHwndForPlan(HWND window);
TAMSIL_API HWND KTGetDlgSubHwndForPlan();
// The parent of the calculation modules' dialogs: the flag window, else the info window.
TAMSIL_API HWND KTGetHwndForBasis();
// Enables or disables the shell's windows as a group: menu, info, the menu's parent, current dialog,
// analysis dialog, each when registered. No count is kept: the last call wins.
TAMSIL_API void KTEnableQuillarWindows(BOOL enable);
TAMSIL_API void KTShowQuillarWindows(LONG show);
TAMSIL_API void KTEnableWindow(HWND window, LONG enable);
struct MINMAXINFO;
struct POINT;
TAMSIL_API void KTSetMinMaxInfo(const MINMAXINFO* info);
TAMSIL_API void KTGetMinMaxInfo(MINMAXINFO* info);
TAMSIL_API void KTGetMaxPosition(POINT* point);
TAMSIL_API void KTGetMaxSize(POINT* point);
