// The exports of the client and plan search and the date columns.

#include "brunok/client_search.h"
#include "frame/export_frame.h"
#include "frame/library.h"
#include "gui/wnd.h"
#include "pelgra/pelgra.h"
#include "saveno/saveno.h"
#include "search/client_search_dialog.h"
#include "search/result_grid.h"
#include "search/search_records.h"
#include "search/search_result_dialog.h"

// Runs the client and plan search in steps, converts the date columns of a grid and reports the
// windows of open dialogs. One pair of lists goes through the whole search: SavenoSearch has it
// filled, SavenoSearchResultList shows the hits and SavenoSearchRemoveErgList frees them before
// the next round. The other exports do not touch these lists.
SAVENO_API LONG SavenoSearch(HWND parent, LONG mode, CPointerArray* keys, CPointerArray* rows) {
  return RunExport("SavenoSearch", {kTraceBoth, false}, LONG{IDCANCEL}, [&]() -> LONG {
    // Any non-zero mode means clients, 0 means plans. SavenoSearchResultList maps it the same way,
    // so both calls of a round need the same mode.
    CDlgClientSearch dialog(CWnd::FromHandle(parent), mode ? kClientSearch : kPlanSearch, keys, rows);
    // A dialog that could not run (-1) ends the caller's search loop like a cancel.
    return dialog.DoModal() == IDOK ? LONG{IDOK} : LONG{IDCANCEL};
  });
}

SAVENO_API LONG SavenoSearchResultList(HWND parent, LONG mode, CPointerArray* keys, CPointerArray* rows,
                                       CFK* key_buffer) {
  return RunExport("SavenoSearchResultList", {kTraceEnd, false}, kSearchCancelled, [&] {
    return ShowSearchResult(parent, mode ? kClientSearch : kPlanSearch, keys, rows, key_buffer);
  });
}

SAVENO_API void SavenoSearchRemoveErgList(CPointerArray* keys, CPointerArray* rows) {
  RunExport("SavenoSearchRemoveErgList", {kTraceNone, false}, [&] { BrunokClientSearchRemoveErgList(keys, rows); });
}

// As text, German dates sort by day first. Call this before sorting and SavenoResetDateSer with
// the same column afterwards, or the cells go on showing numbers.
SAVENO_API void SavenoSetDateSer(LONG column, CCellGrid* grid) {
  RunExport("SavenoSetDateSer", {kTraceNone, false}, [&] { DateColumnToSerial(column, grid); });
}

SAVENO_API void SavenoResetDateSer(LONG column, CCellGrid* grid) {
  RunExport("SavenoResetDateSer", {kTraceNone, false}, [&] { SerialColumnToDate(column, grid); });
}

SAVENO_API HWND SavenoGetActiveWnd() {
  return RunExport("SavenoGetActiveWnd", {kTraceNone, false}, HWND{0}, [] { return Statics().ActiveDialogWnd; });
}

SAVENO_API HWND SavenoGetPelgraActiveWnd() {
  return RunExport("SavenoGetPelgraActiveWnd", {kTraceNone, false}, HWND{0}, [] { return PelgraGetActiveWnd(); });
}
