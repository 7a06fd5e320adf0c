/*
 * Turns a planner result into the texts of the form, its letters and its clipboard export, and
 * picks the small codes for icons, letters and clipboard mode. BuildResultTexts fills the caption,
 * the client line and the summary entries taken from the block; the diet text, both marks and the
 * portion changes are not set there, so they must be filled in before BuildExportTable reads them.
 * The export is steered by option indices and column ids, which the option names, captions, keys
 * and cells have to number alike.
 */
#include "analysis/ana_texts.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "brunok/planner.h"
#include "common/numbers/format_number.h"
#include "common/numbers/quantity.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kCrLf = "\r\n";

CString Number(long value) { return CString(std::to_string(value).c_str()); }

char Decimal() { return static_cast<char>(KTGetIniDecimalChar() & 0xFF); }

// Labels and units come from the running texts: without blanks, tabs and line ends.
CString Trimmed(const char* text) {
  CString trimmed(text);
  trimmed.Trim(" \t\r\n");
  return trimmed;
}

// The tabs make label, value and unit three separate cells when the line is pasted into a table.
CString Line(const CString& label, const CString& value, const CString& unit) {
  return label + "\t" + value + "\t" + unit;
}

CString ThreeDigits(double value) {
  char text[32] = {};
  return FormatQuantity(text, value, Decimal(), 3, 0);
}

CString Parameter(double value) {
  char text[32] = {};
  return FormatNumber(text, value, 2, 4, 0);
}

}  // namespace

// The operator stands on the first line and the curve on the second. An unknown code leaves its
// line empty, but the line break stays, so the curve never moves up.
CString OperatorCurveText(SHORT op, SHORT curve, double lp, double sw3, double start_slope) {
  CString text;
  const auto bracket = [](const CString& name) { return CString("[ ") + name + " ]"; };
  switch (op) {
    case 0:
    case 7:
      text += bracket(T(15009039));
      break;
    case 1:
    case 2:
    case 3:
    case 4:
      text += bracket(T(15009040 + op));
      // Codes 1 to 4 map to the consecutive texts 15009041 to 15009044.
      break;
    case 5:
      // The minus is fixed text set before the formatted value, not the sign of lp.
      text += bracket(CString(T(15009045)) + " -" + Parameter(lp));
      break;
    case 6:
      text += bracket(CString(T(15009046)) + " " + Parameter(sw3));
      break;
    default:
      break;
  }
  text += "\n";
  switch (curve) {
    case 0:
    case 3:
    case 5:
      text += bracket(T(15009139));
      break;
    case 1:
    case 2:
      text += bracket(T(15009140 + curve));
      break;
    case 4:
      // Curve 4 gives two brackets: its start slope, then the same text that curves 0, 3 and 5
      // show alone.
      text += bracket(CString(T(15009144)) + " -" + Parameter(start_slope)) + bracket(T(15009139));
      break;
    default:
      break;
  }
  return text;
}

