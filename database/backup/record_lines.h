#pragma once
// Small helpers of the record writers: values joined by single blanks, the token and number forms, and
// the true name of a table for error reports.

#include <initializer_list>
#include <string>
#include <string_view>

#include "backup/archive_format.h"
#include "framework/cstring.h"
#include "tamsil/tamsil.h"

namespace record_lines {

// The values joined by single blanks, none before the first that is not empty, appended to line. A
// backup joins millions of lines: no value is copied on its way.
inline void AppendJoined(std::string& line, std::initializer_list<std::string_view> values) {
  const std::size_t start = line.size();
  for (const std::string_view value : values) {
    if (line.size() > start) line += ' ';
    line.append(value);
  }
}

inline std::string Join(std::initializer_list<std::string_view> values) {
  std::string line;
  AppendJoined(line, values);
  return line;
}

inline std::string Token(const CString& text) { return BlankToUnderscore(text).str(); }
inline std::string Number(int digits, int decimals, double value) {
  char text[kFormattedValueSize];
  return std::string(text, static_cast<std::size_t>(FormatValueInto(text, digits, decimals, value)));
}
inline std::string RightAligned(const char* text, int width) {
  std::string token;
  AppendRightAligned(token, text, width);
  return token;
}
inline std::string Flag(LONG value) { return std::string(1, YesNoLetter(value)); }

inline CString TableNameOf(LONG table_id) {
  char name[261] = {};
  KTGetTrueTableName(table_id, name);
  return name;
}

}  // namespace record_lines
