/*
 * Holds the records of ten diet modifiers, links them into the list a loader walks, and answers
 * the calls made about them. The constructor fills the records by handle and chains them in a
 * separate order; GetInfoBlock hands out the head of that chain. Later calls bring a handle back,
 * and PoolModifierOf turns it into an index. IsOKWith and ModifyKey share the test in Offered,
 * while GetDisplay and Esser forward to the display and profile code and stop a CException there.
 */
#include "modules/pool/pool_module.h"

#include <cstring>

#include "framework/exceptions.h"
#include "modules/pool/pool_display.h"
#include "modules/pool/pool_esser.h"
#include "tamsil/tamsil.h"

namespace {

// Rows of kRecords are found by the PoolModifier value, so a new modifier needs its row at the
// position of its enum value. Its place in the offered list comes from kChain.
struct RecordDefinition {
  LONG code;
  DWORD sort;
  LONG has_dialog;
  LONG needs_profile;
  LONG name_text;  // 0: the fixed name of the logo
};

// By handle.
constexpr RecordDefinition kRecords[kPoolModifierCount] = {
    {90004, 2147483640, 1, 1, 2100000}, {80100, 9900, 1, 1, 2600000},       {84000, 2147483635, 1, 1, 2500000},
    {82000, 2147483632, 1, 1, 2902000}, {83000, 2147483642, 1, 1, 2200000}, {20020, 101950, 0, 0, 2400000},
    {20021, 0, 1, 1, 2300000},          {80000, 2147483627, 1, 1, 2901000}, {90010, 2147483634, 1, 1, 2903001},
    {60000, 101975, 1, 1, 0},
};

// The chain as the loader reads it.
constexpr PoolModifier kChain[] = {EnergyChange, OnOff,    WorkLeisure, Presentations, NutrientRelation,
                                   SaveBlock,    HeskLogo, Smoker,      Allergies,     FurtherNutrients};

// A null person fits. Otherwise the group test decides, open to both sexes, from age_from up to
// 999 and from level 0.
bool Fits(const CKDPersonInfo* person, SHORT age_from) {
  if (!person) return true;
  CKDGroupProfile profile;
  profile.m_sex = kSexUnisex;
  profile.m_ageFrom = age_from;
  profile.m_ageTo = 999;
  profile.m_minLevel = 0;
  return profile.Matches(*person) != 0;
}

// The offer test of a handle; the key changes are ModifyKey's.
bool Offered(int modifier, const CKDPersonInfo* person, const GMOKey* key) {
  const DWORD word = key ? key->m_words[0] : 0;
  switch (modifier) {
    case WorkLeisure:
      return (word & kWorkLeisureBits) == 0;
    case Smoker:
      return Fits(person, 10);
    case Allergies:
      return Fits(person, 0);
    case EnergyChange:
      return (word & kEnergyChangeMask) == 0;
    case FurtherNutrients:
      return person && person->m_level >= 1;
    case HeskLogo:
      // The excluded bits contain both work-and-leisure bits but not 0x400: a key with 0x1020 set
      // refuses the logo, a key with just the energy-change bit does not.
      return (!person || person->m_sex == kSexGV) && (word & kLogoExcludedBits) == 0;
    default:
      return true;
  }
}

}  // namespace

int PoolModifierOf(void* handle) {
  const auto number = reinterpret_cast<INT_PTR>(handle);
  // The range is tested at full pointer width before narrowing, so a large handle cannot be cut
  // down to a valid index.
  return number >= 0 && number < kPoolModifierCount ? static_cast<int>(number) : -1;
}

CPoolModule::CPoolModule() {
  for (int modifier = 0; modifier < kPoolModifierCount; ++modifier) {
    const RecordDefinition& definition = kRecords[modifier];
    GMOInfoRecord& record = records_[static_cast<size_t>(modifier)];
    record.m_kind = kGMOInfoKind;
    record.m_version = 2;
    record.m_code = definition.code;
    record.m_sort = definition.sort;
    record.m_handle = PoolHandle(modifier);
    record.m_modifier = 1;
    record.m_hasDialog = definition.has_dialog;
    record.m_needsProfile = definition.needs_profile;
    const char* name = definition.name_text ? T(definition.name_text) : "Hesk-Logo";
    std::strncpy(record.m_name, name, kGMONameSize - 1);
  }
  records_[EnergyChange].m_key.m_words[0] |= kEnergyChangeMask;
  // The links point into this object's own array, so the records must stay where they are. The
  // last entry of kChain gets no successor.
  for (size_t i = 0; i + 1 < std::size(kChain); ++i) records_[kChain[i]].m_next = &records_[kChain[i + 1]];
}

GMOInfoRecord* CPoolModule::GetInfoBlock(const char* /*folder*/) {
  if (KTGetSI30() == 0) return &records_[kChain[0]];
  // The special nutrients' setting offers the switches and the presentations alone, from now on.
  records_[OnOff].m_next = &records_[Presentations];
  // The links are changed in the records themselves. If the setting later reads 0 again, the list
  // runs EnergyChange, OnOff, Presentations and ends there.
  records_[Presentations].m_next = nullptr;
  records_[HeskLogo].m_next = nullptr;
  return &records_[OnOff];
}

LONG CPoolModule::IsOKWith(void* handle, CKDPersonInfo* person, GMOKey* key) const {
  const int modifier = PoolModifierOf(handle);
  return modifier < 0 || Offered(modifier, person, key) ? 1 : 0;
}

LONG CPoolModule::ModifyKey(void* handle, CKDPersonInfo* person, GMOKey* key) const {
  const int modifier = PoolModifierOf(handle);
  const bool offered = modifier < 0 || Offered(modifier, person, key);
  // Offered has just found both bits clear, so the exclusive or sets them: 0 becomes 0x1020. A
  // second call with that key is refused and leaves it alone.
  if (key && modifier == WorkLeisure && offered) key->m_words[0] ^= kWorkLeisureBits;
  // The mask goes in whether or not the test passed.
  if (key && modifier == EnergyChange) key->m_words[0] |= kEnergyChangeMask;
  return offered ? 1 : 0;
}

char* CPoolModule::GetDisplay(void* handle, CKDPersonInfo* subject, void* data, LONG mode) const {
  try {
    return PoolDisplay(PoolModifierOf(handle), subject, static_cast<CByteBuffer*>(data), mode);
  } catch (const CException& error) {
    ReportException(kPoolTag, "GetDisplay", &error);
    return nullptr;
  }
}

INT_PTR CPoolModule::Esser(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile) const {
  // The profile keeps what was changed before an exception; the loader never discards it for this module.
  try {
    if (profile) PoolEsser(PoolModifierOf(handle), person, data, *profile);
  } catch (const CException& error) {
    ReportException(kPoolTag, "Esser", &error);
  }
  return 0;
}

LONG CPoolModule::GetHelpID(void* handle) {
  switch (PoolModifierOf(handle)) {
    case OnOff:
      return 21003;
    case WorkLeisure:
      return 21001;
    case Presentations:
      return 21009;
    case NutrientRelation:
      return 21005;
    case Smoker:
      return 21007;
    case Allergies:
      return 22010;
    case EnergyChange:
      return 21002;
    default:
      return -1;
  }
}
