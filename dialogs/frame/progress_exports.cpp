// The exports of the client progress dialog.

#include "frame/export_frame.h"
#include "gui/wnd.h"
#include "progress/client_progress_dialog.h"
#include "saveno/saveno.h"

// Opens the client progress dialog and lets other code reach it while it is open. Both getters ask
// OpenProgressDialog afresh on each call and keep no pointer themselves, so they answer null when
// no dialog is open.
SAVENO_API LONG SavenoVerlauf(HWND parent, CFK* key, CFK* previous_key, CPointerArray* keys, CPointerArray* rows) {
  return RunExport("SavenoVerlauf", {kTraceBoth, false}, LONG{-1},
                   [&] { return ShowClientProgress(parent, key, previous_key, keys, rows); });
}

SAVENO_API HWND SavenoGetVerlaufCWnd() {
  return RunExport("SavenoGetVerlaufCWnd", {kTraceNone, false}, HWND{0}, []() -> HWND {
    const CDlgClientProgress* dialog = OpenProgressDialog();
    return dialog ? dialog->m_hWnd : HWND{0};
  });
}

SAVENO_API CPointerArray* SavenoGetVerlaufClients() {
  return RunExport("SavenoGetVerlaufClients", {kTraceNone, false}, static_cast<CPointerArray*>(nullptr),
                   []() -> CPointerArray* {
                     const CDlgClientProgress* dialog = OpenProgressDialog();
                     // The session keys are freed when the dialog ends, so a caller must not use
                     // this list beyond that.
                     return dialog ? dialog->SessionKeys() : nullptr;
                   });
}
