// Option records of the dialogs: read from and written to the file at each call, never through the store.

#include <cstring>
#include <iterator>

#include "common/text/string_helpers.h"
#include "settings/settings_store.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/profile.h"

namespace tamsil {
namespace {

// Section names and key texts are what links a field to its stored value. If one changes, the key
// counts as missing and the field falls back to its default.
constexpr const char* kExportSection = "export options";
constexpr const char* kProgressSection = "progress settings";
constexpr const char* kFilterSection = "filter settings";
constexpr const char* kWorkingSection = "working parameters";

// One yes/no key of the export section. A null field marks a level row, whose target is found from
// the row's position instead of a member pointer.
struct ExportFlag {
  LONG ExportOptions::*field;
  const char* key;
  LONG default_value;
};

// The row order is part of the logic: the eight level rows must stay together and in order,
// starting at index 10, because Flag counts from there. A row put in before them means raising
// kFirstLevel as well.
constexpr ExportFlag kExportFlags[] = {
    {&ExportOptions::client_number, "client number", 0},
    {&ExportOptions::client_name, "client name", 1},
    {&ExportOptions::key, "key", 0},
    {&ExportOptions::denotation, "denotation", 1},
    {&ExportOptions::popularity, "popularity", 0},
    {&ExportOptions::number, "number", 0},
    {&ExportOptions::portion_unit, "portion unit", 0},
    {&ExportOptions::portion_size, "portion size", 0},
    {&ExportOptions::quantity, "quantity", 1},
    {&ExportOptions::expand_all, "expand all", 1},
    {nullptr, "level 1", 1},
    {nullptr, "level 2", 0},
    {nullptr, "level 3", 0},
    {nullptr, "level 4", 0},
    {nullptr, "level 5", 0},
    {nullptr, "level 6", 0},
    {nullptr, "level 7", 0},
    {nullptr, "level 8", 0},
    {&ExportOptions::foodstuffs, "foodstuffs", 0},
    {&ExportOptions::denotation_numbers_only, "denotation field with numbers only", 1},
    {&ExportOptions::values_per_100g, "values per 100g", 0},
    {&ExportOptions::remove_zero_sets, "remove sets wiht only zero values", 1},
    {&ExportOptions::energy_in_cal, "energy in cal", 1},
    {&ExportOptions::show_zero_values, "show zero values", 1},
    {&ExportOptions::show_zero_values_for_quantity, "show zero values for quantity", 1},
    {&ExportOptions::show_nearly_zero_values, "show nearly zero values", 1},
    {&ExportOptions::plan_to_word_features, "plan to word features", 0},
    {&ExportOptions::reference_values, "reference values", 0},
    {&ExportOptions::values_unique_unit, "values unique unit", 1},
    {&ExportOptions::values_horizontal, "values horizontal", 1},
};

// The eight level flags sit in one array; every other flag has its own member.
LONG& Flag(ExportOptions& options, std::size_t index) {
  // Index of the row "level 1". Row 10 gives level[0] and row 17, "level 8", gives level[7].
  constexpr std::size_t kFirstLevel = 10;
  const ExportFlag& flag = kExportFlags[index];
  return flag.field ? options.*flag.field : options.level[index - kFirstLevel];
}

// The default text "pignon" comes back when the key is missing, which tells a missing key from a
// present one. Of the present values, "yes" in any case gives 1 and all else gives 0, so an empty
// value reads as 0 even where the default is 1.
LONG ReadYesNo(const char* file, const char* section, const char* key, LONG default_value) {
  char value[256] = {};
  GetPrivateProfileString(section, key, "pignon", value, sizeof value, file);
  if (std::strcmp(value, "pignon") == 0) return default_value;
  return CString(value).CompareNoCase("yes") == 0 ? 1 : 0;
}

// Any non-zero flag is written as "yes", so a 5 passed in comes back from ReadYesNo as 1.
BOOL WriteYesNo(const char* file, const char* section, const char* key, LONG flag) {
  return WritePrivateProfileString(section, key, flag ? "yes" : "no", file);
}

// A yes/no key with the value its reader gets when the file lacks it.
struct YesNoKey {
  const char* key;
  LONG default_value;
};

// Reads each key whose target is given; 1 when there was at least one.
template <std::size_t N>
LONG ReadSelected(const char* section, const YesNoKey (&keys)[N], LONG* const (&targets)[N]) {
  LONG any = 0;
  for (std::size_t i = 0; i < N; ++i) {
    // A null target means the caller does not want this value; its key is not read and does not
    // count for the result.
    if (!targets[i]) continue;
    *targets[i] = ReadYesNoKey(section, keys[i].key, keys[i].default_value);
    any = 1;
  }
  return any;
}

// The rows are matched by index with the pointer and flag arrays of KTGetProgressSelection and
// KTSetProgressSelection. Reordering them here alone would swap values between keys.
constexpr YesNoKey kProgressSelection[] = {{"age", 0}, {"height", 0},       {"weight", 1},      {"BMI", 1},
                                           {"fat", 0}, {"kestil value", 0}, {"number days", 0}, {"fuzzy value", 0}};
constexpr YesNoKey kFilterFlags[] = {{"search selection", 0}, {"more results", 0}};

// Valid for index 0 to 4, with no range check. The literals are split after \xED because a hex
// escape takes in every hex digit that follows, and the next letter, "a", is one. The keys are
// static, so the returned reference stays valid.
const CString& DiagramKey(int index) {
  // The last two keys carry an "í" as their second character, as the files were always written.
  static const CString keys[] = {"x axe mode", "y axe mode", "diagramm mode",
                                 "d\xED"
                                 "agramm font",
                                 "d\xED"
                                 "agramm font size"};
  return keys[index];
}

// The value is narrowed to 16 bits after reading: 40000 in the file comes back as -25536, while
// the default -1 passes unchanged.
SHORT ReadShort(const char* key, int default_value) {
  return static_cast<SHORT>(ReadIntKey(kWorkingSection, key, default_value));
}

// Narrows before writing, so the file holds the number ReadShort will return: 40000 is stored as
// -25536.
BOOL WriteShort(const char* key, LONG n) { return WriteIntKey(kWorkingSection, key, static_cast<SHORT>(n)); }

}  // namespace
}  // namespace tamsil

