// The result table laid out from the model's rows: the columns, the rows sorted and grouped by nutrient
// group, and every cell's text and painter by its column's kind.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "result/cell_painters.h"
#include "result/column_kinds.h"
#include "result/result_model.h"
#include "tamsil/tamsil.h"

using result::ClassicBarOf;
using result::ColourOf;
using result::KindOf;
using result::PercentBarOf;

namespace {

// The same value as the default 2084 of a stored column. AddColumn ORs it into each format, so its
// bits are set whatever the settings hold.
constexpr UINT kFormatBase = 0x824;

// Number and unit of a formatted value: the text up to the first blank, and the rest.
void SplitAtBlank(const CString& text, CString& number, CString& unit) {
  const int blank = text.Find(' ');
  number = blank < 0 ? text : text.Left(blank);
  unit = blank < 0 ? CString() : text.Mid(blank + 1);
}

// The text of a value in a unit through a number format; at most width characters. Zero has no
// magnitude to choose a prefix by: it keeps the unit's own, "0 \xB5g" beside "8,65 \xB5g", not "0 g".
CString FormatValue(CQuantity& format, double value, const CString& unit, int width) {
  format.m_value = value;
  format.SetUnit(unit.c_str());
  // One character more than the width, for the terminating zero.
  std::string out(static_cast<std::size_t>(width) + 1, '\0');
  format.Format(out.data(), width + 1);
  const std::string bare = format.GetUnitText();
  std::string given = unit.c_str();
  given.erase(0, given.find_first_not_of(" \t"));
  // The length of what stands before the format's own unit: 1 for "mg" when m_unit is "g". Should
  // m_unit be the longer one, the unsigned difference wraps to a huge number and the test for at
  // most 2 turns it away.
  const std::size_t prefix = given.size() - std::strlen(format.m_unit);
  if (prefix > 0 && prefix <= 2 && out.c_str() == "0 " + bare) {
    // Both spellings "my" and "u" become the micro sign; any other prefix keeps its first letter,
    // so "mg" gives "0 mg".
    const std::string letter = given.compare(0, prefix, "my") == 0 || given[0] == 'u' ? "\xB5" : given.substr(0, 1);
    const std::string zero = "0 " + letter + bare;
    // When the added letter would exceed the width, the plain zero text is returned instead.
    if (static_cast<int>(zero.size()) <= width) return CString(zero.c_str());
  }
  return CString(out.c_str());
}

// A number with a fixed count of decimals and a point.
CString Fixed(double value, int decimals) {
  // Room for the largest double, 309 digits before the point, with a sign, the point and the 30
  // decimals the clamp allows.
  char text[400] = {};
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 30), value);
  return text;
}

// Replaces the first "%.<digits>f" of the text, else its first "%f" (6 decimals), by the value. The
// template comes from a definition file, so it is never handed to a printf-style call.
bool SubstituteFixed(CString& text, double value) {
  const std::string s = text.c_str();
  // A "%." without digits and an f behind it is passed over and the search goes on. "> %.1f mg"
  // with 2.5 becomes "> 2.5 mg"; the decimal sign of the display is put in later by
  // RecommendationText.
  for (std::size_t at = s.find("%."); at != std::string::npos; at = s.find("%.", at + 1)) {
    std::size_t end = at + 2;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    if (end > at + 2 && end < s.size() && s[end] == 'f') {
      const int digits = std::atoi(s.substr(at + 2, end - at - 2).c_str());
      text = (s.substr(0, at) + Fixed(value, digits).c_str() + s.substr(end + 1)).c_str();
      return true;
    }
  }
  const std::size_t at = s.find("%f");
  if (at == std::string::npos) return false;
  text = (s.substr(0, at) + Fixed(value, 6).c_str() + s.substr(at + 2)).c_str();
  return true;
}

// Replaces the first "%s" only, so a second call fills the next one; a text without "%s" stays as
// it is.
void SubstituteText(CString& text, const CString& value) {
  const std::string s = text.c_str();
  const std::size_t at = s.find("%s");
  if (at != std::string::npos) text = (s.substr(0, at) + value.c_str() + s.substr(at + 2)).c_str();
}

