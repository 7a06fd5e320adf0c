// The cell's value conversions. Currency, date and time follow the German user locale of the system's
// users, written out here so that the process locale never changes what a cell shows.

#include <string>

#include "common/grid/grid_cell.h"
#include "common/numbers/c_number_conversion.h"
#include "common/numbers/format_number.h"
#include "framework/ansi_literal.h"

namespace {

// Rounds the decimal text "[-]digits[.digits]" to two places, halves away from zero, on the digits
// themselves (as the locale formatter does on its input text).
std::string RoundDecimalText(const std::string& text, bool& negative) {
  negative = !text.empty() && text[0] == '-';
  std::string number = negative ? text.substr(1) : text;
  const auto point = number.find('.');
  std::string integer = point == std::string::npos ? number : number.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : number.substr(point + 1);
  fraction.resize(3, '0');
  const bool round_up = fraction[2] >= '5';
  std::string digits = integer + fraction.substr(0, 2);
  if (round_up) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[std::size_t(i)] == '9') {
        digits[std::size_t(i)] = '0';
      } else {
        ++digits[std::size_t(i)];
        break;
      }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  if (digits.find_first_not_of('0') == std::string::npos) negative = false;
  return digits;  // the cents are the last two
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

int CGridCell::FormatCurrency(double value, CString& text) {
  bool negative = false;
  std::string digits = RoundDecimalText(FormatNumber(value, 6).str(), negative);
  std::string integer = digits.substr(0, digits.size() - 2);
  if (integer.empty()) integer = "0";
  std::string grouped;
  for (std::size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) grouped += '.';
    grouped += integer[i];
  }
  text = CString((negative ? "-" : "") + grouped + "," + digits.substr(digits.size() - 2) + " ");
  text += "€"_ansi;
  return 0;
}

int CGridCell::FormatDate(int day, int month, int year, CString& text) {
  if (year < 1900) year += 1900;
  if (month < 1 || month > 12 || day < 1 || year > 9999 || day > DaysInMonth(month, year)) {
    text.Empty();
    return 1;
  }
  text.Format("%02d.%02d.%04d", day, month, year);
  return 0;
}

int CGridCell::FormatTime(int second, int minute, int hour, CString& text) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    text.Empty();
    return 1;
  }
  text.Format("%02d:%02d:%02d", hour, minute, second);
  return 0;
}

int CGridCell::ParseNumberText(const char* text, double& value) {
  std::string kept;
  for (const char* p = text ? text : ""; *p; ++p)
    if ((*p >= '0' && *p <= '9') || *p == '.' || *p == '-') kept += *p;
  value = TextToDouble(kept.c_str());
  return 0;
}

int CGridCell::ParseBoolText(const char* text, int& value) {
  const char first = text ? text[0] : '\0';
  value = (first == '0' || first == 'F' || first == 'f') ? 0 : 1;
  return 0;
}
