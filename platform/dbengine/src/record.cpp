/*
 * Keeps the values of one table row in memory and moves them between the caller's variables and
 * the typed fields of a layout. Fields are numbered from 1, and the type in the layout decides how
 * Get and Put read the caller's untyped pointer. Values sit in a shared vector that Own copies
 * before a change if another record holds it too. Blob fields go their own way: OpenBlob must come
 * first, then reading, writing or truncating, then FreeBlob. The free functions at the end convert
 * to the field's exact type before calling Put.
 */
#include "dbengine/record.h"

#include <cstring>
#include <limits>

namespace dbengine {

Record::Record(std::shared_ptr<const Layout> layout)
    : layout_(std::move(layout)), values_(std::make_shared<std::vector<Value>>(layout_ ? layout_->fields.size() : 0)) {}

// Copy on write: whoever changes values goes through here, or the change would show in each record
// that shares the vector. A record without a vector gets an empty one.
std::vector<Record::Value>& Record::Own() {
  if (!values_)
    values_ = std::make_shared<std::vector<Value>>();
  else if (values_.use_count() > 1)
    values_ = std::make_shared<std::vector<Value>>(*values_);
  return *values_;
}

void Record::Clear() {
  // A shared vector is replaced by a fresh one of the same size, which spares copying values only
  // to wipe them.
  if (values_ && values_.use_count() > 1)
    values_ = std::make_shared<std::vector<Value>>(values_->size());
  else
    for (Value& value : Own()) value = Value();
  row_id = 0;
}

// A field number out of range counts as blank and raises no error; the range is tested first so
// that value() is not reached with it.
bool Record::IsBlank(std::uint16_t field) const { return field < 1 || field > FieldCount() || value(field).blank; }

// `dest` must have room for the field's type, for alpha its width plus one byte. With a null
// `dest` only the blank flag is delivered, which also works for memo and blob fields. A blank
// field yields zero or an empty text.
Result Record::Get(std::uint16_t field, void* dest, bool* blank) const {
  if (field < 1 || field > FieldCount()) return Fail(code::invalid_field, "Feld " + std::to_string(field));
  const FieldDesc& desc = layout_->fields[field - 1];
  const Value& value = this->value(field);
  if (blank) *blank = value.blank;
  if (!dest) return code::ok;
  switch (desc.type) {
    case FieldType::alpha: {
      char* out = static_cast<char*>(dest);
      // Cut to the width, leaving the terminator its place: 12 bytes in a field of width 10 give
      // 10 bytes and a zero at index 10.
      const std::size_t n = value.blank ? 0 : std::min<std::size_t>(value.bytes.size(), desc.width);
      std::memcpy(out, value.bytes.data(), n);
      out[n] = '\0';
      return code::ok;
    }
    case FieldType::int16: {
      const std::int16_t v = static_cast<std::int16_t>(value.blank ? 0 : value.number);
      std::memcpy(dest, &v, sizeof v);
      return code::ok;
    }
    case FieldType::uint16:
    case FieldType::logical: {
      const std::uint16_t v = static_cast<std::uint16_t>(value.blank ? 0 : value.number);
      std::memcpy(dest, &v, sizeof v);
      return code::ok;
    }
    case FieldType::int32:
    case FieldType::date: {
      const std::int32_t v = static_cast<std::int32_t>(value.blank ? 0 : value.number);
      std::memcpy(dest, &v, sizeof v);
      return code::ok;
    }
    case FieldType::uint32: {
      const std::uint32_t v = static_cast<std::uint32_t>(value.blank ? 0 : value.number);
      std::memcpy(dest, &v, sizeof v);
      return code::ok;
    }
    case FieldType::float64: {
      const double v = value.blank ? 0.0 : value.real;
      std::memcpy(dest, &v, sizeof v);
      return code::ok;
    }
    case FieldType::memo:
    case FieldType::blob:
      break;
  }
  return Fail(code::invalid_field_type, desc.name);
}

Result Record::Put(std::uint16_t field, const void* src) {
  if (field < 1 || field > FieldCount()) return Fail(code::invalid_field, "Feld " + std::to_string(field));
  const FieldDesc& desc = layout_->fields[field - 1];
  Value& value = this->value(field);
  // A null source blanks the field whatever its type, memo and blob included.
  if (!src) {
    value.blank = true;
    value.number = 0;
    value.real = 0;
    value.bytes.clear();
    return code::ok;
  }
  switch (desc.type) {
    case FieldType::alpha: {
      const char* text = static_cast<const char*>(src);
      // Reads at most `width` bytes, so a text that fills the field needs no terminator:
      // "Beispiel" at width 5 is stored as "Beisp". An empty text is stored as a value, not as
      // blank.
      value.bytes.assign(text, strnlen(text, desc.width));
      break;
    }
    case FieldType::int16: {
      // The source must be a variable of exactly this type; memcpy reads it without asking for
      // alignment.
      std::int16_t v;
      std::memcpy(&v, src, sizeof v);
      value.number = v;
      break;
    }
    case FieldType::uint16:
    case FieldType::logical: {
      std::uint16_t v;
      std::memcpy(&v, src, sizeof v);
      value.number = v;
      break;
    }
    case FieldType::int32:
    case FieldType::date: {
      std::int32_t v;
      std::memcpy(&v, src, sizeof v);
      value.number = v;
      break;
    }
    case FieldType::uint32: {
      std::uint32_t v;
      std::memcpy(&v, src, sizeof v);
      value.number = v;
      break;
    }
    case FieldType::float64:
      std::memcpy(&value.real, src, sizeof value.real);
      break;
    case FieldType::memo:
    case FieldType::blob:
      // Returns before blank is touched, so the field keeps its content.
      return Fail(code::invalid_field_type, desc.name);
  }
  value.blank = false;
  return code::ok;
}

// Called first by each blob method: the range test protects the access to the layout, and the type
// test comes before the open state.
Result Record::CheckBlob(std::uint16_t field, bool need_open) const {
  if (field < 1 || field > FieldCount()) return Fail(code::invalid_field, "Feld " + std::to_string(field));
  if (!layout_->fields[field - 1].IsBlob()) return Fail(code::invalid_field_type, layout_->fields[field - 1].name);
  if (need_open && !value(field).blob_open) return Fail(code::blob_not_open, layout_->fields[field - 1].name);
  return code::ok;
}

// Only sets flags; the bytes are already in the record. Opening again replaces the earlier access
// mode.
Result Record::OpenBlob(std::uint16_t field, bool read_only) {
  if (Result r = CheckBlob(field, false)) return r;
  Value& value = this->value(field);
  value.blob_open = true;
  value.blob_writable = !read_only;
  return code::ok;
}

Result Record::BlobSize(std::uint16_t field, std::uint32_t& size) const {
  size = 0;
  if (Result r = CheckBlob(field, true)) return r;
  size = static_cast<std::uint32_t>(value(field).bytes.size());
  return code::ok;
}

Result Record::GetBlob(std::uint16_t field, std::uint32_t offset, std::uint32_t length, void* dest,
                       std::uint32_t& read) const {
  read = 0;
  if (Result r = CheckBlob(field, true)) return r;
  const std::string& bytes = value(field).bytes;
  // An offset equal to the size is allowed and reads nothing; only one beyond it is an error. From
  // 10 bytes, offset 8 and length 5 deliver 2.
  if (offset > bytes.size()) return Fail(code::invalid_parameter, layout_->fields[field - 1].name);
  read = static_cast<std::uint32_t>(std::min<std::size_t>(length, bytes.size() - offset));
  std::memcpy(dest, bytes.data() + offset, read);
  return code::ok;
}

Result Record::PutBlob(std::uint16_t field, std::uint32_t offset, std::uint32_t length, const void* src) {
  if (Result r = CheckBlob(field, true)) return r;
  Value& value = this->value(field);
  if (!value.blob_writable) return Fail(code::read_only, layout_->fields[field - 1].name);
  if (length > 0 && !src) return Fail(code::invalid_parameter, layout_->fields[field - 1].name);
  // Added as size_t, since offset plus length can exceed 32 bits. A gap is filled with zeros: 4
  // bytes, written at offset 6 with length 2, become 8, of which bytes 4 and 5 are zero. A write
  // inside the data does not shorten it.
  if (value.bytes.size() < std::size_t(offset) + length) value.bytes.resize(std::size_t(offset) + length);
  if (length > 0) std::memcpy(value.bytes.data() + offset, src, length);
  value.blank = value.bytes.empty();
  return code::ok;
}

Result Record::TruncateBlob(std::uint16_t field, std::uint32_t length) {
  if (Result r = CheckBlob(field, true)) return r;
  Value& value = this->value(field);
  if (!value.blob_writable) return Fail(code::read_only, layout_->fields[field - 1].name);
  // Only ever shortens; a greater length changes nothing. Cutting to 0 makes the field blank.
  if (length < value.bytes.size()) value.bytes.resize(length);
  value.blank = value.bytes.empty();
  return code::ok;
}

// Ends access but keeps the bytes, which stay part of the record.
Result Record::FreeBlob(std::uint16_t field) {
  if (Result r = CheckBlob(field, true)) return r;
  Value& value = this->value(field);
  value.blob_open = false;
  value.blob_writable = false;
  return code::ok;
}

// For alpha fields, as Put reads the pointer by the field's type. The text ends at its first zero
// byte.
Result PutText(Record& record, std::uint16_t field, const std::string& text) { return record.Put(field, text.c_str()); }

// A blank field and a field number out of range both give an empty text. Blob bytes come back
// without OpenBlob.
std::string GetText(const Record& record, std::uint16_t field) {
  if (field < 1 || field > record.FieldCount() || record.value(field).blank) return {};
  return record.value(field).bytes;
}

// Put copies as many bytes as the field's type has, so the value is first brought to that type.
// There is no range check: 70000 in an int16 field becomes 4464.
Result PutInt(Record& record, std::uint16_t field, std::int64_t value) {
  if (field < 1 || field > record.FieldCount()) return Fail(code::invalid_field, "Feld " + std::to_string(field));
  switch (record.layout().fields[field - 1].type) {
    case FieldType::int16: {
      const auto v = static_cast<std::int16_t>(value);
      return record.Put(field, &v);
    }
    case FieldType::uint16:
    case FieldType::logical: {
      const auto v = static_cast<std::uint16_t>(value);
      return record.Put(field, &v);
    }
    case FieldType::int32:
    case FieldType::date: {
      const auto v = static_cast<std::int32_t>(value);
      return record.Put(field, &v);
    }
    case FieldType::uint32: {
      const auto v = static_cast<std::uint32_t>(value);
      return record.Put(field, &v);
    }
    case FieldType::float64: {
      const auto v = static_cast<double>(value);
      return record.Put(field, &v);
    }
    default:
      return Fail(code::invalid_field_type, record.layout().fields[field - 1].name);
  }
}

std::int64_t GetInt(const Record& record, std::uint16_t field) {
  if (field < 1 || field > record.FieldCount() || record.value(field).blank) return 0;
  // A float64 field keeps its value in `real`, not in `number`; the cast drops the fraction, so
  // 2.9 gives 2 and -2.9 gives -2.
  if (record.layout().fields[field - 1].type == FieldType::float64)
    return static_cast<std::int64_t>(record.value(field).real);
  return record.value(field).number;
}

Result PutDouble(Record& record, std::uint16_t field, double value) {
  if (field < 1 || field > record.FieldCount()) return Fail(code::invalid_field, "Feld " + std::to_string(field));
  // Other numeric fields take the value without its fraction: 3.7 is stored as 3 in an int32
  // field.
  if (record.layout().fields[field - 1].type != FieldType::float64) return PutInt(record, field, std::int64_t(value));
  return record.Put(field, &value);
}

}  // namespace dbengine
