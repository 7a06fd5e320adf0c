#pragma once
// The layout of a table: fields in the engine's logical types and the indexes over them.

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/api.h"
#include "framework/types.h"

namespace dbengine {

enum class FieldType : std::uint16_t {
  alpha = 1,  // zero-ended Windows-1252 text of at most `width` bytes
  int16,
  int32,
  uint16,
  uint32,
  float64,
  logical,  // 16-bit, 0 or 1
  date,     // 32-bit Julian day
  memo,     // text BLOB
  blob,     // binary BLOB
};

struct DBENGINE_API FieldDesc {
  std::uint16_t number = 0;  // 1-based, in table order
  std::string name;          // Windows-1252
  FieldType type = FieldType::alpha;
  std::uint16_t width = 0;  // characters of an alpha field; 0 for the others

  // Bytes of the field's value in the logical format (an alpha field with its terminating zero).
  std::uint16_t Length() const;
  bool IsBlob() const { return type == FieldType::memo || type == FieldType::blob; }
  bool IsText() const { return type == FieldType::alpha; }
};

struct IndexDesc {
  std::string name;  // empty for the primary index
  std::vector<std::uint16_t> fields;
  bool unique = false;
};

struct TableDef {
  std::vector<FieldDesc> fields;   // numbers are taken from the order
  std::vector<std::uint16_t> key;  // primary index fields (unique); empty: no key, record order
  std::vector<IndexDesc> indexes;  // named secondary indexes
};

// Field of an index description for messages and lookups.
DBENGINE_API FieldDesc MakeField(const std::string& name, FieldType type, std::uint16_t width = 0);

}  // namespace dbengine
