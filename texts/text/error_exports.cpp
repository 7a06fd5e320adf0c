// The exports of the error reports and the trace call; the last report is kept per process.

#include <exception>

#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "text/error_report.h"
#include "win/export_guard.h"
#include "win/trace.h"

namespace tamsil {
namespace {

ErrorReport& LastReport() {
  static ErrorReport report;
  return report;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace
}  // namespace tamsil

TAMSIL_API void E3(const char* module, const char* function, LONG code, const char* text1, const char* text2,
                   const char* text3) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    using namespace tamsil;
    try {
      module = OrEmpty(module);
      function = OrEmpty(function);
      ErrorReport report = ComposeErrorReport(module, function, code, OrEmpty(text1), OrEmpty(text2), OrEmpty(text3));
      J(module, CString(function) + ": " + T(9000000) + ": " + report.message);
      J("Tamsil.DLL", report.title + report.message);
      LastReport() = std::move(report);
    } catch (...) {
      // A report that cannot be built (the framework's exceptions, memory) leaves the previous one in place;
      // the guard, which reports through here, never sees it.
    }
  });
}

TAMSIL_API void E2(const char* module, const char* function, LONG code, const char* text1, const char* text2) {
  win::GuardExport(kTamsilModule, __func__, [&] { E3(module, function, code, text1, text2, ""); });
}

TAMSIL_API void E1(const char* module, const char* function, LONG code, const char* text1) {
  win::GuardExport(kTamsilModule, __func__, [&] { E3(module, function, code, text1, "", ""); });
}

TAMSIL_API void E0(const char* module, const char* function, LONG code) {
  win::GuardExport(kTamsilModule, __func__, [&] { E3(module, function, code, "", "", ""); });
}

TAMSIL_API void J(const char* module, const char* text) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (win::TraceEnabled()) win::Trace(tamsil::OrEmpty(module), tamsil::OrEmpty(text));
  });
}

TAMSIL_API const char* KTGetLastErrText() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return tamsil::LastReport().message; });
}

TAMSIL_API const char* KTGetLastErrTitle() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return tamsil::LastReport().title; });
}
