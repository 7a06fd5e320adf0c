// Loading and saving the nutrient lists, and their exports.

#include "nutrients/nutrient_config.h"

#include <string>

#include "framework/cstring.h"
#include "nutrients/nutrient_catalogue.h"
#include "nutrients/nutrient_flags.h"
#include "settings/settings_store.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/profile.h"

namespace tamsil {
namespace {

constexpr const char* kSection = "Nutrient Config";
constexpr int kValueSize = 256;
// The plan module's nutrient columns of a fresh installation: energy, protein, fat, carbohydrate, fibre.
constexpr int kPlanColumns = 4;
constexpr const char* kPlanDefaultColumns[] = {"GJZB", "ZE", "ZF", "ZK", "ZB"};
// The nutrient display's list (F6, "Pos."): an empty one ends the display at once with "Keine relevanten
// Inhaltsstoffe.", before its own configuration could be reached; a fresh installation shows the plan's
// nutrients.
constexpr int kDisplayNutrients = 0;
// The nutrients an own food may hold; nothing else chooses them, so a fresh installation offers every
// nutrient of the table that its switches allow.
constexpr int kOwnFoodNutrients = 1;

bool IsListNumber(int n) { return n >= 0 && n < 16; }

CString KeyName(int n, int k) {
  CString key;
  key.Format("On_%d_%d", n, k);
  return key;
}

CString ReadKey(const char* file, int n, int k) {
  char value[kValueSize] = {};
  GetPrivateProfileString(kSection, KeyName(n, k), "", value, kValueSize, file);
  return CString(value);
}

// Fields are split at commas, empty ones between commas skipped; the first field that is blank after
// trimming ends the value.
void SetFlagsOfValue(const CString& value, WORD bit) {
  int start = 0;
  while (start <= value.GetLength()) {
    int comma = value.Find(',', start);
    if (comma < 0) comma = value.GetLength();
    if (comma > start) {
      CString field = value.Mid(start, comma - start);
      field.Trim(" \t\r\n");
      if (field.IsEmpty()) return;
      Flags().SetFlags(MakeNutrientId(field), bit, true);
    }
    start = comma + 1;
  }
}

// Whether the settings hold the counsellor's lists: a list key in the section, or a section with no key at
// all (every list emptied and saved). The section is also the one of other settings (the "nutrient config"
// of the zero values and the bad nutrients, the same section to the profile functions), whose keys alone
// do not make it one that held the lists.
bool HoldsLists(const char* file) {
  std::string names(65536, '\0');
  const DWORD length = GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), file);
  bool section = false;
  for (std::size_t at = 0; at < length && names[at] && !section;) {
    const std::string name(names.c_str() + at);
    section = CString(name.c_str()).CompareNoCase(kSection) == 0;
    at += name.size() + 1;
  }
  if (!section) return false;
  const DWORD keys_length =
      GetPrivateProfileString(kSection, nullptr, "", names.data(), static_cast<DWORD>(names.size()), file);
  if (keys_length == 0 || !names[0]) return true;
  for (std::size_t at = 0; at < keys_length && names[at];) {
    const std::string key(names.c_str() + at);
    if (key.size() > 3 && CString(key.substr(0, 3).c_str()).CompareNoCase("On_") == 0) return true;
    at += key.size() + 1;
  }
  return false;
}

}  // namespace

void LoadNutrientList(const char* file, int n) {
  if (!file || !IsListNumber(n)) return;
  for (int k = 1;; ++k) {
    const CString value = ReadKey(file, n, k);
    if (value.IsEmpty()) return;
    SetFlagsOfValue(value, WORD(1u << n));
  }
}

bool SaveNutrientList(const char* file, int n) {
  if (!file || !IsListNumber(n)) return false;
  bool written = true;
  int k = 0;
  CString text;
  int codes = 0;
  auto write_key = [&] {
    written = WritePrivateProfileString(kSection, KeyName(n, ++k), text, file) && written;
    text.Empty();
    codes = 0;
  };
  for (DWORD id : Flags().Members(WORD(1u << n), true)) {
    char code[kCodeSlotSize];
    WriteCodeSlot(id, code);
    if (codes > 0) text += ',';
    text += code;
    if (++codes == kCodesPerKey) write_key();
  }
  if (codes > 0) write_key();
  // Keys left over from a longer list: each is deleted, up to and including the first that was empty.
  for (int surplus = k + 1;; ++surplus) {
    const CString value = ReadKey(file, n, surplus);
    written = WritePrivateProfileString(kSection, KeyName(n, surplus), nullptr, file) && written;
    if (value.IsEmpty()) break;
  }
  return written;
}

bool LoadAllNutrientLists() {
  const CString file = LocalSettingsFile();
  // Settings that never held the lists are a fresh installation's: its plan and its nutrient display show
  // the usual nutrients and its own foods may hold every allowed one. Once the lists are saved the
  // counsellor's choice counts, even all of them empty.
  if (!HoldsLists(file)) {
    for (const char* code : kPlanDefaultColumns)
      Flags().SetFlags(MakeNutrientId(code), WORD((1u << kPlanColumns) | (1u << kDisplayNutrients)), true);
    for (int i = 0; i < kCodeTableSize; ++i)
      if (KTCheckWithOekoOtherNut(kNutrientCatalogue[i].code))
        Flags().SetFlags(MakeNutrientId(kNutrientCatalogue[i].code), WORD(1u << kOwnFoodNutrients), true);
  }
  for (int n = 0; n < kStoredListCount; ++n) LoadNutrientList(file, n);
  return true;
}

bool SaveAllNutrientLists() {
  const CString file = LocalSettingsFile();
  bool written = true;
  for (int n = 0; n < kStoredListCount; ++n) written = SaveNutrientList(file, n) && written;
  return written;
}

}  // namespace tamsil

using namespace tamsil;

// Nothing may leave an export: a failure inside (memory) answers as a failed load or save.
TAMSIL_API void KNutLoadOneList(const char* file, LONG n) {
  win::GuardExport(kTamsilModule, __func__, [&] { LoadNutrientList(file, n); });
}

TAMSIL_API BOOL KNutSaveOneList(const char* file, LONG n) {
  return win::GuardExport(kTamsilModule, __func__, BOOL{FALSE},
                          [&]() -> BOOL { return SaveNutrientList(file, n) ? TRUE : FALSE; });
}

TAMSIL_API void KNutLoad(const char* /*unused*/) {
  win::GuardExport(kTamsilModule, __func__, [&] { LoadAllNutrientLists(); });
}

TAMSIL_API BOOL KNutSave(const char* /*unused*/) {
  return win::GuardExport(kTamsilModule, __func__, BOOL{FALSE},
                          [&]() -> BOOL { return SaveAllNutrientLists() ? TRUE : FALSE; });
}
