// The exports of the settings file and the settings by id. Exceptions never leave an export: a failure
// inside answers like an unknown id.

#include <cstring>
#include <new>

#include "framework/exceptions.h"
#include "settings/settings_ids.h"
#include "settings/settings_store.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace tamsil {
namespace {

// Cuts the text to the buffer and terminates it whenever there is room for at least one byte. The
// text itself must not be null.
void CopyText(const char* text, char* buffer, DWORD size) {
  if (!buffer || size == 0) return;
  const std::size_t length = std::strlen(text);
  // A text as long as the buffer is cut too, because the terminator needs a byte: "abcdef" with
  // size 4 becomes "abc", and "abc" with size 3 becomes "ab".
  const std::size_t count = length < size ? length : size - 1;
  std::memcpy(buffer, text, count);
  buffer[count] = '\0';
}

// Looks up the id and insists on the kind, so the id of a colour list given to a text export
// counts as unknown. The downcast in SetList relies on this check.
CIniList* ListOfKind(LONG id, ListKind kind) {
  const ListSetting* row = FindListSetting(id);
  return row && row->kind == kind ? Settings().List(id) : nullptr;
}

// Hands out the address of the list's own array, not a copy. Changes made through it act on the
// list in memory at once and reach the file when the list is saved. The entries stay the property
// of the list.
LONG GetList(LONG id, ListKind kind, CPointerArray** entries) {
  CIniList* list = ListOfKind(id, kind);
  if (!list || !entries) return kSettingUnknown;
  *entries = &list->entries();
  return kSettingStored;
}

// Replaces the entries and writes the list to the file. A null source keeps the entries and just
// saves them, which suits a caller that edited the array got from GetList.
LONG SetList(LONG id, ListKind kind, const CPointerArray* source) {
  CIniList* list = ListOfKind(id, kind);
  if (!list) return kSettingUnknown;
  if (source) {
    // Text entries are heap strings owned by their list and must be duplicated; copying the bare
    // pointers would leave two owners for one string. Colours and numbers are the pointer values
    // themselves, so CopyValues is enough.
    if (kind == ListKind::text)
      static_cast<CIniStringList*>(list)->CopyFrom(*source);
    else
      CopyValues(list->entries(), *source);
  }
  // By now the list in memory has changed, and a failed write does not bring the old entries back.
  return list->Save() ? kSettingStored : kSettingNotWritten;
}

}  // namespace
}  // namespace tamsil

using namespace tamsil;

TAMSIL_API const char* KTGetLocalProfileFile() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return LocalSettingsFile(); });
}

// Copies the name into the caller's buffer, cut to fit, where the variant above returns a pointer.
TAMSIL_API void KTGetLocalProfileFile2(char* buffer, DWORD size) {
  win::GuardExport(kTamsilModule, __func__, [&] { CopyText(LocalSettingsFile(), buffer, size); });
}

// A bare file name from a literal, so the pointer stays valid while the library is loaded.
TAMSIL_API const char* KTGetLocalProfilePlan() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "Velmo.INI"; });
}

TAMSIL_API const char* KTGetWinProfileFile() {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return "WIN.INI"; });
}

// Answers 0 both after the read and when the guard caught a failure, so the result carries no
// information. KTWriteIniFiles does the same.
TAMSIL_API LONG KTReadIniFiles() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    Settings().ReadAll();
    return 0;
  });
}

TAMSIL_API LONG KTWriteIniFiles() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    Settings().WriteAll();
    return 0;
  });
}

TAMSIL_API void KTReadIniFilesPlan() {
  win::GuardExport(kTamsilModule, __func__, [&] { Settings().ReadPlanPart(); });
}

// Any non-zero BOOL counts as true.
TAMSIL_API void KTWriteIniFilesPlan(BOOL keep_nutrient_lists) {
  win::GuardExport(kTamsilModule, __func__, [&] { Settings().WritePlanPart(keep_nutrient_lists != 0); });
}

TAMSIL_API LONG KTGetIniDecimalChar() {
  // The cast through unsigned char keeps a character above 127 positive: byte 0xB7 is returned as
  // 183, not -73.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return static_cast<unsigned char>(Settings().decimalChar); });
}

// The value goes through a local, so the caller's variable is untouched when the id is unknown. A
// null pointer is allowed and turns the call into a test whether the id can be read.
TAMSIL_API LONG KTGetIniInteger(LONG id, LONG* value) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown}, [&]() -> LONG {
    LONG found = 0;
    if (!Settings().GetInteger(id, found)) return kSettingUnknown;
    if (value) *value = found;
    return kSettingStored;
  });
}

