/*
 * Turns definition lines into diet objects by dispatching on a line's first word, without regard
 * to case. ParseLine tests in a fixed order: header and End lines first, then an open table or
 * presentation set takes the line, then come the object's own keywords, the current indicator's
 * fields, atoms and variables. What a line means thus depends on what is open, which DefParseState
 * and the object's current group and indicator hold between calls. A Group or Modifier line must
 * precede person attributes, since it creates the first section.
 */
#include "modules/common/diet_object.h"

#include <algorithm>
#include <cstdlib>

#include "common/text/html_entities.h"
#include "framework/exceptions.h"
#include "modules/common/def_words.h"
#include "tamsil/tamsil.h"
#include "win/codepage.h"
#include "win/interaction.h"
#include "win/trace.h"

namespace {

constexpr const char* kLanguages[] = {"GERMAN", "ENGLISH", "FRENCH", "SWEDISH"};

bool Is(const CString& word, const char* keyword) { return word.CompareNoCase(keyword) == 0; }

// The C run time's readings: digits after an optional sign, anything after them ignored.
LONG Integer(const CString& text) { return static_cast<LONG>(std::strtoll(text.c_str(), nullptr, 10)); }
double Number(const CString& text) { return std::strtod(text.c_str(), nullptr); }

CString BlanksForUnderscores(CString text) {
  text.Replace('_', ' ');
  return text;
}

CString UmlautsConverted(CString text) { return OemUmlautsToAnsi(text); }
CString OemConverted(const CString& text) { return CString(win::OemToAnsi(text.view())); }

const CString& Word(const std::vector<CString>& words, std::size_t index) {
  static const CString kEmpty;
  return index < words.size() ? words[index] : kEmpty;
}

bool IsHeadless() { return win::IsHeadless() || KTGetNTSQLSupressMessages() != 0; }

void ReportSubObjectError(const DefParseState& state, LONG line_number) {
  CString text;
  text.Format("SubObject::Error, object begin end mismatch, Line No.: %d", static_cast<int>(line_number));
  ReportDefinitionMessage(state, text, text);
  // The throw keeps this function from returning; RequireSubObject relies on that when it
  // dereferences its pointer after the call.
  AfxThrowUserException();
}

// Adds a finished set or table to a module list: one of the same name is replaced at its place.
template <typename T, typename SameName>
void AddReplacing(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item, SameName same) {
  for (auto& held : list) {
    if (same(*held, *item)) {
      held = std::move(item);
      return;
    }
  }
  list.push_back(std::move(item));
}

void ParsePresentationEntry(CPresentationSet& set, const std::vector<CString>& words) {
  CKDPresentation entry;
  entry.m_sortKey = static_cast<DWORD>(set.m_number++);
  const CString language = ProgramLanguage();
  std::size_t i = 0;
  // The value after a keyword: "GERMAN = Vitamin_C" yields "Vitamin_C". A word starting with "="
  // is skipped whole, so the sign must stand alone. At the end of the line the value is empty.
  const auto value = [&]() -> CString {
    if (i < words.size() && words[i].Left(1) == "=") ++i;
    return i < words.size() ? words[i++] : CString();
  };
  while (i < words.size()) {
    const CString keyword = words[i++];
    bool is_language = false;
    for (const char* name : kLanguages) is_language |= Is(keyword, name);
    if (is_language) {
      const CString name = value();
      if (Is(keyword, language)) entry.SetName(BlanksForUnderscores(name));
    } else if (Is(keyword, "NAME")) {
      // The fuzzy text form names a presentation without a language (a profile saved as a block).
      entry.SetName(BlanksForUnderscores(value()));
    } else if (Is(keyword, "Unit")) {
      const CString unit = value();
      entry.SetUnit(Is(unit, "none") ? "" : unit.c_str());
    } else if (Is(keyword, "Y")) {
      entry.m_forward = value();
      entry.m_inverse = CString();
    } else if (Is(keyword, "Last")) {
      entry.m_last = 1;
    } else if (Is(keyword, "NOFUZZY")) {
      entry.m_fuzzyMode = kFuzzyModeNoFuzzy;
    } else if (Is(keyword, "NRFUZZY")) {
      entry.m_fuzzyMode = kFuzzyModeNrFuzzy;
    } else if (Is(keyword, "NONE")) {
      set.m_none = 1;
      ++i;
    } else {
      ++i;
    }
  }
  set.m_entries.push_back(entry);
}

}  // namespace

