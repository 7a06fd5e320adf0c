// System keys of section "general" (read and written directly, never through the store), the window
// and colour keys, and the import options of the restore with the store's copy of them.

#include "common/text/import_options.h"
#include "common/text/string_helpers.h"
#include "settings/settings_store.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// The three section names used in this file. Import options sit in their own section, so
// ReadImportOptions and WriteImportOptions never touch the "general" keys.
constexpr const char* kGeneral = "general";
constexpr const char* kWindow = "Window Position";
constexpr const char* kInput = "input options";

// Reads at most 32 characters and tests for one word, so every other text counts as no. With
// ignore_case a hand-edited "YES" still counts; without it only lower-case "yes" does.
bool IsYes(const char* key, const char* default_value, bool ignore_case) {
  const CString value = tamsil::ReadStringKey(kGeneral, key, default_value, 32);
  return ignore_case ? value.CompareNoCase("yes") == 0 : value == "yes";
}

// The position in this table ties a key to a field: ReadImportOptions and WriteImportOptions each
// list the eight modes in this same order. Reordering one of the three lists alone would save a
// mode under one key and load it from another.
constexpr const char* kModeKeys[ImportOptions::kModeCount] = {
    "import mode multi keys client",  "import mode multi keys stdd prot",     "import mode multi keys recipe group",
    "import mode multi keys recipes", "import mode multi keys BLS extension", "import mode multi keys BLS change",
    "import mode multi keys filter",  "import mode multi keys master switch",
};

// Fills the whole block from the file, overwriting whatever the caller had in it. The two texts
// are bounded twice, once in the read and once in the copy, because the fields are fixed buffers
// of kTextSize.
void ReadImportOptions(ImportOptions& options) {
  LONG* modes[] = {&options.import_mode_client,        &options.import_mode_standard_protocol,
                   &options.import_mode_recipe_group,  &options.import_mode_recipes,
                   &options.import_mode_bls_extension, &options.import_mode_bls_change,
                   &options.import_mode_filter,        &options.import_mode_master_switch};
  // Each mode falls back on 2 through the default passed here.
  for (int i = 0; i < ImportOptions::kModeCount; ++i) *modes[i] = tamsil::ReadIntKey(kInput, kModeKeys[i], 2);
  CopyBounded(options.import_last_entry, ImportOptions::kTextSize,
              tamsil::ReadStringKey(kInput, "import last entry", "", ImportOptions::kTextSize));
  CopyBounded(options.import_directory, ImportOptions::kTextSize,
              tamsil::ReadStringKey(kInput, "import directory", "", ImportOptions::kTextSize));
}

// The ten keys in order; the writing stops at the first that fails.
bool WriteImportOptions(const ImportOptions& options) {
  // Same order as kModeKeys, index by index.
  const LONG modes[] = {options.import_mode_client,        options.import_mode_standard_protocol,
                        options.import_mode_recipe_group,  options.import_mode_recipes,
                        options.import_mode_bls_extension, options.import_mode_bls_change,
                        options.import_mode_filter,        options.import_mode_master_switch};
  // Nothing is rolled back on failure. If the fourth mode cannot be written, the first three are
  // already new in the file, while the other modes and both texts keep their old values.
  for (int i = 0; i < ImportOptions::kModeCount; ++i)
    if (!tamsil::WriteIntKey(kInput, kModeKeys[i], modes[i])) return false;
  return tamsil::WriteString(kInput, "import last entry", options.import_last_entry) &&
         tamsil::WriteString(kInput, "import directory", options.import_directory);
}

// The store reads and writes its copy of the import block first, with the whole store.
const bool kImportBlockRegistered = [] {
  // The constant exists for the side effect of its initialiser, which registers the part during
  // static initialisation without any call from start-up code. RegisterStorePart must therefore
  // work before the namespace-scope objects of other source files are certain to be built.
  tamsil::RegisterStorePart({[](tamsil::CIniSettings& store) { ReadImportOptions(store.importOptions); },
                             [](tamsil::CIniSettings& store) { return WriteImportOptions(store.importOptions); }});
  return true;
}();

}  // namespace

