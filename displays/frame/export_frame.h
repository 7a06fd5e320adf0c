#pragma once
// The frame of every export of the display library: the one export guard (the library's module state; an
// exception becomes the export's neutral result, reported under "Pelgra.DLL" and the export's name) and
// the trace lines "<name>:begin" and "<name>:end" where the export writes them; the shell's windows are
// disabled for the client exports' windows and enabled again on every way out.

#include <string>
#include <utility>

#include "frame/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

struct ExportFrame {
  bool trace_begin = true;
  bool trace_end = true;
};

inline constexpr ExportFrame kTraced{};
inline constexpr ExportFrame kTracedBeginOnly{true, false};
inline constexpr ExportFrame kUntraced{false, false};

class ExportScope {
 public:
  ExportScope(const char* name, ExportFrame frame) : name_(name), frame_(frame) {
    if (frame_.trace_begin) J(kPelgraModule, (name_ + ":begin").c_str());
  }
  ~ExportScope() {
    if (frame_.trace_end) J(kPelgraModule, (name_ + ":end").c_str());
  }
  ExportScope(const ExportScope&) = delete;
  ExportScope& operator=(const ExportScope&) = delete;

 private:
  std::string name_;
  ExportFrame frame_;
};

class ShellWindowsDisabled {
 public:
  ShellWindowsDisabled() { KTEnableQuillarWindows(0); }
  ~ShellWindowsDisabled() { KTEnableQuillarWindows(1); }
  ShellWindowsDisabled(const ShellWindowsDisabled&) = delete;
  ShellWindowsDisabled& operator=(const ShellWindowsDisabled&) = delete;
};

template <typename Result, typename Work>
Result RunExport(const char* name, ExportFrame frame, Result neutral, Work&& work) {
  return win::GuardExport(kPelgraModule, name, neutral, [&]() -> Result {
    const ExportScope scope(name, frame);
    return std::forward<Work>(work)();
  });
}

template <typename Work>
void RunExport(const char* name, ExportFrame frame, Work&& work) {
  win::GuardExport(kPelgraModule, name, [&] {
    const ExportScope scope(name, frame);
    std::forward<Work>(work)();
  });
}
