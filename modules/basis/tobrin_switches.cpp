/*
 * Builds the switches from the profile's on flags, lets the stored block override them, and turns
 * the checked ones back into a block. Loading and storing are not symmetric: a stored block names
 * just the shown, switchable nutrients, while reading also accepts entries that hide one.
 */
#include "modules/basis/tobrin_switches.h"

#include <algorithm>

#include "modules/basis/basis_esser.h"
#include "modules/common/list_block.h"
#include "tamsil/tamsil.h"

std::vector<TobrinSwitch> TobrinSwitches(CKDEsser& profile, const CByteBuffer* data) {
  // This reorders the caller's profile itself; being stable, the sort keeps nutrients with equal
  // sort numbers in their old order.
  std::stable_sort(profile.m_definitions.begin(), profile.m_definitions.end(), [](const auto& a, const auto& b) {
    return KNutSortLong(KNutMakeId(a->m_code)) < KNutSortLong(KNutMakeId(b->m_code));
  });
  std::vector<TobrinSwitch> switches;
  for (const auto& definition : profile.m_definitions) {
    if (definition->m_code.Left(1) == "@") continue;
    switches.push_back(
        {definition->m_code, definition->m_switch == '1' ? TobrinSwitch::kShown : TobrinSwitch::kHidden});
  }
  // The shortest block with an entry has 8 bytes of header and 6 of entry.
  if (!data || data->GetSize() < 14) return switches;
  std::vector<ListBlockEntry> entries;
  if (ReadListBlock(*data, kTobrinTag, entries) != ListBlockRead::kEntries) return switches;
  for (const ListBlockEntry& entry : entries) {
    const auto found = std::find_if(switches.begin(), switches.end(),
                                    [&](const TobrinSwitch& item) { return item.code.CompareNoCase(entry.code) == 0; });
    if (found == switches.end()) {
      CString text;
      text.Format("Unused nutrient %s in BLOB data!", entry.code.c_str());
      ReportStoredDataMessage(kTobrinTag, text);
    } else if (entry.command == 0 || entry.command == 1) {
      // Commands and states run opposite ways: command 1 becomes kShown, which is 0, so the number
      // must not be copied across.
      found->state = entry.command == 1 ? TobrinSwitch::kShown : TobrinSwitch::kHidden;
    } else {
      ReportStoredDataMessage(kTobrinTag, "Unsupported command in BLOB data!");
    }
  }
  return switches;
}

void StoreTobrinSwitches(const std::vector<TobrinSwitch>& switches, CByteBuffer& data) {
  std::vector<ListBlockEntry> shown;
  for (const TobrinSwitch& item : switches)
    if (item.state == TobrinSwitch::kShown && IsTobrinSwitchable(item.code)) shown.push_back({item.code, 1});
  WriteListBlock(shown, data);
}
