/*
 * Offers Windows-style module calls on top of the dlopen family. LoadLibrary hands out the
 * library's base address and files the loader's own handle under it, where GetProcAddress and
 * FreeLibrary find it. A mutex guards that map, while the error text belongs to each thread and is
 * cleared by a call that succeeds. RealPathLiesIn stands apart and touches neither.
 */
#include "win/library.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "framework/host_path.h"

namespace win {
namespace {

thread_local std::string last_error;

// The count equals the loads not yet freed; each of them owes the loader one dlclose.
struct Loaded {
  void* handle = nullptr;
  int count = 0;
};

std::mutex loaded_lock;
// The loader's own handles behind the module handles this layer gave out; kept past the exit handlers, as a
// library that is still loaded at the exit frees its modules in its own unload, after them.
std::map<HMODULE, Loaded>& LoadedLibraries() {
  static std::map<HMODULE, Loaded>& loaded = *new std::map<HMODULE, Loaded>;
  return loaded;
}

void Fail(const std::string& text) { last_error = text; }

// dlerror forgets its message once read, so call this once per failure.
std::string LoaderError() {
  const char* text = dlerror();
  return text ? std::string(text) : std::string("unbekannter Fehler");
}

}  // namespace

HMODULE LoadLibrary(const std::string& path) {
  const std::string host = framework::HostPath(path);
  // A name without a folder would make the loader search its own paths, not the named file.
  const std::string named = host.find('/') == std::string::npos ? "./" + host : host;
  // RTLD_NOW makes a missing function fail here and not at its first call; RTLD_LOCAL keeps the
  // library's symbols from serving later loads.
  void* handle = dlopen(named.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    Fail(LoaderError());
    return nullptr;
  }
  link_map* map = nullptr;
  Dl_info info{};
  // The dynamic section (l_ld) lies inside the loaded library, so dladdr on it yields the base
  // address used as the module handle.
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || dladdr(map->l_ld, &info) == 0) {
    Fail(LoaderError());
    dlclose(handle);
    return nullptr;
  }
  std::lock_guard guard(loaded_lock);
  // A second load of the same library has the same base, so it finds this entry and raises the
  // count to 2.
  Loaded& loaded = LoadedLibraries()[info.dli_fbase];
  loaded.handle = handle;
  ++loaded.count;
  last_error.clear();
  return info.dli_fbase;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  void* handle = nullptr;
  {
    std::lock_guard guard(loaded_lock);
    const auto found = LoadedLibraries().find(module);
    if (found != LoadedLibraries().end()) handle = found->second.handle;
  }
  if (!handle || !name) {
    Fail("kein geladenes Modul");
    return nullptr;
  }
  // Clears an older message, so that LoaderError reports this lookup.
  dlerror();
  void* symbol = dlsym(handle, name);
  if (!symbol) {
    Fail(LoaderError());
    return nullptr;
  }
  last_error.clear();
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  void* handle = nullptr;
  {
    std::lock_guard guard(loaded_lock);
    const auto found = LoadedLibraries().find(module);
    if (found == LoadedLibraries().end()) {
      Fail("kein geladenes Modul");
      return FALSE;
    }
    handle = found->second.handle;
    if (--found->second.count == 0) LoadedLibraries().erase(found);
  }
  // Runs after the lock is released: the library's unload code may call back into this layer, and
  // the mutex cannot be taken twice by one thread.
  if (dlclose(handle) != 0) {
    Fail(LoaderError());
    return FALSE;
  }
  last_error.clear();
  return TRUE;
}

std::string LibraryErrorText() { return last_error; }

bool RealPathLiesIn(const std::string& path, const std::string& folder, std::string* why) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Resolves links and ".." on both sides, so the real places are compared and not their
  // spellings; both must exist.
  const fs::path file = fs::canonical(framework::HostPath(path), error);
  if (error) {
    if (why) *why = "Die Datei ist nicht zu finden.";
    return false;
  }
  const fs::path base = fs::canonical(framework::HostPath(folder), error);
  if (error || folder.empty()) {
    if (why) *why = "Der Ordner " + folder + " ist nicht zu finden.";
    return false;
  }
  // Compares whole path components: /a/lib does not contain /a/library/x, though the text is a
  // prefix. The folder itself does not count as lying in it.
  const auto [end, rest] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  if (end != base.end() || rest == file.end()) {
    if (why) *why = "Die Datei liegt nicht in " + base.string() + ", sondern unter " + file.string() + ".";
    return false;
  }
  return true;
}

}  // namespace win
