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
// The folder of the running program; empty when it cannot be found.
PLATFORM_WIN_API std::string ProgramFolder();

// Where a program finds its libraries, plug-ins and helper programs, and the files it ships (demonstration
// data, templates, pictures). In a build they lie beside the program; an installed program in <prefix>/bin
// has them in <prefix>/lib/quillar and <prefix>/share/quillar.
struct InstalledFolders {
  std::string libraries;
  std::string shipped;
};
PLATFORM_WIN_API InstalledFolders InstalledFoldersOf(const std::string& program_folder);
// The two of the running program.
PLATFORM_WIN_API std::string LibraryFolder();
PLATFORM_WIN_API std::string ShippedFolder();
// Creates the folder and its parents; false when that fails.
PLATFORM_WIN_API bool EnsureFolder(const std::string& path);

}  // namespace win
