#pragma once
// The database library's module tag, as its error reports and its export guard name it.

inline constexpr const char* kBrunokModule = "Brunok.DLL";
