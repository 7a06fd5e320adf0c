/*
 * Maps an exception to a numeric code and hands it to E3 with a module and function name. The
 * exported ReportException takes a framework exception by pointer, while ReportExportException
 * takes any std::exception and tests whether it is a framework one. Both pass framework exceptions
 * to the tamsil overload, where the code is chosen, and call E3 directly when there is none.
 */
#include "text/report_exception.h"

#include <new>
#include <string>

#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace tamsil {

LONG ExceptionErrorCode(const CException& exception) {
  if (dynamic_cast<const CMemoryException*>(&exception)) return 1100;
  if (dynamic_cast<const CNotSupportedException*>(&exception)) return 1200;
  // Cause 3 gives 1304; causes -1 and 8 lie outside 0 to 7 and give 1300.
  if (const auto* archive = dynamic_cast<const CArchiveException*>(&exception))
    return archive->m_cause >= 0 && archive->m_cause <= 7 ? 1301 + archive->m_cause : 1300;
  // Cause 14 gives 1415, the last file code; cause 15 falls back to 1400.
  if (const auto* file = dynamic_cast<const CFileException*>(&exception))
    return file->m_cause >= 0 && file->m_cause <= 14 ? 1401 + file->m_cause : 1400;
  if (dynamic_cast<const CResourceException*>(&exception)) return 1500;
  if (dynamic_cast<const CTestException*>(&exception)) return 1600;
  return 1000;
}

void ReportException(const char* module, const char* function, const CException& exception) {
  const LONG code = ExceptionErrorCode(exception);
  // Code 1600 comes only from a successful cast to CTestException, so the static_cast below is
  // valid.
  if (code == 1600) {
    const auto& own = static_cast<const CTestException&>(exception);
    const std::string number = std::to_string(own.m_number);
    E3(module, function, code, own.GetText().c_str(), number.c_str(), "");
    return;
  }
  E3(module, function, code, "", "", "");
}

void ReportExportException(const char* module, const char* export_name, const std::exception* error) {
  // Reports name an export in quotes, as the library's own calls do ("\"KTGetAliasPath\"").
  const std::string function = std::string("\"") + (export_name ? export_name : "") + "\"";
  // A null error makes both casts give null and so ends as 1000.
  if (const auto* framework = dynamic_cast<const CException*>(error)) {
    ReportException(module, function.c_str(), *framework);
  } else {
    E3(module, function.c_str(), dynamic_cast<const std::bad_alloc*>(error) ? 1100 : 1000, "", "", "");
  }
}

}  // namespace tamsil

TAMSIL_API void ReportException(const char* module, const char* function, const CException* exception) {
  // The caller names its function itself; only the guard's own reports quote an export's name.
  win::GuardExport(kTamsilModule, __func__, [&] {
    // Both names are replaced before the branch, so neither path passes on a null text.
    module = module != nullptr ? module : "";
    function = function != nullptr ? function : "";
    if (exception != nullptr)
      tamsil::ReportException(module, function, *exception);
    else
      E3(module, function, 1000, "", "", "");
  });
}
