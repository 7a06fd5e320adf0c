/*
 * Wraps one engine cursor as the base of the library's table rows, from opening through searching,
 * walking and writing to closing. Four record buffers carry the data: 0 holds the current row, 1
 * the search key, 2 and 3 the low and high end of a range. Reads fill buffer 0 and GetFields takes
 * the values from it; writes run PrePutFields first and then send buffer 0 to the engine. Engine
 * results mostly pass through Check, and a writable cursor holds the multi-user lock from Open to
 * Close.
 */
#include "core/table_cursor.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/bde_database.h"
#include "core/multi_user_lock.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "templates/template_folders.h"

using dbengine::FieldType;
namespace code = dbengine::code;

CBDETCursor::CBDETCursor(LONG table_id, BOOL read_only, const char* driver, BOOL shared) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  // The temporary folder belongs to no one: a table of it that is gone is made, never an end.
  if (CBDEDatabase::Instance().IsOpen()) MakeMissingTemporaryTable(table_id);
  // The answer is not kept, so a table that failed to open shows only in the open state, which the
  // caller has to test before use.
  Open(path, read_only, driver, shared);
}

// A query's answer is wrapped as read-only and takes no multi-user lock. A null answer leaves the
// cursor closed.
CBDETCursor::CBDETCursor(std::unique_ptr<dbengine::Cursor> answer) {
  if (answer) Wrap(std::move(answer), 0);
}

// Destroying the object is enough to free the lock of a writable table, whichever way the caller's
// scope is left.
CBDETCursor::~CBDETCursor() { Close(); }

BOOL CBDETCursor::Check(dbengine::Result result) { return CBDEDatabase::Instance().Check(result); }

// Maps key positions to field numbers of the table for the active index. It has to be renewed
// whenever the index changes.
void CBDETCursor::TakeKeyFields() { key_fields_ = cursor_ ? cursor_->KeyFields() : std::vector<std::uint16_t>{}; }

BOOL CBDETCursor::Wrap(std::unique_ptr<dbengine::Cursor> cursor, BOOL writable) {
  cursor_ = std::move(cursor);
  writable_ = writable;
  open_ = 1;
  field_count_ = static_cast<SHORT>(cursor_->FieldCount());
  // The buffers are laid out for this cursor's table, so they are made anew for each one wrapped.
  for (dbengine::Record& buffer : buffers_) buffer = cursor_->NewRecord();
  TakeKeyFields();
  return 1;
}

BOOL CBDETCursor::Open(const char* path, BOOL read_only, const char* driver, BOOL shared) {
  // A table still open is closed first, which also gives back its lock before another is asked
  // for.
  Close();
  writable_ = !read_only;
  read_failed_ = 0;
  if (!CBDEDatabase::Instance().IsOpen()) return 0;
  std::unique_ptr<dbengine::Cursor> cursor;
  dbengine::OpenMode mode;
  mode.read_only = read_only != 0;
  mode.exclusive = shared == 0;
  if (!Check(dbengine::OpenTable(framework::HostPath(path ? path : ""), driver ? driver : "", mode, cursor))) return 0;
  Wrap(std::move(cursor), !read_only);
  // Comes after Wrap because the lock is only taken for a cursor already marked open and writable.
  // Without multi-user operation locked_ stays 0 and the table opens all the same.
  EnterMultiUserLock();
  if (writable_ && KTIsMultiUser() && !locked_) {
    // The user gave up waiting for another workstation (reported): the table does not open.
    Close();
    return 0;
  }
  return open_;
}

// The engine cursor goes before the lock, so another workstation gets its turn only once this
// table is closed. Rows held by HoldInsert and not yet sent by InsertHeld are dropped. A second
// call answers 0 and frees nothing twice.
BOOL CBDETCursor::Close() {
  if (!open_) return 0;
  cursor_.reset();
  held_.clear();
  for (dbengine::Record& buffer : buffers_) buffer = dbengine::Record();
  ClearSelection();
  open_ = 0;
  LeaveMultiUserLock();
  return 1;
}

// A 0 from here stops Insert, HoldInsert and Modify before the engine is called, so a class whose
// rows are written needs its own version that fills buffer 0.
BOOL CBDETCursor::PrePutFields() {
  E0("KAWORD", "PrePutFields", 201);
  return 0;
}

