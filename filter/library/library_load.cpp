// The loader's entry into the library, built into the shared library only (the test programs link the
// objects and start what they test themselves). The pool is made on first use; at unloading it goes
// without being written, and the allergy diet presets the library builds here go with it.

#include "common/allergy/allergen_table.h"
#include "library/library_state.h"
#include "tamsil/tamsil.h"

namespace {

__attribute__((constructor)) void StartOnLoad() {
  try {
    Globals().dialog_background = KTGetBkColor();
    // The seven diets and the two allergen groups that the allergy dialog offers.
    DietFormGroups();
    CerealUmbrella();
    NutUmbrella();
  } catch (...) {
    // Nothing may leave the loader's call; the presets are then built on their first use.
  }
}

}  // namespace
