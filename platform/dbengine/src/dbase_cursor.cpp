#include "dbase_cursor.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>

#include "memory_cursor.h"
#include "win/codepage.h"

namespace dbengine::detail {

namespace {

std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// The Julian day number of a civil date.
std::int64_t JulianDay(int year, int month, int day) {
  const int a = (14 - month) / 12;
  const int y = year + 4800 - a;
  const int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * std::int64_t(y) + y / 4 - y / 100 + y / 400 - 32045;
}

// The memo file beside a table (same name, extension DBT in either case): its bytes and block size. A
// table without one reads its memo fields as blank.
struct MemoFile {
  std::string bytes;
  std::size_t block = 512;
  bool with_lengths = false;  // dBASE IV: each text starts with a marker and its length
};

MemoFile ReadMemoFile(const std::string& table_path, unsigned char version) {
  MemoFile memo;
  const std::size_t dot = table_path.find_last_of('.');
  const std::size_t slash = table_path.find_last_of('/');
  const std::string stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? table_path.substr(0, dot) : table_path;
  for (const char* extension : {".DBT", ".dbt", ".Dbt"}) {
    std::ifstream in(stem + extension, std::ios::binary);
    if (!in) continue;
    memo.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    break;
  }
  memo.with_lengths = version == 0x8B;
  if (memo.with_lengths && memo.bytes.size() >= 22) {
    const std::size_t block = Little(memo.bytes, 20, 2);
    if (block >= 64) memo.block = block;
  }
  return memo;
}

// The text a memo field's block number names; empty for a number outside the file.
std::string MemoText(const MemoFile& memo, const std::string& number_text) {
  if (memo.bytes.empty() || number_text.empty() || number_text.size() > 10) return {};
  std::uint64_t number = 0;
  for (char c : number_text) {
    if (c < '0' || c > '9') return {};
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number == 0 || number > memo.bytes.size() / memo.block) return {};
  const std::size_t start = static_cast<std::size_t>(number) * memo.block;
  if (memo.with_lengths && start + 8 <= memo.bytes.size() &&
      memo.bytes.compare(start, 4, std::string("\xFF\xFF\x08\x00", 4)) == 0) {
    const std::size_t length = Little(memo.bytes, start + 4, 4);
    if (length < 8) return {};
    return memo.bytes.substr(start + 8, std::min(length - 8, memo.bytes.size() - start - 8));
  }
  const std::size_t end = memo.bytes.find('\x1A', start);
  return memo.bytes.substr(start, (end == std::string::npos ? memo.bytes.size() : end) - start);
}

struct DbaseField {
  FieldDesc desc;
  std::size_t offset = 0;
  std::size_t length = 0;
};

// The records of a file read whole and the orders its cursors sorted them in, which live as long as the
// records do.
struct ReadRecords {
  MemoryCursor::Rows rows;
  MemoryCursor::Orders orders;
};

// A file read whole: its layout, its records, their orders and whether it was cut short.
struct DbaseTable {
  std::shared_ptr<const Layout> layout;
  std::shared_ptr<const MemoryCursor::Rows> rows;
  std::shared_ptr<MemoryCursor::Orders> orders;
  bool cut_short = false;
};

Result ReadDbase(const std::string& path, DbaseTable& table);

// What tells one state of the file and its memo file from another: file, size and modification time.
std::string Signature(const std::string& path) {
  std::string signature;
  const std::size_t dot = path.find_last_of('.');
  const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
  for (const std::string& file : {path, stem + ".DBT", stem + ".dbt", stem + ".Dbt"}) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) continue;
    signature += file + ":" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
                 std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
                 std::to_string(status.st_mtim.tv_nsec) + ";";
  }
  return signature;
}

// The records of a file that cursors hold open, shared by every cursor opened on it while it stays
// unchanged: the food table is opened by several cursors at once and again for many single reads. Its
// orders too: sorting 15,000 foods by their code for every cursor opened took longer than the reads.
struct SharedTable {
  std::string signature;
  std::shared_ptr<const Layout> layout;
  std::weak_ptr<const MemoryCursor::Rows> rows;
  std::weak_ptr<MemoryCursor::Orders> orders;
  bool cut_short = false;
};

std::map<std::string, SharedTable>& SharedTables() {
  static std::map<std::string, SharedTable> tables;
  return tables;
}

// The records of the table read last, kept after its cursors close while no other table is read: the
// plan module opens the food table again for every recalculation, and reading it whole each time would
// cost more than the recalculation itself. One table at most, so that the memory stays bounded.
std::shared_ptr<const MemoryCursor::Rows>& LastTableRead() {
  static auto* rows = new std::shared_ptr<const MemoryCursor::Rows>;
  return *rows;
}

}  // namespace

Result OpenDbase(const std::string& path, std::unique_ptr<Cursor>& cursor) {
  const std::string signature = Signature(path);
  SharedTable& shared = SharedTables()[path];
  DbaseTable table;
  if (!signature.empty() && shared.signature == signature) {
    table.rows = shared.rows.lock();
    table.orders = shared.orders.lock();
    table.layout = shared.layout;
    table.cut_short = shared.cut_short;
  }
  if (!table.rows) {
    if (Result r = ReadDbase(path, table)) {
      SharedTables().erase(path);
      return r;
    }
    shared = {signature, table.layout, table.rows, table.orders, table.cut_short};
  }
  LastTableRead() = table.rows;
  if (table.cut_short) Fail(code::corrupt_table, path);
  cursor =
      std::make_unique<MemoryCursor>(table.layout, table.rows, std::vector<MemoryCursor::Index>{}, path, table.orders);
  return code::ok;
}

