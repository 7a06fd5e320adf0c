#pragma once
// The texts library's module tag, as its error reports and its export guard name it.

inline constexpr const char* kTamsilModule = "Tamsil.DLL";