// Runs after the row went to the engine or into the held list; its 0 changes the caller's answer
// but takes no row back.
BOOL CBDETCursor::PostPutFields() {
  E0("KAWORD", "PostPutFields", 202);
  return 0;
}

void CBDETCursor::EnterMultiUserLock() {
  if (!open_ || !writable_ || !KTIsMultiUser()) return;
  locked_ = MultiUserLock::EnterForWorkstation();
}

void CBDETCursor::LeaveMultiUserLock() {
  if (!locked_) return;
  // Cleared before leaving, so one Enter is matched by one Leave at most.
  locked_ = 0;
  MultiUserLock::LeaveForWorkstation();
}

BOOL CBDETCursor::First() {
  if (!open_) return 0;
  // The engine is set before the first record, and the step that follows reads it. Last does the
  // same from the other end.
  cursor_->SetToBegin();
  return Next();
}

BOOL CBDETCursor::Last() {
  if (!open_) return 0;
  cursor_->SetToEnd();
  return Prior();
}

BOOL CBDETCursor::Next() { return Move(true); }

BOOL CBDETCursor::Prior() { return Move(false); }

BOOL CBDETCursor::Move(bool forward) {
  if (!open_) return 0;
  const dbengine::Result result = forward ? cursor_->Next(&buffers_[0]) : cursor_->Prior(&buffers_[0]);
  if (result == (forward ? code::end_of_table : code::begin_of_table)) {
    // At either end the nearest row is read again, so after a loop over Next the fields still hold
    // the last record and the cursor stands on it, although the answer is 0.
    ReadBack(forward);
    return 0;
  }
  if (!Check(result)) {
    // A walk the engine broke off must not pass for one that reached the end.
    read_failed_ = 1;
    return 0;
  }
  return Take();
}

BOOL CBDETCursor::Take() {
  if (GetFields()) return 1;
  read_failed_ = 1;
  return 0;
}

BOOL CBDETCursor::ReadBack(bool last) {
  // One step in from the end: a seek, not a count of the table.
  last ? cursor_->SetToEnd() : cursor_->SetToBegin();
  const dbengine::Result result = last ? cursor_->Prior(&buffers_[0]) : cursor_->Next(&buffers_[0]);
  // Answers 1 even when no row is left to read, because Delete passes this on as its own result
  // and the deletion did succeed.
  if (result == code::begin_of_table || result == code::end_of_table || !Check(result)) return 1;
  return Take();
}

// A 0 can mean an empty table, a closed cursor or a failed count.
LONG CBDETCursor::GetRecordCount() {
  if (!open_) return 0;
  std::uint32_t count = 0;
  return Check(cursor_->RecordCount(count)) ? static_cast<LONG>(count) : 0;
}

// Fills buffer 0 with the first record but does not call GetFields, so the caller must fetch the
// values itself. The answer is the record count, or 0 when no record was read.
LONG CBDETCursor::ReadFirstCounted() {
  const LONG count = GetRecordCount();
  if (count <= 0) return 0;
  cursor_->SetToBegin();
  const dbengine::Result result = cursor_->Next(&buffers_[0]);
  if (result == code::begin_of_table || result == code::end_of_table || !Check(result)) return 0;
  return count;
}

BOOL CBDETCursor::IsEmpty() {
  if (!open_) return 1;
  bool empty = false;
  // A failing engine call answers "not empty", so Delete then goes on to the engine and its
  // refusal is reported. A closed cursor counts as empty.
  return cursor_->IsEmpty(empty) == 0 && empty;
}

BOOL CBDETCursor::IsAtEnd() {
  if (!open_) return 0;
  // With a null buffer only the position is asked for and no row is read. The codes for the other
  // end and for no current record are normal answers here and are not reported.
  const dbengine::Result result = cursor_->Current(nullptr);
  if (result == code::end_of_table) return 1;
  if (result != 0 && result != code::begin_of_table && result != code::no_current_record) Check(result);
  return 0;
}

