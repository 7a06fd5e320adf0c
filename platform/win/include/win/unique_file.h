#pragma once
// A file of a name no other file in its folder has, made at once with the name, so that no other process
// can take the name between the test and the use.

#include <string>

#include "win/api.h"

namespace win {

// Makes an empty file named the prefix and six characters in the folder (a system path, "\" or "/"); its
// name without folder, or an empty text when none could be made (a missing folder, no right to write).
PLATFORM_WIN_API std::string CreateUniqueFile(const std::string& folder, const std::string& prefix);

}  // namespace win
