/*
 * Decides in which loaded modules resources are sought, and in what order. A module is identified
 * by its load address. Each thread has its own current module, set for a while by a
 * ModuleStateScope, whereas the list of shared modules serves the whole process. The search goes
 * from the current module to the program and then to the shared ones.
 */
#include "framework/module_state.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>

namespace framework {
namespace {

thread_local HMODULE current_module = nullptr;

std::vector<HMODULE>& SharedModules() {
  static std::vector<HMODULE> modules;
  return modules;
}

}  // namespace

// Every address inside one image yields the same base, so handles can be compared for equality.
HMODULE ModuleOfAddress(const void* address) {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

HMODULE ProgramModule() {
  static const HMODULE program = [] {
    HMODULE found = nullptr;
    // The first object the loader reports is the program; its headers lie in its image.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          *static_cast<HMODULE*>(data) = ModuleOfAddress(info->dlpi_phdr);
          // A nonzero result stops the iteration after the first object.
          return 1;
        },
        &found);
    return found;
  }();
  return program;
}

HMODULE CurrentResourceModule() { return current_module ? current_module : ProgramModule(); }

std::vector<HMODULE> ResourceSearchOrder() {
  std::vector<HMODULE> order{CurrentResourceModule()};
  if (order.front() != ProgramModule()) order.push_back(ProgramModule());
  for (HMODULE shared : SharedModules())
    if (std::find(order.begin(), order.end(), shared) == order.end()) order.push_back(shared);
  return order;
}

void MarkSharedResourceModule(HMODULE module) {
  auto& modules = SharedModules();
  if (module && std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
}

bool IsSharedResourceModule(HMODULE module) {
  const auto& modules = SharedModules();
  return std::find(modules.begin(), modules.end(), module) != modules.end();
}

// Scopes nest: each restores what it found, so they must end in reverse order on the thread that
// opened them.
ModuleStateScope::ModuleStateScope(HMODULE module) noexcept : previous_(current_module) { current_module = module; }

ModuleStateScope::~ModuleStateScope() { current_module = previous_; }

}  // namespace framework
