#pragma once
// The dialogs library: modal dialogs that the plan module and the forms open through the thin exports
// below. Each export runs one dialog on the caller's thread, with the shell's windows disabled where
// it says so, and hands results back through the caller's buffers or a pointer to a library static
// that stays valid until the same export runs again. It uses the texts, services and database libraries.

#include "framework/types.h"

#define SAVENO_API extern "C" __attribute__((visibility("default")))

class CCellGrid;
class CFK;
class CPointerArray;

// ---- Search of clients and plans ----
// Mode 1 searches clients, 0 the plans of catering groups. The caller loops: SavenoSearch (2: the user
// cancelled), SavenoSearchResultList, SavenoSearchRemoveErgList, again while the result list gave -99.

// The search dialog on the caller's lists, which the database library fills: IDOK after a search was
// started, IDCANCEL (2) when cancelled or when the dialog could not run.
SAVENO_API LONG SavenoSearch(HWND parent, LONG mode, CPointerArray* keys, CPointerArray* rows);
// The hits: -1 one was chosen (its 20-byte key in key_buffer, which may be null), -99 search again, -2
// cancelled or failed.
SAVENO_API LONG SavenoSearchResultList(HWND parent, LONG mode, CPointerArray* keys, CPointerArray* rows,
                                       CFK* key_buffer);
// Frees the keys and rows of a search and empties both lists.
SAVENO_API void SavenoSearchRemoveErgList(CPointerArray* keys, CPointerArray* rows);

// ---- Date columns of any grid ----
// The German dates of the column become decimal C time values so that the column sorts by date, and
// back; cells without a valid date stay as they are.
SAVENO_API void SavenoSetDateSer(LONG column, CCellGrid* grid);
SAVENO_API void SavenoResetDateSer(LONG column, CCellGrid* grid);

// The window of the open choice dialog (client choice, standard plan choice, insertion by key,
// standard-plan foods), 0 when none is open.
SAVENO_API HWND SavenoGetActiveWnd();