BOOL CBDETCursor::IsAtBegin() {
  if (!open_) return 0;
  const dbengine::Result result = cursor_->Current(nullptr);
  if (result == code::begin_of_table) return 1;
  if (result != 0 && result != code::end_of_table && result != code::no_current_record) Check(result);
  return 0;
}

BOOL CBDETCursor::Insert() {
  if (!open_ || !writable_) return 0;
  if (!PrePutFields()) return 0;
  const BOOL written = Check(cursor_->Insert(buffers_[0]));
  if (!PostPutFields()) return 0;
  // Cleared even when the engine refused the row, so the next one starts blank and no value of
  // this one slips into it.
  buffers_[0].Clear();
  return written;
}

BOOL CBDETCursor::HoldInsert() {
  if (!open_ || !writable_) return 0;
  // Where writing together gains nothing, each is written at once, its refusal reported as always.
  if (!cursor_->InsertsTogether()) return Insert();
  if (!PrePutFields()) return 0;
  // A copy of the buffer is kept, so the fields can be filled for the next row at once. The answer
  // 1 means held, not written; the row reaches the table only with InsertHeld.
  held_.push_back(buffers_[0]);
  if (!PostPutFields()) return 0;
  buffers_[0].Clear();
  return 1;
}

BOOL CBDETCursor::InsertHeld(std::size_t& refused) {
  refused = 0;
  if (held_.empty()) return 1;
  if (!open_ || !writable_) return 0;
  const BOOL written = Check(cursor_->InsertAll(held_, refused));
  // The list is emptied whether or not the engine took the rows, so a refused batch is not sent
  // again by the next call.
  held_.clear();
  return written;
}

// Overwrites the record the cursor stands on, so a search or a step must have read it first. The
// buffer is cleared afterwards; read the row again before changing it a second time.
BOOL CBDETCursor::Modify() {
  if (!open_ || !writable_) return 0;
  if (!PrePutFields()) return 0;
  const BOOL written = Check(cursor_->Modify(buffers_[0]));
  if (!PostPutFields()) return 0;
  buffers_[0].Clear();
  return written;
}

BOOL CBDETCursor::Delete() {
  if (!open_ || !writable_) return 0;
  // Off any record an empty table or range has nothing to delete, quietly; anywhere else the engine's
  // refusal is reported.
  if (cursor_->Current(nullptr) != 0 && IsEmpty()) return 0;
  const BOOL deleted = Check(cursor_->Delete());
  buffers_[0].Clear();
  if (!deleted) return 0;
  // The cursor stands between the deleted record's neighbours: on to the next one, and past the end back
  // to the deleted record's prior, which is then the last. Neither step counts the table.
  const dbengine::Result result = cursor_->Next(&buffers_[0]);
  if (result == code::end_of_table) return ReadBack(true);
  // The record is already gone, so a failed step to its neighbour does not turn the deletion into
  // a failure.
  if (!Check(result)) return 1;
  return Take();
}

BOOL CBDETCursor::DeleteAll() {
  if (!open_ || !writable_) return 0;
  if (IsEmpty()) return 1;
  if (!First()) return 0;
  // With two rows the first Delete loads the second row, the next finds the end and still answers
  // 1, and the third stands off any record in an empty table and answers 0. A refused deletion
  // also ends the loop, so the answer comes from IsEmpty.
  while (Delete()) {
  }
  return IsEmpty();
}

// For buffer 0 the number i is a table field, for buffers 1 to 3 a position in the key. With key
// fields 3 and 1, i = 1 gives field 1 in buffer 0 but field 3 in buffer 1. The answer 0 means out
// of range, as field numbers start at 1.
std::uint16_t CBDETCursor::FieldOf(SHORT i, SHORT buffer) const {
  if (i < 1 || buffer < 0 || buffer > 3) return 0;
  if (buffer == 0) return i <= field_count_ ? static_cast<std::uint16_t>(i) : 0;
  return static_cast<std::size_t>(i) <= key_fields_.size() ? key_fields_[i - 1] : 0;
}

