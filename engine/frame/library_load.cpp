// The loader's entry into the library, built into the shared library only: the host's dlopen starts it and
// its dlclose stops it.

#include <cstdlib>

#include "frame/library.h"

namespace {

// Set by the process's exit handlers. A host that ends without unloading the library stops it only after
// they ran: the database, the event loop and the texts it would hand its sessions back through are gone
// then, and so is everything it would hand back.
bool g_process_ending = false;

void NoteTheProcessEnding() { g_process_ending = true; }

__attribute__((constructor)) void StartOnLoad() {
  try {
    // Registered by the library, so an unload runs it only after the stop below, the end of the process
    // before it.
    std::atexit(NoteTheProcessEnding);
    TheApp().InitInstance();
  } catch (...) {
    // Nothing may leave the loader's call.
  }
}

__attribute__((destructor)) void EndOnUnload() {
  if (g_process_ending) return;
  try {
    TheApp().ExitInstance();
  } catch (...) {
  }
}

}  // namespace
