/*
 * Builds the catalogue of sports from a definition file, one statement at a time. ReadSportsFile
 * fetches a statement, Apply splits it into words, and the parser's state picks the handler for
 * its keyword. SPEED leads from the top level into a speed block and DISPLAY from there into a
 * unit block; each END goes back one level. Values land in the last sport of the catalogue, so an
 * ID1 has to come before the statements that describe it. A duplicate number is thrown as a
 * refusal and empties the catalogue.
 */
#include "modules/sport/sports_file.h"

#include <algorithm>
#include <cstdlib>

#include "framework/exceptions.h"
#include "modules/common/def_object.h"
#include "modules/common/def_preprocessor.h"
#include "modules/sport/sport_report.h"
#include "tamsil/tamsil.h"

namespace {

// Number of the text that holds the language word; name lines marked with another word are
// skipped.
constexpr LONG kLanguageText = 5000000;

// Runs of blanks give no empty words, so a statement of blanks alone gives an empty list, which
// Apply ignores.
std::vector<CString> Words(const CString& statement) {
  std::vector<CString> words;
  CString word;
  for (const char* at = statement.c_str(); *at; ++at) {
    const char c = *at;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!word.IsEmpty()) words.push_back(word);
      word.Empty();
    } else {
      word += c;
    }
  }
  // The last word has no blank after it to push it.
  if (!word.IsEmpty()) words.push_back(word);
  return words;
}

// A missing word reads as empty instead of running past the end, so Integer and Number then give
// 0.
CString Word(const std::vector<CString>& words, size_t index) {
  return index < words.size() ? words[index] : CString();
}

// Names and formulas are one word in the file: "_" stands for a blank.
CString Spaced(CString text) {
  text.Replace("_", " ");
  return text;
}

bool German(const std::vector<CString>& words) { return Word(words, 1) == T(kLanguageText); }

// atol reports no error: "12x" gives 12 and a word without digits gives 0.
LONG Integer(const std::vector<CString>& words) { return std::atol(Word(words, 1).c_str()); }
double Number(const std::vector<CString>& words) { return std::atof(Word(words, 1).c_str()); }

}  // namespace

// Throws a CUserException before the first ID1. ReadSportsFile does not catch it, so it ends the
// reading and reaches the caller.
CSport& CSportsFileParser::Current() {
  if (catalogue_.empty()) AfxThrowUserException();
  return *catalogue_.back();
}

// A keyword that the current state does not know is skipped without a message, for example MIN
// outside a speed block.
void CSportsFileParser::Apply(const CString& statement) {
  const std::vector<CString> words = Words(statement);
  if (words.empty()) return;
  const CString& keyword = words.front();
  switch (state_) {
    case State::kTop:
      ApplyTop(keyword, words);
      break;
    case State::kSpeed:
      ApplySpeed(keyword, words);
      break;
    case State::kDisplay:
      ApplyDisplay(keyword, words);
      break;
  }
}

void CSportsFileParser::ApplyTop(const CString& keyword, const std::vector<CString>& words) {
  if (keyword == "ID1") {
    const LONG id = Integer(words);
    // A client's stored sports name their sport and variant by number: a second of one number would
    // take the first one's activities.
    for (const auto& sport : catalogue_)
      if (sport->m_id == id) throw CSportsFileRefusal{CString("Sportart ") + Word(words, 1) + " gibt es zweimal"};
    auto sport = std::make_unique<CSport>();
    sport->m_id = id;
    catalogue_.push_back(std::move(sport));
  } else if (keyword == "NAME1") {
    CSport& sport = Current();
    if (German(words)) sport.m_name = Spaced(Word(words, 2));
  } else if (keyword == "ID2") {
    CSport& sport = Current();
    const LONG id = Integer(words);
    if (std::find(sport.m_variantIds.begin(), sport.m_variantIds.end(), id) != sport.m_variantIds.end()) {
      CString sport_id;
      sport_id.Format("%ld", static_cast<long>(sport.m_id));
      throw CSportsFileRefusal{CString("Variante ") + Word(words, 1) + " der Sportart " + sport_id +
                               " gibt es zweimal"};
    }
    // Ids, names and formulas grow in separate lists. Nothing but the order of the statements ties
    // a NAME2 to its ID2.
    sport.m_variantIds.push_back(id);
  } else if (keyword == "NAME2") {
    CSport& sport = Current();
    if (German(words)) sport.m_variantNames.push_back(Spaced(Word(words, 2)));
  } else if (keyword == "FORMULA") {
    Current().m_formulas.push_back(Spaced(Word(words, 1)));
  } else if (keyword == "ICON") {
    CSport& sport = Current();
    sport.m_iconName = Word(words, 1);
    sport.m_icon = LoadSportIcon(sport.m_iconName);
  } else if (keyword == "SPEED") {
    Current().m_hasSpeed = 1;
    state_ = State::kSpeed;
  }
}

void CSportsFileParser::ApplySpeed(const CString& keyword, const std::vector<CString>& words) {
  if (keyword == "MIN") {
    Current().m_min = Number(words);
  } else if (keyword == "MAX") {
    Current().m_max = Number(words);
  } else if (keyword == "STEP") {
    Current().m_step = Number(words);
  } else if (keyword == "BIGSTEP") {
    Current().m_bigStep = Number(words);
  } else if (keyword == "DEFAULT") {
    Current().m_default = Number(words);
  } else if (keyword == "DISPLAY") {
    Current().m_units.emplace_back();
    state_ = State::kDisplay;
  } else if (keyword == "END") {
    state_ = State::kTop;
  }
}

void CSportsFileParser::ApplyDisplay(const CString& keyword, const std::vector<CString>& words) {
  // A unit is sure to exist here: only DISPLAY enters this state, right after adding one, and no
  // ID1 can start another sport before END.
  CSportDisplayUnit& unit = Current().m_units.back();
  if (keyword == "PREFERED") {
    unit.m_preferred = 1;
  } else if (keyword == "RECIPROCAL") {
    unit.m_reciprocal = 1;
  } else if (keyword == "FACTOR") {
    unit.m_factor = Number(words);
  } else if (keyword == "UNIT") {
    unit.m_unit = Word(words, 1);
  } else if (keyword == "END") {
    // Back to the speed block, not to the top: that block needs an END of its own.
    state_ = State::kSpeed;
  }
}

void ReadSportsFile(const char* path, SportCatalogue& catalogue) {
  CDefPreprocessor reader(path);
  CSportsFileParser parser(catalogue);
  for (;;) {
    CString statement;
    try {
      statement = reader.GetLine();
    } catch (const CParserException& error) {
      ReportSportMessage(error.m_message);
      continue;
    }
    if (statement.IsEmpty()) return;
    try {
      parser.Apply(statement);
    } catch (const CSportsFileRefusal& refusal) {
      CString text;
      text.Format("%s, Zeile %ld: %s; die Sportarten der Datei werden nicht verwendet.", path,
                  static_cast<long>(reader.CurrentLine()), refusal.text.c_str());
      ReportSportMessage(text);
      // This also drops sports that the caller's catalogue held before the call.
      catalogue.clear();
      return;
    }
  }
}
