#pragma once
// The one door of every extern "C" export of the system's libraries: the export's work runs inside
// GuardExport, and an exception that would leave it becomes the export's failure result and one report.
// The work runs in the module state of the library that compiles the export, so that it finds its own
// templates and bitmaps first. The report goes to the reporter that the texts library installs at its start (an error
// report with the exception's code); before that, or without it, to the process trace.

#include <exception>
#include <utility>

#include "framework/module_state.h"
#include "framework/types.h"
#include "win/api.h"

namespace win {

// library: the library's module tag ("Brunok.DLL"); error: null for an exception of no standard kind.
using ExportFailureReporter = void (*)(const char* library, const char* export_name, const std::exception* error);

// Installs the reporter for the whole process; null puts the trace back.
PLATFORM_WIN_API void SetExportFailureReporter(ExportFailureReporter reporter);
PLATFORM_WIN_API void ReportExportFailure(const char* library, const char* export_name,
                                          const std::exception* error) noexcept;

template <typename Result, typename Work>
Result GuardExport(const char* library, const char* export_name, Result failure, Work&& work) noexcept {
  const framework::ModuleStateScope module_state(framework::ThisModule());
  try {
    return std::forward<Work>(work)();
  } catch (const std::exception& error) {
    ReportExportFailure(library, export_name, &error);
  } catch (...) {
    ReportExportFailure(library, export_name, nullptr);
  }
  return failure;
}

// For exports that return nothing.
template <typename Work>
void GuardExport(const char* library, const char* export_name, Work&& work) noexcept {
  const framework::ModuleStateScope module_state(framework::ThisModule());
  try {
    std::forward<Work>(work)();
  } catch (const std::exception& error) {
    ReportExportFailure(library, export_name, &error);
  } catch (...) {
    ReportExportFailure(library, export_name, nullptr);
  }
}

}  // namespace win
