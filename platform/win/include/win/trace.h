#pragma once
// The process trace: nowhere unless QUILLAR_TRACE names a file (appended to) or "-" (standard error).

#include "framework/types.h"
#include "win/api.h"

namespace win {

PLATFORM_WIN_API bool TraceEnabled();
PLATFORM_WIN_API void Trace(const char* tag, const char* text);

}  // namespace win