// Fewer values than the key has fields are allowed; the search then uses just the leading ones.
// The values are untyped pointers, so each has to point to data in the form its key field takes.
BOOL CBDETCursor::FindKey(std::initializer_list<const void*> values) {
  if (!open_ || key_fields_.empty()) return 0;
  SHORT i = 1;
  for (const void* value : values) {
    if (static_cast<std::size_t>(i) > key_fields_.size()) return 0;
    if (!PutField(i++, value, 1)) return 0;
  }
  return SearchKey(static_cast<SHORT>(values.size()));
}

BOOL CBDETCursor::FindKey1(const void* v1) { return FindKey({v1}); }
BOOL CBDETCursor::FindKey2(const void* v1, const void* v2) { return FindKey({v1, v2}); }
BOOL CBDETCursor::FindKey3(const void* v1, const void* v2, const void* v3) { return FindKey({v1, v2, v3}); }
BOOL CBDETCursor::FindKey4(const void* v1, const void* v2, const void* v3, const void* v4) {
  return FindKey({v1, v2, v3, v4});
}
BOOL CBDETCursor::FindKey5(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5) {
  return FindKey({v1, v2, v3, v4, v5});
}
BOOL CBDETCursor::FindKey6(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5,
                           const void* v6) {
  return FindKey({v1, v2, v3, v4, v5, v6});
}
BOOL CBDETCursor::FindKey7(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5,
                           const void* v6, const void* v7) {
  return FindKey({v1, v2, v3, v4, v5, v6, v7});
}
BOOL CBDETCursor::FindKey8(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5,
                           const void* v6, const void* v7, const void* v8) {
  return FindKey({v1, v2, v3, v4, v5, v6, v7, v8});
}
BOOL CBDETCursor::FindKey9(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5,
                           const void* v6, const void* v7, const void* v8, const void* v9) {
  return FindKey({v1, v2, v3, v4, v5, v6, v7, v8, v9});
}
BOOL CBDETCursor::FindKey10(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5,
                            const void* v6, const void* v7, const void* v8, const void* v9, const void* v10) {
  return FindKey({v1, v2, v3, v4, v5, v6, v7, v8, v9, v10});
}

BOOL CBDETCursor::SearchKey(SHORT n) {
  if (!open_ || n < 1 || static_cast<std::size_t>(n) > key_fields_.size()) return 0;
  const dbengine::Result result = cursor_->SearchKey(buffers_[1], static_cast<std::uint16_t>(n), &buffers_[0]);
  // A missing key is an ordinary answer and stays quiet; other failures go through Check. On a hit
  // the row is in buffer 0 and its fields are taken.
  if (result == code::record_not_found) return 0;
  if (!Check(result)) return 0;
  return GetFields();
}

// The fixed values go into both range buffers and only the last field differs. SetRange3(a, b,
// "10", "20") puts a and b into both, "10" into the low and "20" into the high one, and uses three
// key fields. No row is read until First or another step.
BOOL CBDETCursor::SetRange(std::initializer_list<const void*> fixed, const void* low, const void* high) {
  SHORT i = 1;
  for (const void* value : fixed) {
    if (!PutField(i, value, 2) || !PutField(i, value, 3)) return 0;
    ++i;
  }
  if (!PutField(i, low, 2) || !PutField(i, high, 3)) return 0;
  return SetRangeN(i);
}

BOOL CBDETCursor::SetRange1(const void* low, const void* high) { return SetRange({}, low, high); }
BOOL CBDETCursor::SetRange2(const void* v1, const void* low, const void* high) { return SetRange({v1}, low, high); }
BOOL CBDETCursor::SetRange3(const void* v1, const void* v2, const void* low, const void* high) {
  return SetRange({v1, v2}, low, high);
}
BOOL CBDETCursor::SetRange4(const void* v1, const void* v2, const void* v3, const void* low, const void* high) {
  return SetRange({v1, v2, v3}, low, high);
}
BOOL CBDETCursor::SetRange5(const void* v1, const void* v2, const void* v3, const void* v4, const void* low,
                            const void* high) {
  return SetRange({v1, v2, v3, v4}, low, high);
}
BOOL CBDETCursor::SetRange6(const void* v1, const void* v2, const void* v3, const void* v4, const void* v5,
                            const void* low, const void* high) {
  return SetRange({v1, v2, v3, v4, v5}, low, high);
}

