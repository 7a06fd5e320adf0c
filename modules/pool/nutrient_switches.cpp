/*
 * Turns the stored switch block into an editable list and back. Building starts each switch from
 * its nutrient's on flag and lets the stored commands override it; storing writes only what
 * differs from those flags, so both directions need the same profile flags. As a side effect,
 * building reorders the profile itself.
 */
#include "modules/pool/nutrient_switches.h"

#include "common/fuzzy/nutrient_texts.h"
#include "modules/pool/pool_data.h"
#include "modules/pool/pool_esser.h"

namespace {

DWORD OnFlag(const CKDFuzzy& definition) { return definition.m_switch == '1' ? 1 : 0; }

const CKDFuzzy* FindById(const CKDEsser& profile, DWORD id) {
  for (const auto& definition : profile.m_definitions)
    if (NutrientId(definition->m_code) == id) return definition.get();
  return nullptr;
}

}  // namespace

CString CodeOfId(DWORD id) {
  // The lowest byte is the first character, so 0x455A reads as "ZE"; the fifth byte ends a code
  // that fills all four.
  const char code[5] = {static_cast<char>(id & 0xFF), static_cast<char>(id >> 8 & 0xFF),
                        static_cast<char>(id >> 16 & 0xFF), static_cast<char>(id >> 24 & 0xFF), 0};
  return code;
}

std::vector<NutrientSwitch> BuildSwitches(SwitchKind kind, CKDEsser& profile, const CByteBuffer* data) {
  SortBySortNumber(profile);
  std::vector<NutrientSwitch> switches;
  for (const auto& definition : profile.m_definitions)
    if (definition->m_code.Left(1) != "@") switches.push_back({NutrientId(definition->m_code), 0, OnFlag(*definition)});
  const bool logo = kind == SwitchKind::kLogo;
  const char* tag = logo ? kLogoTag : kOnOffTag;
  std::vector<ListBlockEntry> entries;
  if (ReadSwitchList(data, tag, entries) != SwitchList::kEntries) return switches;
  for (const ListBlockEntry& entry : entries) {
    NutrientSwitch* found = nullptr;
    for (NutrientSwitch& item : switches)
      if (item.id == NutrientId(entry.code)) found = &item;
    if (!found) {
      if (logo) {
        CString text;
        text.Format("Unused nutrient %s in BLOB data!", entry.code.c_str());
        ReportStoredDataMessage(tag, text);
      }
      continue;
    }
    // This must come before the subtraction below: 1u - 2 would wrap to a huge state.
    if (entry.command > 1) {
      ReportStoredDataMessage(tag, "Unsupported command in BLOB data!");
      continue;
    }
    // Entries apply in block order, so a later one for the same nutrient wins.
    found->state = logo ? 1u - entry.command : entry.command;
  }
  return switches;
}

void StoreSwitches(SwitchKind kind, const std::vector<NutrientSwitch>& switches, const CKDEsser& profile,
                   CByteBuffer& data) {
  std::vector<ListBlockEntry> entries;
  for (const NutrientSwitch& item : switches) {
    const CKDFuzzy* definition = FindById(profile, item.id);
    if (!definition || item.state == OnFlag(*definition)) continue;
    // Mirrors the reading: logo state 0 is stored as command 1, which reads back as 1 - 1 = 0.
    const WORD command = static_cast<WORD>(kind == SwitchKind::kLogo ? 1 - item.state : item.state);
    entries.push_back({CodeOfId(item.id), command});
  }
  WriteListBlock(entries, data);
}
