#pragma once
// What some exports add around their work inside win::GuardExport: the trace pair of the exports that
// the trace follows, and the message box of those that tell the user a failure themselves.

#include <exception>
#include <string>

#include "core/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "win/trace.h"

// "<name>:begin" now, "<name>:end" on every way out, an exception's too. The texts are built only
// while the trace goes somewhere.
class ExportTrace {
 public:
  explicit ExportTrace(const char* name) : name_(name) { Write(":begin"); }
  ~ExportTrace() { Write(":end"); }
  ExportTrace(const ExportTrace&) = delete;
  ExportTrace& operator=(const ExportTrace&) = delete;

 private:
  void Write(const char* suffix) const noexcept {
    if (!win::TraceEnabled()) return;
    try {
      J(kBrunokModule, (std::string(name_) + suffix).c_str());
    } catch (...) {
      // A trace line never fails the export.
    }
  }
  const char* name_;
};

// The work's result; an exception shows the box text (with the detail after it), goes to the failure
// report under the export's name and gives failure. The text is put together only then.
template <typename Result, typename Work>
Result WithFailureBox(const char* export_name, const char* box_text, const char* detail, Result failure, Work&& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    win::ShowMessageBox(0, (std::string(box_text) + (detail ? detail : "")).c_str(), kBrunokModule, MB_OK);
    win::ReportExportFailure(kBrunokModule, export_name, &error);
    return failure;
  }
}
