#pragma once
// The frame of every export of the dialogs library. The guard catches what a dialog throws, reports it
// under "Saveno.DLL" and the export's name and gives the export's neutral result; the scopes inside it
// put the shell windows and the trace back on every way out, so that a failing dialog never leaves the
// shell disabled.

#include <string>
#include <utility>

#include "common/shell/shell_windows_disabled.h"
#include "frame/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

enum ExportTraceLines : int { kTraceNone = 0, kTraceBegin = 1, kTraceEnd = 2, kTraceBoth = 3 };

class ExportTraceScope {
 public:
  ExportTraceScope(const char* name, int lines) : name_(name), lines_(lines) {
    if (lines_ & kTraceBegin) J(kSavenoModule, (name_ + ":begin").c_str());
  }
  ~ExportTraceScope() {
    if (lines_ & kTraceEnd) J(kSavenoModule, (name_ + ":end").c_str());
  }
  ExportTraceScope(const ExportTraceScope&) = delete;
  ExportTraceScope& operator=(const ExportTraceScope&) = delete;

 private:
  std::string name_;
  int lines_;
};

struct ExportFrame {
  int trace = kTraceBoth;
  bool disables = false;
};

template <typename Result, typename Work>
Result RunExport(const char* name, ExportFrame frame, Result neutral, Work&& work) {
  return win::GuardExport(kSavenoModule, name, neutral, [&]() -> Result {
    const ExportTraceScope trace(name, frame.trace);
    const ShellWindowsDisabled windows(frame.disables);
    return std::forward<Work>(work)();
  });
}

template <typename Work>
void RunExport(const char* name, ExportFrame frame, Work&& work) {
  win::GuardExport(kSavenoModule, name, [&] {
    const ExportTraceScope trace(name, frame.trace);
    const ShellWindowsDisabled windows(frame.disables);
    std::forward<Work>(work)();
  });
}
