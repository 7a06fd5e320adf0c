// The exports of the shopping list and of the option dialogs.

#include "frame/export_frame.h"
#include "options/recipe_options_dialog.h"
#include "saveno/saveno.h"
#include "shopping/shopping_list_dialog.h"

SAVENO_API void SavenoShowShoppingList(HWND parent, const CFK* plan, const char* plan_text, LONG persons,
                                       LONG summarize, LONG show_keys) {
  RunExport("SavenoShowShoppingList", {kTraceNone, false}, [&] {
    // A null plan opens no dialog and the export simply returns; the check is needed because
    // ShowShoppingList gets the plan by dereferencing the pointer.
    if (plan) ShowShoppingList(parent, *plan, plan_text, persons, summarize, show_keys);
  });
}

SAVENO_API LONG SavenoRecipeOptions(HWND parent, LONG* word, LONG persons) {
  return RunExport("SavenoRecipeOptions", {kTraceBoth, false}, LONG{0}, [&]() -> LONG {
    CDlgRecipeOptions dialog(CWnd::FromHandle(parent), word, persons);
    // The dialog result kRecipeOptionsWord becomes 1; any other end of the dialog, such as a
    // cancel, gives the caller 0.
    return dialog.DoModal() == kRecipeOptionsWord ? 1 : 0;
  });
}