// Key type 'F' selects the group wording and plan_state the second variant of each text. The
// summary's labels reuse pieces of the running client line, which is why they are trimmed first.
ResultTexts BuildResultTexts(const CommonBlock& block, bool analysis, bool plan_state, LONG days, bool allow_lp) {
  ResultTexts texts;
  const char type = block.key.GetTypeChar();
  const bool group = type == 'F';
  texts.caption =
      CString(T(15309000)) + T(group ? (plan_state ? 15309003 : 15309001) : (plan_state ? 15309004 : 15309002));
  CString owner_label;
  if (group)
    owner_label = plan_state ? CString(T(15303010)) + T(15303009) : CString(T(15303008));
  else
    owner_label = T(plan_state ? 15303009 : 15303001);
  SummaryTexts& s = texts.summary;
  s[kHeadingPrefix] = CString(T(analysis ? 15009003 : 15009004)) + " " + owner_label;
  s[kOwnerKeyText] = block.key.GetDisplayTextWithIdent();
  s[kOwnerName] = block.fullName.IsEmpty() ? block.name : block.fullName;
  const LONG persons = block.persons;
  // No blank is added between the heading prefix and the key, so any gap there has to come from
  // the texts.
  texts.client_line = s[kHeadingPrefix] + s[kOwnerKeyText] + " " + s[kOwnerName] + T(15303002) + Number(days) +
                      T(days == 1 ? 15303003 : 15303004) + Number(persons) + T(persons == 1 ? 15303005 : 15303006);

  CString day_unit = Trimmed(T(days == 1 ? 15303003 : 15303004));
  // The comma can only be cut after the blanks are gone: " Tage, " becomes "Tage," and then
  // "Tage".
  day_unit.TrimRight(",");
  s[kPeriodLine] = Line(Trimmed(T(15303002)), Number(days), day_unit);
  s[kPersonsLine] = Line("Anzahl Personen:", Number(persons), Trimmed(T(persons == 1 ? 15303005 : 15303006)));
  // The age is held in months and rounded down: 431 gives 35 years, and 11 gives 0 with the plural
  // unit.
  const long years = block.age / 12;
  s[kAgeLine] = Line("Alter:", Number(years), years == 1 ? "Jahr" : "Jahre");
  // Grams to kilograms: 72500 becomes 72.5.
  const double kilograms = block.weight * 0.001;
  s[kWeightLine] = Line(Trimmed(T(15002037)), ThreeDigits(kilograms), "kg");
  s[kHeightLine] = Line(Trimmed(T(15002035)), Number(block.height), "cm");
  char bmi[32] = {};
  // The factor 10000 makes up for the height being in centimetres: 72.5 kg at 180 cm is 725000 /
  // 32400, about 22.4 kg/m².
  KABMI(bmi, kilograms * 10000, block.height);
  s[kBmiLine] = Line(Trimmed(T(15002130)), bmi, "kg/m\xB2");
  s[kBodyFatLine] = Line(Trimmed(T(15002043)), ThreeDigits(block.value10 * 0.001), "%");
  if (allow_lp)
    s[kOperatorText] = OperatorCurveText(block.column35, block.column43, block.lp, block.sw3, block.column44);
  return texts;
}

namespace {

// The comparison is exact and case-sensitive; a null language counts as not German.
bool German(const char* language) { return language && std::string(language) == "GERMAN"; }

}  // namespace

// The second flag is the short letter, which exists in German only; plan_state hides both.
LetterButtons ShownLetterButtons(bool word_available, bool plan_state, const char* language) {
  const bool letters = word_available && !plan_state;
  return {letters, letters && German(language)};
}

// 0 means that no letter can be written. The short kinds lie 6 above the long ones: 8 and 14 for
// the analysis, 6 and 12 for the optimisation.
LONG LetterKind(bool analysis, bool brief, bool word_available, const char* language) {
  if (!word_available || (brief && !German(language))) return 0;
  return analysis ? (brief ? 14 : 8) : (brief ? 12 : 6);
}

// The Kestil mark runs on a scale ten times larger, so 8.5 is compared as 0.85 and gives icon 3. A
// value on a limit takes the higher icon: 0.2 gives 2 and 0.9 gives 4.
int MarkIcon(double value, bool kestil_mark) {
  const double v = kestil_mark ? value * 0.1 : value;
  if (v < 0.2) return 1;
  if (v < 0.8) return 2;
  if (v < 0.9) return 3;
  return 4;
}

std::vector<int> ExportColumnIds(bool analysis) {
  if (analysis) return {1, 2, 33, 34};
  return {1, 2, 33, 34, 35, 36, 37};
}

