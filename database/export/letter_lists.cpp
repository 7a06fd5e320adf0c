/*
 * Fills the two lists of an evaluation letter: the blocks take personal data and markers, the
 * values take the numbers and words that conditions and the value files use. Small classifiers
 * turn a score, a BMI or a count into a code, from which a marker's name is built. The parsers go
 * the other way, from text to number, and share one reader. Appending does not look for repeats
 * while a search returns the first match, so the order of calls decides which of two equal names
 * counts.
 */
#include "export/letter_lists.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/numbers/format_number.h"
#include "common/numbers/quantity.h"
#include "framework/ansi_literal.h"
#include "tamsil/tamsil.h"

namespace {

constexpr const char* kLetterBlanks = " \t\r\n";
constexpr LONG kManWord = 18000000, kWomanWord = 18000001, kWomanEnding = 18000002, kManEnding = 18000003,
               kUnknownEnding = 18000004, kLanguageText = 5000000;
constexpr LONG kMarkOffTexts = 8900010, kMarkOnTexts = 8900020, kThresholdText = 8900000;

char DecimalChar() { return static_cast<char>(KTGetIniDecimalChar() & 0xFF); }

CString Quantity3(double value) {
  char out[32] = {};
  return FormatQuantity(out, value, DecimalChar(), 3, 0);
}

CString OneDecimal(double value) { return FormatNumber(value, 1, 0, kFormatDecimalComma); }

CString Decimal(long value) {
  CString text;
  text.Format("%ld", value);
  return text;
}

}  // namespace

int LetterList::Find(const char* name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i].CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

// Names and values are read by the same index, so both must grow together. A repeated name stays
// hidden from Find behind the first one, but the value files chain it.
void LetterList::Append(const CString& name, const CString& value) {
  names.push_back(name);
  values.push_back(value);
}

CString MakeBlockMarker(const CString& name) { return CString("@ <") + name + ">"; }

// The head marker tells none, one or several entries (0, 1, 9); each entry then adds its item and
// what follows it: K between entries, U before the last, P after the last. Three entries a, b, c
// under X give X9, XEa, XK, XEb, XU, XEc, XP.
CString MakeEnumerationMarkers(const CString& prefix, int n, const std::vector<CString>& items) {
  CString chain = MakeBlockMarker(prefix + (n == 0 ? "0" : n == 1 ? "1" : "9"));
  for (int i = 0; i < n; ++i) {
    const CString& item = items.empty() ? CString() : items[std::min<std::size_t>(i, items.size() - 1)];
    chain += MakeBlockMarker(prefix + "E" + item);
    chain += MakeBlockMarker(prefix + (i == n - 2 ? "U" : i == n - 1 ? "P" : "K"));
  }
  return chain;
}

// The limits are for a score where 1 is full. With grade marks the value is ten times that and is
// scaled down first: 8.5 becomes 0.85, class B. A flag that does not fit the value's scale gives a
// wrong class.
CString KestilClass(double value, bool grade_mark) {
  const double x = grade_mark ? value * 0.1 : value;
  return x >= 0.96 ? "S" : x >= 0.9 ? "G" : x >= 0.8 ? "B" : "U";
}

// Both limits belong to the normal range: a man's 20 and 25 are N, 25.1 is O and 19.9 is U.
// AddBodyValues writes the same limits as texts, so change them together.
CString BmiClass(double bmi, bool man) {
  const double over = man ? 25 : 24, normal = man ? 20 : 19;
  return bmi > over ? "O" : bmi >= normal ? "N" : "U";
}

// The tests for 0 and 1 come first, so one of one is "1" and not "A".
CString CountClass(int count, int total) {
  if (count == 0) return "0";
  if (count == 1) return "1";
  return count == total ? "A" : "V";
}