// The base is the lower limit for anything but a norm, else the reference, else the upper limit
// when there is no lower one either. A norm with a lower limit but no reference has no base and
// gives 0, as does a base of 0 or less. A reference of 50 and an amount of 20 give 40.
double PercentOf(const CKDFuzzy& d, double amount) {
  double base = 0;
  if (d.m_kind != kLimitNorm)
    base = d.m_low;
  else if (d.m_ref != 0)
    base = d.m_ref;
  else if (d.m_low == 0)
    base = d.m_upper;
  return base > DBL_MIN ? amount * 100 / base : 0;
}

CString PercentText(double percent) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%d %%", static_cast<int>(std::floor(percent + 0.5)));
  return text;
}

CString ExportText(double value) {
  char text[64] = {};
  KTExportFormat(text, value);
  return text;
}

// An empty text stays empty, so no lone "< " appears in a cell.
CString Prefixed(const char* prefix, const CString& text) { return text.IsEmpty() ? text : CString(prefix) + text; }

}  // namespace

// Belongs before AddColumn and FinishAddingData, which hand the small font to the colour strip and
// the bold one to the group headings when they create those painters.
void CKDDisplayAnalysisOptimization::SetFonts(CFont* normal, CFont* bold, CFont* small) {
  m_fonts[0] = normal, m_fonts[1] = bold, m_fonts[2] = small;
  m_screenLayout.m_font = m_printTemplate.m_font = m_pageLayout.m_font = normal;
}

void CKDDisplayAnalysisOptimization::LoadPrintMargins() {
  for (int i = 0; i < 4; ++i) {
    LONG margin = 0;
    KTGetIniInteger(10001 + i, &margin);
    m_printTemplate.m_margins[i] = margin;
  }
}

void CKDDisplayAnalysisOptimization::LoadDigitSettings() {
  const struct {
    LONG id;
    int* digits;
  } settings[] = {
      {10006, &m_fuzzyDigits}, {10007, &m_quantityDigits}, {10008, &m_intelligentDigits}, {10011, &m_kestilDigits}};
  for (const auto& setting : settings) {
    // The present count is the starting value of the query, not 0.
    LONG value = *setting.digits;
    KTGetIniInteger(setting.id, &value);
    *setting.digits = value;
  }
}

// Keeps the screen layout, the print template and m_columnIds in step: the same index means the
// same column in all three, and FillRow uses the index in m_columnIds as the table column.
void CKDDisplayAnalysisOptimization::AddColumn(DWORD id, int display_width, int print_width, UINT flags,
                                               UINT heading_format, UINT cell_format, int heading_margin,
                                               int cell_margin) {
  const int column = m_screenLayout.AddColumn(static_cast<UINT>(display_width), flags);
  m_printTemplate.AddColumn(static_cast<UINT>(print_width), flags);
  m_columnIds.push_back(id);
  CTextCell heading;
  heading.text = result::HeadingOf(id);
  // A classic bar gets a colour strip as its heading. One painter, made at the first need, serves
  // all such columns; a column that also has a percent bar keeps the plain heading.
  if (ClassicBarOf(id) && !PercentBarOf(id)) {
    if (!m_colorStripPainter) m_colorStripPainter = std::make_unique<ColorStripPainter>(m_outfit, m_fonts[2]);
    heading.painter = m_colorStripPainter.get();
  }
  heading.heading_format = heading_format | kFormatBase;
  heading.body_format = cell_format | kFormatBase;
  heading.heading_margin = static_cast<WORD>(heading_margin);
  heading.body_margin = static_cast<WORD>(cell_margin);
  SetHeadingCell(column, heading);
}

void CKDDisplayAnalysisOptimization::ClearColumns() {
  m_columnIds.clear();
  m_screenLayout.RemoveColumns();
  m_printTemplate.RemoveColumns();
  // Comes before the painters are destroyed, because cells refer to them by plain pointers.
  RemoveAll();
  m_painters.clear();
  m_colorStripPainter.reset();
}

