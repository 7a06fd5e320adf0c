// The exports of the name and portion dialogs of a food and of the portion housekeeping.

#include "frame/export_frame.h"
#include "gui/wnd.h"
#include "owner/owner_data_dialog.h"
#include "portions/naming_dialogs.h"
#include "portions/portion_delete_dialog.h"
#include "portions/portion_manage_dialog.h"
#include "portions/portions_dialog.h"
#include "saveno/saveno.h"

SAVENO_API LONG SavenoLMBez(HWND parent, LONG right_aligned, LONG x, LONG y, const CFK* key, LONG* serving,
                            LONG* name_number, const CFK* /*context*/, LONG* changed) {
  return RunExport("SavenoLMBez", {kTraceBoth, false}, LONG{IDCANCEL}, [&] {
    // Cleared before the dialog is built, so that the caller finds 0 unless the dialog sets it,
    // even when the constructor throws. The pointer may be null here.
    if (changed) *changed = 0;
    CDlgLMBez dialog(CWnd::FromHandle(parent), {right_aligned, x, y}, key, serving, name_number, changed);
    // Anything other than IDOK is reported as IDCANCEL, so the caller has two results to handle.
    return dialog.DoModal() == IDOK ? LONG{IDOK} : LONG{IDCANCEL};
  });
}

// Unlike SavenoLMBez, this hands the context key on to its dialog and has no changed flag.
SAVENO_API LONG SavenoDelLMBez(HWND parent, LONG right_aligned, LONG x, LONG y, const CFK* key, LONG* serving,
                               LONG* name_number, const CFK* context) {
  return RunExport("SavenoDelLMBez", {kTraceBoth, false}, LONG{IDCANCEL}, [&] {
    CDlgDelLMBez dialog(CWnd::FromHandle(parent), {right_aligned, x, y}, key, serving, name_number, context);
    return dialog.DoModal() == IDOK ? LONG{IDOK} : LONG{IDCANCEL};
  });
}

// The result is narrowed to IDOK or IDCANCEL; out is passed to the dialog untouched, so nothing is
// preset in it here.
SAVENO_API LONG SavenoPortions(HWND parent, LONG right_aligned, LONG x, LONG y, const CFK* key, LONG* serving,
                               LONG* name_number, KUPortionEntry* out) {
  return RunExport("SavenoPortions", {kTraceBoth, false}, LONG{IDCANCEL}, [&] {
    CDlgPortions dialog(CWnd::FromHandle(parent), {right_aligned, x, y}, key, serving, name_number, out);
    return dialog.DoModal() == IDOK ? LONG{IDOK} : LONG{IDCANCEL};
  });
}

SAVENO_API LONG SavenoDelPortions(HWND parent, LONG right_aligned, LONG x, LONG y, const CFK* key, LONG* serving,
                                  LONG* name_number, const CFK* context, PortionDeleteResult* result) {
  return RunExport("SavenoDelPortions", {kTraceBoth, false}, LONG{IDCANCEL}, [&] {
    CDlgDelPortions dialog(CWnd::FromHandle(parent), {right_aligned, x, y}, key, serving, name_number, context, result);
    // DoModal's result goes back unnarrowed, so the caller must be ready for values other than
    // IDOK and IDCANCEL.
    return static_cast<LONG>(dialog.DoModal());
  });
}

// The mode is not checked here but given to the dialog as it came.
SAVENO_API LONG SavenoManageKU_SVL(HWND parent, LONG mode) {
  return RunExport("SavenoManageKU_SVL", {kTraceBoth, false}, LONG{IDCANCEL}, [&] {
    CDlgManageKU_SVL dialog(CWnd::FromHandle(parent), mode);
    return static_cast<LONG>(dialog.DoModal());
  });
}

// Uses the RunExport overload without a neutral result: the caller learns neither how the dialog
// ended nor that an exception was caught.
SAVENO_API void SavenoOwnerData(HWND parent) {
  RunExport("SavenoOwnerData", {kTraceBoth, false}, [&] {
    CDlgOwnerData dialog(CWnd::FromHandle(parent));
    dialog.DoModal();
  });
}
