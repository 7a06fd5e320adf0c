#pragma once
// Where the system keeps its data, its configuration (the stand-in for the Windows directory) and its
// runtime files. QUILLAR_ROOT, when set, holds all three as data/, config/ and runtime/ (for tests).

#include <string>

#include "framework/types.h"
#include "win/api.h"

namespace win {

PLATFORM_WIN_API std::string DataRoot();
PLATFORM_WIN_API std::string ConfigFolder();
PLATFORM_WIN_API std::string RuntimeFolder();
// The folder of the running program, where the libraries and the shipped files lie beside it; empty
// when it cannot be found.
PLATFORM_WIN_API std::string ProgramFolder();
// Creates the folder and its parents; false when that fails.
PLATFORM_WIN_API bool EnsureFolder(const std::string& path);

}  // namespace win
