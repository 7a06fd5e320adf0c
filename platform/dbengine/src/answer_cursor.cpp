/*
 * Holds a query's answer in memory and moves over it by row number. AddRow copies each SQLite row
 * into flat cells, whose texts and BLOBs lie end to end in one string, and Fill builds a record
 * from them when a move asks for one. The first named index, key search or range copies the rows
 * into a MemoryCursor, which then takes over the moves, counts and searches from place_. Rows have
 * to be added before that copy is made.
 */
#include "answer_cursor.h"

#include "win/codepage.h"

namespace dbengine::detail {

AnswerCursor::AnswerCursor(std::shared_ptr<const Layout> layout, std::string name) : name_(std::move(name)) {
  layout_ = std::move(layout);
  writable_ = false;
  columns_ = layout_->fields.size();
}

void AnswerCursor::AddRow(sqlite3_stmt* stmt) {
  for (std::size_t c = 0; c < columns_; ++c) {
    const FieldDesc& field = layout_->fields[c];
    const int column = static_cast<int>(c);
    Cell cell;
    switch (field.type) {
      case FieldType::alpha:
      case FieldType::memo:
      case FieldType::blob: {
        const bool text = field.type != FieldType::blob;
        const auto* data = text ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, column))
                                : static_cast<const char*>(sqlite3_column_blob(stmt, column));
        // SQLite gives a null pointer for a zero-length BLOB too, so the type tells an empty
        // value, which is not blank, from NULL.
        if (!data && sqlite3_column_type(stmt, column) == SQLITE_NULL) break;
        const std::string_view bytes(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
        cell.blank = false;
        cell.offset = static_cast<std::uint32_t>(texts_.size());
        bool ascii = true;
        // ASCII bytes are the same in UTF-8 and Windows-1252 and need no conversion; a BLOB skips
        // the test and is copied raw.
        for (std::size_t i = 0; text && ascii && i < bytes.size(); ++i)
          ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
        if (ascii) {
          texts_.append(bytes);
        } else {
          win::Utf8ToAnsiExact(bytes, scratch_);
          texts_.append(scratch_);
        }
        // Measured after the conversion, which can shorten a text: "Öl" is 3 bytes in UTF-8 but
        // adds 2 here.
        cell.size = static_cast<std::uint32_t>(texts_.size() - cell.offset);
        break;
      }
      default:
        if (sqlite3_column_type(stmt, column) == SQLITE_NULL) break;
        cell.blank = false;
        if (field.type == FieldType::float64)
          cell.real = sqlite3_column_double(stmt, column);
        else
          cell.number = sqlite3_column_int64(stmt, column);
        break;
    }
    // A NULL column gets its cell too, because Fill counts on columns_ cells a row: with 3
    // columns, row 2 starts at cell 6.
    cells_.push_back(cell);
  }
}

void AnswerCursor::Fill(std::size_t row, Record& record) const {
  // A default-made record has no layout, so its zero field count must be tested before layout()
  // dereferences the pointer.
  if (record.FieldCount() == 0 || record.FieldCount() != columns_ || &record.layout() != layout_.get())
    record = NewRecord();
  record.row_id = static_cast<std::int64_t>(row + 1);
  for (std::size_t c = 0; c < columns_; ++c) {
    const Cell& cell = cells_[row * columns_ + c];
    Record::Value& value = record.value(static_cast<std::uint16_t>(c + 1));
    value.blank = cell.blank;
    value.number = cell.number;
    value.real = cell.real;
    value.blob_open = value.blob_writable = false;
    value.bytes.assign(texts_, cell.offset, cell.size);
  }
}

MemoryCursor& AnswerCursor::Ordered() {
  if (!ordered_) {
    MemoryCursor::Rows rows(RowCount());
    for (std::size_t row = 0; row < rows.size(); ++row) Fill(row, rows[row]);
    ordered_ = std::make_unique<MemoryCursor>(layout_, std::move(rows), std::vector<MemoryCursor::Index>{}, name_);
  }
  return *ordered_;
}

Result AnswerCursor::SetToBegin() {
  if (ordered_) return ordered_->SetToBegin();
  place_ = -1;
  return code::ok;
}

Result AnswerCursor::SetToEnd() {
  if (ordered_) return ordered_->SetToEnd();
  place_ = static_cast<long>(RowCount());
  return code::ok;
}

Result AnswerCursor::Next(Record* record) {
  if (ordered_) return ordered_->Next(record);
  // place_ runs from -1, before the first row, to RowCount(), past the last; with 3 rows it stops
  // at 3, and Prior then gives row 2.
  if (place_ + 1 >= static_cast<long>(RowCount())) {
    place_ = static_cast<long>(RowCount());
    return code::end_of_table;
  }
  ++place_;
  if (record) Fill(static_cast<std::size_t>(place_), *record);
  return code::ok;
}

Result AnswerCursor::Prior(Record* record) {
  if (ordered_) return ordered_->Prior(record);
  if (place_ <= 0) {
    place_ = -1;
    return code::begin_of_table;
  }
  --place_;
  if (record) Fill(static_cast<std::size_t>(place_), *record);
  return code::ok;
}

Result AnswerCursor::Current(Record* record) {
  if (ordered_) return ordered_->Current(record);
  if (place_ < 0) return code::begin_of_table;
  if (place_ >= static_cast<long>(RowCount())) return code::end_of_table;
  if (record) Fill(static_cast<std::size_t>(place_), *record);
  return code::ok;
}

Result AnswerCursor::RecordCount(std::uint32_t& count) {
  if (ordered_) return ordered_->RecordCount(count);
  count = static_cast<std::uint32_t>(RowCount());
  return code::ok;
}

Result AnswerCursor::IsEmpty(bool& empty) {
  if (ordered_) return ordered_->IsEmpty(empty);
  empty = RowCount() == 0;
  return code::ok;
}

Result AnswerCursor::SwitchIndex(const std::string& name) {
  if (name.empty() && !ordered_) {
    place_ = -1;
    return code::ok;
  }
  const Result result = Ordered().SwitchIndex(name);
  // KeyFields() is not virtual and reads this object's own member, so the inner cursor's key is
  // copied out.
  key_fields_ = ordered_->KeyFields();
  return result;
}

Result AnswerCursor::SearchKey(const Record& key, std::uint16_t fields, Record* record) {
  return Ordered().SearchKey(key, fields, record);
}

Result AnswerCursor::SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                              std::uint16_t high_partial) {
  return Ordered().SetRange(low, high, fields, low_partial, high_partial);
}

Result AnswerCursor::ResetRange() {
  // SetRange builds the ordered copy, so without one there is no range to lift.
  if (!ordered_) return code::ok;
  return ordered_->ResetRange();
}

}  // namespace dbengine::detail