CString ProgramLanguage() { return CString(T(5000000)); }

void ReportDefinitionMessage(const DefParseState& state, const CString& box_text, const CString& trace_text) {
  if (IsHeadless()) {
    win::Trace(state.module_tag, trace_text);
  } else {
    win::ShowMessageBox(0, box_text, "", MB_OK);
  }
}

WORD ParsePal(const CString& text) {
  if (text.IsEmpty()) return 140;
  int separator = text.Find('.');
  if (separator < 0) separator = text.Find(',');
  const CString whole = separator < 0 ? text : text.Left(separator);
  // Padding to three digits makes "1.4" read as 400, of which the first two count: 1 * 100 + 40 =
  // 140. "1.759" gives 175; the third digit is cut off, not rounded.
  CString fraction = separator < 0 ? CString() : text.Mid(separator + 1).Left(3);
  while (fraction.GetLength() < 3) fraction += '0';
  return static_cast<WORD>(Integer(whole) * 100 + Integer(fraction.Left(2)));
}

int ParseMinAge(const CString& number, const CString& unit) {
  const LONG n = Integer(number);
  return Upper(unit).Left(1) == "M" ? n : 12 * n;
}

// "18 Years" gives 12 * 18 + 11 = 227, while "18" alone gives 216 and "6 M" gives 6. NewSubObject
// counts on this inclusive end: the next section starts one month later, at 228.
int ParseMaxAge(const CString& number, const CString& unit) {
  const LONG n = Integer(number);
  if (Upper(unit).Left(1) == "M") return n;
  if (unit.IsEmpty() || n == 0) return 12 * n;
  return 12 * n + 11;
}

SubObject* CDietObject::CurrentSubObject(const DefParseState& state) {
  return state.sub_object < m_subObjects.size() ? m_subObjects[state.sub_object].get() : nullptr;
}

SubObject& CDietObject::RequireSubObject(const DefParseState& state, LONG line_number) {
  SubObject* sub = CurrentSubObject(state);
  if (!sub) ReportSubObjectError(state, line_number);
  return *sub;
}

void CDietObject::NewSubObject(DefParseState& state, DWORD attributes) {
  state.attributes = attributes;
  // From kNone the sum 65535 + 1 wraps to 0 in the WORD, so the first section gets index 0. The
  // index keeps step with the list because ParseEnd resets it when it creates the next object.
  state.sub_object = static_cast<WORD>(state.sub_object + 1);
  state.atom = DefParseState::kNone;
  auto sub = std::make_unique<SubObject>();
  sub->m_sex = kSexUnisex;
  // A new section takes up where the last one ended, unless that one still has the default upper
  // age: after 227 it starts at 228. Sex, PAL and name are not carried over.
  if (!m_subObjects.empty() && m_subObjects.back()->m_ageTo != SubObject::kDefaultMaxAge)
    sub->m_ageFrom = static_cast<SHORT>(m_subObjects.back()->m_ageTo + 1);
  sub->m_ageTo = SubObject::kDefaultMaxAge;
  m_subObjects.push_back(std::move(sub));
}

// A repeated attribute is what separates person sections. With "MaxAge 18 Years" and then "MaxAge
// 50 Years", the second line finds its bit set and opens a new section, in which just that bit is
// marked.
void CDietObject::RepeatAttribute(DefParseState& state, DWORD bit) {
  if (state.attributes & bit) {
    NewSubObject(state, bit);
  } else {
    state.attributes |= bit;
  }
}

void CDietObject::ParseNamingLine(const std::vector<CString>& words) {
  const CString& name = Word(words, 1);
  if (!m_currentGroup) {
    if (!m_currentIndicator) m_displayName = UmlautsConverted(BlanksForUnderscores(name));
    return;
  }
  if (!m_currentIndicator) {
    m_currentGroup->m_name = OemConverted(BlanksForUnderscores(name));
    m_currentGroup->m_secondText =
        words.size() > 2 ? OemConverted(BlanksForUnderscores(words[2])) : m_currentGroup->m_name;
    return;
  }
  m_currentIndicator->m_name = OemConverted(BlanksForUnderscores(name) + CString('.', 83));
  if (words.size() > 2) m_currentIndicator->m_unit = BlanksForUnderscores(words[2]);
  m_currentIndicator->m_unit = OemConverted(m_currentIndicator->m_unit);
}