// Ignores case and passes "yes" as the default, so a file without the key reports 1.
TAMSIL_API LONG KTIniGetSystemAfterSetup() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return IsYes("after setup", "yes", true) ? 1 : 0; });
}
TAMSIL_API LONG KTIniWriteSystemAfterSetupNo() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteString(kGeneral, "after setup", "no"); });
}
TAMSIL_API LONG KTIniWriteSystemAfterSetupYes() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteString(kGeneral, "after setup", "yes"); });
}
// Unlike "after setup", this key is matched exactly: "YES" gives 1 there and 0 here.
TAMSIL_API LONG KTIniGetSystemNutInst() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return IsYes("nut inst", "yes", false) ? 1 : 0; });
}
TAMSIL_API LONG KTIniWriteSystemNutInst(LONG flag) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteYesNoKey(kGeneral, "nut inst", flag); });
}
TAMSIL_API LONG KTIniGetSystemCrashMax() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::ReadIntKey(kGeneral, "system crash max", 5); });
}
// The number is stored as passed, without a range check, so zero and negative limits reach the
// file too.
TAMSIL_API LONG KTIniSetSystemCrashMax(LONG n) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteIntKey(kGeneral, "system crash max", n); });
}
// Starts from 0 when nothing is stored. Neither this function nor its setter compares the counter
// with the maximum; each is a plain number to the functions here.
TAMSIL_API LONG KTIniGetSystemCrashCounter() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::ReadIntKey(kGeneral, "system crash count", 0); });
}
TAMSIL_API LONG KTIniSetSystemCrashCounter(LONG n) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteIntKey(kGeneral, "system crash count", n); });
}
// A locked value of "never" reads as 0, just like "no", so callers cannot tell the two apart from
// this result.
TAMSIL_API LONG KTIniGetSystemCrashDetection() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return IsYes("system crash detection", "yes", true) ? 1 : 0; });
}
// "never" locks the setting against changes.
TAMSIL_API LONG KTIniSetSystemCrashDetection(LONG flag) {
  // The result is the state before the call, not the success of the write. With "yes" stored and
  // flag 0, the new value is written and 1 comes back; with "never" stored nothing is written and
  // 0 comes back.
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // Must be read before the write, since both the lock test and the result depend on the old
    // text.
    const CString before = tamsil::ReadStringKey(kGeneral, "system crash detection", "yes", 32);
    if (before != "never") tamsil::WriteYesNoKey(kGeneral, "system crash detection", flag);
    return before.CompareNoCase("yes") == 0 ? 1 : 0;
  });
}

namespace {
// The index is the code that KTGetIniSave returns and KTSetIniSave accepts, from 0 for "no" to 6
// for "month". Inserting a text shifts the codes callers already use, and both functions carry the
// count 7 themselves.
constexpr const char* kSaveTexts[] = {"no", "minute", "10 minutes", "hour", "day", "10 days", "month"};
}

// The default "10 days" yields code 5, whereas a stored text that matches no entry exactly yields
// 1, "minute".
TAMSIL_API LONG KTGetIniSave() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    const CString value = tamsil::ReadStringKey(kGeneral, "save", "10 days");
    for (LONG code = 0; code < 7; ++code)
      if (value == kSaveTexts[code]) return code;
    return 1;
  });
}
TAMSIL_API LONG KTSetIniSave(LONG code) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // Out-of-range codes become "minute", the same fallback the reader uses: 9 is stored as
    // "minute" and read back as 1.
    return tamsil::WriteString(kGeneral, "save", code >= 0 && code < 7 ? kSaveTexts[code] : "minute");
  });
}

TAMSIL_API LONG KTSetLastMenu(LONG n) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteIntKey(kWindow, "last menu", n); });
}
TAMSIL_API LONG KTSetWindowPos(LONG n) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    return tamsil::WriteIntKey(kWindow, "selected startup window position", n);
  });
}
// The edges are written one after another and the chain stops at the first failure. If the right
// edge fails, left and top are already new and bottom is still old.
TAMSIL_API LONG KTSetWindowPosition(LONG left, LONG top, LONG right, LONG bottom) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    return tamsil::WriteIntKey(kWindow, "Window Position Left", left) &&
                   tamsil::WriteIntKey(kWindow, "Window Position Top", top) &&
                   tamsil::WriteIntKey(kWindow, "Window Position Right", right) &&
                   tamsil::WriteIntKey(kWindow, "Window Position Bottom", bottom)
               ? 1
               : 0;
  });
}
TAMSIL_API LONG KTSetIniColorScheme(LONG n) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // Schemes 0 to 2 are stored as digits; any other number stores an empty text instead of being
    // refused.
    return tamsil::WriteString("Form Colors", "selected color scheme", n >= 0 && n <= 2 ? IntToString(n) : CString());
  });
}

// Reads the keys afresh into the caller's block and leaves the store's importOptions alone. A null
// pointer is ignored.
TAMSIL_API void KTGetImportOptions(ImportOptions* options) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (options) ReadImportOptions(*options);
  });
}
// 0 means either a null pointer, with nothing written, or a failed write, after which earlier keys
// may already have changed.
TAMSIL_API LONG KTSetImportOptions(const ImportOptions* options) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return options && WriteImportOptions(*options) ? 1 : 0; });
}
