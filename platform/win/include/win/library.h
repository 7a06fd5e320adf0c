#pragma once
// Loading libraries at run time the Windows way, over the host's dynamic loader: a library is named by its
// module handle (its load address, as the framework names modules), its functions are found by name, and
// a failure leaves its cause as text for the caller's message.

#include <string>

#include "framework/module_state.h"
#include "framework/types.h"
#include "win/api.h"

using FARPROC = void (*)();

namespace win {

// Loads the library at the system path with all its symbols bound now and kept to itself; nullptr on
// failure (LibraryErrorText says why). Loading one file twice counts twice.
PLATFORM_WIN_API HMODULE LoadLibrary(const std::string& path);
// The function or object exported under the name; nullptr when there is none.
PLATFORM_WIN_API FARPROC GetProcAddress(HMODULE module, const char* name);
// Undoes one LoadLibrary; FALSE for a handle this layer did not load.
PLATFORM_WIN_API BOOL FreeLibrary(HMODULE module);
// The cause of this thread's last failed call above, in the loader's words; empty after a success.
PLATFORM_WIN_API std::string LibraryErrorText();

// Whether the file, with every link followed, lies in the folder (or below it), also with its links
// followed. When not, why is set to a German sentence saying so.
PLATFORM_WIN_API bool RealPathLiesIn(const std::string& path, const std::string& folder, std::string* why);

}  // namespace win
