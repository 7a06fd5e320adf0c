// Long path names: the host's paths are already in their long form, so the conversion is the identity,
// offered through the same handle-and-address calls the callers make.

#include <cstring>

#include "tamsil/tamsil.h"

namespace {

DWORD CopyLongPath(const char* shortPath, char* out, DWORD size) {
  if (!shortPath) return 0;
  const DWORD length = static_cast<DWORD>(std::strlen(shortPath));
  if (!out || size <= length) return length + 1;
  std::memcpy(out, shortPath, length + 1);
  return length;
}

// Stands for the system library that holds the conversion.
char kernel_marker;

}  // namespace

void* KTMyGetKernel() { return &kernel_marker; }

KTLongPathFunction KTMakeMyLongPathName(void* library) { return library ? CopyLongPath : nullptr; }

void KTMyReleaseKernel(void*) {}

DWORD KTMyGetLongPathName(const char* shortPath, char* out, DWORD size) { return CopyLongPath(shortPath, out, size); }
