// Writes the demonstration food table of a new installation as the dBASE files the engine reads:
// BLSDAT.DBF (one row per food of foods.csv, a numeric column per line of columns.txt), BLSREZ.DBF and
// BLK.DBF (the breakdown rows of the composite foods in breakdowns.csv). Texts are stored in code page
// 850, as the file's language byte says. convert.py makes foods.csv and columns.txt. Run by the build:
//   food_table_writer columns.txt foods.csv breakdowns.csv OUTPUT_FOLDER

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "win/codepage.h"

namespace {

struct Field {
  std::string name;
  char type;  // C text, N number
  int length;
  int decimals = 0;
};

using Row = std::vector<std::string>;  // one value per field, unformatted

struct Table {
  std::vector<Field> fields;
  std::vector<Row> rows;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot be read");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, ';');) parts.push_back(part);
  if (!line.empty() && line.back() == ';') parts.emplace_back();
  return parts;
}

// A number as the file holds it: right-aligned with the field's decimals; empty stays blank.
std::string Number(const std::string& text, const Field& field, const std::string& where) {
  if (text.empty()) return text;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) Fail(where, "not a number: " + text);
  char formatted[64];
  std::snprintf(formatted, sizeof formatted, "%.*f", field.decimals, value);
  const std::string out = formatted;
  if (out.size() > static_cast<std::size_t>(field.length)) Fail(where, text + " is too wide for " + field.name);
  return std::string(field.length - out.size(), ' ') + out;
}

std::string Text(const std::string& utf8, const Field& field, const std::string& where) {
  std::string bytes;
  if (!win::Utf8ToAnsiExact(utf8, bytes, win::CodePage::oem850)) Fail(where, "not in code page 850: " + utf8);
  if (bytes.size() > static_cast<std::size_t>(field.length)) Fail(where, utf8 + " is too long for " + field.name);
  return bytes + std::string(field.length - bytes.size(), ' ');
}

void Little(std::string& out, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// dBASE III with the language byte of code page 850; a fixed date, so that a build repeats its bytes.
void Write(const Table& table, const std::string& path) {
  int record_size = 1;
  for (const Field& f : table.fields) record_size += f.length;
  std::string out;
  out.push_back('\x03');
  out += std::string("\x7E\x01\x01", 3);
  Little(out, static_cast<unsigned>(table.rows.size()), 4);
  Little(out, static_cast<unsigned>(32 + 32 * table.fields.size() + 1), 2);
  Little(out, static_cast<unsigned>(record_size), 2);
  out += std::string(17, '\0');
  out.push_back('\x02');
  out += std::string(2, '\0');
  for (const Field& f : table.fields) {
    std::string name = f.name;
    name.resize(11, '\0');
    out += name;
    out.push_back(f.type);
    out += std::string(4, '\0');
    out.push_back(static_cast<char>(f.length));
    out.push_back(static_cast<char>(f.decimals));
    out += std::string(14, '\0');
  }
  out.push_back('\x0D');
  for (const Row& row : table.rows) {
    out.push_back(' ');
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
      const Field& f = table.fields[i];
      const std::string where = path + " " + (row.empty() ? "" : row[0]) + " " + f.name;
      out += f.type == 'N' ? Number(row[i], f, where) : Text(row[i], f, where);
      if (f.type == 'N' && row[i].empty()) out += std::string(f.length, ' ');
    }
  }
  out.push_back('\x1A');
  const std::string part = path + ".part";
  {
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    if (!(file << out) || !file.flush()) Fail(path, "cannot be written");
  }
  if (std::rename(part.c_str(), path.c_str()) != 0) Fail(path, "cannot be written");
}

// One column a line: its code, then what it was made of (the source column and the conversion).
std::vector<std::string> NutrientColumns(const std::string& path) {
  std::vector<std::string> columns;
  std::set<std::string> seen;
  for (const std::string& line : Lines(path)) {
    if (line.empty() || line[0] == '#') continue;
    const std::string code = line.substr(0, line.find(';'));
    if (code.empty() || code.size() > 10) Fail(path, "not a column code: " + line);
    if (!seen.insert(code).second) Fail(path, "twice: " + code);
    columns.push_back(code);
  }
  return columns;
}

constexpr int kCodeField = 1, kFirstNutrientField = 6, kVersionField = 192, kContainsField = 193;
constexpr int kLastField = 197;  // the traces allergen text
const char* const kVersionText = "DEMO1";

