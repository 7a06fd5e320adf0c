// The exports of the path aliases. Buffers are the callers' path buffers of kMaxPath bytes.

#include <cstdlib>
#include <cstring>

#include "settings/alias_table.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

char* CopyOut(const CString& text, char* buffer) {
  if (!buffer) return buffer;
  const int length = text.GetLength() < tamsil::kMaxPath - 1 ? text.GetLength() : tamsil::kMaxPath - 1;
  std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return buffer;
}

}  // namespace

TAMSIL_API LONG KTSetAllAliases() {
  return win::GuardExport(kTamsilModule, __func__, LONG{-1}, [] { return tamsil::FilledAliases().Result(); });
}

// On a failure the buffer stays empty.
TAMSIL_API char* KTGetAliasPath(const char* alias, char* buffer) {
  if (!buffer) return buffer;
  buffer[0] = '\0';
  return win::GuardExport(kTamsilModule, __func__, buffer, [&] {
    const CString folder = tamsil::FilledAliases().GetAliasPath(alias);
    if (folder.IsEmpty()) E1("KALIAS", "CAlias::GetAliasPath", tamsil::kAliasUnknown, alias ? alias : "");
    return CopyOut(folder, buffer);
  });
}

TAMSIL_API char* KTGetTrueTableName(LONG id, char* buffer) {
  if (!buffer) return buffer;
  buffer[0] = '\0';
  return win::GuardExport(kTamsilModule, __func__, buffer, [&] {
    CString path;
    if (tamsil::FilledAliases().GetTrueTableName(id, path)) CopyOut(path, buffer);
    return buffer;
  });
}

// Never returns and never throws: nothing to guard.
TAMSIL_API void KTAbort() { std::abort(); }
