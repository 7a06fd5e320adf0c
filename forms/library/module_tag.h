#pragma once
// The forms library's name in error reports and the trace.

inline constexpr const char* kLintraModule = "Lintra.DLL";
