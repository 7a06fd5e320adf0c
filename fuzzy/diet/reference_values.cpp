/*
 * Builds the reference values band by band. GetEsserAllGroups has the first group module deliver
 * its bands, sorts them and hands them one at a time to GetEsserNutRef, which puts the band's code
 * into the selection, builds the profile and adds a record to the holder. The holder is shared by
 * the whole run, and its header is written once, by the first band whose profile has definitions.
 * The records point into the profiles, so the caller has to keep the profiles for as long as it
 * reads the holder. The bands are freed last, after their final use.
 */
#include "diet/reference_values.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>

#include "common/arrays/byte_buffer.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "common/fuzzy/recommendation_hook.h"
#include "diet/esser_assembly.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"

namespace {

// The first three are passed as the mode of a display call; the other two are modifier ids.
constexpr LONG kGroupListMode = 98;
constexpr LONG kReleaseListMode = 91;
constexpr LONG kDescriptionMode = 1;
constexpr LONG kPalModifier = 80100;
constexpr LONG kHiddenModifier = 90001;

CString Number(LONG value) {
  CString text;
  text.Format("%ld", value);
  return text;
}

// Takes over a text returned by a display call: it is freed on return, after the CString has been
// made from it. Null gives an empty string.
CString TakeText(char* text) {
  CHeapText owned(text);
  return owned ? CString(owned.get()) : CString();
}

// Packs the first four characters, the first in the lowest byte: "ZE" is 0x5A and 0x45 and gives
// 0x455A. Longer codes that agree in their first four characters give the same word. The cast to
// BYTE keeps a character above 0x7F from spreading its sign over the other bytes.
DWORD CodeWord(const CString& code) {
  DWORD word = 0;
  for (int i = 0; i < 4 && i < code.GetLength(); ++i) word |= static_cast<DWORD>(static_cast<BYTE>(code[i])) << (8 * i);
  return word;
}

// The record of the selection text with its group replaced, so that the client's modifiers go with
// every reference group.
void SelectionForGroup(const CKDGMFunc& set, const char* text, LONG group, CByteBuffer& record) {
  morvax::DecodeSelection(set, text, record);
  // The group is the first entry and the code is the entry's first field, so it lies right behind
  // the header.
  BYTE* code = record.GetData() + selection::kHeaderSize;
  LONG old = 0;
  std::memcpy(&old, code, sizeof old);
  if (old == group) return;
  // Low byte first, as the record's readers expect: group 300 becomes 2C 01 00 00. The checksum
  // covers these bytes and has to be computed again before the record is read.
  for (int i = 0; i < 4; ++i) code[i] = static_cast<BYTE>(static_cast<DWORD>(group) >> (8 * i));
  selection::ComputeChecksum(record);
}

// A modifier's description from the client's selection, as the header and the PAL line show it.
CString ModifierDisplay(const CKDGMFunc& set, const char* text, LONG id, CKDPersonInfo& person) {
  const int at = set.FindModifier(id);
  if (at < 0) return CString();
  CByteBuffer record;
  morvax::DecodeSelection(set, text, record);
  // Stays empty when the selection holds no data for this modifier; the module is called all the
  // same.
  CByteBuffer data;
  for (const selection::Entry& entry : selection::Entries(record)) {
    if (entry.code == id && entry.length) {
      // Borrows the bytes from record, which must outlive data; declaring record first sees to
      // that.
      data.AttachForeign(record.GetData() + entry.offset, entry.length);
      break;
    }
  }
  const CKDGMEntry& modifier = *set.GetModifier(at);
  return TakeText(modifier.m_getDisplay(modifier.m_data, &person, &data, kDescriptionMode));
}

bool Applied(const CKDEsser& profile, LONG id) {
  return std::find(profile.m_modifiers.begin(), profile.m_modifiers.end(), static_cast<DWORD>(id)) !=
         profile.m_modifiers.end();
}

CString PalText(const CKDGMFunc& set, const CKDEsser& profile, const CKDAgeBand& group, const char* text,
                CKDPersonInfo& person) {
  // With this modifier applied, its description becomes the line, and the first '=' turns into the
  // tab that the other branch also puts between label and value.
  if (Applied(profile, kPalModifier)) {
    CString line = ModifierDisplay(set, text, kPalModifier, person);
    const int equals = line.Find('=');
    if (equals >= 0) line.SetAt(equals, '\t');
    return line;
  }
  // The reference person has no PAL of its own: the one the group module delivered with the band.
  const LONG pal = group.Pal();
  CString value;
  // The value is held in hundredths: 175 gives 1 and 75, and the two-digit field keeps 105 from
  // reading as 1.5 instead of 1.05.
  value.Format("PAL\t%ld%c%02ld", pal / 100, static_cast<char>(KTGetIniDecimalChar() & 0xFF), pal % 100);
  return value;
}

// Adds one record per presentation of each definition, except for codes that begin with "@". The
// symbol table is built before the loop and dropped after it, so it exists while the presentation
// values are read.
void AddPresentations(CKDEsser& profile, CKDReferenceGroup& record, const CKDReferenceOptions& options) {
  std::stable_sort(profile.m_definitions.begin(), profile.m_definitions.end(),
                   [](const auto& a, const auto& b) { return KNutSort(a->m_code) < KNutSort(b->m_code); });
  profile.CreateSymbolTable();
  for (const auto& definition : profile.m_definitions) {
    if (definition->m_code.Left(1) == "@") continue;
    CKDFuzzy& fuzzy = *definition;
    // A definition without presentations still gets one record, with number 0.
    const int presentations = std::max<int>(1, static_cast<int>(fuzzy.m_presentations.size()));
    for (int n = 0; n < presentations; ++n) {
      CKDReferencePresentation presentation;
      presentation.m_code = CodeWord(fuzzy.m_code);
      presentation.m_unit = fuzzy.GetPresentationUnit(n);
      presentation.m_name = fuzzy.GetPresentationName(n);
      presentation.m_presentation = n;
      presentation.m_count = fuzzy.m_count;
      presentation.m_kind = fuzzy.m_kind;
      // The first four values are fetched for presentation n; the three after them are copied as
      // stored and so are the same in every presentation.
      presentation.m_values[0] = fuzzy.GetPresentationValue(fuzzy.m_low, n, 0);
      presentation.m_values[1] = fuzzy.GetPresentationValue(fuzzy.m_ref, n, 0);
      presentation.m_values[2] = fuzzy.GetPresentationValue(fuzzy.m_upper, n, 0);
      presentation.m_values[3] = fuzzy.GetPresentationValue(fuzzy.m_bad, n, 0);
      presentation.m_values[4] = fuzzy.m_fifth;
      presentation.m_values[5] = fuzzy.m_derived1;
      presentation.m_values[6] = fuzzy.m_derived2;
      const CString& relation = fuzzy.m_label;
      // The order of these tests matters, as a later one overrides an earlier one. A label "Q<5"
      // gives mode 2, a nonzero kind turns that into 0, and a definition whose m_ref and m_low are
      // both 0 ends at 2 whatever came before. A bare "Q<" is too short to set the mode.
      if (relation.GetLength() >= 3 && relation.Left(2) == "Q<") presentation.m_mode = 2;
      if (relation.Left(2) == "Q>") presentation.m_mode = 0;
      if (relation.Left(1) == "q") presentation.m_q = TRUE;
      if (fuzzy.m_kind != 0) presentation.m_mode = 0;
      if (fuzzy.m_ref == 0 && fuzzy.m_low == 0) presentation.m_mode = 2;
      // Points to a definition the profile owns, so it must not be followed once the profile is
      // deleted.
      presentation.m_definition = &fuzzy;
      std::copy(std::begin(options.m_values), std::end(options.m_values), presentation.m_options);
      // Without the recommendation export installed the records carry no text.
      if (!fuzzy.m_formula1.IsEmpty() && RecommendationHook()) {
        char text[256] = {};
        presentation.m_recommendation = RecommendationHook()(text, &fuzzy, n, 1, 0, 0);
      }
      record.m_presentations.push_back(std::move(presentation));
    }
  }
  profile.m_symbols.reset();
}

std::unique_ptr<CKDReferenceGroup> NewGroupRecord(const CKDAgeBand& delivered) {
  auto record = std::make_unique<CKDReferenceGroup>();
  record->m_key = delivered.m_text ? delivered.m_text : "";
  record->m_name = delivered.m_name ? delivered.m_name : "";
  record->m_delivered = delivered;
  // These texts are freed at the end of GetEsserAllGroups; clearing the copied pointers leaves
  // none dangling in the holder.
  record->m_delivered.m_text = record->m_delivered.m_name = nullptr;
  return record;
}

// One reference group: its profile (the caller's), or null.
std::unique_ptr<CKDEsser> GetEsserNutRef(const CKDGMFunc& set, const CKDAgeBand& group, CKDReferenceHolder& holder,
                                         const morvax::ReferenceRequest& request) {
  SHORT height = 0;
  LONG weight = 0;
  // The division drops the remainder: a middle age of 186 looks up 15, while the person below gets
  // the undivided 186.
  KTGetHeskRefHeightWeight(group.m_sex, group.m_middleAge / 12, &height, &weight);
  CKDPersonInfo person(group.m_sex, static_cast<SHORT>(group.m_middleAge), height, weight, 0, 1, nullptr);
  CByteBuffer record;
  SelectionForGroup(set, request.groupSelection, group.m_code, record);
  // The notes of this group only: a note of an earlier group says nothing about this one.
  std::vector<CString> errors;
  std::unique_ptr<CKDEsser> profile = morvax::GetEsser(set, &person, record, &errors);

  std::unique_ptr<CKDReferenceGroup> entry = NewGroupRecord(group);
  if (profile && !profile->m_definitions.empty()) {
    entry->m_lines.push_back(entry->m_name);
    if (!holder.m_headerWritten && holder.m_options.m_header) {
      holder.m_header.push_back("G" + Number(group.m_code) + " " +
                                (request.catering ? CString("Umsetzung der D.A.CH Referenzwerte für die GV"_ansi)
                                                  : CString(set.GetGroup(set.FindGroup(group.m_code))->m_name)));
      for (DWORD id : profile->m_modifiers) {
        if (static_cast<LONG>(id) == kHiddenModifier) continue;
        CString line = holder.m_options.m_modifierIds ? "M" + Number(static_cast<LONG>(id)) + " " : CString();
        // Described from the client's selection, even when the profile was built from a separate
        // group selection.
        holder.m_header.push_back(line + ModifierDisplay(set, request.clientSelection, static_cast<LONG>(id), person));
      }
      holder.m_headerWritten = TRUE;
    }
    entry->m_pal = PalText(set, *profile, group, request.clientSelection, person);
    AddPresentations(*profile, *entry, holder.m_options);
    holder.m_groups.push_back(std::move(entry));
    return profile;
  }
  // Without keep the group is missing from the holder. With it, a profile without definitions
  // gives the name twice, and a failed one gives its notes under a heading in the singular or
  // plural. Null is returned in either case.
  if (request.keep) {
    if (profile) {
      entry->m_lines = {entry->m_name, entry->m_name};
    } else if (!errors.empty()) {
      entry->m_lines.push_back(errors.size() == 1 ? "Folgender Modifier passt nicht zur Gruppe:"
                                                  : "Folgende Modifier passen nicht zur Gruppe:");
      entry->m_lines.insert(entry->m_lines.end(), errors.begin(), errors.end());
    }
    holder.m_groups.push_back(std::move(entry));
  }
  return nullptr;
}

// Of the holder's groups of one name the last stays.
void KeepLastOfEachName(CKDReferenceHolder& holder) {
  auto& groups = holder.m_groups;
  // After an erase the next record moves into place i, so the index advances only when nothing was
  // removed. Of A, B, A the first A goes and B, A remain. The profiles are not touched, so there
  // may be more of them than records.
  for (size_t i = 0; i < groups.size();) {
    const bool later = std::any_of(groups.begin() + static_cast<std::ptrdiff_t>(i) + 1, groups.end(),
                                   [&](const auto& other) { return other->m_name == groups[i]->m_name; });
    if (later)
      groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

}  // namespace

namespace morvax {


void SortGroupRecords(std::vector<CKDAgeBand*>& groups, const CKDReferenceOptions& options, BOOL catering) {
  using Key = std::tuple<double, double>;
  // In catering one number carries both criteria. Sort 2 and age 300 give 2000300 with m_catering
  // set, which orders by sort and then age, and 300000000002 without it, which orders by age and
  // then sort. Otherwise sex leads only when both m_catering and m_bySex are set.
  const auto key = [&](const CKDAgeBand* group) -> Key {
    const double age = group->m_middleAge, sort = group->m_sort, sex = group->m_sex;
    if (options.m_catering) {
      if (catering) return {sort * 1000000.0 + age, 0};
      return options.m_bySex ? Key{sex, age} : Key{age, sex};
    }
    if (catering) return {age * 1000000000.0 + sort, 0};
    return {age, sex};
  };
  std::stable_sort(groups.begin(), groups.end(),
                   [&](const CKDAgeBand* a, const CKDAgeBand* b) { return key(a) < key(b); });
}

BOOL GetEsserAllGroups(const CKDGMFunc& set, CPointerArray& profiles, CKDReferenceHolder* holder,
                       const ReferenceRequest& request) {
  if (!holder) return 0;
  if (set.GetGroupCount() == 0) return TRUE;  // no group to list
  CPointerArray delivered;
  // This person carries the query to the module. The selector is split into its 16-bit halves:
  // 0x00030002 gives 2 and 3.
  CKDPersonInfo block(request.catering ? kSexGV : kSexFemale, 0, static_cast<SHORT>(request.groupSelector & 0xFFFF), 0,
                      static_cast<SHORT>(static_cast<DWORD>(request.groupSelector) >> 16), 1, nullptr);
  block.m_list = &delivered;
  const CKDGMEntry& first = *set.GetGroup(0);
  CByteBuffer default_record;
  set.MakeDefaultData(default_record);
  BOOL found = FALSE;
  // Called for the bands it leaves in delivered through block.m_list, not for its result.
  SelectionDisplay(set, &block, default_record, kGroupListMode, &found);

  ReferenceRequest each = request;
  // The client's selection comes first, because the group selection falls back on it and could
  // otherwise stay null.
  if (!each.clientSelection) each.clientSelection = "";
  if (!each.groupSelection) each.groupSelection = each.clientSelection;

  // The sorting is done on a second list, so delivered keeps the module's own order for the
  // release call.
  std::vector<CKDAgeBand*> groups;
  for (int i = 0; i < delivered.GetCount(); ++i) groups.push_back(static_cast<CKDAgeBand*>(delivered[i]));
  SortGroupRecords(groups, holder->m_options, request.catering);
  BOOL every = TRUE;
  for (const CKDAgeBand* group : groups) {
    std::unique_ptr<CKDEsser> profile = GetEsserNutRef(set, *group, *holder, each);
    // Ownership passes to the caller here. A group without a profile turns the result to 0, but
    // the remaining groups are still worked through.
    if (profile)
      profiles.Add(profile.release());
    else
      every = FALSE;
  }
  if (request.catering) KeepLastOfEachName(*holder);

  // The module gives its list back; what it leaves goes to the heap it came from.
  TakeText(first.m_getDisplay(first.m_data, &block, nullptr, kReleaseListMode));
  for (int i = 0; i < delivered.GetCount(); ++i) {
    auto* group = static_cast<CKDAgeBand*>(delivered[i]);
    // free accepts null, so a band without a text or name needs no test.
    std::free(group->m_text);
    std::free(group->m_name);
    std::free(group);
  }
  delivered.RemoveAll();
  return every;
}

}  // namespace morvax
