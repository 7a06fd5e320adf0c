// The exports that tell the recipe selection and the extra-information word.

#include <cstring>

#include "kulbra/kulbra.h"
#include "library/export_frame.h"
#include "library/library_state.h"

namespace {

// The tail is kept in the globals because the returned pointer must outlive this call. Both
// exports share that one text, so a call to either replaces what the other handed out.
const char* SelectedTail() {
  KulbraGlobals& globals = Globals();
  globals.selected_tail = globals.recipes.selected.GetKeyTail();
  return globals.selected_tail;
}

}  // namespace

// Looks at the list of entries only; the selected key plays no part in the answer.
KULBRA_API LONG KulbraIsRecipeSelection() {
  return TracedExport("KulbraIsRecipeSelection", LONG(0),
                      [] { return Globals().recipes.entries.empty() ? LONG(0) : LONG(1); });
}

KULBRA_API const char* KulbraGetSelectedRecipe() {
  return QuietExport("KulbraGetSelectedRecipe", static_cast<const char*>(""), [] { return SelectedTail(); });
}

KULBRA_API const char* KulbraGetSelectedRecipe2(char* type_letter, char* provider) {
  return QuietExport("KulbraGetSelectedRecipe2", static_cast<const char*>(""), [&] {
    const CFK& selected = Globals().recipes.selected;
    if (type_letter != nullptr) {
      type_letter[0] = selected.GetTypeChar();
      type_letter[1] = '\0';
    }
    if (provider != nullptr) {
      const CString part = selected.GetProvider();
      // strncpy adds no terminator when the provider fills both characters, so the third byte is
      // set separately. A shorter provider is padded with zero bytes.
      std::strncpy(provider, part, 2);
      provider[2] = '\0';
    }
    return SelectedTail();
  });
}

KULBRA_API LONG KulbraGetExtraInfo() {
  return TracedExport("KulbraGetExtraInfo", LONG(0), [] { return Globals().extra_info; });
}

KULBRA_API void KulbraResetExtraInfo() {
  TracedExport("KulbraResetExtraInfo", [] { Globals().extra_info = 0; });
}