BOOL CBDETCursor::GoLast() { return open_ && !IsEmpty() ? Last() : 0; }

BOOL CBDETCursor::SetKeyRange(const char* type, const char* provider, const char* art, const char* gruppe,
                              const char* low, const char* high) {
  return SetRange5(type, provider, art, gruppe, low, high);
}

BOOL CBDETCursor::SetRangeN(SHORT n) {
  if (!open_ || n < 0 || static_cast<std::size_t>(n) > key_fields_.size()) return 0;
  // The two zeros are the prefix lengths: all n fields are compared whole. SetRangePrefixN passes
  // real lengths here.
  return Check(cursor_->SetRange(buffers_[2], buffers_[3], static_cast<std::uint16_t>(n), 0, 0));
}

BOOL CBDETCursor::PrefixRange(std::initializer_list<const void*> fixed, const char* low, const char* high) {
  SHORT i = 1;
  for (const void* value : fixed) {
    if (!PutField(i, value, 2) || !PutField(i, value, 3)) return 0;
    ++i;
  }
  if (!PutField(i, low, 2) || !PutField(i, high, 3)) return 0;
  return SetRangePrefixN(i);
}

BOOL CBDETCursor::SetRangePrefix2(const void* v1, const char* low, const char* high) {
  return PrefixRange({v1}, low, high);
}
BOOL CBDETCursor::SetRangePrefix3(const void* v1, const void* v2, const char* low, const char* high) {
  return PrefixRange({v1, v2}, low, high);
}
BOOL CBDETCursor::SetRangePrefix5(const void* v1, const void* v2, const void* v3, const void* v4, const char* low,
                                  const char* high) {
  return PrefixRange({v1, v2, v3, v4}, low, high);
}

BOOL CBDETCursor::SetRangePrefixN(SHORT n) {
  if (!open_ || n < 1 || static_cast<std::size_t>(n) > key_fields_.size()) return 0;
  // The texts of key field n (its own field number, wherever it stands in the table).
  const std::uint16_t field = key_fields_[n - 1];
  const auto low = static_cast<std::uint16_t>(dbengine::GetText(buffers_[2], field).size());
  const auto high = static_cast<std::uint16_t>(dbengine::GetText(buffers_[3], field).size());
  // The last field counts by its leading characters only, so it is left out of the whole fields.
  // With n = 2, low "AB" and high "AC" the call passes one whole field and the lengths 2 and 2.
  return Check(cursor_->SetRange(buffers_[2], buffers_[3], static_cast<std::uint16_t>(n - 1), low, high));
}

BOOL CBDETCursor::ResetRange() {
  if (!open_) return 0;
  return Check(cursor_->ResetRange());
}

BOOL CBDETCursor::SwitchIndex(const char* index_name, const char* tag_name) {
  if (!open_) return 0;
  // A dBASE file names its index by the tag; a table by the index name.
  const std::string name = tag_name && tag_name[0] ? tag_name : index_name ? index_name : "";
  const dbengine::Result result = cursor_->SwitchIndex(name);
  if (result != 0) {
    // A refused index is reported here with its name instead of through Check, and the old key
    // fields stay in force.
    E1("Z_BDE", "CBDETCursor::SwitchIndex", 204, index_name ? index_name : "");
    return 0;
  }
  // Without this, later keys and ranges would be put into the fields of the former index.
  TakeKeyFields();
  return 1;
}

