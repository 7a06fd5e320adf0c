// The exports of the shopping list and of the option dialogs.

#include "frame/export_frame.h"
#include "saveno/saveno.h"
#include "shopping/shopping_list_dialog.h"

SAVENO_API void SavenoShowShoppingList(HWND parent, const CFK* plan, const char* plan_text, LONG persons,
                                       LONG summarize, LONG show_keys) {
  RunExport("SavenoShowShoppingList", {kTraceNone, false}, [&] {
    if (plan) ShowShoppingList(parent, *plan, plan_text, persons, summarize, show_keys);
  });
}
