#pragma once
// The line parser of the definition files: one logical line at a time (from CDefPreprocessor) builds
// CDietObject objects, one per Group or Modifier block, with their person sections (SubObject), atoms,
// shift entries, variables and indicators. Presentation sets and value tables outlive the objects and
// go to the module's lists in DefParseState, which each module owns.

#include <map>
#include <memory>
#include <vector>

#include "common/arrays/text_ptr_array.h"
#include "common/formula/symbol_source.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "common/fuzzy/presentation.h"
#include "framework/cstring.h"
#include "framework/types.h"

// An atom is the diet line the eater profile applies.
using AtomOperator = CKDOperand;

struct CShiftEntry {
  CString m_code;  // at most 4 characters
  CString m_texts[4];
};

// A person section: the group profile's match fields first, then what applies to those persons.
struct SubObject : CKDGroupProfile {
  static constexpr SHORT kDefaultMaxAge = 11988;  // 999 years
  WORD m_pal = 140;
  std::vector<std::unique_ptr<AtomOperator>> m_atoms;
  std::vector<std::unique_ptr<CShiftEntry>> m_shifts;
  BYTE m_flags = 0;
  CString m_name;
};

struct CIndikator {
  CString m_code;       // at most 4 characters
  CString m_fuzzyCode;  // the nutrient whose fuzzy definition rates it
  CString m_name;
  CString m_unit = "arb._Units";
  double m_min = 0;
  double m_max = 0;
  LONG m_state = 0;
  LONG m_valueKind = 0;  // 0 no default value, 1 a fixed one, 2 the body mass index
  LONG m_fuzzyIndex = -1;
  double m_reference = 0;
  LONG m_on = 0;
  double m_value = 0;
  double m_time = 0;
  double m_rating = 0;
  double m_defaultTime = 0;
  LONG m_rated = 0;
};

struct CIndikatorGruppe {
  static constexpr int kMaxIndicators = 10;
  CString m_code;
  CString m_name;
  CString m_secondText;
  std::vector<std::unique_ptr<CIndikator>> m_indicators;  // in order of creation
  std::map<CString, CIndikator*> m_byCode;
};

struct CIndikatorSet {
  static constexpr int kMaxGroups = 11;
  std::vector<std::unique_ptr<CIndikatorGruppe>> m_groups;
  std::map<CString, CIndikatorGruppe*> m_groupsByCode;
  std::map<CString, CIndikator*> m_indicatorsByCode;  // over all groups
};

struct CPresentationSet {
  CString m_name;
  LONG m_number = 0;  // entries read so far
  LONG m_none = 0;
  std::vector<CKDPresentation> m_entries;
};

// The module-wide parse state, which survives from object to object.
struct DefParseState {
  static constexpr WORD kNone = 0xFFFF;
  enum Attribute : DWORD { kSex = 1, kMinAge = 2, kMaxAge = 4, kPal = 128 };

  WORD sub_object = kNone;
  WORD atom = kNone;
  DWORD attributes = 0;
  std::unique_ptr<CValueTable> open_table;
  std::unique_ptr<CPresentationSet> open_presentations;
  std::vector<std::unique_ptr<CPresentationSet>> presentation_sets;
  CValueTableList tables;
  CString module_tag = "BASIS.GMO";  // the trace tag of messages in the headless mode
};

class CDietObject {
 public:
  static constexpr LONG kDefaultSort = 2147482623;

  // One logical line. 1 when it was the End that completed this object: next then holds the empty object
  // for the following lines. A line that needs a person section before the first header line is reported
  // and throws CUserException, which abandons the parse.
  int ParseLine(DefParseState& state, LONG line_number, const CString& text, std::unique_ptr<CDietObject>& next);
  // The same as a callback; the first argument is not used.
  static int ParseLineEntry(void* unused, CDietObject& object, DefParseState& state, LONG line_number,
                            const CString& text, std::unique_ptr<CDietObject>& next);

  void ParseAtomLine(DefParseState& state, LONG line_number, const CString& keyword, const CString& first,
                     const std::vector<CString>& rest);

  SubObject* CurrentSubObject(const DefParseState& state);

  LONG m_id = 0;
  LONG m_sort = 0;
  DWORD m_exclude = 0;
  DWORD m_set = 0;
  DWORD m_reset = 0;
  BYTE m_atCount = 0;
  CString m_condition;
  LONG m_type = 0;
  LONG m_header = 0;
  LONG m_modifier = 0;
  CString m_displayName;
  CIndikatorGruppe* m_currentGroup = nullptr;
  CIndikator* m_currentIndicator = nullptr;
  LONG m_helpId = 0;
  std::unique_ptr<CIndikatorSet> m_indicators;
  std::map<CString, CString> m_variables;
  std::vector<std::unique_ptr<SubObject>> m_subObjects;

 private:
  void NewSubObject(DefParseState& state, DWORD attributes);
  void RepeatAttribute(DefParseState& state, DWORD bit);
  SubObject& RequireSubObject(const DefParseState& state, LONG line_number);
  void ParseNamingLine(const std::vector<CString>& words);
  void ParseIndicatorGroup(const CString& code);
  void ParseIndicator(const CString& code);
  bool ParseIndicatorField(const std::vector<CString>& words);
  bool ParseLet(const std::vector<CString>& words);
  int ParseEnd(DefParseState& state, const CString& word, std::unique_ptr<CDietObject>& next);
  void AppendAtoms(DefParseState& state, LONG line_number, const CTextPtrArray& codes,
                   const std::vector<AtomOperator>& pending);
};

// The atom line's pending atoms: the preset and operator words of an IS line.
int ParsePreset(std::vector<AtomOperator>& pending, const CString& word);
int ParseOperator(const CString& word, LONG& current_operator);
void SetOperand(LONG line_number, std::vector<AtomOperator>& pending, LONG current_operator, const CString& word);

// PAL in hundredths: "1.4" and "1,4" give 140, the empty text 140.
WORD ParsePal(const CString& text);
// Months: a unit word beginning with "M" counts months, any other years; MaxAge in years ends with the
// year's last month, unless it is 0 or has no unit word.
int ParseMinAge(const CString& number, const CString& unit);
int ParseMaxAge(const CString& number, const CString& unit);

// The program's language of names ("GERMAN"), text 5000000.
CString ProgramLanguage();
// A message of the definition reading: a box, or in the headless mode a trace line under the tag.
void ReportDefinitionMessage(const DefParseState& state, const CString& box_text, const CString& trace_text);
