#pragma once
// Small helpers of the record writers: values joined by single blanks, the token and number forms, and
// the true name of a table for error reports.

#include <initializer_list>
#include <string>

#include "backup/archive_format.h"
#include "framework/cstring.h"
#include "tamsil/tamsil.h"

namespace record_lines {

inline std::string Join(std::initializer_list<std::string> values) {
  std::string line;
  for (const std::string& value : values) line += (line.empty() ? "" : " ") + value;
  return line;
}

inline std::string Token(const CString& text) { return BlankToUnderscore(text).str(); }
inline std::string Number(int digits, int decimals, double value) { return FormatValue(digits, decimals, value).str(); }
inline std::string Flag(LONG value) { return std::string(1, YesNoLetter(value)); }

inline CString TableNameOf(LONG table_id) {
  char name[261] = {};
  KTGetTrueTableName(table_id, name);
  return name;
}

}  // namespace record_lines
