// The flag table and the exports that set, test and enumerate nutrient list flags.

#include "nutrients/nutrient_flags.h"

#include <algorithm>

#include "nutrients/nutrient_catalogue.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace tamsil {

// Copies the first kCodeTableSize catalogue entries with all flags clear, then sets up two pointer
// indexes over them: by_id_ for Find, by_sort_ for the enumerations.
bool NutrientFlagTable::Build() {
  if (!entries_.empty()) return false;
  entries_.reserve(kCodeTableSize);
  for (int i = 0; i < kCodeTableSize; ++i) {
    const NutrientEntry& nutrient = kNutrientCatalogue[i];
    entries_.push_back({MakeNutrientId(nutrient.code), nutrient.sort, 0});
  }
  // Pointers are taken only once entries_ is complete. Anything that made the vector grow later
  // would leave both indexes dangling.
  for (NutrientFlags& entry : entries_) {
    by_id_.push_back(&entry);
    by_sort_.push_back(&entry);
  }
  // The order is numeric, not alphabetical, since byte 0 is the lowest: "ZA" is 0x415A and comes
  // before "VAR", 0x524156. Find searches with the same comparison.
  std::sort(by_id_.begin(), by_id_.end(), [](auto* a, auto* b) { return a->id < b->id; });
  std::sort(by_sort_.begin(), by_sort_.end(), [](auto* a, auto* b) { return a->sort < b->sort; });
  return true;
}

// Empties entries_, which is what lets Build run again. Pointers obtained from Find are invalid
// afterwards.
void NutrientFlagTable::Clear() {
  by_id_.clear();
  by_sort_.clear();
  entries_.clear();
}

// Binary search in by_id_; null for an unknown id and for a table not yet built.
NutrientFlags* NutrientFlagTable::Find(DWORD id) {
  auto found =
      std::lower_bound(by_id_.begin(), by_id_.end(), id, [](auto* entry, DWORD wanted) { return entry->id < wanted; });
  return found != by_id_.end() && (*found)->id == id ? *found : nullptr;
}

// An unknown id is ignored, so a settings file may name codes the table lacks. The mask may carry
// several bits, as 0x11 for lists 0 and 4 together.
void NutrientFlagTable::SetFlags(DWORD id, WORD mask, bool on) {
  if (NutrientFlags* entry = Find(id)) entry->flags = on ? WORD(entry->flags | mask) : WORD(entry->flags & ~mask);
}

void NutrientFlagTable::SetGlobal(WORD mask, bool on) {
  for (NutrientFlags& entry : entries_) entry.flags = on ? WORD(entry.flags | mask) : WORD(entry.flags & ~mask);
}

// One shared bit is enough: flags 0x10 match mask 0x11. A mask of 0 gives no ids with on set and
// every id with it clear.
std::vector<DWORD> NutrientFlagTable::Members(WORD mask, bool on) const {
  std::vector<DWORD> ids;
  for (const NutrientFlags* entry : by_sort_)
    if (((entry->flags & mask) != 0) == on) ids.push_back(entry->id);
  return ids;
}

// The buffer may need all 206 slots of 5 bytes, 1030 in total. No end mark follows the last slot,
// so the caller must go by the returned count.
int NutrientFlagTable::WriteSlots(WORD mask, bool on, char* slots) const {
  if (!slots) return 0;
  int written = 0;
  for (const NutrientFlags* entry : by_sort_) {
    if (((entry->flags & mask) != 0) != on) continue;
    WriteCodeSlot(entry->id, slots + written * kCodeSlotSize);
    ++written;
  }
  return written;
}

NutrientFlagTable& Flags() {
  static NutrientFlagTable table;
  return table;
}

}  // namespace tamsil

using namespace tamsil;

// A second build keeps the table as it is: adding a second set of entries would make every enumeration
// write twice the slots the callers' buffers hold.
TAMSIL_API void KNutInit() {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (!Flags().Build()) win::ShowMessageBox(0, "Warum??", "tamsil.dll", MB_OK);
  });
}

TAMSIL_API void KNutKill() {
  win::GuardExport(kTamsilModule, __func__, [&] { Flags().Clear(); });
}

// Only the low 16 bits of mask and on count: an on of 0x10000 clears the flags.
TAMSIL_API void KNutSetFlagAtLong(DWORD id, DWORD mask, DWORD on) {
  win::GuardExport(kTamsilModule, __func__, [&] { Flags().SetFlags(id, WORD(mask), (on & 0xFFFF) != 0); });
}

TAMSIL_API void KNutSetFlagAt(const char* code, DWORD mask, DWORD on) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (code) KNutSetFlagAtLong(MakeNutrientId(code), mask, on);
  });
}

TAMSIL_API void KNutSetFlagGlobal(DWORD mask, DWORD on) {
  win::GuardExport(kTamsilModule, __func__, [&] { Flags().SetGlobal(WORD(mask), (on & 0xFFFF) != 0); });
}

// Answers 1 when any bit of the mask is set, and 0 also for a null or unknown code.
TAMSIL_API LONG KNutGetFlagAt(const char* code, DWORD mask) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (!code) return 0;
    const NutrientFlags* entry = Flags().Find(MakeNutrientId(code));
    return entry && (entry->flags & WORD(mask)) != 0 ? 1 : 0;
  });
}

TAMSIL_API LONG KNutGetFlagOnList(DWORD mask, char* slots) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return Flags().WriteSlots(WORD(mask), true, slots); });
}

TAMSIL_API LONG KNutGetFlagOffList(DWORD mask, char* slots) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return Flags().WriteSlots(WORD(mask), false, slots); });
}
