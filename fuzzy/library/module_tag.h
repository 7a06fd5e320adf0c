#pragma once
// The diet library's module tag, as its error reports and its export guard name it.

inline constexpr const char* kMorvaxModule = "Morvax.DLL";