// Only the columns found in both kinds have a key per kind; ids from 35 up belong to the
// optimisation, and their keys ignore the flag.
const char* ExportColumnKey(int id, bool analysis) {
  switch (id) {
    case 1:
      return analysis ? "ANACODE" : "OPTCODE";
    case 2:
      return analysis ? "ANANAME" : "OPTNAME";
    case 33:
      return analysis ? "ANA_IST_MENGE" : "OPT_IST_MENGE";
    case 34:
      return analysis ? "ANA_IST_PORTION" : "OPT_IST_PORTION";
    case 35:
      return "OPT_VARIATION";
    case 36:
      return "OPT_SOLL_MENGE";
    case 37:
      return "OPT_SOLL_PORTION";
    default:
      return nullptr;
  }
}

// Must know the same ids as CellOf: an id unknown to both is dropped from heading and rows alike,
// while one known to a single side would shift the columns against each other.
const char* ExportColumnCaption(int id) {
  switch (id) {
    case 1:
      return "BLS Schl\xFCssel";
    case 2:
      return "Bezeichnung";
    case 33:
      return "Istmenge";
    case 34:
      return "Portion Istmenge";
    case 35:
      return "Variation";
    case 36:
      return "Sollmenge";
    case 37:
      return "Portion Sollmenge";
    default:
      return nullptr;
  }
}

// A name's position is its option index in BuildExportTable, so reordering here changes what each
// option exports.
std::vector<CString> ExportOptionNames(bool analysis, char owner_type) {
  const bool group = owner_type == 'F';
  // The literal with the sharp s is split because a following "e" would be read as another digit
  // of the hex escape.
  std::vector<CString> names = {T(5325050),
                                "Untertitel",
                                group ? "Schl\xFCsselnummer des Plans" : "Schl\xFCsselnummer des Klienten",
                                group ? "Name des Plans" : "Name des Klienten",
                                "Daten (Alter, Gr\xF6\xDF"
                                "e, Gewicht etc.)",
                                "Di\xE4ten und Modifier",
                                "Bewertung",
                                "Zeitraum",
                                "Anzahl Personen",
                                T(5325053)};
  // Index 7 follows the rating and pushes period, persons and headings from 7, 8 and 9 to 8, 9 and
  // 10.
  if (!analysis) names.insert(names.begin() + 7, "Portions\xE4nderung pro Tag (Hamming Distance)");
  return names;
}

namespace {

// Returns a pointer into the row, except for the key, whose text is built in the caller's
// key_text; that pointer holds good only until key_text is next written.
const CString* CellOf(const ResultRow& row, int id, CString& key_text) {
  switch (id) {
    case 1:
      key_text = row.key.GetDisplayText();
      return &key_text;
    case 2:
      return &row.name;
    case 33:
      return &row.amount;
    case 34:
      return &row.amount_portion;
    case 35:
      return &row.variation;
    case 36:
      return &row.target;
    case 37:
      return &row.portion;
    default:
      return nullptr;
  }
}

}  // namespace

