#pragma once
// A definition file of a given number of lines as a large module's would read: groups with two
// sections each, atom lines, shifts, a block included again and again, conditions, an indicator group,
// a presentation set and a value table, in CR LF lines.

#include <string>
#include <vector>

// Exactly `total` lines.
inline std::string GeneratedDefinition(int total) {
  std::vector<std::string> lines = {"#DEFINE LIMITVAL 25", "BLOCK COMMON", "IS 0100 UPPER = LIMITVAL", "VK 0300 0100",
                                    "END BLOCK"};
  for (int group = 1; static_cast<int>(lines.size()) < total - 100; ++group) {
    lines.push_back("Group " + std::to_string(group) + " ' a recommendation group");
    lines.push_back("GERMAN Gruppe_" + std::to_string(group));
    lines.push_back("Sort " + std::to_string(group * 10) + "; Help 12");
    for (const char* sex : {"MALE", "FEMALE"}) {
      lines.push_back(std::string("Sex ") + sex);
      lines.push_back("MinAge 19 J");
      lines.push_back("MaxAge 24 J");
      lines.push_back("PAL 1,4");
      for (int atom = 0; atom < 8; ++atom)
        lines.push_back("IS 0" + std::to_string(100 + atom) + " 0200 LOW UPPER * 1." + std::to_string(atom));
      lines.push_back("IS 0500 REF = 5 + LIMITVAL");
      lines.push_back("SH 0100 A B C D");
      lines.push_back("INCLUDE COMMON");
    }
    lines.push_back("#IFDEF SPORT");
    lines.push_back("Let SPORTFAKTOR = 1.2");
    lines.push_back("#ELSE");
    lines.push_back("Let SPORTFAKTOR = 1");
    lines.push_back("#ENDIF");
    lines.push_back("Indicator_Group GEW");
    lines.push_back("GERMAN Gewicht");
    lines.push_back("Indicator BMI {the index, computed}");
    lines.push_back("Value BMI");
    lines.push_back("Fuzzy BMI");
    lines.push_back("End");
    lines.push_back("End");
    lines.push_back("End");
  }
  lines.push_back("Presentations ENERGIE");
  while (static_cast<int>(lines.size()) < total - 8) lines.push_back("GERMAN = Energie Unit = kcal NOFUZZY");
  lines.push_back("End Presentations");
  lines.push_back("Table ALTER FROM");
  for (int row = 0; row < 5; ++row) lines.push_back(std::to_string(row * 10) + " " + std::to_string(row));
  lines.push_back("End Table");
  lines.resize(static_cast<std::size_t>(total));
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
