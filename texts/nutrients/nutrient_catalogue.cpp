// The catalogue lookups and the exports of the code table.

#include "nutrients/nutrient_catalogue.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "framework/ansi_literal.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace tamsil {
namespace {

// Looks up nutrients in the catalogue by a packed id and exports their names, units, sort numbers,
// groups and colours. Exports taking a code text turn it into an id first; the "Long" variants
// take the id directly. A selector is then merged into the id, and NutrientTextForKey or
// NutrientNumberForKey splits it off again, finds the entry by binary search and picks the field.
// The code table and the search order are built once on first use, while the name of one energy
// entry stays changeable at run time.
constexpr DWORD kEnergyWithoutFibreCal = MakeNutrientId("GGJJ");
// These are the top bits of the three low bytes of an id. Plain ASCII characters leave them clear,
// so a selector can share the DWORD with the code; it must be masked off before any lookup.
constexpr DWORD kSelectorBits = 0x808080;

const char* const kGroupNames[kGroupCount] = {"Energie + Hauptnährstoffe"_ansi,
                                              "Vitamine",
                                              "Mineralstoffe",
                                              "Spezielle Inhaltsstoffe",
                                              "Verwertbare Kohlenhydrate",
                                              "Ballaststoffe",
                                              "Aminosäuren und Proteine"_ansi,
                                              "Fettsäuren und Lipide"_ansi,
                                              "Sonstiges",
                                              "Indikatoren",
                                              "zum Testen"};

// COLORREF keeps red in the lowest byte, so 0xFF0000 for group 3 is blue and 0x0000FF for group 6
// is red.
constexpr COLORREF kGroupColours[kGroupCount] = {0x008000, 0x0000C0, 0xFF0000, 0x008080, 0, 0x0000FF, 0, 0, 0, 0, 0};

// Room for the longer of the two endings.
char g_energy_name[48] = "Energie ohne Ballaststoffe(cal)";

struct CodeTable {
  char slots[kCodeTableSize][kCodeSlotSize];
};

const CodeTable& Slots() {
  static const CodeTable table = [] {
    CodeTable built{};
    // strncpy fills the rest of the slot with zeros but adds no terminator when the code fills it
    // completely. Codes must therefore stay shorter than a slot for the strcmp in KNutIndex to end
    // inside it.
    for (int i = 0; i < kCodeTableSize; ++i) std::strncpy(built.slots[i], kNutrientCatalogue[i].code, kCodeSlotSize);
    return built;
  }();
  return table;
}

// Catalogue positions ordered by id, for the binary search.
const std::array<unsigned char, kCatalogueSize>& ById() {
  // Positions are held in an unsigned char, which limits the catalogue to 256 entries.
  // FindNutrient must compare by the same id as this sort, or its binary search would miss
  // entries.
  static const std::array<unsigned char, kCatalogueSize> order = [] {
    std::array<unsigned char, kCatalogueSize> built{};
    for (int i = 0; i < kCatalogueSize; ++i) built[i] = static_cast<unsigned char>(i);
    std::sort(built.begin(), built.end(), [](unsigned char a, unsigned char b) {
      return MakeNutrientId(kNutrientCatalogue[a].code) < MakeNutrientId(kNutrientCatalogue[b].code);
    });
    return built;
  }();
  return order;
}

}  // namespace

void WriteCodeSlot(DWORD id, char* slot) {
  std::memset(slot, 0, kCodeSlotSize);
  // The first character sits in the lowest byte: 0x00444D4B unpacks to "KMD" and stops at the zero
  // byte. Slots need five bytes for a four-character code to stay terminated.
  for (int i = 0; i < 4; ++i) {
    const char c = char((id >> (8 * i)) & 0xFF);
    if (!c) break;
    slot[i] = c;
  }
}

const NutrientEntry* FindNutrient(DWORD id) {
  const auto& order = ById();
  auto found = std::lower_bound(order.begin(), order.end(), id, [](unsigned char entry, DWORD wanted) {
    return MakeNutrientId(kNutrientCatalogue[entry].code) < wanted;
  });
  if (found == order.end() || MakeNutrientId(kNutrientCatalogue[*found].code) != id) return nullptr;
  return &kNutrientCatalogue[*found];
}

const char* NutrientLongName(const NutrientEntry& entry) {
  // This one name is a shared buffer, so a pointer handed out earlier shows the new ending after
  // SwitchEnergyName.
  return MakeNutrientId(entry.code) == kEnergyWithoutFibreCal ? g_energy_name : entry.long_name;
}

// The thousands of the sort number are the group: 3120 belongs to group 3.
LONG NutrientGroup(const NutrientEntry& entry) { return entry.sort / 1000; }

const char* GroupName(LONG group) { return group >= 1 && group <= kGroupCount ? kGroupNames[group - 1] : nullptr; }