using namespace tamsil;

// Fills every flag of the table, from the file or from the row's default, so the caller need not
// initialise those fields. With a null record or file name nothing is touched.
TAMSIL_API void KTGetIniExportOptionsFile(ExportOptions* options, const char* file) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (!options || !file) return;
    for (std::size_t i = 0; i < std::size(kExportFlags); ++i)
      Flag(*options, i) = ReadYesNo(file, kExportSection, kExportFlags[i].key, kExportFlags[i].default_value);
  });
}

TAMSIL_API void KTSetIniExportOptionsFile(const ExportOptions* options, const char* file) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (!options || !file) return;
    // Flag hands out a mutable reference so that reader and writer can share it; the caller's
    // const record is therefore copied first.
    ExportOptions copy = *options;
    for (std::size_t i = 0; i < std::size(kExportFlags); ++i)
      WriteYesNo(file, kExportSection, kExportFlags[i].key, Flag(copy, i));
  });
}

// A null record needs no check here, since the function called returns early on it.
TAMSIL_API void KTGetIniExportOptions(ExportOptions* options) {
  win::GuardExport(kTamsilModule, __func__, [&] { KTGetIniExportOptionsFile(options, LocalSettingsFile()); });
}

TAMSIL_API void KTSetIniExportOptions(const ExportOptions* options) {
  win::GuardExport(kTamsilModule, __func__, [&] { KTSetIniExportOptionsFile(options, LocalSettingsFile()); });
}

// The result says whether any pointer was given, not whether a key was found. With just weight
// given and no "weight" key in the file, *weight becomes 1 and the result is 1.
TAMSIL_API LONG KTGetProgressSelection(LONG* age, LONG* height, LONG* weight, LONG* bmi, LONG* fat, LONG* kestil,
                                       LONG* number_days, LONG* fuzzy) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // Same order as the rows of kProgressSelection. ReadSelected takes both arrays with one size
    // N, so a differing count does not compile, but a swapped pair does.
    LONG* const targets[] = {age, height, weight, bmi, fat, kestil, number_days, fuzzy};
    return ReadSelected(kProgressSection, kProgressSelection, targets);
  });
}

TAMSIL_API BOOL KTSetProgressSelection(LONG age, LONG height, LONG weight, LONG bmi, LONG fat, LONG kestil,
                                       LONG number_days, LONG fuzzy) {
  return win::GuardExport(kTamsilModule, __func__, BOOL{0}, [&]() -> BOOL {
    const LONG flags[] = {age, height, weight, bmi, fat, kestil, number_days, fuzzy};
    BOOL result = FALSE;
    // The loop runs over flags and indexes kProgressSelection with the same i, so flags must not
    // grow beyond that table.
    for (std::size_t i = 0; i < std::size(flags); ++i)
      result = WriteYesNoKey(kProgressSection, kProgressSelection[i].key, flags[i]);
    return result;
  });
}

// These five are plain integers in the section that also holds the yes/no progress flags, and each
// defaults to 1. As with the flags, null pointers are skipped and 0 means that none was given.
TAMSIL_API LONG KTGetProgressDgrmSettings(LONG* x_mode, LONG* y_mode, LONG* diagram_mode, LONG* font, LONG* font_size) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    LONG* const targets[] = {x_mode, y_mode, diagram_mode, font, font_size};
    LONG any = 0;
    // The bound 5 is the number of keys in DiagramKey and of entries in targets; all three change
    // together.
    for (int i = 0; i < 5; ++i) {
      if (!targets[i]) continue;
      *targets[i] = ReadIntKey(kProgressSection, DiagramKey(i), 1);
      any = 1;
    }
    return any;
  });
}