// Builds the table anew from m_resultRows, so it can run again after columns change. It sorts the
// rows, puts a heading row wherever the nutrient group changes and fills the rest through FillRow.
// Without columns it does nothing, and the values then stay unconverted too.
void CKDDisplayAnalysisOptimization::FinishAddingData() {
  if (m_columnIds.empty()) return;
  m_rows.clear();
  m_painters.clear();
  const auto key = [](const std::unique_ptr<CKDResultRow>& row) {
    // Keeps the presentations of one nutrient together, in their own order: sort number 12 and
    // presentation 3 give 1203. This needs presentation numbers below 100.
    return KNutSort(row->definition.m_code) * 100L + row->presentation;
  };
  // Equal keys keep the order they were read in.
  std::stable_sort(m_resultRows.begin(), m_resultRows.end(),
                   [&](const auto& a, const auto& b) { return key(a) < key(b); });
  int table_row = 0;
  LONG group = 0;
  for (auto& row : m_resultRows) {
    // Skipped before the group is looked at, so such a row can't bring up a heading either.
    if (row->definition.m_code.CompareNoCase("XGP") == 0) continue;
    const LONG row_group = KNutGroup(row->definition.m_code);
    // The first shown row gets a heading whatever its group is; comparing alone would miss it if
    // that group were 0, the starting value.
    if (table_row == 0 || row_group != group) {
      group = row_group;
      const char* name = KNutGroupName(row_group);
      // m_painters owns the painter and the cell gets a plain pointer. The pointer stays good
      // while the vector grows, since only the unique_ptr moves and not the painter.
      m_painters.push_back(std::make_unique<GroupHeadingPainter>(name ? name : "", m_fonts[1]));
      CTextCell cell;
      cell.painter = m_painters.back().get();
      SetCell(table_row, 0, cell);
      SetGroupRow(table_row);
      ++table_row;
    }
    FillRow(table_row++, *row);
  }
  // Converting twice would apply a presentation's formula to its own result.
  m_valuesConverted = 1;
}

// Overwrites the row's own numbers. Limits and reference go through the same presentation as the
// amounts, so that percentages compare values of one scale; the last argument tells reference (0),
// analysis (1) and optimisation (2) apart.
void CKDDisplayAnalysisOptimization::ConvertValues(CKDResultRow& row) {
  CKDFuzzy& d = row.definition;
  const int n = row.presentation;
  for (double* value : {&d.m_ref, &d.m_low, &d.m_upper, &d.m_bad, &row.reference.value})
    *value = d.GetPresentationValue(*value, n, 0);
  row.analysis.value = d.GetPresentationValue(row.analysis.value, n, 1);
  row.optimisation.value = d.GetPresentationValue(row.optimisation.value, n, 2);
}

namespace {

// The number format of a row's amounts by its unit.
CQuantity AmountFormat(char decimal, int digits, const CString& unit, double point_weight) {
  CQuantity format(decimal, digits, 0);
  format.m_allowed = unit == "BE" ? kPrefixNone : kPrefixAll;
  // A unit with a percent sign gets two decimals whatever digits the caller asked for; "BE"
  // amounts are shown without a magnitude prefix.
  if (unit.Find('%') >= 0) format.m_digits = 2;
  format.m_pointWeight = point_weight;
  return format;
}

void FillCell(CKDResultCell& cell, CQuantity& format, const CString& unit) {
  // A negative amount stands for no value: all three texts are emptied, so that nothing from an
  // earlier formatting remains.
  if (cell.value < 0) {
    cell.text = cell.number = cell.unit = CString();
    return;
  }
  cell.text = FormatValue(format, cell.value, unit, 40);
  SplitAtBlank(cell.text, cell.number, cell.unit);
}

CString UnitOf(const CKDResultRow& row) {
  // A row without result_row carries its unit as stored text instead of taking it from the
  // definition.
  if (!row.result_row) return row.second_text;
  return row.definition.GetPresentationUnit(row.presentation);
}

}  // namespace

