#pragma once
// The display library's tag in traces, boxes and error reports.

inline constexpr const char kPelgraModule[] = "Pelgra.DLL";
