// The exports of the client choice, insertion by key, the standard plan choice, the foods of a standard plan,
// the plot values and the print layout.

#include <cstring>
#include <memory>

#include "brunok/plot_values.h"
#include "formulas/min_max_formula_dialog.h"
#include "frame/export_frame.h"
#include "frame/library.h"
#include "gui/wnd.h"
#include "plot/plot_values_dialog.h"
#include "print/print_layout_dialog.h"
#include "saveno/saveno.h"
#include "selection/client_choice_dialog.h"
#include "selection/insert_by_key_dialog.h"
#include "selection/stdd_dialogs.h"
#include "selection/stdd_records_dialog.h"
#include "tamsil/tamsil.h"

// Runs one modal dialog per call to choose clients, plans or foods, or to edit formulas, plot
// values and the print layout. Results leave through the caller's buffers, through a callback, or
// as a pointer to library storage that outlives the dialog object. A later run of the same export
// can overwrite such storage, so a caller must copy what it wants to keep. The exports for the
// foods of a plan share StddPlanFoodsDialog and differ in the keys, the mode and the callback they
// pass.
SAVENO_API void SavenoInsertLMByKeyED(HWND parent, const CFK* key, SavenoKeyListCallback callback, LPARAM user) {
  RunExport("SavenoInsertLMByKeyED", {kTraceBoth, false}, [&] {
    InsertByKeyDialog dialog(CWnd::FromHandle(parent), key, callback, user, 0, 1);
    dialog.DoModal();
  });
}

SAVENO_API const char* SavenoInsertLMByKeyPDOX(HWND parent, char* type, char* provider) {
  LibraryStatics& statics = Statics();
  return RunExport("SavenoInsertLMByKeyPDOX", {kTraceBoth, true}, static_cast<const char*>(statics.InsertByKeyText),
                   [&]() -> const char* {
                     // Cleared before the dialog runs, so that Cancel returns an empty text and
                     // not the code of the previous call.
                     statics.InsertByKeyText[0] = '\0';
                     InsertByKeyDialog dialog(CWnd::FromHandle(parent), nullptr, nullptr, 0, 1, 0);
                     if (dialog.DoModal() == IDOK) {
                       // The caller's buffers are read as well as written: they change only if
                       // they already hold a type and provider that pass this test. Otherwise they
                       // stay as they were, and the code is still returned.
                       if (type && provider && KTTestIfNewFK(type, provider)) {
                         const CFK& chosen = dialog.ChosenKey();
                         type[0] = chosen.GetTypeChar();
                         type[1] = '\0';
                         const CString chosen_provider = chosen.GetProvider();
                         // strncpy adds no NUL when the source fills the count: a provider AB
                         // takes bytes 0 and 1, so byte 2 must be set separately.
                         std::strncpy(provider, chosen_provider.c_str(), 2);
                         provider[2] = '\0';
                       }
                       // strncpy fills the rest of its count with NULs, so nothing of a longer
                       // earlier text remains behind the new one.
                       std::strncpy(statics.InsertByKeyText, dialog.CodeText().c_str(),
                                    sizeof statics.InsertByKeyText - 1);
                     }
                     return statics.InsertByKeyText;
                   });
}

SAVENO_API const CFK* SavenoClientWahl(const CFK* preselected, HWND parent) {
  return RunExport("SavenoClientWahl", {kTraceBoth, false}, static_cast<const CFK*>(nullptr),
                   [&] { return ChooseClient(preselected, parent); });
}

SAVENO_API const char* SavenoStddPlanWahl(const char* type, char* provider, const char* preselected, HWND parent) {
  return RunExport("SavenoStddPlanWahl", {kTraceBoth, false}, static_cast<const char*>(Statics().EmptyText),
                   [&] { return ChooseStandardPlan(type, provider, preselected, parent); });
}

SAVENO_API const char* SavenoLMausStddPlan(const char* type, const char* provider, const char* ident, HWND parent) {
  LibraryStatics& statics = Statics();
  return RunExport(
      "SavenoLMausStddPlan", {kTraceBegin, false}, static_cast<const char*>(statics.EmptyText), [&]() -> const char* {
        // Declared before the dialog, which receives its address, so the key outlives the dialog.
        const CFK key = KeyFromCallerTexts(type, provider, ident, 'g');
        StddPlanFoodsDialog dialog(&key, nullptr, 0, CWnd::FromHandle(parent), nullptr, nullptr, 0, nullptr);
        return dialog.DoModal() == IDOK ? statics.StddFoodResult : statics.EmptyText;
      });
}

