#pragma once
// The last module, last.n32: no recommendation groups, three diet modifiers holding the counsellor's final
// changes of the fuzzy definitions (the nutrients', the indicators' and an optional second set of the
// nutrients'). This is its side of the module interface; the entry points only guard and forward.

#include <array>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"

inline constexpr const char* kLastTag = "LAST.GMO";

enum LastModifier : int { LastChanges = 0, IndicatorSets = 1, SecondChanges = 2 };
inline constexpr int kLastModifierCount = 3;

inline void* LastHandle(int modifier) { return reinterpret_cast<void*>(static_cast<INT_PTR>(modifier)); }
// -1 for a handle that names no modifier.
int LastModifierOf(void* handle);
// The editor's mode of a modifier: 1 the indicator sets, 0 the nutrients'.
inline int LastModeOf(int modifier) { return modifier == IndicatorSets ? 1 : 0; }

class CLastModule {
 public:
  // second: the third modifier is offered (key "2nd" of section "GMO:Last").
  explicit CLastModule(bool second);
  CLastModule(const CLastModule&) = delete;
  CLastModule& operator=(const CLastModule&) = delete;

  // Whether the local settings ask for the second set of last changes.
  static bool SecondWanted();

  GMOInfoRecord* GetInfoBlock(const char* folder);
  // IsOKWith and ModifyKey alike; the key is never changed.
  static LONG IsOKWith(void* handle, const CKDPersonInfo* person, const GMOKey* key);
  // A malloc'ed text or null.
  static char* GetDisplay(void* handle, const CByteBuffer* data, LONG mode);
  static INT_PTR Esser(const CByteBuffer* data, CKDEsser* profile);
  static LONG GetHelpID(void* handle);

  const GMOInfoRecord& Record(int modifier) const { return records_[static_cast<size_t>(modifier)]; }

 private:
  std::array<GMOInfoRecord, kLastModifierCount> records_{};
};

// The summary of one stored block; mode above 0 names the sets.
CString LastDisplayText(const CByteBuffer* data, LONG mode);
// Applies a stored block to the profile.
void ApplyLastChanges(const CByteBuffer* data, CKDEsser& profile);
