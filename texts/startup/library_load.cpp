// The loader's entry into the library. Built into the shared library only (the test programs link the
// objects and start the pieces themselves), and linked after the library's own objects, so that their
// static initialisers have run before it.

#include "startup/library_frame.h"

namespace {

__attribute__((constructor)) void StartOnLoad() { tamsil::StartLibrary(); }

}  // namespace