void CDietObject::ParseIndicatorGroup(const CString& code) {
  if (!m_indicators) m_indicators = std::make_unique<CIndikatorSet>();
  const CString key = code.Left(4);
  // Codes count by their first four characters, so a repeated code opens the existing group again.
  // The maps hold bare pointers to objects the vectors own; these stay valid when a vector grows,
  // since only the unique_ptr moves.
  const auto found = m_indicators->m_groupsByCode.find(key);
  if (found != m_indicators->m_groupsByCode.end()) {
    m_currentGroup = found->second;
  } else if (static_cast<int>(m_indicators->m_groups.size()) < CIndikatorSet::kMaxGroups) {
    auto group = std::make_unique<CIndikatorGruppe>();
    group->m_code = key;
    m_currentGroup = group.get();
    m_indicators->m_groupsByCode[key] = group.get();
    m_indicators->m_groups.push_back(std::move(group));
  } else {
    m_currentGroup = nullptr;
  }
  m_currentIndicator = nullptr;
  m_type = 1;
}

void CDietObject::ParseIndicator(const CString& code) {
  if (!m_currentGroup) return;
  if (static_cast<int>(m_currentGroup->m_indicators.size()) >= CIndikatorGruppe::kMaxIndicators) {
    m_currentIndicator = nullptr;
    return;
  }
  const CString key = code.Left(4);
  const auto found = m_indicators->m_indicatorsByCode.find(key);
  if (found != m_indicators->m_indicatorsByCode.end()) {
    // The lookup spans the whole set, so this indicator may sit in another group. It stays with
    // the group that created it, and the field lines that follow overwrite its values.
    m_currentIndicator = found->second;
  } else {
    auto indicator = std::make_unique<CIndikator>();
    indicator->m_code = key;
    m_currentIndicator = indicator.get();
    m_currentGroup->m_byCode[key] = indicator.get();
    m_indicators->m_indicatorsByCode[key] = indicator.get();
    m_currentGroup->m_indicators.push_back(std::move(indicator));
  }
  m_currentIndicator->m_valueKind = 0;
}

bool CDietObject::ParseIndicatorField(const std::vector<CString>& words) {
  const CString& keyword = words[0];
  const CString& value = Word(words, 1);
  CIndikator& indicator = *m_currentIndicator;
  if (Is(keyword, "Fuzzy")) {
    indicator.m_fuzzyCode = value.Left(4);
  } else if (Is(keyword, "Value")) {
    const bool bmi = Is(value, "BMI");
    indicator.m_valueKind = bmi ? 2 : 1;
    indicator.m_value = bmi ? 0 : Number(value);
  } else if (Is(keyword, "Min")) {
    indicator.m_min = Number(value);
  } else if (Is(keyword, "Max")) {
    indicator.m_max = Number(value);
  } else if (Is(keyword, "Time")) {
    indicator.m_time = indicator.m_defaultTime = Number(value);
  } else {
    return false;
  }
  return true;
}

bool CDietObject::ParseLet(const std::vector<CString>& words) {
  // The "=" must be a word of its own: "Let x = 5" stores "5" under "X", but "Let x=5" is not
  // accepted. Words after the value are dropped, and a later Let of the same name replaces the
  // earlier.
  if (!Is(words[0], "Let") || words.size() < 4 || words[2].Left(1) != "=") return false;
  m_variables[Upper(words[1])] = words[3];
  return true;
}

