#pragma once
// The process trace: nowhere unless QUILLAR_TRACE names a file (appended to) or "-" (standard error).

#include "framework/types.h"

namespace win {

FRAMEWORK_API bool TraceEnabled();
FRAMEWORK_API void Trace(const char* tag, const char* text);

}  // namespace win
