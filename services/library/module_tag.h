#pragma once
// The services library's module tag, as its error reports and its export guard name it.

inline constexpr const char* kZentorModule = "Zentor.DLL";