BOOL CBDETCursor::SwitchIndexById(LONG index_id, LONG tag_id) {
  char index[261] = {};
  if (index_id) KTGetTrueTableName(index_id, index);
  const std::string tag = tag_id ? T(tag_id) : "";
  // An index file path names the index by its file name without extension.
  std::string name = index;
  // A path ending in "\NAME1.PX" becomes "NAME1". An id of 0 stands for no name and is passed on
  // as null.
  if (const std::size_t slash = name.find_last_of("\\/:"); slash != std::string::npos) name = name.substr(slash + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return SwitchIndex(index_id ? name.c_str() : nullptr, tag_id ? tag.c_str() : nullptr);
}

BOOL CBDETCursor::SelectDataFields(SHORT count, const char* const* names) {
  if (!open_) return 0;
  // Names beyond the table's field count are ignored. The selection replaces the former one and
  // frees its buffers.
  const SHORT k = std::min(count, field_count_);
  ClearSelection();
  BOOL all = 1;
  for (SHORT i = 0; i < k; ++i) {
    const auto& fields = cursor_->Fields();
    auto found = std::find_if(fields.begin(), fields.end(),
                              [&](const dbengine::FieldDesc& f) { return names[i] && f.name == names[i]; });
    if (found == fields.end()) {
      E1("Z_BDE", "CBDETCursor::SelectDataFields", 203, names[i] ? names[i] : "");
      all = 0;
      // The missing field keeps its place and reads as 0, so that the later ones keep theirs.
      selected_.push_back(0);
      selected_buffers_.emplace_back(sizeof(double), '\0');
      continue;
    }
    selected_.push_back(found->number);
    selected_buffers_.emplace_back(found->Length(), '\0');
  }
  return all;
}

BOOL CBDETCursor::ReadSelectedFields() {
  if (!open_) return 0;
  BOOL all = 1;
  for (std::size_t i = 0; i < selected_.size(); ++i) {
    bool blank = false;
    std::vector<char>& value = selected_buffers_[i];
    // The place of a missing field is skipped and keeps the zeros it was made with.
    if (selected_[i] == 0) continue;
    const dbengine::Result result = buffers_[0].Get(selected_[i], value.data(), &blank);
    if (blank) std::fill(value.begin(), value.end(), '\0');
    // Check stands first so that it runs for each field, also after an earlier one failed. The
    // values are copies of the current row, so call this again after every move.
    all = Check(result) && all;
  }
  return all;
}

// The index counts from 0 in the order of the selected names. The pointer is good only until the
// next selection or Close.
void* CBDETCursor::GetSelectedBuffer(SHORT index) {
  if (!open_ || index < 0 || static_cast<std::size_t>(index) >= selected_.size()) return nullptr;
  return selected_buffers_[index].data();
}

double CBDETCursor::GetDataFieldValue(SHORT index) {
  const char* data = static_cast<const char*>(GetSelectedBuffer(index));
  if (!data || selected_[index] == 0) return 0.0;
  // Field numbers start at 1 and the list at 0, hence the minus one. The bytes are copied out by
  // memcpy because the character buffer promises no alignment for a number. Types other than the
  // numeric and logical ones listed give 0.0.
  switch (cursor_->Fields()[selected_[index] - 1].type) {
    case FieldType::int16: {
      std::int16_t v;
      std::memcpy(&v, data, sizeof v);
      return v;
    }
    case FieldType::int32: {
      std::int32_t v;
      std::memcpy(&v, data, sizeof v);
      return v;
    }
    case FieldType::float64: {
      double v;
      std::memcpy(&v, data, sizeof v);
      return v;
    }
    case FieldType::uint16:
    case FieldType::logical: {
      std::uint16_t v;
      std::memcpy(&v, data, sizeof v);
      return v;
    }
    case FieldType::uint32: {
      std::uint32_t v;
      std::memcpy(&v, data, sizeof v);
      return v;
    }
    default:
      return 0.0;
  }
}

void CBDETCursor::ClearSelection() {
  selected_.clear();
  selected_buffers_.clear();
}

BOOL CBDETCursor::GetField(SHORT n, void* destination, BOOL* blank) {
  if (!open_ || n < 1 || n > field_count_) return 0;
  bool is_blank = false;
  const BOOL ok = Check(buffers_[0].Get(static_cast<std::uint16_t>(n), destination, &is_blank));
  if (blank) *blank = is_blank;
  return ok;
}

BOOL CBDETCursor::GetFieldString(SHORT n, CString& text) {
  text.Empty();
  if (!open_ || n < 1 || n > field_count_) return 0;
  // The engine's own code page is the system's: the OEM-to-ANSI step changes nothing. The text keeps its
  // storage, so that a walk over many records allocates nothing for it.
  const dbengine::Record::Value& value = std::as_const(buffers_[0]).value(static_cast<std::uint16_t>(n));
  if (!value.blank)
    text.SetString(value.bytes.data(), static_cast<int>(std::min<std::size_t>(value.bytes.size(), 255)));
  return 1;
}

BOOL CBDETCursor::GetFieldOrEmpty(SHORT n, SHORT* destination, BOOL* blank) {
  const BOOL ok = GetField(n, destination, blank);
  // The zero is set only when the caller passes a blank flag; without one, a blank field is not
  // recognised here. The long and double versions keep the same rule.
  if (ok && blank && *blank) *destination = 0;
  return ok;
}

BOOL CBDETCursor::GetFieldLongOrEmpty(SHORT n, LONG* destination, BOOL* blank) {
  const BOOL ok = GetField(n, destination, blank);
  if (ok && blank && *blank) *destination = 0;
  return ok;
}

BOOL CBDETCursor::GetFieldDoubleOrEmpty(SHORT n, double* destination, BOOL* blank) {
  const BOOL ok = GetField(n, destination, blank);
  if (ok && blank && *blank) *destination = 0.0;
  return ok;
}

BOOL CBDETCursor::PutField(SHORT i, const void* source, SHORT buffer) {
  if (!open_) return 0;
  const std::uint16_t field = FieldOf(i, buffer);
  if (!field) return 0;
  // A null source makes the field blank, which is how the typed versions below write their blanks.
  return Check(buffers_[buffer].Put(field, source));
}

BOOL CBDETCursor::PutFieldString(SHORT i, CString text, BOOL blank, SHORT buffer) {
  return PutField(i, blank ? nullptr : text.c_str(), buffer);
}

BOOL CBDETCursor::PutFieldDouble(SHORT i, double value, BOOL blank, SHORT buffer) {
  if (!open_) return 0;
  const std::uint16_t field = FieldOf(i, buffer);
  if (!field) return 0;
  if (blank) return PutField(i, nullptr, buffer);
  // The field is resolved here because PutDouble takes a table field number, while the blank case
  // above goes back through PutField, which resolves i itself.
  return Check(dbengine::PutDouble(buffers_[buffer], field, value));
}

BOOL CBDETCursor::PutFieldLong(SHORT i, LONG value, BOOL blank, SHORT buffer) {
  if (!open_) return 0;
  const std::uint16_t field = FieldOf(i, buffer);
  if (!field) return 0;
  if (blank) return PutField(i, nullptr, buffer);
  return Check(dbengine::PutInt(buffers_[buffer], field, value));
}

BOOL CBDETCursor::GetFieldBlobText(SHORT n, CString& text) {
  text.Empty();
  if (!open_) return 0;
  const auto field = static_cast<std::uint16_t>(n);
  if (!Check(buffers_[0].OpenBlob(field, true))) return 0;
  std::uint32_t size = 0;
  BOOL ok = Check(buffers_[0].BlobSize(field, size));
  if (ok && size > 0 && size < 0x7FFFFFFF) {
    std::string bytes(size, '\0');
    std::uint32_t read = 0;
    ok = Check(buffers_[0].GetBlob(field, 0, size, bytes.data(), read));
    // Cut to what was really read, so a short read leaves no zero bytes at the end of the text.
    bytes.resize(read);
    text = CString(std::string_view(bytes));
  }
  // The blob is freed first and the earlier result joined after, so it is let go even when reading
  // failed. The other two blob readers end the same way.
  return Check(buffers_[0].FreeBlob(field)) && ok;
}

BOOL CBDETCursor::GetFieldBlobBytes(SHORT n, CByteBuffer& buffer) {
  if (!open_) return 0;
  const auto field = static_cast<std::uint16_t>(n);
  if (!Check(buffers_[0].OpenBlob(field, true))) return 0;
  std::uint32_t size = 0;
  BOOL ok = Check(buffers_[0].BlobSize(field, size));
  if (ok) {
    // Sized before reading, as the engine writes straight into it; an empty blob leaves a buffer
    // of size 0.
    buffer.SetSize(size);
    std::uint32_t read = 0;
    if (size > 0) ok = Check(buffers_[0].GetBlob(field, 0, size, buffer.GetData(), read));
  }
  return Check(buffers_[0].FreeBlob(field)) && ok;
}

BOOL CBDETCursor::GetFieldHBLOB(SHORT n, CChunkBuffer& list) {
  if (!open_) return 0;
  const auto field = static_cast<std::uint16_t>(n);
  if (!Check(buffers_[0].OpenBlob(field, true))) return 0;
  std::uint32_t size = 0;
  BOOL ok = Check(buffers_[0].BlobSize(field, size));
  if (ok) {
    // Setting the size lays out the chunks, which are then filled one after another. Chunks of
    // 100, 100 and 50 bytes are read at offsets 0, 100 and 200. A chunk that comes back short
    // counts as a failure even when the engine reports success.
    list.SetSize(size);
    std::uint32_t offset = 0;
    for (int i = 0; i < list.GetChunkCount() && ok; ++i) {
      CByteBuffer* block = list.Chunk(i);
      std::uint32_t read = 0;
      ok = Check(buffers_[0].GetBlob(field, offset, block->GetSize(), block->GetData(), read)) &&
           read == block->GetSize();
      if (!ok) {
        // Nothing is shown here: the failure goes to the error report, and the read stops.
        E2("Z_BDE", "CBDETCursor::GetFieldHBLOB", 200,
           FormatText("Fehler in CBDETCursor::GetFieldHBLOB!\nBlockSize=%ld\nRead=%ld",
                      static_cast<LONG>(block->GetSize()), static_cast<LONG>(read))
               .c_str(),
           "");
      }
      offset += block->GetSize();
    }
  }
  return Check(buffers_[0].FreeBlob(field)) && ok;
}

BOOL CBDETCursor::PutFieldBlobText(SHORT n, CString text, BOOL blank) {
  if (!open_) return 0;
  const auto field = static_cast<std::uint16_t>(n);
  if (!Check(buffers_[0].OpenBlob(field, false))) return 0;
  std::uint32_t size = 0;
  if (!Check(buffers_[0].BlobSize(field, size))) return 0;
  const auto length = static_cast<std::uint32_t>(blank ? 0 : text.GetLength());
  // Writing starts at offset 0 and would leave the tail of a longer old text: for 10 old bytes and
  // 4 new ones the blob is first cut to 4. A blank text has length 0 and empties it.
  if (length < size && !Check(buffers_[0].TruncateBlob(field, length))) return 0;
  // The blob stays open after this, as it does in the other two writers; FreeBlob lets it go.
  return Check(buffers_[0].PutBlob(field, 0, length, text.c_str()));
}

BOOL CBDETCursor::PutFieldBlobBytes(SHORT n, const CByteBuffer& buffer) {
  if (!open_) return 0;
  const auto field = static_cast<std::uint16_t>(n);
  if (!Check(buffers_[0].OpenBlob(field, false))) return 0;
  std::uint32_t size = 0;
  if (!Check(buffers_[0].BlobSize(field, size))) return 0;
  if (buffer.GetSize() < size && !Check(buffers_[0].TruncateBlob(field, buffer.GetSize()))) return 0;
  return Check(buffers_[0].PutBlob(field, 0, buffer.GetSize(), buffer.GetData()));
}

BOOL CBDETCursor::PutFieldHBLOB(SHORT n, const CChunkBuffer& list) {
  if (!open_) return 0;
  const auto field = static_cast<std::uint16_t>(n);
  if (!Check(buffers_[0].OpenBlob(field, false))) return 0;
  std::uint32_t size = 0;
  if (!Check(buffers_[0].BlobSize(field, size))) return 0;
  if (list.GetSize() < size && !Check(buffers_[0].TruncateBlob(field, list.GetSize()))) return 0;
  // The chunks are written back to back, so their sizes need not match the cut of the blob's
  // former content. A failure part way leaves the earlier chunks in the blob and answers 0.
  std::uint32_t offset = 0;
  for (int i = 0; i < list.GetChunkCount(); ++i) {
    const CByteBuffer* block = list.Chunk(i);
    if (!Check(buffers_[0].PutBlob(field, offset, block->GetSize(), block->GetData()))) return 0;
    offset += block->GetSize();
  }
  return 1;
}

BOOL CBDETCursor::FreeBlob(SHORT n) {
  if (!open_) return 0;
  return Check(buffers_[0].FreeBlob(static_cast<std::uint16_t>(n)));
}
