/*
 * Renders each modifier's stored block as one line of text. PoolDisplay hands over to Describe,
 * which picks the function for the modifier; that function decodes the block with the shared
 * readers and joins nutrient names with texts from the text table. Unreadable data yields a
 * fallback text, a bare title or no text, depending on the modifier. The finished string is copied
 * to the C heap for the caller.
 */
#include "modules/pool/pool_display.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "common/fuzzy/fuzzy.h"
#include "common/numbers/quantity.h"
#include "common/text/list_text.h"
#include "modules/common/list_block.h"
#include "modules/common/stored_directory.h"
#include "modules/pool/pool_data.h"
#include "modules/pool/pool_module.h"
#include "modules/pool/relation.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kCaloriesSetting = 10000;
constexpr LONG kDecimalSetting = 0;
constexpr DWORD kDisplayPrefixes = kPrefixMicro | kPrefixMilli | kPrefixNone | kPrefixKilo;

// Allocates one byte more than the length so that the terminating zero is copied too. Gives null
// when the allocation fails, which the caller of PoolDisplay cannot tell from a modifier without a
// text.
char* HeapCopy(const CString& text) {
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(text.GetLength()) + 1));
  if (copy) std::memcpy(copy, text.c_str(), static_cast<size_t>(text.GetLength()) + 1);
  return copy;
}

// The short name of a nutrient, or its code when it has none.
CString ShortName(DWORD id) {
  const char* name = KNutShortNameLong(id);
  if (name && *name) return name;
  // The id's four bytes are the code's characters in memory order; the fifth byte stays zero and
  // ends a code of full length.
  char code[5] = {};
  std::memcpy(code, &id, 4);
  return code;
}

CString ShortName(const char* code) { return ShortName(KNutMakeId(code)); }

using JoinedText = CJoinedTexts;

CString Joined(const std::vector<CString>& items, const char* separator) {
  return JoinedText(items, separator).GetText();
}

CString SwitchesText(const CByteBuffer* data, LONG mode) {
  CString text = mode >= 1 ? CString(T(2100000)) + ":" : CString();
  std::vector<ListBlockEntry> entries;
  std::vector<CString> groups;
  if (ReadSwitchList(data, kOnOffTag, entries) == SwitchList::kEntries) {
    // Two passes put the switched-on nutrients before the switched-off ones whatever the block's
    // order. Entries ZE 0, ZF 1, VC 1 become "Ein:" with ZF and VC, then ";Aus:" with ZE, each by
    // its short name. Entries with other commands appear in neither group.
    for (const WORD command : {WORD{1}, WORD{0}}) {
      std::vector<CString> names;
      for (const ListBlockEntry& entry : entries)
        if (entry.command == command) names.push_back(ShortName(entry.code));
      if (!names.empty()) groups.push_back(CString(command == 1 ? "Ein:" : "Aus:") + Joined(names, ","));
    }
  }
  return text + (groups.empty() ? CString(T(2500030)) : Joined(groups, ";"));
}

CString LogoText(const CByteBuffer* data, LONG mode) {
  std::vector<ListBlockEntry> entries;
  std::vector<CString> names;
  // Only command 1, shown with the logo, is listed. Entries with command 0 leave no trace, so a
  // block of nothing else reads like an empty one.
  if (ReadSwitchList(data, kLogoDisplayTag, entries) == SwitchList::kEntries)
    for (const ListBlockEntry& entry : entries)
      if (entry.command == 1) names.push_back(ShortName(entry.code));
  if (mode >= 1) return names.empty() ? CString("Hesk-Logo") : "Hesk-Logo:plus:" + Joined(names, ",");
  return names.empty() ? CString("unver\xE4ndert") : "plus:" + Joined(names, ",");
}

std::optional<CString> WorkLeisureText(const CByteBuffer* data) {
  const std::optional<WorkLeisureData> stored = ReadWorkLeisure(data);
  if (!stored) return std::nullopt;
  char decimal[16] = {};
  KTGetIniString(kDecimalSetting, decimal, sizeof decimal);
  char number[32] = {};
  // The buffer starts zeroed, so a setting that leaves it empty falls back to the comma.
  FormatQuantity(number, stored->pal, decimal[0] ? decimal[0] : ',', 3, 0);
  return CString("PAL=") + number;
}

CString PresentationsText(const CByteBuffer* data, LONG mode) {
  CString text = mode != 0 ? CString(T(2500001)) : CString();
  // An absent or empty block gives the title alone, or an empty text in the short form. A block
  // that is present but unreadable goes on with no names instead.
  if (!data || data->GetSize() == 0) return text;
  std::vector<CString> names;
  if (const std::optional<std::vector<DWORD>> ids = PresentationEntries(*data))
    for (const DWORD id : *ids) names.push_back(ShortName(id));
  return text + JoinedText(names, ",", T(2500030)).GetText();
}

CString RelationText(const CByteBuffer* data, LONG mode) {
  CString relation;
  CKDRelation record;
  // A record that cannot be read leaves the relation empty, so the titled form then shows the
  // title without a colon.
  if (data && data->GetSize() != 0 && record.Read(*data)) relation = record.GetText();
  if (mode < 1) return relation;
  return relation.IsEmpty() ? CString(T(2902000)) : CString(T(2902000)) + ": " + relation;
}

CString EnergyChangeText(const CByteBuffer* data, LONG mode) {
  const CString text = mode >= 1 ? CString(T(2901001)) : CString();
  // Three outcomes are kept apart: no block, a block of a size that ReadEnergyChange does not
  // accept, and a usable value.
  if (!data || data->GetSize() == 0) return text + T(2900100);
  const std::optional<double> energy = ReadEnergyChange(data);
  if (!energy) return text + T(2900103);
  return text + EnergyDisplayText(*energy);
}