// The food table's fields by number: the code, a type text, the German and the other name, two codes of
// related foods (5 and 8), the nutrient columns from 6 on, the version text and the allergen texts.
std::vector<Field> FoodTableFields(const std::vector<std::string>& columns) {
  std::vector<Field> fields = {
      {"SBLS", 'C', 7}, {"TYP", 'C', 2}, {"ST", 'C', 60}, {"STE", 'C', 60}, {"VERWEIS1", 'C', 7}};
  std::size_t next = 0;
  for (int n = kFirstNutrientField; n <= kLastField; ++n) {
    if (n == 8)
      fields.push_back({"VERWEIS2", 'C', 7});
    else if (n == kVersionField)
      fields.push_back({"VERSION", 'C', 6});
    else if (n == kContainsField || n == kLastField)
      fields.push_back({n == kContainsField ? "ALLERG" : "SPUREN", 'C', 24});
    else if (next < columns.size() && n < kVersionField)
      fields.push_back({columns[next++], 'N', 12, 3});
    else
      fields.push_back({"RES" + std::to_string(n), 'C', 1});
  }
  if (next < columns.size()) Fail("columns.txt", "more columns than the food table has places for");
  return fields;
}

Table Foods(const std::vector<std::string>& columns, const std::string& path) {
  Table table;
  table.fields = FoodTableFields(columns);
  std::map<std::string, std::size_t> field_of;
  for (std::size_t i = 0; i < table.fields.size(); ++i) field_of[table.fields[i].name] = i;
  const std::vector<std::string> lines = Lines(path);
  if (lines.empty()) Fail(path, "empty");
  const std::vector<std::string> header = Split(lines[0]);
  std::map<std::string, Row> rows;  // in code order, as the index SBLS orders them
  for (std::size_t l = 1; l < lines.size(); ++l) {
    if (lines[l].empty()) continue;
    const std::string where = path + ":" + std::to_string(l + 1);
    const std::vector<std::string> values = Split(lines[l]);
    if (values.size() != header.size()) Fail(where, "has not as many values as the header");
    Row row(table.fields.size());
    row[field_of["VERSION"]] = kVersionText;
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == "IFCT") continue;  // the source's code, for reference
      const auto field = field_of.find(header[i]);
      if (field == field_of.end()) Fail(where, "no column " + header[i]);
      row[field->second] = values[i];
    }
    const std::string& code = row[kCodeField - 1];
    if (code.size() != 7) Fail(where, "a food code has 7 characters: " + code);
    if (!rows.emplace(code, row).second) Fail(where, "code twice: " + code);
  }
  for (auto& [code, row] : rows) table.rows.push_back(std::move(row));
  return table;
}

// BLSREZ: the composite food, a text, the share in percent, the part, four texts. BLK: the composite
// food, the part, its relative amount.
void Breakdowns(const std::string& path, const std::set<std::string>& codes, Table& shares, Table& amounts) {
  shares.fields = {{"SBLS", 'C', 7},   {"ST", 'C', 60},    {"ANTEIL", 'N', 8, 3}, {"ZBLS", 'C', 7},
                   {"TEXT5", 'C', 10}, {"TEXT6", 'C', 10}, {"TEXT7", 'C', 10},    {"TEXT8", 'C', 10}};
  amounts.fields = {{"SBLS", 'C', 7}, {"ZBLS", 'C', 7}, {"MENGE", 'N', 10, 3}};
  const std::vector<std::string> lines = Lines(path);
  for (std::size_t l = 1; l < lines.size(); ++l) {
    if (lines[l].empty()) continue;
    const std::string where = path + ":" + std::to_string(l + 1);
    const std::vector<std::string> v = Split(lines[l]);
    if (v.size() != 4) Fail(where, "file, composite food, part and amount expected");
    if (!codes.count(v[1]) || !codes.count(v[2])) Fail(where, "a code the food table lacks");
    if (v[0] == "BLSREZ")
      shares.rows.push_back({v[1], "", v[3], v[2], "", "", "", ""});
    else if (v[0] == "BLK")
      amounts.rows.push_back({v[1], v[2], v[3]});
    else
      Fail(where, "no breakdown file " + v[0]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s columns.txt foods.csv breakdowns.csv OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const Table foods = Foods(NutrientColumns(argv[1]), argv[2]);
    std::set<std::string> codes;
    for (const Row& row : foods.rows) codes.insert(row[0]);
    Table shares, amounts;
    Breakdowns(argv[3], codes, shares, amounts);
    const std::string folder = argv[4];
    Write(foods, folder + "/BLSDAT.DBF");
    Write(shares, folder + "/BLSREZ.DBF");
    Write(amounts, folder + "/BLK.DBF");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "food_table_writer: %s\n", error.what());
    return 1;
  }
  return 0;
}
