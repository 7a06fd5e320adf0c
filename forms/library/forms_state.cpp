/*
 * Holds the shared state, built at the first Forms() call, and the menu factory, null until set.
 */
#include "library/forms_state.h"

#include "library/menu_link.h"

namespace {

MenuDialogFactory g_menu_factory = nullptr;

}  // namespace

FormsState& Forms() {
  static FormsState state;
  return state;
}

void SetMenuDialogFactory(MenuDialogFactory factory) { g_menu_factory = factory; }

MenuDialogFactory TheMenuDialogFactory() { return g_menu_factory; }