// Prepares the texts that CellText only hands out, such as kinds 17, 33, 49 and 65, and so must
// run before it whenever values or digit settings have changed. Ratings are formatted without a
// unit.
void CKDDisplayAnalysisOptimization::FormatCells(CKDResultRow& row) {
  const CString unit = UnitOf(row);
  CQuantity rating(m_number.m_decimal, m_fuzzyDigits, 0);
  FillCell(row.analysis_rating, rating, CString());
  FillCell(row.optimisation_rating, rating, CString());
  // A unit with both a J and a slash, as in kJ/d, gives the reference a point weight of 100; the
  // amounts keep -0.1.
  const bool energy_per = unit.Find('J') >= 0 && unit.Find('/') >= 0;
  CQuantity reference = AmountFormat(m_number.m_decimal, m_quantityDigits, unit, energy_per ? 100 : -0.1);
  FillCell(row.reference, reference, unit);
  CQuantity amount = AmountFormat(m_number.m_decimal, m_quantityDigits, unit, -0.1);
  FillCell(row.analysis, amount, unit);
  FillCell(row.optimisation, amount, unit);
}

namespace {

// What the cells of one row need to know to write their texts.
struct CellContext {
  // A reference, since the cached texts belong to the row itself; a context must not outlive its
  // row.
  CKDResultRow& row;
  const CString unit;
  char decimal;
  int quantity_digits;
  int intelligent_digits;
  bool copy;
};

CString ValueText(const CellContext& c, double value, int digits, int width = 40) {
  CQuantity format = AmountFormat(c.decimal, digits, c.unit, -0.1);
  return FormatValue(format, value, c.unit, width);
}

CString ReferenceText(const CellContext& c, bool with_limit_prefix) {
  const CString& text = c.row.reference.text;
  return with_limit_prefix && c.row.definition.m_kind != kLimitNorm ? Prefixed("< ", text) : text;
}

// Writes the reference as a range or a one-sided limit, depending on which limits the definition
// has. Anything but a norm is an upper limit at m_ref, and a norm without reference and lower
// limit is one at m_upper.
CString IntelligentReference(const CellContext& c) {
  const CKDFuzzy& d = c.row.definition;
  const int digits = c.intelligent_digits;
  if (d.m_kind != kLimitNorm) return "< " + ValueText(c, d.m_ref, digits);
  if (d.m_ref != 0 || d.m_low != 0) {
    // When the bad value is more than nine times the reference, the upper end is left open. With
    // reference 10, a bad value of 100 gives "> " and the lower limit; one of 80 gives the range.
    if (d.m_ref * 9 < d.m_bad) return "> " + ValueText(c, d.m_low, digits);
    CString low_number, low_unit;
    SplitAtBlank(ValueText(c, d.m_low, digits), low_number, low_unit);
    return low_number + "-" + ValueText(c, d.m_upper, digits);
  }
  return "< " + ValueText(c, d.m_upper, digits);
}

// Lists the limits in ascending roles, joined by semicolons. The lead tells which set follows, and
// a norm with a reference or lower limit has four values and no lead.
CString ParameterText(const CellContext& c) {
  const CKDFuzzy& d = c.row.definition;
  CString lead;
  std::vector<double> values;
  if (d.m_kind != kLimitNorm) {
    lead = "LIMIT: ";
    values = {d.m_low, d.m_ref};
  } else if (d.m_ref != 0 || d.m_low != 0) {
    values = {d.m_low, d.m_ref, d.m_upper, d.m_bad};
  } else {
    lead = "N-LIM: ";
    values = {d.m_upper, d.m_bad};
  }
  std::vector<CString> numbers(values.size()), units(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    SplitAtBlank(ValueText(c, values[i], c.quantity_digits, 15), numbers[i], units[i]);
  CString text = lead;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ";";
    text += numbers[i];
    // A unit is written only where the next value has a different one, and after the last:
    // "8;10;12 mg;1 g".
    if (i + 1 == values.size() || units[i] != units[i + 1]) text += units[i];
  }
  return text;
}

// The type of the recommendation chooses how its format text is filled; type 0 has no text of its
// own and is derived from the limits. On the screen presentation type 2 shows nothing, while a
// copy still gets the text.
CString RecommendationText(const CellContext& c) {
  if (!c.copy && c.row.presentation_type == 2) return CString();
  const CKDFuzzy& d = c.row.definition;
  const CKDRecommendation& r = c.row.recommendation;
  CString text;
  switch (r.type) {
    case 0:
      if (d.m_kind != kLimitNorm || d.m_ref != 0 || d.m_low != 0) {
        text = ReferenceText(c, true);
      } else {
        const bool co2 = d.m_code == "OCO2";
        // OCO2 has exactly three decimals and no prefix; other nutrients get at least three even
        // when the quantity setting is lower.
        CQuantity format = AmountFormat(c.decimal, co2 ? 3 : std::max(c.quantity_digits, 3), c.unit, -0.1);
        if (co2) format.m_allowed = kPrefixNone;
        text = FormatValue(format, d.m_upper, c.unit, 40);
        if (!text.IsEmpty() && text[0] != '0') text = "< " + text;
      }
      break;
    case '0':
      text = r.format;
      break;
    case '1':
      text = r.format;
      SubstituteFixed(text, r.value);
      break;
    case '2':
      text = r.format;
      // The inserted digits contain no percent sign, so the second call finds the second
      // placeholder. It is skipped when the first found none.
      if (SubstituteFixed(text, r.value)) SubstituteFixed(text, r.second);
      break;
    case 'Q':
      text = r.format;
      SubstituteText(text, ValueText(c, r.value, c.quantity_digits));
      break;
    case 'q': {
      text = r.format;
      CString first_number, first_unit;
      // Drops the unit of the first value, so "%s-%s" with 20 mg and 30 mg reads "20-30 mg".
      SplitAtBlank(ValueText(c, r.value, c.quantity_digits), first_number, first_unit);
      SubstituteText(text, first_number);
      SubstituteText(text, ValueText(c, r.second, c.quantity_digits));
      break;
    }
    case 'E':
      return CString();
    default:
      // For any other type the character is part of the text and is put back in front of it.
      text = CString(r.type) + r.format;
      break;
  }
  // Runs over the finished text, so it reaches the points of inserted numbers and those of the
  // template alike: with a decimal comma "2.5_mg" becomes "2,5 mg".
  text.Replace('.', c.decimal);
  text.Replace('_', ' ');
  return text;
}

// Bit 0 selects the intelligent reference and wins over bit 1, the stored reference; with neither
// set the recommendation is shown.
CString ChosenReference(const CellContext& c, const CString& intelligent) {
  const int source = c.row.recommendation.reference_source;
  if (source & 1) return intelligent;
  if (source & 2) return ReferenceText(c, true);
  return RecommendationText(c);
}

// The number part of a text: up to its first blank, keeping a "< " or "> " in front.
CString NumberPart(const CString& text) {
  // The prefix has a blank of its own that must not count as the split: "< 5 mg" gives "< 5" here
  // and "mg" in UnitPart, so the two halves make up the whole text.
  const bool prefixed = text.GetLength() > 2 && (text[0] == '<' || text[0] == '>') && text[1] == ' ';
  CString number, unit;
  SplitAtBlank(prefixed ? text.Mid(2) : text, number, unit);
  return prefixed ? text.Left(2) + number : number;
}

CString UnitPart(const CString& text) {
  const bool prefixed = text.GetLength() > 2 && (text[0] == '<' || text[0] == '>') && text[1] == ' ';
  CString number, unit;
  SplitAtBlank(prefixed ? text.Mid(2) : text, number, unit);
  return unit;
}

}  // namespace