// Writes the chosen summary sections first, each group closed by a blank line only if one of its
// options is on, and then the table of the selected rows.
CString BuildExportTable(const std::vector<int>& selected, const std::vector<ResultRow>& rows,
                         const CopyTableOptions& options, bool analysis, char owner_type, const ResultTexts& texts,
                         int* lines) {
  // Option indices of the kind; the optimisation has the portion changes after the rating.
  const int period = analysis ? 7 : 8, persons = period + 1, headings = persons + 1;
  // An index past the end of the options reads as switched off, so a short list is allowed.
  const auto on = [&](int index) {
    return index >= 0 && static_cast<std::size_t>(index) < options.options.size() && options.options[index];
  };
  std::vector<std::vector<CString>> table;
  if (on(headings)) {
    std::vector<CString> line;
    for (const int id : options.columns)
      if (const char* caption = ExportColumnCaption(id)) line.push_back(caption);
    table.push_back(line);
  }
  int data_lines = 0;
  for (const int index : selected) {
    // Stale selection indices are passed over and not counted; the heading is left out of the
    // count too.
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) continue;
    std::vector<CString> line;
    CString key_text;
    for (const int id : options.columns)
      if (const CString* cell = CellOf(rows[static_cast<std::size_t>(index)], id, key_text)) line.push_back(*cell);
    table.push_back(line);
    ++data_lines;
  }
  if (lines) *lines = data_lines;

  const SummaryTexts& s = texts.summary;
  const bool group = owner_type == 'F';
  CString text;
  if (on(0)) text += texts.caption + kCrLf;
  if (on(1)) text += s[kHeadingPrefix] + kCrLf;
  if (on(0) || on(1)) text += kCrLf;
  if (on(2))
    text += CString(group ? "Schl\xFCsselnummer des Plans" : "Schl\xFCsselnummer des Klienten") + "\t" +
            s[kOwnerKeyText] + kCrLf;
  if (on(3)) text += CString(group ? "Name des Plans" : "Name des Klienten") + "\t" + s[kOwnerName] + kCrLf;
  if (on(2) || on(3)) text += kCrLf;
  if (on(4)) {
    for (const int i : {kAgeLine, kHeightLine, kWeightLine, kBmiLine, kBodyFatLine}) text += s[i] + kCrLf;
    text += kCrLf;
  }
  if (on(5)) text += s[kDietText] + kCrLf + kCrLf;
  if (on(6)) {
    text += CString(T(KTGetKestilMark() ? 15009007 : 15009006)) + "\t" + s[kAnalysisMark];
    if (!analysis) text += CString("\t") + s[kOptimisationMark];
    text += kCrLf;
  }
  // The kind has to be tested first, because option 7 means the period in an analysis.
  const bool changes = !analysis && on(7);
  // Two tabs put the value in the third cell, under the optimisation's mark of the rating line.
  if (changes) text += CString("Portions \xC4nderungen pro Tag: \t\t") + s[kPortionChanges] + kCrLf;
  if (on(6) || changes) text += kCrLf;
  if (on(period)) text += s[kPeriodLine] + kCrLf;
  if (on(persons)) text += s[kPersonsLine] + kCrLf;
  if (on(period) || on(persons)) text += kCrLf;

  if (!options.horizontal) {
    for (std::size_t l = 0; l < table.size(); ++l) {
      if (l > 0) text += kCrLf;
      for (std::size_t c = 0; c < table[l].size(); ++c) text += (c > 0 ? "\t" : "") + table[l][c];
    }
    return text;
  }
  // Transposed: one line per cell position of the first line.
  const std::size_t width = table.empty() ? 0 : table[0].size();
  for (std::size_t c = 0; c < width; ++c) {
    if (c > 0) text += kCrLf;
    for (std::size_t l = 0; l < table.size(); ++l)
      text += (l > 0 ? "\t" : "") + (c < table[l].size() ? table[l][c] : CString());
  }
  return text;
}

// The name column, widths[1], takes what the others leave. Widths 60, 200, 80, 80 on 600 give 200
// - 420 + 600 = 380; on 300 the remainder of 80 is raised to 3 * 60 = 180, and the columns then
// exceed the page.
int PrintNameColumnWidth(const int* widths, int count, int printable_width) {
  int sum = 0;
  for (int c = 0; c < count; ++c) sum += widths[c];
  const int width = widths[1] - sum + printable_width;
  return std::max(width, 3 * widths[0]);
}

// Mode 1 needs 'R' keys without 'X', mode 4 the reverse. A 'B' key, a mixture of the two or an
// empty list gives 6; other types have no influence.
LONG ClipboardModeOf(const std::vector<CFK>& keys) {
  int food_table = 0, recipes = 0, own_foods = 0;
  for (const CFK& key : keys) {
    const char type = key.GetTypeChar();
    food_table += type == 'B';
    recipes += type == 'R';
    own_foods += type == 'X';
  }
  if (food_table > 0) return 6;
  if (recipes > 0 && own_foods == 0) return 1;
  if (own_foods > 0 && recipes == 0) return 4;
  return 6;
}
