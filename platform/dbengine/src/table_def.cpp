/*
 * Derives a field's length in bytes from its type, and builds field descriptions that keep a width
 * for alpha alone.
 */
#include "dbengine/table_def.h"

namespace dbengine {

std::uint16_t FieldDesc::Length() const {
  switch (type) {
    case FieldType::alpha:
      // A width of 20 gives a length of 21.
      return static_cast<std::uint16_t>(width + 1);
    case FieldType::int16:
    case FieldType::uint16:
    case FieldType::logical:
      return 2;
    case FieldType::int32:
    case FieldType::uint32:
    case FieldType::date:
      return 4;
    case FieldType::float64:
      return 8;
    case FieldType::memo:
    case FieldType::blob:
      return 8;  // a reference; the contents move through the BLOB calls
  }
  // Reached only by a type value that has no case above.
  return 0;
}

FieldDesc MakeField(const std::string& name, FieldType type, std::uint16_t width) {
  FieldDesc field;
  field.name = name;
  field.type = type;
  field.width = type == FieldType::alpha ? width : 0;
  return field;
}

}  // namespace dbengine