TAMSIL_API BOOL KTSetProgressDgrmSettings(LONG x_mode, LONG y_mode, LONG diagram_mode, LONG font, LONG font_size) {
  return win::GuardExport(kTamsilModule, __func__, BOOL{0}, [&]() -> BOOL {
    // The order must match the targets of KTGetProgressDgrmSettings, as both go through DiagramKey
    // by position.
    const LONG values[] = {x_mode, y_mode, diagram_mode, font, font_size};
    BOOL result = FALSE;
    for (int i = 0; i < 5; ++i) result = WriteIntKey(kProgressSection, DiagramKey(i), values[i]);
    return result;
  });
}

// Either pointer may be null. A missing key reads as 0 for both flags.
TAMSIL_API LONG KTGetFilterSelectFlags(LONG* search_selection, LONG* more_results) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    LONG* const targets[] = {search_selection, more_results};
    return ReadSelected(kFilterSection, kFilterFlags, targets);
  });
}

TAMSIL_API BOOL KTSetFilterSelectFlags(LONG search_selection, LONG more_results) {
  return win::GuardExport(kTamsilModule, __func__, BOOL{0}, [&]() -> BOOL {
    WriteYesNoKey(kFilterSection, kFilterFlags[0].key, search_selection);
    return WriteYesNoKey(kFilterSection, kFilterFlags[1].key, more_results);
  });
}

// A missing key answers 1, so page numbers count as hidden until the file says otherwise; a
// failure inside answers 0.
TAMSIL_API SHORT KTGetIniFIHidePageNumbers() {
  return win::GuardExport(kTamsilModule, __func__, SHORT{0},
                          [&]() -> SHORT { return ReadShort("food item list hide page numbers", 1); });
}
// Here and for the number of pages, -1 stands for a missing key, which keeps it apart from a
// stored 0.
TAMSIL_API SHORT KTGetIniFIPageOffset() {
  return win::GuardExport(kTamsilModule, __func__, SHORT{0},
                          [&]() -> SHORT { return ReadShort("food item list page offset", -1); });
}
TAMSIL_API SHORT KTGetIniFIPageNumber() {
  return win::GuardExport(kTamsilModule, __func__, SHORT{0},
                          [&]() -> SHORT { return ReadShort("food item list number of pages", -1); });
}
// The three writers use the same key texts as the readers above, and values beyond 16 bits wrap in
// WriteShort.
TAMSIL_API BOOL KTWriteIniFIHidePageNumbers(LONG n) {
  return win::GuardExport(kTamsilModule, __func__, BOOL{0},
                          [&]() -> BOOL { return WriteShort("food item list hide page numbers", n); });
}
TAMSIL_API BOOL KTWriteIniFIPageOffset(LONG n) {
  return win::GuardExport(kTamsilModule, __func__, BOOL{0},
                          [&]() -> BOOL { return WriteShort("food item list page offset", n); });
}
TAMSIL_API BOOL KTWriteIniFIPageNumber(LONG n) {
  return win::GuardExport(kTamsilModule, __func__, BOOL{0},
                          [&]() -> BOOL { return WriteShort("food item list number of pages", n); });
}

// Either pointer may be null, and the result is 1 when at least one was given. A missing index
// reads as -1.
TAMSIL_API LONG KTGetLastUsedModif(LONG* index, DWORD* code) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (index) *index = ReadIntKey(kWorkingSection, "costform dialog last modifier index", -1);
    // The default -1 turns into the largest DWORD here, so callers must test an unset code against
    // that value and not against a negative one.
    if (code) *code = static_cast<DWORD>(ReadIntKey(kWorkingSection, "costform dialog last modifier code", -1));
    return index || code ? 1 : 0;
  });
}

TAMSIL_API LONG KTWriteLastUsedModif(LONG index, DWORD code) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // The index goes first, and when that write fails the code is left alone. A result of 1
    // therefore means that both were written.
    if (!WriteIntKey(kWorkingSection, "costform dialog last modifier index", index)) return 0;
    return WriteString(kWorkingSection, "costform dialog last modifier code", IntToString(code)) ? 1 : 0;
  });
}

// The value is handed over as text without being parsed. The size counts the terminator, so at
// most size - 1 characters arrive, and "1.0" stands in for a missing key.
TAMSIL_API void KTGetIniEnergyDensity(char* buffer, DWORD size) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (!buffer || size == 0) return;
    GetPrivateProfileString("output options", "energy density in kcal", "1.0", buffer, size, LocalSettingsFile());
  });
}

TAMSIL_API BOOL KTSetIniEnergyDensity(const char* text) {
  return win::GuardExport(kTamsilModule, __func__, BOOL{0}, [&]() -> BOOL {
    // A null pointer would delete the key, so null is stored as an empty value instead. The getter
    // then returns an empty text, not its default "1.0".
    return WriteString("output options", "energy density in kcal", text ? text : "");
  });
}
