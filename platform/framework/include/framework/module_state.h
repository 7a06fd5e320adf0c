#pragma once
// The module state: which deliverable (the program or one of its libraries) the running code belongs to,
// so that each finds its own templates, bitmaps and icons first and the program's after them. A module
// is the loaded ELF object that holds the code; every export enters its library's state through the
// export guard (win/export_guard.h), and code outside an export runs in the program's state.

#include <vector>

#include "framework/api.h"
#include "framework/types.h"

// A loaded module, named by the first byte of its image (as the original handles were its load address).
using HINSTANCE = const void*;
using HMODULE = HINSTANCE;

namespace framework {

// The module holding the address; nullptr when no loaded object does.
FRAMEWORK_API HMODULE ModuleOfAddress(const void* address);
FRAMEWORK_API HMODULE ProgramModule();

// The module of the deliverable that compiles the call: hidden, so each shared object has its own anchor.
[[gnu::visibility("hidden")]] inline HMODULE ThisModule() {
  static const char anchor = 0;
  static const HMODULE module = ModuleOfAddress(&anchor);
  return module;
}

// The module whose resources the running code looks up first: the innermost entered state, else the
// program.
FRAMEWORK_API HMODULE CurrentResourceModule();
// The order in which a resource is looked up from the current state: its module, the program, then the
// modules marked as shared, each once.
FRAMEWORK_API std::vector<HMODULE> ResourceSearchOrder();

// Marks a module whose resources every deliverable may use after its own and the program's (the
// platform layers' dialogs, as the system's own dialogs are).
FRAMEWORK_API void MarkSharedResourceModule(HMODULE module);
FRAMEWORK_API bool IsSharedResourceModule(HMODULE module);

// Enters a module's state for a scope (an export's body) and leaves it at the end, also by exception.
class FRAMEWORK_API ModuleStateScope {
 public:
  explicit ModuleStateScope(HMODULE module) noexcept;
  ~ModuleStateScope();
  ModuleStateScope(const ModuleStateScope&) = delete;
  ModuleStateScope& operator=(const ModuleStateScope&) = delete;

 private:
  HMODULE previous_;
};

}  // namespace framework
