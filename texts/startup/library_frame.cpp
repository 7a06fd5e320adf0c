// Start-up in its fixed order: window size limits, aliases, settings, nutrient flag table and lists,
// energy name. Start-up never fails: a step that throws is reported and the next one runs, so that the
// shell can still ask KTSetAllAliases and stop on its own terms.

#include "startup/library_frame.h"

#include <new>

#include "framework/exceptions.h"
#include "settings/alias_table.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "text/report_exception.h"
#include "win/export_guard.h"
#include "window/window_model.h"

namespace {

constexpr const char* kModule = "Tamsil.DLL";

template <typename Step>
void RunStep(const char* function, Step step) {
  try {
    step();
  } catch (const CException& exception) {
    tamsil::ReportException(kModule, function, exception);
  } catch (const std::bad_alloc&) {
    tamsil::ReportException(kModule, function, CMemoryException());
  } catch (...) {
    // Nothing of another kind may leave the loader's call.
  }
}

bool started = false;
bool ended = false;

}  // namespace

namespace tamsil {

void StartLibrary() {
  if (started) return;
  started = true;
  win::SetExportFailureReporter(tamsil::ReportExportException);
  RunStep("\"InitInstance\"", [] {
    const MINMAXINFO cleared{};
    KTSetMinMaxInfo(&cleared);
  });
  RunStep("\"InitInstance\"", [] { FillAliasTable(); });
  RunStep("\"InitInstance\"", [] { KTReadIniFiles(); });
  RunStep("\"InitInstance\"", [] { KNutInit(); });
  RunStep("\"InitInstance\"", [] { KNutLoad(KTGetLocalProfileFile()); });
  // The calorie setting comes from the store the settings read just filled.
  RunStep("\"InitInstance\"", [] { KNutSwitchEnergyName(static_cast<DWORD>(KTGetCalories())); });
}

void EndLibrary() {
  if (ended) return;
  ended = true;
  RunStep("\"ExitInstance\"", [] { KNutKill(); });
  // The reporter lives in this library: once it ends, failures go to the trace.
  win::SetExportFailureReporter(nullptr);
}

}  // namespace tamsil

void KTExitLibrary() {
  win::GuardExport(kTamsilModule, __func__, [&] { tamsil::EndLibrary(); });
}
