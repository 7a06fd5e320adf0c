#pragma once
// The lines of a planner's result as the result file reader hands them to the batch reading: a nutrient's
// line ("IS": reference, analysed and optimised amount, each with its evaluation) and a food's ("SP").

#include <cstdio>
#include <string>

namespace result_lines {

inline std::string IsLine(const char* code, char mark, const char* ref, const char* analysed, const char* first_fuzzy,
                          const char* optimised, const char* second_fuzzy) {
  char line[128];
  std::snprintf(line, sizeof line, "IS %-5s %c %12s %12s     %7s  %12s      %7s", code, mark, ref, analysed,
                first_fuzzy, optimised, second_fuzzy);
  return line;
}

inline std::string SpLine(const char* code, double analysed, double optimised) {
  char line[64];
  std::snprintf(line, sizeof line, "SP %-7s %12.3f %12.3f", code, analysed, optimised);
  return line;
}

}  // namespace result_lines
