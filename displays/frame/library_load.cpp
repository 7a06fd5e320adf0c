// The loader's entry into the library, built into the shared library only (the test programs link the
// objects and start what they test themselves).

#include "frame/library.h"

namespace {

__attribute__((constructor)) void StartOnLoad() {
  try {
    TheApp().InitInstance();
  } catch (...) {
    // Nothing may leave the loader's call; the library then runs on its defaults.
  }
}

__attribute__((destructor)) void EndOnUnload() {
  try {
    TheApp().ExitInstance();
  } catch (...) {
  }
}

}  // namespace
