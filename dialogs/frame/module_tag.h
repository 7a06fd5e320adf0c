#pragma once
// The dialogs library's tag in traces and error reports.

inline constexpr const char kSavenoModule[] = "Saveno.DLL";
