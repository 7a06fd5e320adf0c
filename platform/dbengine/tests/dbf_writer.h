#pragma once
// dBASE III files as the food-table makers write them, for the tests and the fuzz target's seeds.

#include <cstdint>
#include <string>
#include <vector>

namespace dbtest {

struct DbfField {
  std::string name;
  char type;
  int length;
};

// Code page 850 (language byte 0x02); a record starting with '*' is deleted. Each record holds the
// deleted flag and the fields' bytes.
inline std::string DbfBytes(const std::vector<DbfField>& fields, const std::vector<std::string>& records) {
  int record_size = 1;
  for (const DbfField& field : fields) record_size += field.length;
  const int header = 32 + 32 * static_cast<int>(fields.size()) + 1;
  std::string bytes(32, '\0');
  bytes[0] = 0x03;
  bytes[1] = 126, bytes[2] = 5, bytes[3] = 1;
  const auto count = static_cast<std::uint32_t>(records.size());
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(count >> (8 * i));
  bytes[8] = static_cast<char>(header & 0xFF), bytes[9] = static_cast<char>(header >> 8);
  bytes[10] = static_cast<char>(record_size & 0xFF), bytes[11] = static_cast<char>(record_size >> 8);
  bytes[29] = 0x02;
  for (const DbfField& field : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, field.name.size(), field.name);
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.length);
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const std::string& record : records) bytes += record;
  bytes += '\x1A';
  return bytes;
}

}  // namespace dbtest