// A decimal comma reads like a point: "0,85" is 0.85, not 0. Only plain decimal numbers are read, so
// that a user's text gives no hexadecimal, "inf" or "nan".
double ReadLetterNumber(const CString& text) {
  const std::string& in = text.str();
  std::size_t i = in.find_first_not_of(" \t\r\n");
  std::string number;
  if (i == std::string::npos) return 0;
  if (in[i] == '+' || in[i] == '-') number += in[i++];
  const auto digits = [&] {
    while (i < in.size() && std::isdigit(static_cast<unsigned char>(in[i]))) number += in[i++];
  };
  digits();
  if (i < in.size() && (in[i] == ',' || in[i] == '.')) {
    number += '.';
    ++i;
    digits();
  }
  // An exponent is taken only when a digit follows: "1,5e3" reads as 1500, while "5e" or "5 e"
  // stays 5. The look ahead uses j, so that i moves only once the exponent is certain.
  if (i < in.size() && (in[i] == 'e' || in[i] == 'E') && number.find_first_of("0123456789") != std::string::npos) {
    std::string exponent(1, 'e');
    std::size_t j = i + 1;
    if (j < in.size() && (in[j] == '+' || in[j] == '-')) exponent += in[j++];
    if (j < in.size() && std::isdigit(static_cast<unsigned char>(in[j]))) {
      number += exponent;
      i = j;
      digits();
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

// Each "g" becomes a blank, so that "150g" and "150 g" both read as 150.
double ParseGramAmount(const CString& text) {
  CString amount = text;
  amount.Replace('g', ' ');
  amount.TrimRight(kLetterBlanks);
  return ReadLetterNumber(amount);
}

// A blank at the first or second place does not cut the text; "5 g" still gives 5, because the
// reader stops at the blank. The configured decimal character is turned into a point, as the
// reader itself knows only comma and point.
double ParseLeadingNumber(const CString& text) {
  CString number = text;
  const int blank = number.Find(' ');
  if (blank > 1) number = number.Left(blank);
  const int decimal = number.Find(DecimalChar());
  if (decimal >= 0) number.SetAt(decimal, '.');
  return ReadLetterNumber(number);
}

// The sex counts only when the client has no salutation of their own; otherwise its first letters
// decide, and a title behind them is kept. The result starts with the ending, ready to follow
// "Sehr geehrt".
CString MakeSalutation(const CString& anrede, SHORT sex) {
  const CString man_word = T(kManWord), woman_word = T(kWomanWord);
  const CString man_ending = T(kManEnding), woman_ending = T(kWomanEnding), unknown = T(kUnknownEnding);
  if (anrede.IsEmpty()) return sex == 1 ? man_ending + man_word : sex == 0 ? woman_ending + woman_word : unknown;
  const char language = T(kLanguageText)[0];
  const bool short_words = language == 'E' || language == 'F' || language == 'S';
  const int man_length = short_words ? 2 : 4, woman_length = short_words ? 3 : 4;
  if (anrede.Left(man_length) == man_word) return man_ending + anrede;
  if (anrede.Left(woman_length) == woman_word) return woman_ending + anrede;
  // Differs from the two tests above only for the languages with short words. Here the plain word
  // replaces the client's text, so a title behind it is dropped.
  if (anrede.Left(4) == man_word) return man_ending + man_word;
  if (anrede.Left(4) == woman_word) return woman_ending + woman_word;
  return unknown;
}

bool AddPersonalBlocks(LetterList& blocks, const LetterPerson& person) {
  blocks.Append("Anrede", MakeSalutation(person.salutation, person.sex));
  blocks.Append("Vorname", person.first_name);
  blocks.Append("Name", person.surname);
  blocks.Append("Strasse", person.street);
  blocks.Append("Postleitzahl", person.postcode);
  blocks.Append("Ort", person.town);
  blocks.Append("Geschlecht", person.sex == 1 ? "Mann" : "Frau");
  // A measure nobody took stays blank: a letter must not tell the client a height of 0.
  blocks.Append("Groesse", person.height > 0 ? Quantity3(person.height) : CString());
  blocks.Append("Gewicht", person.weight > 0 ? OneDecimal(person.weight) : CString());
  blocks.Append("Zeitraum", Decimal(person.period));
  return person.sex == 1;
}

// The 20 used without a height falls into class N for both sexes.
double LetterBmi(const LetterPerson& person) {
  return person.height > 0 ? person.weight / (person.height * person.height) : 20.0;
}

CString LetterBmiText(double bmi) { return Quantity3(bmi); }

void AddBodyBlocks(LetterList& blocks, LetterList& values, const LetterPerson& person, double bmi) {
  const bool man = person.sex == 1;
  blocks.Append("BMI", LetterBmiText(bmi));
  values.Append("BMI", LetterBmiText(bmi));
  blocks.Append("KlientNr", person.number);
  const bool height = person.height != 0, weight = person.weight != 0;
  // Names the measures at hand: FK0 for both, FKGW for the weight alone, FKKG for the height
  // alone, FKUK for neither.
  blocks.Append("FK", MakeBlockMarker(CString("FK") + (height && weight ? "0" : weight ? "GW" : height ? "KG" : "UK")));
  if (!weight) values.Append("DEFGEWICHT", man ? "73" : " 60");
  if (!height) values.Append("DEFGROESSE", man ? "174" : "165");
}

// The scores must be on the scale that the grade mark setting names. With 3 of 12 evaluated
// nutrients below, the analysis count gives class V and the markers GANZAV and GANZAV2.
LONG AddEvaluationBlocks(LetterList& blocks, double analysis, double optimisation, const SHORT counts[5], double bmi,
                         bool man) {
  const bool grade_mark = KTGetKestilMark() != 0;
  blocks.Append("PWANALYSE", MakeBlockMarker("PWA" + KestilClass(analysis, grade_mark)));
  blocks.Append("PWOPTI", MakeBlockMarker("PWO" + KestilClass(optimisation, grade_mark)));
  blocks.Append("ABMI", MakeBlockMarker("ABMI" + BmiClass(bmi, man)));
  const CString below_analysis = CountClass(counts[kBelowAnalysis], counts[kEvaluated]);
  blocks.Append("GANZANALYSE", MakeBlockMarker("GANZA" + below_analysis));
  blocks.Append("GANZANALYSE2", MakeBlockMarker("GANZA" + below_analysis + "2"));
  blocks.Append("GANZOPTI", MakeBlockMarker("GANZO" + CountClass(counts[kBelowOptimisation], counts[kEvaluated])));
  return 0;
}

void AddFixedValues(LetterList& values, const CString& client_number, const CString& pwa, const CString& pwo,
                    const SHORT counts[5], const CString& bmi_text) {
  const bool grade_mark = KTGetKestilMark() != 0;
  values.Append("KDNR", client_number);
  // The order is that of the text numbers: entry i takes text first + i, so a name moved or
  // inserted here would get another name's text.
  const char* names[] = {"NAME",       "NAMEN",      "ARTIKEL_BK", "ARTIKEL_BG",
                         "ARTIKEL_UK", "ARTIKEL_UG", "PERSPRONOM", "ENDUNG"};
  const LONG first = grade_mark ? kMarkOnTexts : kMarkOffTexts;
  for (int i = 0; i < 8; ++i) values.Append(names[i], T(first + i));
  values.Append("MAX", grade_mark ? "10" : "1");
  values.Append("THRESHOLD", grade_mark ? CString("8") : CString(T(kThresholdText)));
  values.Append("PWA", pwa);
  values.Append("PWO", pwo);
  values.Append("GESANZ", Decimal(counts[kBelowAnalysis] + counts[kGoodAnalysis]));
  values.Append("GANZA", Decimal(counts[kBelowAnalysis]));
  values.Append("GANZO", Decimal(counts[kBelowOptimisation]));
  values.Append("GANZOA", Decimal(counts[kGoodAnalysis]));
  values.Append("GANZOO", Decimal(counts[kGoodOptimisation]));
  values.Append("BMI", bmi_text);
}

// An unknown measure is still appended, with an empty value: the name keeps its record, and a
// condition on it reads 0.
void AddBodyValues(LetterList& values, double height, double weight, bool man) {
  CQuantity quantity(DecimalChar(), 3, 0);
  quantity.m_value = height;
  // SetUnit would read "m" alone as the milli prefix of no unit.
  std::strcpy(quantity.m_unit, "m");
  char text[32] = {};
  values.Append("GROESSE", height > 0 ? CString(quantity.Format(text, sizeof text)) : CString());
  values.Append("GEWICHT", weight > 0 ? OneDecimal(weight) + " kg" : CString());
  CString low, high;
  low.Format("%d%c0", man ? 20 : 19, DecimalChar());
  high.Format("%d%c0", man ? 25 : 24, DecimalChar());
  values.Append("BMI_MIN", low);
  values.Append("BMI_MAX", high);
  // The weight at a BMI of 22 for a man or 21 for a woman: 1.80 m gives a man 1.8 * 1.8 * 22 =
  // 71.28 before formatting to one decimal.
  values.Append("SOLLGWICHT", height > 0 ? OneDecimal(height * height * (man ? 22 : 21)) + " kg" : CString());
}

CString MakeLetterSalutation(const CString& anrede, SHORT sex, const CString& surname) {
  const CString ending = MakeSalutation(anrede, sex), unknown = T(kUnknownEnding);
  if (ending == unknown || surname.IsEmpty()) return "Sehr geehrt" + unknown;
  return "Sehr geehrt" + ending + " " + surname;
}

void AddLetterSalutation(LetterList& blocks, const LetterPerson& person) {
  // A definition that only names the block leaves it empty, and that counts as set: the blank
  // stays.
  if (blocks.Find("Briefanrede") < 0)
    blocks.Append("Briefanrede", MakeLetterSalutation(person.salutation, person.sex, person.surname));
}
