// The exports of the path aliases. Buffers are the callers' path buffers of kMaxPath bytes.

#include <cstdlib>
#include <cstring>
#include <new>

#include "settings/alias_table.h"
#include "tamsil/tamsil.h"
#include "text/report_exception.h"

namespace {

constexpr const char* kModule = "Tamsil.DLL";

char* CopyOut(const CString& text, char* buffer) {
  if (!buffer) return buffer;
  const int length = text.GetLength() < tamsil::kMaxPath - 1 ? text.GetLength() : tamsil::kMaxPath - 1;
  std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return buffer;
}

}  // namespace

TAMSIL_API LONG KTSetAllAliases() {
  try {
    return tamsil::FilledAliases().Result();
  } catch (const CException& exception) {
    tamsil::ReportException(kModule, "\"KTSetAllAliases\"", exception);
  } catch (const std::bad_alloc&) {
    tamsil::ReportException(kModule, "\"KTSetAllAliases\"", CMemoryException());
  }
  return -1;
}

TAMSIL_API char* KTGetAliasPath(const char* alias, char* buffer) {
  if (!buffer) return buffer;
  buffer[0] = '\0';
  try {
    const CString folder = tamsil::FilledAliases().GetAliasPath(alias);
    if (folder.IsEmpty()) E1("KALIAS", "CAlias::GetAliasPath", tamsil::kAliasUnknown, alias ? alias : "");
    return CopyOut(folder, buffer);
  } catch (const CException& exception) {
    tamsil::ReportException(kModule, "\"KTGetAliasPath\"", exception);
  } catch (const std::bad_alloc&) {
    tamsil::ReportException(kModule, "\"KTGetAliasPath\"", CMemoryException());
  }
  buffer[0] = '\0';
  return buffer;
}

TAMSIL_API char* KTGetTrueTableName(LONG id, char* buffer) {
  if (!buffer) return buffer;
  buffer[0] = '\0';
  try {
    CString path;
    if (tamsil::FilledAliases().GetTrueTableName(id, path)) CopyOut(path, buffer);
    return buffer;
  } catch (const CException& exception) {
    tamsil::ReportException(kModule, "\"KTGetTrueTableName\"", exception);
  } catch (const std::bad_alloc&) {
    tamsil::ReportException(kModule, "\"KTGetTrueTableName\"", CMemoryException());
  }
  buffer[0] = '\0';
  return buffer;
}

TAMSIL_API void KTAbort() { std::abort(); }