// The names of a further-nutrients item: the short names behind the count and its words.
CString SetList(DWORD count, const std::vector<CString>& names, LONG one_text, LONG several_text) {
  CString number;
  number.Format("%lu", count);
  const CString word = T(count == 1 ? one_text : several_text);
  // The count is the stored one and does not depend on the names, so it is still shown when the
  // sets could not be loaded and the list is empty.
  return JoinedText(names, ", ", number + word, number + word + ": ", number + word + ": ").GetText();
}

std::vector<CString> SetNames(const BYTE* area, std::size_t size, DWORD count) {
  std::vector<CString> names;
  if (count == 0) return names;
  std::vector<CKDFuzzy> sets(count);
  if (CKDFuzzy::Load(sets.data(), static_cast<int>(count), area, size) == 0) return names;
  for (const CKDFuzzy& set : sets) names.push_back(ShortName(set.m_code));
  return names;
}

CString FurtherNutrientsText(const CByteBuffer* data, LONG mode) {
  CString text = mode >= 1 ? CString(T(2903001)) + ": " : CString();
  std::vector<CString> items;
  // The titled form lists the names; the short form gives only the count and its word and ignores
  // the names.
  const auto item = [&](DWORD count, const std::vector<CString>& names, LONG one_text, LONG several_text) {
    if (mode >= 1) {
      items.push_back(SetList(count, names, one_text, several_text));
    } else {
      CString number;
      number.Format("%lu", count);
      items.push_back(number + T(count == 1 ? one_text : several_text));
    }
  };
  // A missing block is treated as a directory of zero bytes, so the switch below needs no null
  // check of its own.
  const StoredDirectory directory = data ? StoredDirectory(*data) : StoredDirectory(nullptr, 0);
  switch (directory.Form()) {
    case StoredForm::kOlder: {
      std::vector<CString> names;
      for (DWORD i = 0; i < directory.OlderCount(); ++i) {
        // Each slot is loaded by itself, so one that fails loses only its own name and not those
        // of the others.
        const std::vector<CString> one = SetNames(directory.OlderSet(i), kStoredSetSlot, 1);
        names.insert(names.end(), one.begin(), one.end());
      }
      item(directory.OlderCount(), names, 2903101, 2903102);
      break;
    }
    case StoredForm::kBroken:
      text += T(2903103);
      break;
    case StoredForm::kDirectory:
      for (const StoredEntry& entry : directory.Entries()) {
        // An entry reaching outside the block adds the error text straight to the line, and the
        // remaining entries are still listed. Kinds other than removed ids and changed sets add
        // nothing.
        if (!entry.inside) {
          text += T(2903103);
        } else if (entry.kind == kRemovedIds) {
          std::vector<CString> names;
          for (const DWORD id : directory.Ids(entry)) names.push_back(ShortName(id));
          item(entry.count, names, 2900105, 2900106);
        } else if (entry.kind == kChangedSets) {
          item(entry.count, SetNames(directory.Area(entry), StoredDirectory::AreaSize(entry), entry.count), 2903101,
               2903102);
        }
      }
      break;
    default:
      break;
  }
  return text + JoinedText(items, "; ", T(2903100)).GetText();
}

// An absent result becomes a null pointer in PoolDisplay, while an empty string becomes an
// allocated empty text. New modifiers must choose between the two on purpose.
std::optional<CString> Describe(int modifier, const CByteBuffer* data, LONG mode) {
  switch (modifier) {
    case OnOff:
      return SwitchesText(data, mode);
    case WorkLeisure:
      return WorkLeisureText(data);
    case Presentations:
      return PresentationsText(data, mode);
    case NutrientRelation:
      return RelationText(data, mode);
    case SaveBlock:
      return CString("SAVE");
    case Smoker:
      return mode >= 1 ? CString(T(2400000)) : CString();
    case Allergies:
      return mode >= 1 ? CString(T(2300000)) : CString();
    case EnergyChange:
      return EnergyChangeText(data, mode);
    case FurtherNutrients:
      return FurtherNutrientsText(data, mode);
    case HeskLogo:
      return LogoText(data, mode);
    default:
      return std::nullopt;
  }
}

}  // namespace

CString EnergyDisplayText(double value) {
  char unit[CQuantity::kUnitLength + 1] = {};
  const char* energy_unit = KNutUnit("GJZB");
  // At most kUnitLength characters are copied into a zeroed buffer one byte larger, so the unit
  // stays terminated even when it is cut.
  std::strncpy(unit, energy_unit ? energy_unit : "kJ", CQuantity::kUnitLength);
  // The conversion works on the unit buffer and gives the factor for the value, so it has to run
  // before the value and the unit are passed to the quantity.
  if (KTGetIniIntegerSimple(kCaloriesSetting)) value *= ConvertJouleUnitToCal(unit, sizeof unit);
  // The decimal sign follows the program's language text here, whereas the PAL text takes it from
  // a setting.
  CQuantity quantity(CString(T(5000000)) == "GERMAN" ? ',' : '.', 3, -1);
  quantity.m_allowed = kDisplayPrefixes;
  quantity.m_value = value;
  quantity.SetUnit(unit);
  char text[16] = {};
  return quantity.Format(text, sizeof text);
}

char* PoolDisplay(int modifier, const CKDPersonInfo* /*subject*/, const CByteBuffer* data, LONG mode) {
  const std::optional<CString> text = Describe(modifier, data, mode);
  return text ? HeapCopy(*text) : nullptr;
}
