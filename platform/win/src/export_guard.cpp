#include "win/export_guard.h"

#include <atomic>
#include <string>

#include "win/trace.h"

namespace win {
namespace {

std::atomic<ExportFailureReporter> installed{nullptr};

void TraceFailure(const char* library, const char* export_name, const std::exception* error) {
  std::string text = std::string(export_name ? export_name : "") + ": ";
  text += error ? error->what() : "exception of unknown kind";
  Trace(library ? library : "", text.c_str());
}

}  // namespace

void SetExportFailureReporter(ExportFailureReporter reporter) { installed.store(reporter); }

void ReportExportFailure(const char* library, const char* export_name, const std::exception* error) noexcept {
  try {
    ExportFailureReporter reporter = installed.load();
    (reporter ? reporter : TraceFailure)(library, export_name, error);
  } catch (...) {
    // A report that fails itself must not turn the export's failure result into a crash.
  }
}

}  // namespace win
