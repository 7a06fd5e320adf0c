// The exports of the error reports and the trace call; the last report is kept per process.

#include <exception>

#include "tamsil/tamsil.h"
#include "text/error_report.h"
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
  using namespace tamsil;
  try {
    module = OrEmpty(module);
    function = OrEmpty(function);
    ErrorReport report = ComposeErrorReport(module, function, code, OrEmpty(text1), OrEmpty(text2), OrEmpty(text3));
    J(module, CString(function) + ": " + T(9000000) + ": " + report.message);
    J("Tamsil.DLL", report.title + report.message);
    LastReport() = std::move(report);
  } catch (const std::exception&) {
    // A report that cannot be built (the framework's exceptions, memory) leaves the previous one in place.
  }
}

TAMSIL_API void E2(const char* module, const char* function, LONG code, const char* text1, const char* text2) {
  E3(module, function, code, text1, text2, "");
}

TAMSIL_API void E1(const char* module, const char* function, LONG code, const char* text1) {
  E3(module, function, code, text1, "", "");
}

TAMSIL_API void E0(const char* module, const char* function, LONG code) { E3(module, function, code, "", "", ""); }

TAMSIL_API void J(const char* module, const char* text) {
  if (win::TraceEnabled()) win::Trace(tamsil::OrEmpty(module), tamsil::OrEmpty(text));
}

TAMSIL_API const char* KTGetLastErrText() { return tamsil::LastReport().message; }

TAMSIL_API const char* KTGetLastErrTitle() { return tamsil::LastReport().title; }
