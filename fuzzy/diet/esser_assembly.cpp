/*
 * Turns a decoded selection record into an eater profile, a display text or files. Entry 0 of the
 * record names the group and the later entries name modifiers; each code is looked up in the
 * module set and the module is called through its function pointers. DecodeSelection supplies the
 * record, GetEsser builds the profile from it, and the two file writers go through GetEsser before
 * they write. Entries are lent to the modules and not copied, so the record must outlive the calls
 * and must not be resized between them.
 */
#include "diet/esser_assembly.h"

#include <cstdlib>
#include <cstring>

#include "common/files/out_file.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "common/text/html_entities.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "library/module_tag.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// A module's text taken over and given back to the heap it came from.
CString TakeText(char* text) {
  // A null answer becomes an empty string, so callers need no test of their own. GetEsser calls
  // this only to release the text and drops the string.
  CHeapText owned(text);
  return owned ? CString(owned.get()) : CString();
}

// The length is bounded by the field, so a name that fills it without a terminator is not read
// past its end.
CString NameOf(const CKDGMEntry& entry) {
  return CString(entry.m_name, static_cast<int>(strnlen(entry.m_name, kGMONameSize)));
}

// The entry's bytes lent to a buffer: the modules read and may change them in place.
void LendEntry(CByteBuffer& record, const selection::Entry& entry, CByteBuffer& data) {
  // An entry of length 0 leaves data with nothing attached; the module still gets a buffer
  // address, not null.
  if (entry.length) data.AttachForeign(record.GetData() + entry.offset, entry.length);
}

