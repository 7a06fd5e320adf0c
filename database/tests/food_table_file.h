#pragma once
// dBASE III files of the food table's shape for the tests: the code, a type text, the German and the
// other name, the default portion GP, the flag texts at fields 193 and 197, one-character fillers
// between, and any nutrient columns the test names in the filler places from field 6 on.

#include <fstream>
#include <string>
#include <vector>

namespace food_table_test {

struct DbfField {
  std::string name;
  char type;
  int length;
};

inline constexpr std::size_t kFoodTableFields = 197;

inline void Little(std::string& out, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Numbers are right-aligned in their fields, texts left-aligned; every value is cut to its field.
inline void WriteDbase(const std::string& path, const std::vector<DbfField>& fields,
                       const std::vector<std::vector<std::string>>& rows) {
  int record_size = 1;
  for (const DbfField& f : fields) record_size += f.length;
  std::string out;
  out.push_back('\x03');
  out += std::string("\x7A\x01\x01", 3);
  Little(out, static_cast<unsigned>(rows.size()), 4);
  Little(out, static_cast<unsigned>(32 + 32 * fields.size() + 1), 2);
  Little(out, static_cast<unsigned>(record_size), 2);
  out += std::string(17, '\0');
  out.push_back('\0');  // language driver: the default code page
  out += std::string(2, '\0');
  for (const DbfField& f : fields) {
    std::string name = f.name;
    name.resize(11, '\0');
    out += name;
    out.push_back(f.type);
    out += std::string(4, '\0');
    out.push_back(static_cast<char>(f.length));
    out.push_back(f.type == 'N' ? '\3' : '\0');
    out += std::string(14, '\0');
  }
  out.push_back('\x0D');
  for (const auto& row : rows) {
    out.push_back(' ');
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string value = i < row.size() ? row[i] : "";
      if (fields[i].type == 'N' && value.size() < static_cast<std::size_t>(fields[i].length))
        value.insert(0, fields[i].length - value.size(), ' ');
      value.resize(fields[i].length, ' ');
      out += value;
    }
  }
  out.push_back('\x1A');
  std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
}

inline std::vector<DbfField> FoodTableFields(const std::vector<std::string>& nutrients = {}) {
  std::vector<DbfField> fields = {{"SBLS", 'C', 7}, {"TYP", 'C', 2}, {"ST", 'C', 20}, {"STE", 'C', 20}, {"GP", 'N', 8}};
  for (const std::string& code : nutrients) fields.push_back({code, 'N', 14});
  while (fields.size() < kFoodTableFields) {
    const std::size_t n = fields.size() + 1;
    if (n == 193 || n == 197)
      fields.push_back({n == 193 ? "ALLERG" : "SPUREN", 'C', 24});
    else
      fields.push_back({"F" + std::to_string(n), 'C', 1});
  }
  return fields;
}

}  // namespace food_table_test
