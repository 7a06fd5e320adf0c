#pragma once
// A record buffer: one value or blank per field of a table layout. Fields move in and out in the
// engine's logical format by address; BLOB fields are read and written in pieces. Copies share their
// values until one of them changes (a read of a table held in memory copies no field).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/api.h"
#include "dbengine/result.h"
#include "dbengine/table_def.h"

namespace dbengine {

struct Layout {
  std::vector<FieldDesc> fields;
};

class DBENGINE_API Record {
 public:
  Record() = default;
  explicit Record(std::shared_ptr<const Layout> layout);

  // Every field blank (the empty record).
  void Clear();
  const Layout& layout() const { return *layout_; }
  std::uint16_t FieldCount() const { return values_ ? static_cast<std::uint16_t>(values_->size()) : 0; }

  // Logical format: alpha a zero-ended text (dest holds Length() bytes), the integers, floats, logical
  // and date values in their width. A blank field reads as zeros.
  Result Get(std::uint16_t field, void* dest, bool* blank) const;
  // A null source makes the field blank; a longer text is cut to the field's width.
  Result Put(std::uint16_t field, const void* src);
  bool IsBlank(std::uint16_t field) const;

  // BLOB fields: open (read_only or read/write), size, pieces, truncate, free.
  Result OpenBlob(std::uint16_t field, bool read_only);
  Result BlobSize(std::uint16_t field, std::uint32_t& size) const;
  Result GetBlob(std::uint16_t field, std::uint32_t offset, std::uint32_t length, void* dest,
                 std::uint32_t& read) const;
  Result PutBlob(std::uint16_t field, std::uint32_t offset, std::uint32_t length, const void* src);
  Result TruncateBlob(std::uint16_t field, std::uint32_t length);
  Result FreeBlob(std::uint16_t field);

  // The engine's side of the buffer.
  struct Value {
    bool blank = true;
    std::int64_t number = 0;  // the integer types, logical, date
    double real = 0;
    std::string bytes;  // alpha (Windows-1252) and BLOBs
    bool blob_open = false;
    bool blob_writable = false;
  };
  const Value& value(std::uint16_t field) const { return (*values_)[field - 1]; }
  // For writing: a buffer that shares its values takes its own copy first.
  Value& value(std::uint16_t field) { return Own()[field - 1]; }
  // Every value for writing at once, field n at [n - 1]: a read of a whole row takes its own copy once.
  Value* values() { return Own().data(); }
  std::int64_t row_id = 0;  // the stored row the buffer was read from, 0 for none

 private:
  Result CheckBlob(std::uint16_t field, bool need_open) const;
  std::vector<Value>& Own();

  std::shared_ptr<const Layout> layout_;
  std::shared_ptr<std::vector<Value>> values_;
};

// Convenience for callers that hold plain values.
DBENGINE_API Result PutText(Record& record, std::uint16_t field, const std::string& text);
DBENGINE_API std::string GetText(const Record& record, std::uint16_t field);
DBENGINE_API Result PutInt(Record& record, std::uint16_t field, std::int64_t value);
DBENGINE_API std::int64_t GetInt(const Record& record, std::uint16_t field);
DBENGINE_API Result PutDouble(Record& record, std::uint16_t field, double value);

}  // namespace dbengine
