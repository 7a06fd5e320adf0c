// The benchmarks' large food table. (A .cc file, so that the library's source glob leaves it out.)

#include "large_food_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "win/codepage.h"

namespace {

// Suffix words for repeated foods, in UTF-8 as the source has them. The first round of copies
// keeps its names, so "gekocht" is the first word used and "roh" first appears at copy 16.
constexpr const char* kVariants[] = {"roh",       "gekocht",    "gedünstet",   "gebraten",  "gegrillt", "getrocknet",
                                     "Konserve",  "püriert",    "fettarm",     "gesalzen",  "Bio",      "frisch",
                                     "mariniert", "geräuchert", "tiefgekühlt", "zubereitet"};

// Assembles from the highest byte down: the bytes 41 01 (hex) give 0x0141 = 321. The unsigned cast
// keeps bytes from 0x80 up from sign-extending into the value.
std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Field offset and length in a dBASE record by name; false when the file has no such field.
bool FindField(const std::string& bytes, const char* name, std::size_t& offset, std::size_t& length) {
  const std::size_t header = Little(bytes, 8, 2);
  // Byte 0 of each record is the deletion mark, so the first field starts at 1.
  offset = 1;
  for (std::size_t at = 32; at + 32 <= header && bytes[at] != '\x0D'; at += 32) {
    length = static_cast<unsigned char>(bytes[at + 16]);
    // The comparison stops at the terminating zero, so "ST" does not match a longer name that
    // begins with it.
    if (std::strncmp(bytes.data() + at, name, 11) == 0) return true;
    offset += length;
  }
  return false;
}

// An unreadable file yields an empty string, which both callers turn away by their size check.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<std::string> FoodTableCodes(const std::string& path) {
  const std::string bytes = ReadFile(path);
  std::vector<std::string> codes;
  std::size_t code_at = 0, code_length = 0;
  if (bytes.size() < 33 || !FindField(bytes, "SBLS", code_at, code_length)) return codes;
  const std::size_t header = Little(bytes, 8, 2), size = Little(bytes, 10, 2);
  // A record size of zero would never advance the loop; a record cut off at the end of the file is
  // left out.
  for (std::size_t at = header; size > 0 && at + size <= bytes.size(); at += size)
    if (bytes[at] != '*') codes.push_back(bytes.substr(at + code_at, code_length));
  return codes;
}

bool WriteLargeFoodTable(const std::string& path, int count) {
  const std::string bytes = ReadFile(path);
  // The codes number the foods in five digits.
  if (bytes.size() < 33 || count < 1 || count > 99999) return false;
  const std::size_t header = Little(bytes, 8, 2), size = Little(bytes, 10, 2);
  std::size_t code_at = 0, code_length = 0, name_at = 0, name_length = 0;
  if (!FindField(bytes, "SBLS", code_at, code_length) || !FindField(bytes, "ST", name_at, name_length) ||
      code_length != 7)
    return false;
  std::vector<std::string> foods;
  for (std::size_t at = header; at + size <= bytes.size(); at += size)
    if (bytes[at] != '*') foods.push_back(bytes.substr(at, size));
  if (foods.empty()) return false;
  std::vector<std::string> records;
  for (int i = 0; i < count; ++i) {
    // With 3 source foods, i = 7 takes food 1 as copy 2, and its name gets the suffix ", gedünstet
    // 2".
    std::string record = foods[i % foods.size()];
    const int copy = i / static_cast<int>(foods.size());
    char ident[12];
    std::snprintf(ident, sizeof ident, "%05d", i % 100000);
    // The first two characters of the code stay and the running number replaces the other five,
    // which makes each code unique.
    record.replace(code_at + 2, 5, ident);
    if (copy > 0) {
      std::string name = record.substr(name_at, name_length);
      name.erase(name.find_last_not_of(' ') + 1);
      const std::string variant = win::AnsiToOem(
          win::Utf8ToAnsi(std::string(", ") + kVariants[copy % std::size(kVariants)] + " " + std::to_string(copy)));
      // The base name is shortened, not the suffix, because the copy number tells the copies
      // apart.
      name.resize(std::min(name.size(), name_length - variant.size()));
      name += variant;
      record.replace(name_at, name_length, name + std::string(name_length - name.size(), ' '));
    }
    records.push_back(std::move(record));
  }
  std::sort(records.begin(), records.end(),
            [&](const std::string& a, const std::string& b) { return a.compare(code_at, 7, b, code_at, 7) < 0; });
  // The source header still fits, since each record keeps its length; only the record count
  // changes.
  std::string out = bytes.substr(0, header);
  PutLittle(out, 4, static_cast<std::uint32_t>(records.size()), 4);
  for (const std::string& record : records) out += record;
  out += '\x1A';
  const std::string part = path + ".part";
  {
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    if (!(file << out) || !file.flush()) return false;
  }
  // The inner block has closed the stream by now. Renaming last means a failed write leaves the
  // file at path as it was.
  return std::rename(part.c_str(), path.c_str()) == 0;
}