// Gives the text of one cell by the low byte of the column id. The amounts and ratings come ready
// from FormatCells; references and recommendations are composed here. A copy uses the nutrient's
// own unit for these and ignores the presentation type, so it fills cells the screen leaves blank.
CString CKDDisplayAnalysisOptimization::CellText(CKDResultRow& row, DWORD id, bool copy) {
  const CString unit =
      copy ? CString(KNutUnit(row.definition.m_code) ? KNutUnit(row.definition.m_code) : "") : UnitOf(row);
  const CellContext c{row, unit, m_number.m_decimal, m_quantityDigits, m_intelligentDigits, copy};
  const int type = copy ? 0 : row.presentation_type;
  int kind = KindOf(id);
  const auto intelligent = [&]() -> CString {
    if (copy) return IntelligentReference(c);
    // Kept in the row because several columns of one table can ask for it. A copy neither reads
    // nor fills the cache, as its unit may differ.
    if (!row.intelligent_reference) row.intelligent_reference = IntelligentReference(c);
    return *row.intelligent_reference;
  };
  // A copy can't hold a painted bar, so 67 and 68 give the rating texts 65 and 66.
  if (copy && (kind == 67 || kind == 68)) kind -= 2;
  // Presentation type 2 shows amounts and names but no reference, recommendation or parameter
  // text.
  if (type == 2) {
    switch (kind) {
      case 4:
      case 16:
      case 19:
      case 20:
      case 21:
      case 22:
      case 32:
      case 36:
      case 37:
      case 38:
      case 48:
      case 52:
      case 53:
      case 54:
      case 96:
        return CString();
      default:
        break;
    }
  }
  // Ratings, daily percentages and linguistic terms are shown for presentation type 0 only.
  if (type != 0 && ((kind >= 65 && kind <= 70) || kind == 81 || kind == 82)) return CString();
  const CKDFuzzy& d = row.definition;
  switch (kind) {
    case 1:
      return d.m_code;
    case 2:
      return row.result_row ? d.GetPresentationName(row.presentation) : row.stored_name;
    case 3:
      return KNutShortName(d.m_code) ? KNutShortName(d.m_code) : "";
    case 4:
      return RecommendationText(c);
    case 16:
      return ReferenceText(c, !copy);
    case 17:
      return row.analysis.text;
    case 18:
      return row.optimisation.text;
    case 19:
      return ParameterText(c);
    case 20:
      return intelligent();
    case 21:
      return ChosenReference(c, intelligent());
    case 22:
      return copy ? ChosenReference(c, intelligent()) : RecommendationText(c);
    case 32:
      return NumberPart(ReferenceText(c, true));
    case 33:
      return row.analysis.number;
    case 34:
      return row.optimisation.number;
    case 36:
      return NumberPart(intelligent());
    case 37:
      return NumberPart(ChosenReference(c, intelligent()));
    case 38: {
      const CString text = RecommendationText(c);
      // Splits at the last blank, unlike the other pairs, since a recommendation may contain
      // blanks: "20 - 30 mg" gives "20 - 30" here and "mg" in kind 54.
      const int blank = text.ReverseFind(' ');
      return blank < 0 ? text : text.Left(blank);
    }
    case 48:
      return UnitPart(ReferenceText(c, true));
    case 49:
      return row.analysis.unit;
    case 50:
      return row.optimisation.unit;
    case 52:
      return UnitPart(intelligent());
    case 53:
      return UnitPart(ChosenReference(c, intelligent()));
    case 54: {
      const CString text = RecommendationText(c);
      const int blank = text.ReverseFind(' ');
      return blank < 0 ? CString() : text.Mid(blank + 1);
    }
    case 65:
      return row.analysis_rating.text;
    case 66:
      return row.optimisation_rating.text;
    case 69:
      return PercentText(PercentOf(d, row.analysis.value));
    case 70:
      return PercentText(PercentOf(d, row.optimisation.value));
    case 81:
      return LinguisticTerm(row.analysis_rating.value) ? LinguisticTerm(row.analysis_rating.value) : "";
    case 82:
      return LinguisticTerm(row.optimisation_rating.value) ? LinguisticTerm(row.optimisation_rating.value) : "";
    case 96:
      return ExportText(row.reference.value);
    case 97:
      return ExportText(row.analysis.value);
    case 98:
      return ExportText(row.optimisation.value);
    case 99:
      // Passes -1 on for a missing amount, so it stays different from a true 0 percent.
      return ExportText(row.analysis.value < 0 ? -1 : PercentOf(d, row.analysis.value));
    case 100:
      return ExportText(row.optimisation.value < 0 ? -1 : PercentOf(d, row.optimisation.value));
    default:
      return CString();
  }
}

