#pragma once
// The nutrient vocabulary: the catalogue of every code the system knows (names, unit, sort number) and
// the fixed 206-slot code table. Lookups go by the packed id and allocate nothing.

#include "framework/types.h"

namespace tamsil {

struct NutrientEntry {
  const char* code;
  const char* long_name;
  const char* short_name;
  const char* unit;
  LONG sort;
};

inline constexpr int kCodeTableSize = 206;
inline constexpr int kCatalogueSize = 244;
inline constexpr int kCodeSlotSize = 5;
inline constexpr int kGroupCount = 11;

// The first kCodeTableSize entries are the code table in slot order.
extern const NutrientEntry kNutrientCatalogue[kCatalogueSize];

// Up to four characters, byte 0 the first; a NUL ends the copy.
constexpr DWORD MakeNutrientId(const char* code) {
  DWORD id = 0;
  if (!code) return 0;
  for (int i = 0; i < 4 && code[i]; ++i) id |= DWORD(static_cast<unsigned char>(code[i])) << (8 * i);
  return id;
}

// The code of an id: its bytes up to the first NUL, written into five bytes NUL-padded.
void WriteCodeSlot(DWORD id, char* slot);

const NutrientEntry* FindNutrient(DWORD id);
// The long name as shown: GGJJ's is the library's own copy, patched to the energy unit.
const char* NutrientLongName(const NutrientEntry& entry);
LONG NutrientGroup(const NutrientEntry& entry);
const char* GroupName(LONG group);

// The key rules of the attribute lookup: 1-11 a group name, an id its long name, selector bits in bit 7 of
// byte 2 the short name, of byte 0 the unit, of byte 1 the sort number, of bytes 0 and 1 the group.
const char* NutrientTextForKey(DWORD key);
LONG NutrientNumberForKey(DWORD key);

inline constexpr DWORD kShortNameKey = 0x800000;
inline constexpr DWORD kUnitKey = 0x80;
inline constexpr DWORD kSortKey = 0x8000;
inline constexpr DWORD kGroupKey = 0x8080;

// Rewrites GGJJ's long name from its first "(" on.
void SwitchEnergyName(bool joule);

}  // namespace tamsil
