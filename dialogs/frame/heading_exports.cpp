// The exports of the heading bar dialogs; no trace lines, and no dialog without a valid owning protocol.

#include "frame/export_frame.h"
#include "gui/wnd.h"
#include "headings/heading_dialogs.h"
#include "saveno/saveno.h"

// IDCANCEL also answers a refused owner and an exception caught by the guard, so the caller can't
// tell these from the user's own cancel.
SAVENO_API LONG SavenoUeTrEdit(HWND parent, const CFK* owner, CFK* result, const CFK* row, LONG value,
                               LOGFONT* current_heading, const LOGFONT* standard_heading, LOGFONT* chosen_heading,
                               LOGFONT* current, const LOGFONT* standard, LOGFONT* chosen) {
  return RunExport("SavenoUeTrEdit", {kTraceNone, false}, LONG{IDCANCEL}, [&]() -> LONG {
    // Stands first because *owner is dereferenced for the dialog below.
    if (!IsHeadingOwner(owner)) return IDCANCEL;
    // An empty key takes the place of a null row. As a local declared before the dialog, it is
    // destroyed after it.
    const CFK no_row;
    CDlgUeTrEdit dialog(CWnd::FromHandle(parent), *owner, result, row ? *row : no_row, value, current_heading,
                        standard_heading, chosen_heading, current, standard, chosen);
    return static_cast<LONG>(dialog.DoModal());
  });
}

// Follows the same path as SavenoUeTrEdit but takes no row; DoModal's result is passed on as it
// is.
SAVENO_API LONG SavenoUeTrSelect(HWND parent, const CFK* owner, CFK* result, LONG value, LOGFONT* current_heading,
                                 const LOGFONT* standard_heading, LOGFONT* chosen_heading, LOGFONT* current,
                                 const LOGFONT* standard, LOGFONT* chosen) {
  return RunExport("SavenoUeTrSelect", {kTraceNone, false}, LONG{IDCANCEL}, [&]() -> LONG {
    if (!IsHeadingOwner(owner)) return IDCANCEL;
    CDlgUeTrSelect dialog(CWnd::FromHandle(parent), *owner, result, value, current_heading, standard_heading,
                          chosen_heading, current, standard, chosen);
    return static_cast<LONG>(dialog.DoModal());
  });
}
