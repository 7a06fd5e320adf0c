#pragma once
// Turns a framework exception caught at an export into an error report (E3) under the export's module
// tag and name. Shows nothing; the caller's catch block still owns the exception.

#include "framework/exceptions.h"
#include "framework/types.h"

namespace tamsil {

// The error code of an exception: memory 1100, not supported 1200, archive 1301 + cause (1300 beyond the
// known causes), file 1401 + cause (1400 beyond them), resource 1500, CTestException 1600, anything else 1000.
// Derived classes count as their base ("is kind of").
LONG ExceptionErrorCode(const CException& exception);

// A CTestException passes its text and its number (in decimal) on as the report's first two texts.
void ReportException(const char* module, const char* function, const CException& exception);

// The reporter of the export guard for the whole process: a framework exception as above, running out of
// memory as 1100, anything else as 1000.
void ReportExportException(const char* module, const char* function, const std::exception* error);

}  // namespace tamsil
