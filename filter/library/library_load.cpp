// The loader's entry into the library, built into the shared library only (the test programs link the
// objects and start what they test themselves). The pool is made on first use; at unloading it goes
// without being written, and the allergy diet presets the library builds here go with it. The filter
// dialog reaches the display library's allergy dialog and a client's allergies through the hooks set
// here: the display library is below this one and knows nothing of the filter.

#include "common/allergy/allergen_table.h"
#include "dialogs/filter_dialog.h"
#include "library/library_state.h"
#include "pelgra/pelgra.h"
#include "tamsil/tamsil.h"

namespace {

__attribute__((constructor)) void StartOnLoad() {
  try {
    Globals().dialog_background = KTGetBkColor();
    // The seven diets and the two allergen groups that the allergy dialog offers.
    DietFormGroups();
    CerealUmbrella();
    NutUmbrella();
    FilterDialogHooks& hooks = FilterHooks();
    hooks.client_allergies = [](const CFK& key, CAlFlags& flags) { return SavenoAlGetClientAllergie(&key, &flags); };
    hooks.edit_allergens = [](HWND owner, LONG* mode, CAlFlags& flags) {
      // The filter's criterion: the mode word is the contains (1) / free-of (0) choice.
      return SavenoAlFlagsEx(owner, mode, &flags, nullptr, 0, 0, 6, 0, 0, 0, 0, -1);
    };
  } catch (...) {
    // Nothing may leave the loader's call; the presets are then built on their first use.
  }
}

}  // namespace
