// The library's start when it is loaded and its end when it unloads.

#include "library/application.h"

namespace {

__attribute__((constructor)) void StartOnLoad() { TheMorvaxApp().InitInstance(); }
__attribute__((destructor)) void EndOnUnload() { TheMorvaxApp().ExitInstance(); }

}  // namespace
