// Start and end of the application services library. The archiver here needs no initialisation of
// its own and keeps no data segment.

#include "library/library_object.h"

#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kModule = "Zentor.DLL";

__attribute__((constructor)) void StartOnLoad() { TheLibrary().InitInstance(); }

}  // namespace

CDLL& TheLibrary() {
  static CDLL library("Zentor.DLL");
  return library;
}

BOOL CDLL::InitInstance() {
  if (m_started) return TRUE;
  m_started = true;
  J(kModule, "CDLL::InitInstance:begin");
  J(kModule, "CDLL::InitInstance:end");
  return TRUE;
}

int CDLL::ExitInstance() {
  if (m_ended) return 0;
  m_ended = true;
  J(kModule, "CDLL::ExitInstance:begin");
  J(kModule, "CDLL::ExitInstance:end");
  return 0;
}

void ZentorExitLibrary() {
  win::GuardExport(kZentorModule, __func__, [&] { TheLibrary().ExitInstance(); });
}
