// The exports of the settings file and the settings by id. Exceptions never leave an export: a failure
// inside answers like an unknown id.

#include <cstring>
#include <new>

#include "framework/exceptions.h"
#include "settings/settings_ids.h"
#include "settings/settings_store.h"
#include "tamsil/tamsil.h"

namespace tamsil {
namespace {

void CopyText(const char* text, char* buffer, DWORD size) {
  if (!buffer || size == 0) return;
  const std::size_t length = std::strlen(text);
  const std::size_t count = length < size ? length : size - 1;
  std::memcpy(buffer, text, count);
  buffer[count] = '\0';
}

template <typename Work>
LONG Guarded(LONG on_failure, Work work) {
  try {
    return work();
  } catch (const CException&) {
  } catch (const std::bad_alloc&) {
  }
  return on_failure;
}

CIniList* ListOfKind(LONG id, ListKind kind) {
  const ListSetting* row = FindListSetting(id);
  return row && row->kind == kind ? Settings().List(id) : nullptr;
}

LONG GetList(LONG id, ListKind kind, CPointerArray** entries) {
  CIniList* list = ListOfKind(id, kind);
  if (!list || !entries) return kSettingUnknown;
  *entries = &list->entries();
  return kSettingStored;
}

LONG SetList(LONG id, ListKind kind, const CPointerArray* source) {
  return Guarded(kSettingUnknown, [&] {
    CIniList* list = ListOfKind(id, kind);
    if (!list) return kSettingUnknown;
    if (source) {
      if (kind == ListKind::text)
        static_cast<CIniStringList*>(list)->CopyFrom(*source);
      else
        CopyValues(list->entries(), *source);
    }
    return list->Save() ? kSettingStored : kSettingNotWritten;
  });
}

}  // namespace
}  // namespace tamsil

using namespace tamsil;

TAMSIL_API const char* KTGetLocalProfileFile() { return LocalSettingsFile(); }

TAMSIL_API void KTGetLocalProfileFile2(char* buffer, DWORD size) { CopyText(LocalSettingsFile(), buffer, size); }

TAMSIL_API const char* KTGetLocalProfilePlan() { return "Velmo.INI"; }

TAMSIL_API const char* KTGetWinProfileFile() { return "WIN.INI"; }

TAMSIL_API LONG KTReadIniFiles() {
  Guarded(0, [] {
    Settings().ReadAll();
    return 0;
  });
  return 0;
}

TAMSIL_API LONG KTWriteIniFiles() {
  Guarded(0, [] {
    Settings().WriteAll();
    return 0;
  });
  return 0;
}

TAMSIL_API void KTReadIniFilesPlan() {
  Guarded(0, [] {
    Settings().ReadPlanPart();
    return 0;
  });
}

TAMSIL_API void KTWriteIniFilesPlan(BOOL keepNutrientLists) {
  Guarded(0, [&] {
    Settings().WritePlanPart(keepNutrientLists != 0);
    return 0;
  });
}

TAMSIL_API LONG KTGetIniDecimalChar() { return static_cast<unsigned char>(Settings().decimalChar); }

TAMSIL_API LONG KTGetIniInteger(LONG id, LONG* value) {
  LONG found = 0;
  if (!Settings().GetInteger(id, found)) return kSettingUnknown;
  if (value) *value = found;
  return kSettingStored;
}

TAMSIL_API LONG KTGetIniIntegerSimple(LONG id) {
  LONG value = 0;
  return Settings().GetInteger(id, value) ? value : 0;
}

TAMSIL_API LONG KTGetIniIntegerFromIni(LONG id, LONG* value) {
  return Guarded(kSettingUnknown, [&] {
    LONG found = 0;
    if (!Settings().RereadInteger(id, found)) return kSettingUnknown;
    if (value) *value = found;
    return kSettingStored;
  });
}

TAMSIL_API LONG KTGetIniIntegerFromIniSimple(LONG id) {
  LONG value = 0;
  return KTGetIniIntegerFromIni(id, &value) == kSettingStored ? value : 0;
}

TAMSIL_API LONG KTSetIniInteger(LONG id, LONG value) {
  return Guarded(kSettingNotWritten, [&] { return Settings().SetInteger(id, value); });
}

TAMSIL_API LONG KTGetIniString(LONG id, char* buffer, DWORD size) {
  return Guarded(kSettingUnknown, [&] {
    CString text;
    if (!Settings().GetText(id, text)) return kSettingUnknown;
    CopyText(text, buffer, size);
    return kSettingStored;
  });
}

TAMSIL_API LONG KTSetIniString(LONG id, const char* text) {
  return Guarded(kSettingNotWritten, [&] { return Settings().SetText(id, text); });
}

TAMSIL_API LONG KTGetIniDouble(LONG id, double* value) {
  double found = 0;
  if (!Settings().GetDouble(id, found)) return kSettingUnknown;
  if (value) *value = found;
  return kSettingStored;
}

TAMSIL_API double KTGetIniDoubleSimple(LONG id) {
  double value = 0;
  return Settings().GetDouble(id, value) ? value : 0.0;
}

TAMSIL_API LONG KTGetIniList(LONG id, CPointerArray** entries) { return GetList(id, ListKind::text, entries); }
TAMSIL_API LONG KTSetIniList(LONG id, const CPointerArray* source) { return SetList(id, ListKind::text, source); }
TAMSIL_API LONG KTGetIniRGBList(LONG id, CPointerArray** entries) { return GetList(id, ListKind::color, entries); }
TAMSIL_API LONG KTSetIniRGBList(LONG id, const CPointerArray* source) { return SetList(id, ListKind::color, source); }
TAMSIL_API LONG KTGetIniLongList(LONG id, CPointerArray** entries) { return GetList(id, ListKind::number, entries); }
TAMSIL_API LONG KTSetIniLongList(LONG id, const CPointerArray* source) { return SetList(id, ListKind::number, source); }

TAMSIL_API LONG KTAddToARecentList(LONG id, const char* text, LONG* changed) {
  if (id != 20000) return kSettingUnknown;
  return Guarded(kSettingUnknown, [&] {
    bool saved = false;
    const bool moved = Settings().AddToRecentList(text, saved);
    if (changed) *changed = moved && saved ? 1 : 0;
    return kSettingStored;
  });
}
