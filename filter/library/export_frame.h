#pragma once
// The frame of every export of the filter library: the one export guard (an exception becomes the
// export's failure result, reported by the texts library under "Kulbra.DLL" and the export's name) and,
// for the traced exports, the lines "<name>:begin" and "<name>:end".

#include <string>
#include <utility>

#include "files/filter_errors.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/trace.h"

// Writes the begin line now and the end line when it goes, also when an exception leaves. Without a trace
// nothing is composed: the result-list exports run once per search hit.
class ExportTrace {
 public:
  explicit ExportTrace(const char* name) : name_(name), on_(win::TraceEnabled()) { Line(":begin"); }
  ~ExportTrace() { Line(":end"); }
  ExportTrace(const ExportTrace&) = delete;
  ExportTrace& operator=(const ExportTrace&) = delete;

 private:
  void Line(const char* end) const {
    if (on_) J(kKulbraModule, (std::string(name_) + end).c_str());
  }

  const char* name_;
  bool on_;
};

template <typename Result, typename Work>
Result TracedExport(const char* name, Result failure, Work&& work) {
  return win::GuardExport(kKulbraModule, name, failure, [&]() -> Result {
    const ExportTrace trace(name);
    return std::forward<Work>(work)();
  });
}

template <typename Work>
void TracedExport(const char* name, Work&& work) {
  win::GuardExport(kKulbraModule, name, [&] {
    const ExportTrace trace(name);
    std::forward<Work>(work)();
  });
}

template <typename Result, typename Work>
Result QuietExport(const char* name, Result failure, Work&& work) {
  return win::GuardExport(kKulbraModule, name, failure, std::forward<Work>(work));
}

template <typename Work>
void QuietExport(const char* name, Work&& work) {
  win::GuardExport(kKulbraModule, name, std::forward<Work>(work));
}
