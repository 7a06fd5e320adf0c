#pragma once
// The frame of every export of the filter library: the one export guard (an exception becomes the
// export's failure result, reported by the texts library under "Kulbra.DLL" and the export's name) and,
// for the traced exports, the lines "<name>:begin" and "<name>:end".

#include <string>
#include <utility>

#include "files/filter_errors.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

// Writes the begin line now and the end line when it goes, also when an exception leaves.
class ExportTrace {
 public:
  explicit ExportTrace(const char* name) : name_(name) { J(kKulbraModule, (name_ + ":begin").c_str()); }
  ~ExportTrace() { J(kKulbraModule, (name_ + ":end").c_str()); }
  ExportTrace(const ExportTrace&) = delete;
  ExportTrace& operator=(const ExportTrace&) = delete;

 private:
  std::string name_;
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