const char* NutrientTextForKey(DWORD key) {
  // Small numbers are group numbers, not ids. They cannot collide with a printable code, whose
  // first character alone makes the id at least 32.
  if (key >= 1 && key <= DWORD(kGroupCount)) return GroupName(LONG(key));
  const NutrientEntry* entry = FindNutrient(key & ~kSelectorBits);
  if (!entry) return nullptr;
  switch (key & kSelectorBits) {
    case 0:
      return NutrientLongName(*entry);
    case kShortNameKey:
      return entry->short_name;
    case kUnitKey:
      return entry->unit;
    // Selectors for numbers, or several selectors combined, have no text.
    default:
      return nullptr;
  }
}

LONG NutrientNumberForKey(DWORD key) {
  const NutrientEntry* entry = FindNutrient(key & ~kSelectorBits);
  if (!entry) return 0;
  switch (key & kSelectorBits) {
    case kSortKey:
      return entry->sort;
    case kGroupKey:
      return NutrientGroup(*entry);
    default:
      return 0;
  }
}

void SwitchEnergyName(bool joule) {
  char* open = std::strchr(g_energy_name, '(');
  // Everything from the bracket on is replaced, so switching back and forth never piles up
  // endings. Without a bracket the ending is appended.
  if (!open) open = g_energy_name + std::strlen(g_energy_name);
  std::strcpy(open, joule ? "(J)" : "(cal)");
}

}  // namespace tamsil

using namespace tamsil;

TAMSIL_API DWORD KNutMakeId(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, DWORD{0}, [&]() -> DWORD { return MakeNutrientId(code); });
}

TAMSIL_API LONG KNutList(const char** table) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // The caller gets one contiguous block that lives as long as the module: code i starts at byte
    // i * kCodeSlotSize. A null argument just asks for the count.
    if (table) *table = &Slots().slots[0][0];
    return kCodeTableSize;
  });
}

TAMSIL_API LONG KNutIndex(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, LONG{-1}, [&]() -> LONG {
    if (!code) return -1;
    const CodeTable& table = Slots();
    // The comparison is case-sensitive, and the result is the position in the table handed out by
    // KNutList.
    for (int i = 0; i < kCodeTableSize; ++i)
      if (std::strcmp(table.slots[i], code) == 0) return i;
    return -1;
  });
}

TAMSIL_API const char* KNutNameLong(DWORD key) {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* { return NutrientTextForKey(key); });
}
TAMSIL_API const char* KNutGroupName(LONG group) {
  // A number outside the group range is looked up as a nutrient key instead.
  return win::GuardExport(kTamsilModule, __func__, "",
                          [&]() -> const char* { return NutrientTextForKey(DWORD(group)); });
}
TAMSIL_API const char* KNutName(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, "",
                          [&]() -> const char* { return code ? NutrientTextForKey(MakeNutrientId(code)) : nullptr; });
}
TAMSIL_API const char* KNutShortNameLong(DWORD id) {
  return win::GuardExport(kTamsilModule, __func__, "",
                          [&]() -> const char* { return NutrientTextForKey(id | kShortNameKey); });
}
TAMSIL_API const char* KNutShortName(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, "",
                          [&]() -> const char* { return KNutShortNameLong(MakeNutrientId(code)); });
}
TAMSIL_API const char* KNutUnitLong(DWORD id) {
  return win::GuardExport(kTamsilModule, __func__, "",
                          [&]() -> const char* { return NutrientTextForKey(id | kUnitKey); });
}
TAMSIL_API const char* KNutUnit(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, "",
                          [&]() -> const char* { return KNutUnitLong(MakeNutrientId(code)); });
}
TAMSIL_API LONG KNutSortLong(DWORD id) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return NutrientNumberForKey(id | kSortKey); });
}
TAMSIL_API LONG KNutSort(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return KNutSortLong(MakeNutrientId(code)); });
}
TAMSIL_API LONG KNutGroupLong(DWORD id) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return NutrientNumberForKey(id | kGroupKey); });
}
TAMSIL_API LONG KNutGroup(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return KNutGroupLong(MakeNutrientId(code)); });
}

TAMSIL_API COLORREF KNutColorLong(DWORD id) {
  return win::GuardExport(kTamsilModule, __func__, COLORREF{0}, [&]() -> COLORREF {
    // An unknown id has group 0 and gets colour 0. Several real groups also have colour 0, so the
    // result does not tell whether the nutrient exists.
    const LONG group = KNutGroupLong(id);
    return group >= 1 && group <= kGroupCount ? kGroupColours[group - 1] : 0;
  });
}
TAMSIL_API COLORREF KNutColor(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, COLORREF{0},
                          [&]() -> COLORREF { return KNutColorLong(MakeNutrientId(code)); });
}