// Returns the painter for a cell, or nullptr when its text is enough. m_painters keeps what is
// made here until the table is rebuilt or its columns are cleared.
CCellPainter* CKDDisplayAnalysisOptimization::MakePainters(CKDResultRow& row, DWORD id) {
  if (row.presentation_type != 0) return nullptr;
  const int kind = KindOf(id);
  CCellPainter* made = nullptr;
  if (kind == 67 || kind == 68) {
    const CString unit = UnitOf(row);
    CQuantity amount = AmountFormat(m_number.m_decimal, m_quantityDigits, unit, -0.1);
    amount.m_value = kind == 67 ? row.analysis.value : row.optimisation.value;
    amount.SetUnit(unit.c_str());
    CQuantity reference = AmountFormat(m_number.m_decimal, m_quantityDigits, unit, -0.1);
    const CKDRecommendation& r = row.recommendation;
    const bool from_template = r.format.Find('%') >= 0 && r.value > 0;
    // ConvertValues leaves the recommendation alone, so its value is converted here; the row's
    // reference has already been through it and must not be converted twice.
    reference.m_value =
        from_template ? row.definition.GetPresentationValue(r.value, row.presentation, 0) : row.reference.value;
    reference.SetUnit(unit.c_str());
    const CellContext c{row, unit, m_number.m_decimal, m_quantityDigits, m_intelligentDigits, false};
    m_painters.push_back(std::make_unique<Bar2000Painter>(row, m_outfit, reference, amount, RecommendationText(c),
                                                          kind == 67 ? row.analysis.text : row.optimisation.text));
    made = m_painters.back().get();
  }
  // Tested before the 2000 bar is returned, so a kind 67 or 68 with classic bar bits shows the
  // classic bar; percent bar bits on these kinds have no effect.
  if (const int bar = ClassicBarOf(id)) {
    m_painters.push_back(
        std::make_unique<ClassicBarPainter>(bar == 1 ? row.analysis_rating.value : row.optimisation_rating.value,
                                            bar == 1 ? row.analysis_high : row.optimisation_high, m_outfit));
    return m_painters.back().get();
  }
  if (made) return made;
  if (const int bar = PercentBarOf(id)) {
    m_painters.push_back(std::make_unique<PercentPainter>(
        PercentOf(row.definition, bar == 1 ? row.analysis.value : row.optimisation.value)));
    return m_painters.back().get();
  }
  return nullptr;
}

// The order counts: converting changes the values that FormatCells writes out, and CellText and
// MakePainters read the results of both.
void CKDDisplayAnalysisOptimization::FillRow(int table_row, CKDResultRow& row) {
  if (!m_valuesConverted) ConvertValues(row);
  FormatCells(row);
  for (std::size_t column = 0; column < m_columnIds.size(); ++column) {
    const DWORD id = m_columnIds[column];
    CTextCell cell;
    cell.text = CellText(row, id, false);
    // Colours the cell by the analysis rating for 1 and by the optimisation rating for any other
    // value; 0 leaves the layout's colours in force.
    if (const int colour = ColourOf(id)) {
      cell.color = FuzzyColorDistributor(colour == 1 ? row.analysis_rating.value : row.optimisation_rating.value);
      cell.has_color = 1;
    }
    cell.painter = MakePainters(row, id);
    SetCell(table_row, static_cast<int>(column), cell);
  }
}