namespace {

Result ReadDbase(const std::string& path, DbaseTable& table) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(code::table_not_found, path);
  std::string bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (bytes.size() < 33) return Fail(code::corrupt_table, path);
  std::uint32_t count = Little(bytes, 4, 4);
  const std::size_t header = Little(bytes, 8, 2);
  const std::size_t record_size = Little(bytes, 10, 2);
  const unsigned char language = static_cast<unsigned char>(bytes[29]);
  const bool ansi = language == 0x03 || language == 0x57 || language == 0x58 || language == 0x59;
  if (header > bytes.size() || record_size == 0) return Fail(code::corrupt_table, path);

  // The field list: descriptors of 32 bytes up to the 0x0D that ends the header, each field at least one
  // byte, together filling the record after its deleted flag.
  auto layout = std::make_shared<Layout>();
  std::vector<DbaseField> fields;
  std::size_t offset = 1;
  std::size_t at = 32;
  for (;; at += 32) {
    if (at >= header) return Fail(code::corrupt_table, path);
    if (bytes[at] == '\x0D') break;
    if (at + 32 > header) return Fail(code::corrupt_table, path);
    DbaseField field;
    std::string name = bytes.substr(at, 11);
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    field.desc.name = ansi ? name : win::OemToAnsi(name);
    field.length = static_cast<unsigned char>(bytes[at + 16]);
    if (field.length == 0) return Fail(code::corrupt_table, path);
    switch (bytes[at + 11]) {
      case 'C':
        field.desc.type = FieldType::alpha;
        field.desc.width = static_cast<std::uint16_t>(field.length);
        break;
      case 'N':
      case 'F':
        field.desc.type = FieldType::float64;
        break;
      case 'D':
        field.desc.type = FieldType::date;
        break;
      case 'L':
        field.desc.type = FieldType::logical;
        break;
      default:
        field.desc.type = FieldType::memo;
        break;
    }
    field.desc.number = static_cast<std::uint16_t>(fields.size() + 1);
    field.offset = offset;
    offset += field.length;
    layout->fields.push_back(field.desc);
    fields.push_back(std::move(field));
  }
  if (header != at + 1 || offset != record_size) return Fail(code::corrupt_table, path);
  // A file cut short keeps its complete records; the loss is reported, and the table still opens.
  const std::size_t present = (bytes.size() - header) / record_size;
  if (count > present) {
    table.cut_short = true;
    count = static_cast<std::uint32_t>(present);
  }

  const MemoFile memo = ReadMemoFile(path, static_cast<unsigned char>(bytes[0]));
  std::vector<Record> rows;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t start = header + std::size_t(i) * record_size;
    if (bytes[start] == '*') continue;  // deleted
    Record row(layout);
    row.row_id = i + 1;
    for (const DbaseField& field : fields) {
      Record::Value& value = row.value(field.desc.number);
      // Most fields are numbers: they are read in place, without a string of their own.
      const std::string_view raw(bytes.data() + start + field.offset, field.length);
      const std::string_view text = TrimmedView(raw);
      if (text.empty()) continue;
      value.blank = false;
      switch (field.desc.type) {
        case FieldType::alpha: {
          std::string kept(raw);
          while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\0')) kept.pop_back();
          value.bytes = ansi ? kept : win::OemToAnsi(kept);
          break;
        }
        case FieldType::float64: {
          char number[256];
          const std::size_t length = std::min(text.size(), sizeof number - 1);
          std::memcpy(number, text.data(), length);
          number[length] = '\0';
          value.real = std::strtod(number, nullptr);
          break;
        }
        case FieldType::date:
          if (text.size() != 8) {
            value.blank = true;
          } else {
            const std::string date(text);
            value.number = JulianDay(std::atoi(date.substr(0, 4).c_str()), std::atoi(date.substr(4, 2).c_str()),
                                     std::atoi(date.substr(6, 2).c_str()));
          }
          break;
        case FieldType::logical:
          if (text == "?")
            value.blank = true;
          else
            value.number = (text == "T" || text == "t" || text == "Y" || text == "y") ? 1 : 0;
          break;
        case FieldType::memo: {
          std::string kept = MemoText(memo, std::string(text));
          while (!kept.empty() && (kept.back() == '\x1A' || kept.back() == '\0')) kept.pop_back();
          value.bytes = ansi ? kept : win::OemToAnsi(kept);
          value.blank = value.bytes.empty();
          break;
        }
        default:
          value.blank = true;
          break;
      }
    }
    rows.push_back(std::move(row));
  }
  table.layout = std::move(layout);
  // The orders live and go with the records: one block holds both.
  auto records = std::make_shared<ReadRecords>();
  records->rows = std::move(rows);
  table.rows = std::shared_ptr<const MemoryCursor::Rows>(records, &records->rows);
  table.orders = std::shared_ptr<MemoryCursor::Orders>(records, &records->orders);
  return code::ok;
}

}  // namespace

}  // namespace dbengine::detail
