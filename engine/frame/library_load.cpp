// The loader's entry into the library, built into the shared library only: the host's dlopen starts it and
// its dlclose stops it.

#include "frame/library.h"

namespace {

__attribute__((constructor)) void StartOnLoad() {
  try {
    TheApp().InitInstance();
  } catch (...) {
    // Nothing may leave the loader's call.
  }
}

__attribute__((destructor)) void EndOnUnload() {
  try {
    TheApp().ExitInstance();
  } catch (...) {
  }
}

}  // namespace
