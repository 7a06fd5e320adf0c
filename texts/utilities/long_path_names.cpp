// Long path names: the host's paths are already in their long form, so the conversion is the identity,
// offered through the same handle-and-address calls the callers make.

#include <cstring>

#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

DWORD CopyLongPath(const char* short_path, char* out, DWORD size) {
  if (!short_path) return 0;
  const DWORD length = static_cast<DWORD>(std::strlen(short_path));
  if (!out || size <= length) return length + 1;
  std::memcpy(out, short_path, length + 1);
  return length;
}

// Stands for the system library that holds the conversion.
char kernel_marker;

}  // namespace

void* KTMyGetKernel() {
  return win::GuardExport(kTamsilModule, __func__, static_cast<void*>(nullptr),
                          [&]() -> void* { return &kernel_marker; });
}

KTLongPathFunction KTMakeMyLongPathName(void* library) {
  return win::GuardExport(kTamsilModule, __func__, static_cast<KTLongPathFunction>(nullptr),
                          [&]() -> KTLongPathFunction { return library ? CopyLongPath : nullptr; });
}

void KTMyReleaseKernel(void*) {
  win::GuardExport(kTamsilModule, __func__, [&] {});
}

DWORD KTMyGetLongPathName(const char* short_path, char* out, DWORD size) {
  return win::GuardExport(kTamsilModule, __func__, DWORD{0},
                          [&]() -> DWORD { return CopyLongPath(short_path, out, size); });
}
