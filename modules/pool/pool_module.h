#pragma once
// The pool module, pool.n32: no recommendation groups, ten diet modifiers (nutrients on and off, work and
// leisure, presentations, the nutrient relation, the profile saved as a definition block, smoker,
// allergies, energy change, further nutrients, the society's logo). This is its side of the module
// interface over the modifiers' static records; the entry points (entry_points.cpp) only guard and
// forward, so that tests drive the same work without loading the plug-in.

#include <array>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"

inline constexpr const char* kPoolTag = "POOL.DLL";

// The handles of the modifiers, in the order of their records.
enum PoolModifier : int {
  OnOff = 0,
  WorkLeisure = 1,
  Presentations = 2,
  NutrientRelation = 3,
  SaveBlock = 4,
  Smoker = 5,
  Allergies = 6,
  EnergyChange = 7,
  FurtherNutrients = 8,
  HeskLogo = 9,
};
inline constexpr int kPoolModifierCount = 10;

// Selection key bits of word 0 the modifiers read and write.
inline constexpr DWORD kWorkLeisureBits = 0x1020;
inline constexpr DWORD kEnergyChangeMask = 0x400;
inline constexpr DWORD kLogoExcludedBits = 0x27FFFA7F;

// The handle a record carries, and back; -1 for a handle that names no modifier.
inline void* PoolHandle(int modifier) { return reinterpret_cast<void*>(static_cast<INT_PTR>(modifier)); }
int PoolModifierOf(void* handle);

class CPoolModule {
 public:
  // What the library's start does: the names of the records, the energy-change mask, the smoker's place
  // in the chain and the display format of the module's quantities.
  CPoolModule();
  CPoolModule(const CPoolModule&) = delete;
  CPoolModule& operator=(const CPoolModule&) = delete;

  GMOInfoRecord* GetInfoBlock(const char* folder);
  LONG IsOKWith(void* handle, CKDPersonInfo* person, GMOKey* key) const;
  LONG ModifyKey(void* handle, CKDPersonInfo* person, GMOKey* key) const;
  // A malloc'ed text or null.
  char* GetDisplay(void* handle, CKDPersonInfo* subject, void* data, LONG mode) const;
  INT_PTR Esser(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile) const;
  static LONG GetHelpID(void* handle);

  const GMOInfoRecord& Record(int modifier) const { return records_[static_cast<size_t>(modifier)]; }

 private:
  std::array<GMOInfoRecord, kPoolModifierCount> records_{};
};