// The callers in this file pass no list, so for them a failing modifier ends in the trace or in a
// box that waits for an answer.
void ReportModifierFailure(const CString& text, std::vector<CString>* errors) {
  if (errors) {
    errors->push_back(text);
  } else if (KTGetNTSQLSupressMessages()) {
    J(kMorvaxModule, text);
  } else {
    win::ShowMessageBox(0, text, T(9000000), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
}

CString Number(LONG value) {
  CString text;
  text.Format("%ld", value);
  return text;
}

// The reference person of one of the engine file's blocks.
CKDPersonInfo ReferencePerson(LONG sex, LONG years) {
  SHORT height = 0;
  LONG weight = 0;
  KTGetHeskRefHeightWeight(sex, years, &height, &weight);
  // The reference table is asked in years, but the person takes months: 25 becomes 300, and the
  // highest age used here, 65, becomes 780.
  return CKDPersonInfo(sex, static_cast<SHORT>(years * 12), height, weight, 0, 1, nullptr);
}

bool CreateEmptyFile(const char* path) {
  COutFile file;
  file.Open(path);
  const bool opened = file.error == 0;
  file.Close();
  // Closing can fail as well as opening, so the error is read at both points and success needs
  // both.
  return opened && file.error == 0;
}

}  // namespace

namespace morvax {

void DecodeSelection(const CKDGMFunc& set, const char* text, CByteBuffer& record, bool* defaulted) {
  if (text && *text) {
    record.DecodeText(text);
    if (selection::IsAcceptable(record) && !selection::Entries(record).empty()) {
      if (defaulted) *defaulted = false;
      return;
    }
  }
  // Reached for a missing text and for a refused one; in the second case the buffer already holds
  // the refused bytes when the default is made.
  set.MakeDefaultData(record);
  if (defaulted) *defaulted = true;
}

std::unique_ptr<CKDEsser> GetEsser(const CKDGMFunc& set, CKDPersonInfo* person, CByteBuffer& record,
                                   std::vector<CString>* errors) {
  const std::vector<selection::Entry> entries = selection::Entries(record);
  if (entries.empty()) {
    E0(kMorvaxModule, "GetEsser", kNoSelection);
    return nullptr;
  }
  const int group_at = set.FindGroup(entries[0].code);
  // An unknown group ends the build, since nothing else can create the profile; an unknown
  // modifier further down is only skipped.
  if (group_at < 0) return nullptr;
  const CKDGMEntry& group = *set.GetGroup(group_at);
  CByteBuffer group_data;
  LendEntry(record, entries[0], group_data);
  // The answer is owned at once, so a modifier that fails later cannot leak the profile. The last
  // argument is null because no profile exists yet; modifiers get the profile there and change it.
  std::unique_ptr<CKDEsser> profile(
      reinterpret_cast<CKDEsser*>(group.m_esser(group.m_data, person, &group_data, nullptr)));
  if (!profile) return nullptr;
  profile->m_group = group.m_id;

  for (size_t i = 1; i < entries.size(); ++i) {
    const int modifier_at = set.FindModifier(entries[i].code);
    if (modifier_at < 0) continue;
    const CKDGMEntry& modifier = *set.GetModifier(modifier_at);
    // The first group's module frames the naming of the profile (a module may hold the name's room).
    const CKDGMEntry& first = *set.GetGroup(0);
    CKDPersonInfo neutral;
    // Codes 100 and 101 bracket the change of the name, with the profile handed over where an
    // entry's buffer otherwise goes. GetGroup(0) cannot be null, because a group was found above.
    // Each round overwrites the name, so the last known modifier's name stands unless a module
    // changes it.
    TakeText(first.m_getDisplay(first.m_data, &neutral, profile.get(), 100));
    profile->m_dietName = NameOf(modifier);
    TakeText(first.m_getDisplay(first.m_data, &neutral, profile.get(), 101));

    CByteBuffer data;
    LendEntry(record, entries[i], data);
    // Here 0 means success, the reverse of the group's call, where the answer is the profile
    // itself and null is the failure.
    if (modifier.m_esser(modifier.m_data, person, &data, profile.get()) != 0) {
      ReportModifierFailure(profile->GetStatusText(), errors);
      return nullptr;
    }
    // Reached only after success, so the list holds the modifiers that were applied, without the
    // skipped ones.
    profile->m_modifiers.push_back(static_cast<DWORD>(modifier.m_id));
  }
  return profile;
}

CString SelectionDisplay(const CKDGMFunc& set, CKDPersonInfo* person, CByteBuffer& record, LONG code, BOOL* found) {
  const std::vector<selection::Entry> entries = selection::Entries(record);
  if (entries.empty()) {
    E0(kMorvaxModule, "GetDisplay", kNoSelection);
    return CString();
  }
  CString text;
  // This branch asks no module, so unknown codes are listed too: a group 10001 of 4 bytes gives
  // "Group: Code=10001 Lenght=4".
  if (code < 0) {
    text = "Group: Code=" + Number(entries[0].code) + " Lenght=" + Number(static_cast<LONG>(entries[0].length));
    for (size_t i = 1; i < entries.size(); ++i)
      text +=
          "\r\nModifier: Code=" + Number(entries[i].code) + " Lenght=" + Number(static_cast<LONG>(entries[i].length));
    if (found) *found = TRUE;
    return text;
  }
  try {
    const int group_at = set.FindGroup(entries[0].code);
    // An unknown group puts a message in place of its text and leaves found untouched, so the
    // caller has to preset it. The modifiers are still described.
    if (group_at < 0) {
      text = CString(T(9009520)) + Number(entries[0].code) + T(9009521);
    } else {
      const CKDGMEntry& group = *set.GetGroup(group_at);
      CByteBuffer data;
      LendEntry(record, entries[0], data);
      text = TakeText(group.m_getDisplay(group.m_data, person, &data, code));
      if (found) *found = TRUE;
    }
    bool first_modifier = true;
    bool last_was_null = false;
    for (size_t i = 1; i < entries.size(); ++i) {
      const int modifier_at = set.FindModifier(entries[i].code);
      if (modifier_at < 0) continue;
      const CKDGMEntry& modifier = *set.GetModifier(modifier_at);
      CByteBuffer data;
      LendEntry(record, entries[i], data);
      char* line = modifier.m_getDisplay(modifier.m_data, person, &data, code);
      // A null answer writes its line break but no text, and the next modifier then adds no second
      // break: group G with the answers a, null, b gives G, a and b on three lines without a gap.
      if (first_modifier || !last_was_null) text += "\r\n";
      first_modifier = false;
      last_was_null = line == nullptr;
      text += TakeText(line);
    }
  } catch (const std::exception&) {
    // The text gathered before the exception is still returned.
    win::ShowMessageBox(0, "KDFDDLG::GetDisplay", "", MB_OK);
  }
  return text;
}

LONG WriteProfileFile(const CKDGMFunc& set, const char* text, const char* path, CKDPersonInfo& person,
                      CKDEsserHolder** holder) {
  CByteBuffer record;
  DecodeSelection(set, text, record);
  if (holder) {
    if (!*holder) *holder = new CKDEsserHolder;
    // The old profile goes before the new one is built, so every failure below leaves the holder
    // without a profile instead of with a stale one.
    delete (*holder)->m_esser;
    (*holder)->m_esser = nullptr;
    (*holder)->m_status = 0;
  }
  std::unique_ptr<CKDEsser> profile = GetEsser(set, &person, record, nullptr);
  if (!profile) return kNoProfile;
  if (profile->m_definitions.empty()) return kEmptyProfile;
  if (!profile->Check()) return kProfileFailsCheck;
  // A file that cannot be written is no hand-off: the planner would read an old or empty profile.
  if (profile->WriteEsserFile(path, FALSE) != 0) {
    E1(kMorvaxModule, "WriteEsserFile", kCannotWrite, path);
    return kCannotWrite;
  }
  // The holder becomes the owner only once the file is written; without a holder the profile is
  // deleted on return.
  if (holder) (*holder)->m_esser = profile.release();
  return 0;
}

CString FormulaFilePath(const char* path) {
  CString whole(path ? path : "");
  const int separator = std::max(whole.ReverseFind('\\'), whole.ReverseFind('/'));
  const int dot = whole.ReverseFind('.');
  // A dot counts only behind the last separator: in "a.b\data" the dot is at 1 and the separator
  // at 3, so nothing is cut and ".for" is appended, while "x\data.txt" becomes "x\data.for".
  if (dot > separator) whole = whole.Left(dot);
  return whole + ".for";
}

bool WriteAllEsserFiles(const CKDGMFunc& set, const char* path) {
  static constexpr const char* kFunction = "KDFuzzyDietWriteAllEsserFilesForOZM";
  static constexpr LONG kYears[] = {1, 4, 7, 10, 13, 15, 19, 25, 51, 65};
  CByteBuffer record;
  set.MakeDefaultData(record);

  // One profile of the default selection, or the report of why there is none.
  const auto reference_profile = [&](const CKDPersonInfo& reference, const char* function,
                                     const char* file) -> std::unique_ptr<CKDEsser> {
    // GetEsser takes a changeable person, so the modules work on a copy and the reference stays as
    // it was.
    CKDPersonInfo person = reference;
    std::unique_ptr<CKDEsser> profile = GetEsser(set, &person, record, nullptr);
    if (!profile) {
      E1(kMorvaxModule, function, kNoProfile, file);
      return nullptr;
    }
    if (profile->m_definitions.empty()) {
      E1(kMorvaxModule, function, kEmptyProfile, "OZM");
      return nullptr;
    }
    return profile;
  };

  COutFile file;
  file.Open(path);
  if (file.error) {
    file.Close();
    E1(kMorvaxModule, kFunction, kCannotWrite, path);
    return false;
  }
  bool all_blocks = true;
  for (int i = 0; i < 20 && all_blocks; ++i) {
    // The ten ages run twice, first male, then female: i = 3 is a male of 10 years, i = 13 a
    // female of 10 years.
    const CKDPersonInfo person = ReferencePerson(i < 10 ? kSexMale : kSexFemale, kYears[i % 10]);
    std::unique_ptr<CKDEsser> profile = reference_profile(person, "WriteEsserFile", path);
    if (!profile) {
      all_blocks = false;
      break;
    }
    file << ("GR " + Number(i)).c_str() << NewLine;
    profile->CreateSymbolTable();
    profile->WriteEsserFile(file, TRUE);
    profile->m_symbols.reset();
  }
  file.Close();
  // The blocks are written without a test inside the loop; the error is looked at once, after
  // Close.
  if (file.error) {
    E1(kMorvaxModule, kFunction, kCannotWrite, path);
    return false;
  }

  // The formula file is made anew in every case, so that no old one stays beside a cut engine file.
  const CString formula_path = FormulaFilePath(path);
  if (!CreateEmptyFile(formula_path)) {
    E1(kMorvaxModule, kFunction, kCannotWrite, formula_path);
    return false;
  }
  // A cut engine file ends the run only here, after the formula file has been emptied.
  if (!all_blocks) return false;
  std::unique_ptr<CKDEsser> profile =
      reference_profile(ReferencePerson(kSexFemale, 25), "WriteNutFormulaFile", formula_path);
  if (!profile) return false;
  if (profile->WriteNutFormula(formula_path, TRUE) != 0) {
    E1(kMorvaxModule, kFunction, kCannotWrite, formula_path);
    return false;
  }
  return true;
}

}  // namespace morvax
