/*
 * Describes the three modifiers to the host and answers its questions about them. The constructor
 * fills one record per modifier and links them into the chain that GetInfoBlock returns. A
 * record's handle is its modifier's index, which LastModifierOf turns back into a number in the
 * later calls. GetDisplay and Esser pass the stored block on and report a CException instead of
 * letting it through.
 */
#include "modules/last/last_module.h"

#include <cstdlib>
#include <cstring>

#include "framework/exceptions.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

struct RecordDefinition {
  LONG code;
  DWORD sort;
  LONG name_text;  // 0: the fixed name of the second set
};

// Indexed by LastModifier, so the rows must keep the order of that enum.
constexpr RecordDefinition kRecords[kLastModifierCount] = {
    {90000, 2147483637, 2900200}, {90002, 1, 2900201}, {90003, 2147483638, 0}};

char* HeapCopy(const CString& text) {
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(text.GetLength()) + 1));
  if (copy) std::memcpy(copy, text.c_str(), static_cast<size_t>(text.GetLength()) + 1);
  return copy;
}

}  // namespace

// The range is checked at full pointer width, before narrowing to int. Handle 2 gives 2, handle 3
// gives -1, and a null handle is modifier 0.
int LastModifierOf(void* handle) {
  const auto number = reinterpret_cast<INT_PTR>(handle);
  return number >= 0 && number < kLastModifierCount ? static_cast<int>(number) : -1;
}

CLastModule::CLastModule(bool second) {
  for (int modifier = 0; modifier < kLastModifierCount; ++modifier) {
    const RecordDefinition& definition = kRecords[modifier];
    GMOInfoRecord& record = records_[static_cast<size_t>(modifier)];
    record.m_kind = kGMOInfoKind;
    record.m_version = 2;
    record.m_code = definition.code;
    record.m_sort = definition.sort;
    record.m_handle = LastHandle(modifier);
    record.m_modifier = 1;
    record.m_hasDialog = 1;
    record.m_needsProfile = 1;
    // The escape ends before the n, which is no hex digit, so it stands for one byte.
    const char* name = definition.name_text ? T(definition.name_text) : "2te Letzte \xC4nderung";
    // One byte is left out of the copy; records_ starts zeroed, so a cut name still ends in 0.
    std::strncpy(record.m_name, name, kGMONameSize - 1);
  }
  // The links point into this object's own array, which is why the module cannot be copied.
  // Without the second set the chain ends at the indicator sets.
  records_[LastChanges].m_next = &records_[IndicatorSets];
  if (second) records_[IndicatorSets].m_next = &records_[SecondChanges];
}

bool CLastModule::SecondWanted() {
  char value[16] = {};
  GetPrivateProfileString("GMO:Last", "2nd", "no", value, sizeof value, KTGetLocalProfileFile());
  // Case does not matter, but any value other than "yes" leaves the modifier out.
  return CString(value).CompareNoCase("yes") == 0;
}

GMOInfoRecord* CLastModule::GetInfoBlock(const char* /*folder*/) { return &records_[LastChanges]; }

LONG CLastModule::IsOKWith(void* handle, const CKDPersonInfo* person, const GMOKey* key) {
  const int modifier = LastModifierOf(handle);
  // Level 1 is enough for the nutrient modifiers and level 2 is needed for the indicators. A
  // handle that names no modifier is treated like a nutrient one.
  if (!person || person->m_level < (modifier == IndicatorSets ? 2 : 1)) return 0;
  if (modifier != IndicatorSets) return 1;
  // The indicators also need a key with its flag set and a person whose sex is not kSexGV; a null
  // key gives 0.
  return person->m_sex != kSexGV && key && key->m_flag != 0 ? 1 : 0;
}

char* CLastModule::GetDisplay(void* /*handle*/, const CByteBuffer* data, LONG mode) {
  try {
    return HeapCopy(LastDisplayText(data, mode));
  } catch (const CException& error) {
    ReportException(kLastTag, "GetDisplay", &error);
    return nullptr;
  }
}

INT_PTR CLastModule::Esser(const CByteBuffer* data, CKDEsser* profile) {
  try {
    if (profile) ApplyLastChanges(data, *profile);
  } catch (const CException& error) {
    ReportException(kLastTag, "Esser", &error);
  }
  return 0;
}

LONG CLastModule::GetHelpID(void* handle) { return LastModifierOf(handle) == IndicatorSets ? 2220 : 2100; }