// An unknown id and a stored 0 both answer 0; callers that must tell them apart need
// KTGetIniInteger.
TAMSIL_API LONG KTGetIniIntegerSimple(LONG id) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    LONG value = 0;
    return Settings().GetInteger(id, value) ? value : 0;
  });
}

// Works like KTGetIniInteger but asks RereadInteger, so an id that one knows may still be unknown
// here.
TAMSIL_API LONG KTGetIniIntegerFromIni(LONG id, LONG* value) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown}, [&]() -> LONG {
    LONG found = 0;
    if (!Settings().RereadInteger(id, found)) return kSettingUnknown;
    if (value) *value = found;
    return kSettingStored;
  });
}

TAMSIL_API LONG KTGetIniIntegerFromIniSimple(LONG id) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    LONG value = 0;
    return KTGetIniIntegerFromIni(id, &value) == kSettingStored ? value : 0;
  });
}

// The code from SetInteger is passed on unchanged, and an exception answers kSettingNotWritten.
TAMSIL_API LONG KTSetIniInteger(LONG id, LONG value) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingNotWritten},
                          [&]() -> LONG { return Settings().SetInteger(id, value); });
}

TAMSIL_API LONG KTGetIniString(LONG id, char* buffer, DWORD size) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown}, [&]() -> LONG {
    CString text;
    if (!Settings().GetText(id, text)) return kSettingUnknown;
    // A text too long for the buffer is cut without notice, and the result is still
    // kSettingStored. With a null buffer nothing is copied.
    CopyText(text, buffer, size);
    return kSettingStored;
  });
}

TAMSIL_API LONG KTSetIniString(LONG id, const char* text) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingNotWritten},
                          [&]() -> LONG { return Settings().SetText(id, text); });
}

TAMSIL_API LONG KTGetIniDouble(LONG id, double* value) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown}, [&]() -> LONG {
    double found = 0;
    if (!Settings().GetDouble(id, found)) return kSettingUnknown;
    if (value) *value = found;
    return kSettingStored;
  });
}

// Answers 0.0 for an unknown id as well as for a stored zero.
TAMSIL_API double KTGetIniDoubleSimple(LONG id) {
  return win::GuardExport(kTamsilModule, __func__, double{0}, [&]() -> double {
    double value = 0;
    return Settings().GetDouble(id, value) ? value : 0.0;
  });
}

// The list exports from here on differ in the kind they pass; an id of another kind answers
// kSettingUnknown and leaves *entries alone.
TAMSIL_API LONG KTGetIniList(LONG id, CPointerArray** entries) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown},
                          [&]() -> LONG { return GetList(id, ListKind::text, entries); });
}
TAMSIL_API LONG KTSetIniList(LONG id, const CPointerArray* source) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown},
                          [&]() -> LONG { return SetList(id, ListKind::text, source); });
}
TAMSIL_API LONG KTGetIniRGBList(LONG id, CPointerArray** entries) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown},
                          [&]() -> LONG { return GetList(id, ListKind::color, entries); });
}
TAMSIL_API LONG KTSetIniRGBList(LONG id, const CPointerArray* source) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown},
                          [&]() -> LONG { return SetList(id, ListKind::color, source); });
}
TAMSIL_API LONG KTGetIniLongList(LONG id, CPointerArray** entries) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown},
                          [&]() -> LONG { return GetList(id, ListKind::number, entries); });
}
TAMSIL_API LONG KTSetIniLongList(LONG id, const CPointerArray* source) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown},
                          [&]() -> LONG { return SetList(id, ListKind::number, source); });
}

// Only id 20000 is accepted. The result tells whether the id was right, and *changed tells whether
// something happened: it becomes 1 when the list changed and the file was written too.
TAMSIL_API LONG KTAddToARecentList(LONG id, const char* text, LONG* changed) {
  return win::GuardExport(kTamsilModule, __func__, LONG{kSettingUnknown}, [&]() -> LONG {
    if (id != 20000) return kSettingUnknown;
    bool saved = false;
    // This must be finished before saved is looked at, since the call fills it by reference.
    // Starting from false, saved counts as a failed write unless the call sets it.
    const bool moved = Settings().AddToRecentList(text, saved);
    if (changed) *changed = moved && saved ? 1 : 0;
    return kSettingStored;
  });
}
