// The loader's entry into the library, built into the shared library only (the test programs link the
// objects and start what they test themselves). The pool is made on first use; at unloading it goes without
// being written.

#include "allergy/diet_presets.h"
#include "library/library_state.h"
#include "tamsil/tamsil.h"

namespace {

__attribute__((constructor)) void StartOnLoad() {
  try {
    Globals().dialog_background = KTGetBkColor();
    SetLoadedDietPresets(BuildDietPresets());
  } catch (...) {
    // Nothing may leave the loader's call; the presets stay empty.
  }
}

}  // namespace