// The named ends of sets and tables come first, because these can be open inside a group or
// indicator and leave both untouched. A bare End closes one level per line: with an indicator
// open, the first closes it, the second its group and the third the object.
int CDietObject::ParseEnd(DefParseState& state, const CString& word, std::unique_ptr<CDietObject>& next) {
  if (Is(word, "Presentations")) {
    if (state.open_presentations)
      AddReplacing(state.presentation_sets, std::move(state.open_presentations),
                   [](const CPresentationSet& a, const CPresentationSet& b) { return a.m_name == b.m_name; });
    return 0;
  }
  if (Is(word, "Table")) {
    if (state.open_table)
      AddReplacing(state.tables, std::move(state.open_table), [](const CValueTable& a, const CValueTable& b) {
        const CString name_a = a.Name() ? a.Name()->Left(31) : CString();
        const CString name_b = b.Name() ? b.Name()->Left(31) : CString();
        return name_a == name_b;
      });
    return 0;
  }
  if (m_currentGroup) {
    if (m_currentIndicator) {
      m_currentIndicator = nullptr;
    } else {
      m_currentGroup = nullptr;
    }
    return 0;
  }
  if (!m_currentIndicator && !state.open_table && !state.open_presentations) {
    // The new object starts without sections, so the section index, atom index and attribute bits
    // must go back with it; otherwise the next header's section would get an index past its list.
    // Finished sets and tables stay in state.
    next = std::make_unique<CDietObject>();
    state.sub_object = state.atom = DefParseState::kNone;
    state.attributes = 0;
    return 1;
  }
  const CString text = T(2000802);
  ReportDefinitionMessage(state, text, text);
  return 0;
}

int CDietObject::ParseLineEntry(void*, CDietObject& object, DefParseState& state, LONG line_number, const CString& text,
                                std::unique_ptr<CDietObject>& next) {
  return object.ParseLine(state, line_number, text, next);
}

