// A row of a PostgreSQL server's answer, as the server cursor reads it: another client (or a damaged
// server) may answer with values of any width. libpq builds the answer without a server. The input: the
// field count (a byte, at most 11), a type byte per field, then for the row id and each field a 16-bit
// length (0xFFFF for null) and that many bytes. A row read is "accepted" and every value reads back as the
// bytes it came in; a row refused leaves the record as it was.
#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/server.h"
#include "fuzz_target.h"

namespace {

using dbengine::FieldType;

constexpr int kMostFields = 11;
constexpr int kTypes = 10;  // FieldType::alpha ... FieldType::blob
constexpr unsigned kNull = 0xFFFF;

struct Value {
  bool null = true;
  std::string bytes;
};

// The width of a binary value of the type on the server; 0 for texts and BLOBs of any length.
std::size_t Width(FieldType type) {
  switch (type) {
    case FieldType::alpha:
    case FieldType::memo:
    case FieldType::blob:
      return 0;
    case FieldType::float64:
    case FieldType::uint32:
      return 8;
    case FieldType::int16:
    case FieldType::logical:
      return 2;
    default:
      return 4;
  }
}

std::string BigEndian(std::uint64_t value, std::size_t width) {
  std::string bytes(width, '\0');
  for (std::size_t i = 0; i < width; ++i) bytes[width - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The bytes the server sends for a value the record holds.
std::string Encoded(const dbengine::FieldDesc& field, const dbengine::Record::Value& value) {
  const std::size_t width = Width(field.type);
  if (width == 0) return value.bytes;
  if (field.type == FieldType::float64) {
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value.real, sizeof raw);
    return BigEndian(raw, 8);
  }
  return BigEndian(static_cast<std::uint64_t>(value.number), width);
}

struct Answer {
  std::shared_ptr<dbengine::Layout> layout = std::make_shared<dbengine::Layout>();
  std::vector<Value> columns;  // the row id, then the fields
};

bool Parse(const std::uint8_t* data, std::size_t size, Answer& answer) {
  std::size_t at = 0;
  if (size < 1) return false;
  const int fields = data[at++] % (kMostFields + 1);
  for (int i = 0; i < fields; ++i) {
    if (at >= size) return false;
    const auto type = static_cast<FieldType>(1 + data[at++] % kTypes);
    answer.layout->fields.push_back(
        dbengine::MakeField("F" + std::to_string(i + 1), type, type == FieldType::alpha ? 40 : 0));
    answer.layout->fields.back().number = static_cast<std::uint16_t>(i + 1);
  }
  for (int column = 0; column <= fields; ++column) {
    if (at + 2 > size) return false;
    const unsigned length = data[at] | (data[at + 1] << 8);
    at += 2;
    Value value;
    if (length != kNull) {
      const std::size_t taken = std::min<std::size_t>(length, size - at);
      value.null = false;
      value.bytes.assign(reinterpret_cast<const char*>(data + at), taken);
      at += taken;
    }
    answer.columns.push_back(std::move(value));
  }
  return true;
}

struct ResultFree {
  void operator()(PGresult* result) const { PQclear(result); }
};

std::unique_ptr<PGresult, ResultFree> Built(const Answer& answer) {
  std::unique_ptr<PGresult, ResultFree> result(PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK));
  if (!result) return result;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < answer.columns.size(); ++i) names.push_back(i ? "f" + std::to_string(i) : "rid");
  std::vector<PGresAttDesc> attributes(answer.columns.size());
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    attributes[i] = PGresAttDesc{};
    attributes[i].name = names[i].data();
    attributes[i].format = 1;  // binary, as the cursor asks
    attributes[i].typlen = -1;
  }
  if (!PQsetResultAttrs(result.get(), static_cast<int>(attributes.size()), attributes.data())) return nullptr;
  for (std::size_t i = 0; i < answer.columns.size(); ++i) {
    const Value& value = answer.columns[i];
    const int length = value.null ? -1 : static_cast<int>(value.bytes.size());
    if (!PQsetvalue(result.get(), 0, static_cast<int>(i), const_cast<char*>(value.bytes.data()), length))
      return nullptr;
  }
  return result;
}

std::string Seed(const std::vector<std::pair<FieldType, Value>>& fields, const Value& row_id) {
  std::string bytes(1, static_cast<char>(fields.size()));
  for (const auto& field : fields) bytes += static_cast<char>(static_cast<int>(field.first) - 1);
  const auto add = [&bytes](const Value& value) {
    const unsigned length = value.null ? kNull : static_cast<unsigned>(value.bytes.size());
    bytes += static_cast<char>(length & 0xFF);
    bytes += static_cast<char>(length >> 8);
    if (!value.null) bytes += value.bytes;
  };
  add(row_id);
  for (const auto& field : fields) add(field.second);
  return bytes;
}

Value Number(std::uint64_t value, std::size_t width) { return {false, BigEndian(value, width)}; }
Value Text(const std::string& text) { return {false, text}; }

}  // namespace

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  Answer answer;
  if (!Parse(data, size, answer)) return kRefused;
  const auto result = Built(answer);
  if (!result) std::abort();  // libpq builds any answer of these columns
  dbengine::Record record(answer.layout);
  record.row_id = -5;
  const dbengine::Result read = dbengine::ReadServerRow(result.get(), 0, answer.layout, record, "FUZZ.DB");
  if (read != dbengine::code::ok) {
    if (read != dbengine::code::corrupt_table || record.row_id != -5) std::abort();
    return kRefused;
  }
  if (answer.columns[0].null || BigEndian(static_cast<std::uint64_t>(record.row_id), 8) != answer.columns[0].bytes)
    std::abort();
  for (std::size_t i = 0; i < answer.layout->fields.size(); ++i) {
    const dbengine::Record::Value& value = record.value(static_cast<std::uint16_t>(i + 1));
    const Value& sent = answer.columns[i + 1];
    if (value.blank != sent.null) std::abort();
    if (!sent.null && Encoded(answer.layout->fields[i], value) != sent.bytes) std::abort();
  }
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  const Value null;
  return {
      {"client-row", ::Seed({{FieldType::alpha, Text("Anna")},
                             {FieldType::int32, Number(7, 4)},
                             {FieldType::float64, Number(0x3FF8000000000000, 8)},
                             {FieldType::alpha, Text("x")},
                             {FieldType::memo, null},
                             {FieldType::blob, Text(std::string("\x00\x01\xFF", 3))}},
                            Number(1, 8))},
      {"every-number", ::Seed({{FieldType::int16, Number(0xFFFF, 2)},
                               {FieldType::uint16, Number(65535, 4)},
                               {FieldType::uint32, Number(4294967295u, 8)},
                               {FieldType::logical, Number(1, 2)},
                               {FieldType::date, Number(0xFFFFFFFF, 4)}},
                              Number(0x7FFFFFFFFFFFFFFF, 8))},
      {"no-fields", ::Seed({}, Number(42, 8))},
  };
}

}  // namespace fuzz
