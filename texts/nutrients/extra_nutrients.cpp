// Extra nutrients: the optional groups (selenium, caffeine, carbonic acid, CO2 equivalent, eco numbers,
// special substances) that are offered only when their setting allows them, and the list adjustments.

#include <cstring>
#include <vector>

#include "nutrients/nutrient_catalogue.h"
#include "nutrients/nutrient_config.h"
#include "nutrients/nutrient_flags.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace tamsil {
namespace {

// Ties six optional groups of nutrients to the settings that allow them, answers whether a code
// may be offered, and switches whole groups in or out of nutrient lists. The checks find the group
// of a code and ask its setting. The adjusting exports change bits in the shared flags and then go
// through SaveAndReload, which writes the lists and rebuilds the flags from what was stored.
constexpr int kExtraGroupCount = 6;

struct ExtraGroup {
  std::vector<const char*> codes;
  LONG (*allowed)();
};

const ExtraGroup& Group(int g) {
  // The position of a group is its number, and the flag arrays in the adjusting exports use the
  // same order. Moving a group here without moving its flag there would switch the wrong
  // nutrients.
  static const ExtraGroup kGroups[kExtraGroupCount] = {
      {{"MSE"}, KTGetMSE},
      {{"SI01"}, KTGetACOF},
      {{"HCO3"}, KTGetHCO3},
      {{"OCO2"}, KTGetCO2Aequivalent},
      {{"OEK1", "OEK2", "OEK3", "OEK4", "OEK5"}, KTGetOekozahlen},
      {{"SI02", "SI03", "SI04", "SI05", "SI06", "SI07", "SI08", "SI09", "SI10", "SI11",
        "SI12", "SI13", "SI14", "SI15", "SI16", "SI17", "SI18", "SI19", "SI20", "SI21",
        "SI22", "SI23", "SI24", "SI25", "SI26", "SI27", "SI28", "SI29", "SI30"},
       KTGetSI30},
  };
  return kGroups[g];
}

// The group of an extra nutrient (whole text, case-sensitive), or -1.
int ExtraGroupOf(const char* code) {
  if (!code) return -1;
  for (int g = 0; g < kExtraGroupCount; ++g)
    for (const char* member : Group(g).codes)
      if (std::strcmp(member, code) == 0) return g;
  return -1;
}

// Only the low 16 bits of the setting count, so 0x10000 would read as not allowed.
bool GroupAllowed(int g) { return (Group(g).allowed() & 0xFFFF) != 0; }

// Saves every list and reads settings and lists back, so memory and file agree.
void SaveAndReload() {
  try {
    SaveAllNutrientLists();
  } catch (...) {
  }
  // Clearing must follow the save, or the changes the callers have just made to the flags would be
  // lost. An exception from saving is swallowed, and the reload still runs.
  Flags().Clear();
  KTReadIniFiles();
  Flags().Build();
  try {
    LoadAllNutrientLists();
  } catch (...) {
  }
}

}  // namespace
}  // namespace tamsil

using namespace tamsil;

TAMSIL_API LONG KTCheckIfOekoOtherNut(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // An ordinary nutrient or a null code has group -1 and yields 0 here, whereas
    // KTCheckWithOekoOtherNut yields 1 for it. For members of a group both give the same answer.
    const int g = ExtraGroupOf(code);
    return g >= 0 && GroupAllowed(g) ? 1 : 0;
  });
}

TAMSIL_API LONG KTCheckWithOekoOtherNut(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    const int g = ExtraGroupOf(code);
    return g < 0 || GroupAllowed(g) ? 1 : 0;
  });
}

TAMSIL_API void KTAdjustOKOOtherZFor(LONG n, LONG selenium, LONG caffeine, LONG carbonic_acid, LONG co2,
                                     LONG eco_numbers, LONG special) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    const LONG flags[kExtraGroupCount] = {selenium, caffeine, carbonic_acid, co2, eco_numbers, special};
    // The list number becomes a bit of a 16-bit mask, hence 0 to 15; list 3 gives 0x0008.
    if (n < 0 || n > 15) return;
    bool all = true;
    for (LONG flag : flags) all = all && flag != 0;
    // This export only removes nutrients, so with every flag set there is nothing to do and the
    // save and reload are spared.
    if (all) return;
    for (int g = 0; g < kExtraGroupCount; ++g)
      if (!flags[g])
        for (const char* code : Group(g).codes) Flags().SetFlags(MakeNutrientId(code), WORD(1u << n), false);
    SaveAndReload();
  });
}

TAMSIL_API void KTAdjustBLSExt(LONG selenium, LONG caffeine, LONG carbonic_acid, LONG co2, LONG eco_numbers,
                               LONG special) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    const LONG flags[kExtraGroupCount] = {selenium, caffeine, carbonic_acid, co2, eco_numbers, special};
    constexpr WORD kList1 = 1u << 1;
    // Unlike KTAdjustOKOOtherZFor, this passes every group on, switching it in or out of list 1 by
    // its flag, and always saves and reloads.
    for (int g = 0; g < kExtraGroupCount; ++g)
      for (const char* code : Group(g).codes) Flags().SetFlags(MakeNutrientId(code), kList1, flags[g] != 0);
    SaveAndReload();
  });
}

TAMSIL_API LONG KTTestIfNuvessaFS_InBLS(char c1, char c2, char c3, char c4) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return c1 == '9' && c2 == 'G' && c3 == '9' && c4 == '0' ? 1 : 0; });
}
