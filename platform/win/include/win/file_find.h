#pragma once
// Folder listings the Windows way: DOS wildcards without regard to case, names in Windows-1252 (a host
// name the code page cannot hold is not listed), sorted by name without regard to case.

#include <string>
#include <vector>

#include "framework/types.h"
#include "win/api.h"

namespace win {

struct FoundFile {
  std::string name;  // Windows-1252, without folder
  bool directory = false;
  unsigned long long size = 0;
  long long modified = 0;  // seconds since 1970
};

// The entries of a folder (a system path, "\" or "/") matching the mask; "." and ".." are never listed.
PLATFORM_WIN_API std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& mask);

}  // namespace win