SAVENO_API CPointerArray* SavenoLMausStddPlanMulti(CFK* plan_key, HWND parent) {
  return RunExport(
      "SavenoLMausStddPlanMulti", {kTraceBoth, false}, static_cast<CPointerArray*>(nullptr), [&]() -> CPointerArray* {
        // The plan key goes in twice, where SavenoLMausStddPlan passes null the second time. The
        // caller's key can end as another plan, so it must be writable.
        StddPlanFoodsDialog dialog(plan_key, plan_key, 1, CWnd::FromHandle(parent), nullptr, nullptr, 0, nullptr);
        CPointerArray& selection = Statics().StddMultiSelection;
        // OK with nothing chosen gives null just as Cancel does, so a returned list holds at least
        // one key. The count is read only after DoModal has ended, because the left operand runs
        // first.
        return dialog.DoModal() == IDOK && selection.GetCount() > 0 ? &selection : nullptr;
      });
}

SAVENO_API void SavenoLMausStddPlanMultiED(CFK* plan_key, HWND parent, SavenoKeyListCallback callback, LPARAM user) {
  RunExport("SavenoLMausStddPlanMultiED", {kTraceBoth, false}, [&] {
    // The key callback takes the fifth argument and the position callback stays null;
    // SavenoLMausStddPlanMultiEDPos does the reverse. The dialog's end code is dropped, so the
    // caller learns of a choice only through the callback.
    StddPlanFoodsDialog dialog(plan_key, plan_key, 1, CWnd::FromHandle(parent), callback, nullptr, user, nullptr);
    dialog.DoModal();
  });
}

SAVENO_API void SavenoLMausStddPlanMultiEDPos(CFK* plan_key, HWND parent, SavenoPositionCallback callback, LPARAM user,
                                              CPointerArray* positions) {
  RunExport("SavenoLMausStddPlanMultiEDPos", {kTraceBoth, false}, [&] {
    StddPlanFoodsDialog dialog(plan_key, plan_key, 1, CWnd::FromHandle(parent), nullptr, callback, user, positions);
    dialog.DoModal();
  });
}

SAVENO_API LONG SavenoPlotData(HWND parent, PlotValues* values) {
  return RunExport("SavenoPlotData", {kTraceBoth, false}, LONG{IDCANCEL},
                   [&] { return static_cast<LONG>(RunPlotValuesDialog(parent, values)); });
}

SAVENO_API LONG SavenoPrintLayout(PrintLayoutRecord* layout, HWND parent) {
  return RunExport("SavenoPrintLayout", {kTraceBoth, false}, LONG{IDCANCEL}, [&] {
    // The dialog lives on the heap and is freed when the lambda returns, after its end code has
    // been taken.
    auto dialog = std::make_unique<CDlgPrintLayout>(layout, CWnd::FromHandle(parent));
    return static_cast<LONG>(dialog->DoModal());
  });
}

SAVENO_API SHORT SavenoStddRecords(const char* type, char* provider, char* name, HWND parent) {
  return RunExport("SavenoStddRecords", {kTraceBoth, true}, SHORT{0},
                   [&] { return static_cast<SHORT>(RunStddRecords(type, provider, name, parent)); });
}

namespace {

// The key of a type letter, provider and code; one whose provider is no key's a key of type b (or g).
CFK FormulaKey(const char* type, const char* provider, const char* code, char fallback) {
  CFK key(nullptr, fallback);
  // The type must not be empty, because its first letter is used. If the test fails, the code
  // alone makes the key: a null type with the code 1234 and the fallback b gives
  // SetFromText("1234", 'b'). A null code counts as empty in both branches.
  if (type && *type && provider && KTTestIfNewFK(type, provider))
    key.SetParts(type[0], provider, code ? code : "", "    ");
  else
    key.SetFromText(code ? code : "", fallback);
  return key;
}

}  // namespace

SAVENO_API LONG SavenoMinMaxFormula(const char* plan_type, const char* plan_provider, const char* plan_name,
                                    const char* food_type, const char* food_provider, const char* food_code,
                                    char* minimum, char* maximum, HWND parent) {
  return RunExport("SavenoMinMaxFormula", {kTraceBoth, false}, LONG{IDCANCEL}, [&] {
    // Paired with the TRUE call below. A return added between the two would leave the windows
    // disabled.
    KTEnableQuillarWindows(FALSE);
    const CFK food = FormulaKey(food_type, food_provider, food_code, 'b');
    const CFK plan = FormulaKey(plan_type, plan_provider, plan_name, 'g');
    MinMaxFormulaDialog dialog(CWnd::FromHandle(parent), food, plan, minimum, maximum);
    // Kept in a local so that the windows are enabled again before the lambda returns it.
    const LONG result = static_cast<LONG>(dialog.DoModal());
    KTEnableQuillarWindows(TRUE);
    return result;
  });
}