int CDietObject::ParseLine(DefParseState& state, LONG line_number, const CString& text,
                           std::unique_ptr<CDietObject>& next) {
  const std::vector<CString> words = SplitWords(text);
  if (words.empty()) return 0;
  const CString& k = words[0];
  const CString& a = Word(words, 1);
  const CString language = ProgramLanguage();

  if (Is(k, "Group") || Is(k, "Modifier")) {
    m_modifier = Is(k, "Modifier") ? 1 : 0;
    m_id = Integer(a);
    m_sort = kDefaultSort;
    m_helpId = -1;
    m_exclude = m_set = m_reset = 0;
    m_condition = "TRUE";
    m_atCount = 0;
    m_type = 0;
    m_header = 1;
    // The two current pointers refer into m_indicators and must be cleared together with it.
    // Sections and variables already in the object are kept.
    m_indicators.reset();
    m_currentGroup = nullptr;
    m_currentIndicator = nullptr;
    m_displayName.Format("%s %u", m_modifier ? "Modifier" : "Group", static_cast<unsigned>(m_id));
    NewSubObject(state, 0);
    return 0;
  }
  if (Is(k, "End")) return ParseEnd(state, a, next);
  if (Is(k, "Presentations")) {
    state.open_presentations = std::make_unique<CPresentationSet>();
    state.open_presentations->m_name = a;
    return 0;
  }
  if (Is(k, "Table")) {
    state.open_table = std::make_unique<CValueTable>(Is(Word(words, 2), "FROM") ? kValueTableFrom : kValueTableTill);
    state.open_table->SetName(a);
    return 0;
  }
  // An open table takes the line as a row, so only the keywords tested above keep their meaning
  // inside it. A first or second word that is no number reads as 0.
  if (state.open_table) {
    state.open_table->AddRow(Number(k), Number(a));
    return 0;
  }
  if (state.open_presentations) {
    ParsePresentationEntry(*state.open_presentations, words);
    return 0;
  }
  if (Is(k, "Sort")) {
    m_sort = Integer(a);
    return 0;
  }
  if (Is(k, "Exclude") || Is(k, "Set") || Is(k, "Reset")) {
    DWORD& bits = Is(k, "Exclude") ? m_exclude : Is(k, "Set") ? m_set : m_reset;
    // Numbers count from 1: "Exclude 3" sets bit 2, the value 4, and repeated lines add up. The
    // subtraction is done in 64 bits so that the smallest LONG cannot overflow, and the mask keeps
    // the shift within 0 to 31, as a DWORD needs.
    bits |= DWORD{1} << ((static_cast<long long>(Integer(a)) - 1) & 31);
    return 0;
  }
  if (Is(k, "if")) {
    int position = 0;
    NextWord(text, position);
    // The condition is cut from the raw text, not from the words, so its inner spacing survives.
    // For "if a < b" NextWord stops at 2 and Mid(3) gives "a < b"; a lone "if" gives the empty
    // text.
    m_condition = position < text.GetLength() ? text.Mid(position + 1) : CString();
    return 0;
  }
  if (Is(k, "Type")) {
    m_type = Integer(a);
    return 0;
  }
  if (Is(k, "Help")) {
    m_helpId = Integer(a);
    return 0;
  }
  if (Is(k, language)) {
    ParseNamingLine(words);
    return 0;
  }
  if (Is(k, "Sex")) {
    RepeatAttribute(state, DefParseState::kSex);
    // The section is fetched after RepeatAttribute, which may just have added it; a reference
    // taken earlier would be to the previous one. Before the first header line this call throws.
    SubObject& sub = RequireSubObject(state, line_number);
    if (Is(a, "UNISEX")) {
      sub.m_sex = kSexUnisex;
    } else if (Is(a, "FEMALE")) {
      sub.m_sex = kSexFemale;
    } else if (Is(a, "MALE")) {
      sub.m_sex = kSexMale;
    } else if (Is(a, "GV")) {
      sub.m_sex = kSexGV;
    } else {
      const CString message = CString(T(2000801)) + a;
      ReportDefinitionMessage(state, message, message);
    }
    return 0;
  }
  if (Is(k, "MinAge")) {
    RepeatAttribute(state, DefParseState::kMinAge);
    RequireSubObject(state, line_number).m_ageFrom = static_cast<SHORT>(ParseMinAge(a, Word(words, 2)));
    return 0;
  }
  if (Is(k, "MaxAge")) {
    RepeatAttribute(state, DefParseState::kMaxAge);
    RequireSubObject(state, line_number).m_ageTo = static_cast<SHORT>(ParseMaxAge(a, Word(words, 2)));
    return 0;
  }
  if (Is(k, "PAL")) {
    RepeatAttribute(state, DefParseState::kPal);
    RequireSubObject(state, line_number).m_pal = ParsePal(a);
    return 0;
  }
  if (Is(k, "Name")) {
    if (Is(a, language) && words.size() > 2)
      RequireSubObject(state, line_number).m_name = UmlautsConverted(BlanksForUnderscores(words[2]));
    return 0;
  }
  if (Is(k, "Indicator_Group") || Is(k, "Indikator_Gruppe")) {
    if (a.IsEmpty()) {
      const CString message = T(2000803);
      ReportDefinitionMessage(state, message, message);
    } else {
      ParseIndicatorGroup(a);
    }
    return 0;
  }
  if (Is(k, "Indicator") || Is(k, "Indikator")) {
    if (a.IsEmpty()) {
      const CString message = T(2000804);
      ReportDefinitionMessage(state, message, message);
    } else {
      ParseIndicator(a);
    }
    return 0;
  }
  if (m_currentGroup && m_currentIndicator) {
    if (!ParseIndicatorField(words)) ParseLet(words);
    return 0;
  }
  if (Is(k, "IS") || Is(k, "VK") || Is(k, "SH")) {
    // The minimum keeps the start of the range valid for a line of one word. "IS 0100 = 5" passes
    // "0100" as the first word and "=" and "5" as the rest.
    const std::vector<CString> rest(words.begin() + std::min<std::size_t>(words.size(), 2), words.end());
    ParseAtomLine(state, line_number, Upper(k), Upper(a), rest);
    return 0;
  }
  if (ParseLet(words)) return 0;
  if (!Is(k, "Let")) {
    for (const char* name : kLanguages)
      if (Is(k, name)) return 0;
  }
  const CString token = T(2000805);
  CString box, trace;
  box.Format("%s\nin Zeile: %d\nToken: %s", token.c_str(), static_cast<int>(line_number), k.c_str());
  trace.Format("%s in Zeile: %d Token: %s", token.c_str(), static_cast<int>(line_number), k.c_str());
  ReportDefinitionMessage(state, box, trace);
  return 0;
}
