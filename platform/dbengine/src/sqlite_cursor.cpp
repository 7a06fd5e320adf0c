/*
 * Walks the rows of one table in the order of an index, optionally within a key range, and
 * inserts, changes and deletes rows through the same place. The place is a set of key values plus
 * a row id, so a walk can let go of its statement and later seek on from there with a condition
 * built out of those values. While a statement is being stepped, copying the key values is put off
 * until it is released, so it has to be released before the place, index or range changes. Range
 * values are bound ahead of other values, and cached query texts are dropped when the index or
 * range they contain changes. Writes are announced to the shared file before and after, and its
 * version tells a walk to seek anew.
 */
#include "sqlite_cursor.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "dbengine/unit_of_work.h"
#include "framework/host_path.h"

namespace dbengine {

namespace {

// The hook lives inside the function, so it is constructed at first use and can be set even while
// other static objects are still being initialised.
std::function<void()>& RowWrittenHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

// The new hook replaces the earlier one; an empty function switches the calls off, because
// RowWritten tests it first.
void SetRowWrittenHook(std::function<void()> hook) { RowWrittenHook() = std::move(hook); }

namespace detail {

void RowWritten() {
  if (RowWrittenHook()) RowWrittenHook()();
}

}  // namespace detail

}  // namespace dbengine

namespace dbengine::detail {

namespace {

using Term = SqliteCursor::Term;

// Field number 0 stands for the row id, which Compare and Bind treat as one more key column.
std::string ColumnOf(const Term& term) { return term.field ? Column(term.field) : std::string("rowid"); }

// The added text gets no brackets here, so a condition with OR in it must bring its own, as
// Compare's does; otherwise AND would bind only to its nearest part.
void And(std::string& condition, const std::string& sql) { condition += condition.empty() ? sql : " AND " + sql; }

// Where a row lies against a key: above or below it, or there as well.
enum class Bound { above, at_or_above, below, at_or_below };

bool Upward(Bound bound) { return bound == Bound::above || bound == Bound::at_or_above; }
bool Inclusive(Bound bound) { return bound == Bound::at_or_above || bound == Bound::at_or_below; }

// Blank (NULL) sorts before every value. The row-value forms are what SQLite's indexes serve; they are
// exact above a key with no blank in it, and "below" is written as the negation of "above".
std::string Compare(const std::vector<Term>& terms, Bound bound, std::vector<Term>& binds) {
  // With no terms a key equals every row: an inclusive bound lets all rows through, an exclusive
  // one none.
  if (terms.empty()) return Inclusive(bound) ? "1" : "0";
  bool any_blank = false;
  for (const Term& term : terms) any_blank = any_blank || term.value.blank;
  if (!any_blank) {
    // Without blanks one row-value comparison is enough: the key (5, 9) read upward and exclusive
    // gives "(a,b) > (?,?)", with 5 and 9 bound in that order.
    std::string columns, marks;
    for (const Term& term : terms) {
      columns += (columns.empty() ? "" : ",") + ColumnOf(term);
      marks += marks.empty() ? "?" : ",?";
      binds.push_back(term);
    }
    if (terms.size() > 1) columns = "(" + columns + ")", marks = "(" + marks + ")";
    if (Upward(bound)) return columns + (Inclusive(bound) ? " >= " : " > ") + marks;
    // A row with NULL in a deciding column makes the comparison NULL, not 0. IS NOT 1 counts that
    // as below, which is where blanks sort: for "below 5", a NULL row gives NULL >= 5, so it is
    // taken, while 7 gives 1 and is left out.
    return "(" + columns + (Inclusive(bound) ? " > " : " >= ") + marks + ") IS NOT 1";
  }
  // With a blank in the key the order is spelled out column by column: equal in the first i
  // columns and beyond in the next. Above (5, blank) becomes "(a > ?) OR (a IS ? AND b IS NOT
  // NULL)", binding 5 twice. IS is used because = does not hold between two NULLs.
  std::string sql;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    std::string part;
    for (std::size_t j = 0; j < i; ++j) {
      part += ColumnOf(terms[j]) + " IS ? AND ";
      binds.push_back(terms[j]);
    }
    const std::string column = ColumnOf(terms[i]);
    if (Upward(bound)) {
      if (terms[i].value.blank) {
        part += column + " IS NOT NULL";
      } else {
        part += column + " > ?";
        binds.push_back(terms[i]);
      }
    } else {
      if (terms[i].value.blank) {
        // Nothing sorts before a blank, so this branch selects no row and binds nothing for the
        // term; the values already bound for the equal columns still have their marks in the text.
        part += "0";
      } else {
        part += "(" + column + " < ? OR " + column + " IS NULL)";
        binds.push_back(terms[i]);
      }
    }
    sql += (sql.empty() ? "(" : " OR (") + part + ")";
  }
  // An inclusive bound also takes the row whose columns all equal the key, which the strict
  // branches leave out.
  if (Inclusive(bound)) {
    std::string part;
    for (const Term& term : terms) {
      part += (part.empty() ? "" : " AND ") + ColumnOf(term) + " IS ?";
      binds.push_back(term);
    }
    sql += " OR (" + part + ")";
  }
  return "(" + sql + ")";
}

}  // namespace

// The column order is fixed here for the rest of the class: a select gives the row id as column 0
// and field n as column n, and an update binds the fields first and the row id last. The commas
// rely on the fields being numbered from 1. The walk starts out on the file's first index.
SqliteCursor::SqliteCursor(std::shared_ptr<TableFile> file, bool writable) : file_(std::move(file)) {
  layout_ = file_->layout();
  writable_ = writable;
  scratch_ = Record(layout_);
  converted_.reserve(layout_->fields.size());
  const std::string table = file_->table();
  std::string columns, marks, sets;
  for (const FieldDesc& field : layout_->fields) {
    columns += (field.number > 1 ? "," : "") + Column(field.number);
    marks += field.number > 1 ? ",?" : "?";
    sets += (field.number > 1 ? "," : "") + Column(field.number) + "=?";
  }
  select_ = "SELECT rowid," + columns + " FROM " + table;
  row_marks_ = "(" + marks + ")";
  insert_sql_ = "INSERT INTO " + table + "(" + columns + ") VALUES" + row_marks_;
  modify_sql_ = "UPDATE " + table + " SET " + sets + " WHERE rowid=?";
  delete_sql_ = "DELETE FROM " + table + " WHERE rowid=?";
  by_row_sql_ = select_ + " WHERE rowid = ?";
  TakeIndex(file_->indexes()[0].fields);
  file_->Attach(this);
}

SqliteCursor::~SqliteCursor() {
  ReleaseStatement();
  file_->Detach(this);
}

// Ends the running read but keeps the place, so the next Move seeks from there. It can be called
// with no statement active.
void SqliteCursor::ReleaseStatement() {
  // The place's key values come from the row the statement stands on before it lets go of it.
  TakePendingPosition();
  if (active_) sqlite3_reset(active_);
  active_ = nullptr;
}

// Reads from active_, so it must run while the statement still stands on the row of the last Move,
// before a further step or reset. Field n is column n, as column 0 is the row id.
void SqliteCursor::TakePendingPosition() {
  if (!position_pending_) return;
  position_pending_ = false;
  position_.resize(key_fields_.size());
  for (std::size_t i = 0; i < key_fields_.size(); ++i)
    ReadValue(active_, key_fields_[i], layout_->fields[key_fields_[i] - 1], position_[i]);
}

// A failed step lost the row whose key values were still to be copied: they are read back by its row id.
// A row that cannot be read back ends the walk in its direction, so that no row comes twice.
void SqliteCursor::RecoverPosition(bool forward) {
  bool found = false;
  // A Result tests true when it is not ok, so the by-row statement is fetched only once the read
  // has begun.
  Result result = file_->BeginRead();
  sqlite3_stmt* stmt = result ? nullptr : file_->Shared(by_row_sql_, result);
  if (stmt) {
    sqlite3_bind_int64(stmt, 1, row_id_);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      ReadRow(stmt, scratch_);
      TakePosition(scratch_);
      found = true;
    }
    sqlite3_reset(stmt);
  }
  if (!found) place_ = forward ? Place::end : Place::begin;
}

// The row id closes both orders, so rows with equal keys have a fixed sequence and a place names
// exactly one row. The search texts contain the order too; SwitchIndex has them cleared by calling
// BuildRange afterwards.
void SqliteCursor::TakeIndex(const std::vector<std::uint16_t>& fields) {
  key_fields_ = fields;
  seek_texts_.clear();
  order_forward_ = order_backward_ = " ORDER BY ";
  for (std::uint16_t field : key_fields_) {
    order_forward_ += Column(field) + ",";
    order_backward_ += Column(field) + " DESC,";
  }
  order_forward_ += "rowid";
  order_backward_ += "rowid DESC";
}

// Seek and search texts contain the range condition, so both caches go first. After that,
// range_binds_ must receive its values in the order their marks appear in range_sql_.
void SqliteCursor::BuildRange() {
  seek_texts_.clear();
  range_sql_.clear();
  range_binds_.clear();
  search_sql_.clear();
  if (!has_range_) return;
  // Leading fields fixed to one value become equalities, which the index serves best.
  const std::size_t fixed = FixedTerms(low_, high_);
  // If low is (5, 1), high is (5, 9) and fixed is 1, this gives "a = ?" with 5, and only 1 and 9
  // remain to be compared as bounds on the second field.
  for (std::size_t i = 0; i < fixed; ++i) {
    And(range_sql_, Column(low_[i].field) + " = ?");
    range_binds_.push_back(low_[i]);
  }
  const std::vector<Term> low(low_.begin() + fixed, low_.end());
  const std::vector<Term> high(high_.begin() + fixed, high_.end());
  if (!low.empty()) And(range_sql_, Compare(low, Bound::at_or_above, range_binds_));
  if (!high.empty()) And(range_sql_, Compare(high, Bound::at_or_below, range_binds_));
  // Past a non-blank lower bound no blank is left, so the upper bound may also stand alone for the index.
  if (!low.empty() && !high.empty() && !low[0].value.blank && !high[0].value.blank) {
    // The upper bound above is written as a negation, which gives an index no point to stop at.
    // For low (3, 2) and high (7, 4) this adds "a <= 7", which excludes no further row.
    And(range_sql_, Column(high[0].field) + " <= ?");
    range_binds_.push_back(high[0]);
  }
}

// The range condition stands first, so its values take the marks from 1 on and those of the added
// condition follow; Prepare, Seek and SearchKey count on that.
std::string SqliteCursor::Where(const std::string& more) const {
  std::string condition = range_sql_;
  if (!more.empty()) And(condition, more);
  return condition.empty() ? std::string() : " WHERE " + condition;
}

// The index is passed by reference and runs on, so several lists can be bound one after the other.
void SqliteCursor::Bind(sqlite3_stmt* stmt, int& index, const std::vector<Term>& terms) const {
  for (const Term& term : terms) {
    if (term.field)
      BindValue(stmt, index++, layout_->fields[term.field - 1], term.value);
    else
      sqlite3_bind_int64(stmt, index++, term.value.number);
  }
}

sqlite3_stmt* SqliteCursor::Prepare(const std::string& sql, const std::vector<Term>& binds, Result& result) {
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = statements_.Get(file_->db(), sql, active_, rc);
  if (!stmt) {
    result = FromSqlite(rc, file_->db(), file_->path());
    return nullptr;
  }
  int index = 1;
  // Callers that bind values of their own pass no binds and go on at range_binds_.size() + 1.
  Bind(stmt, index, range_binds_);
  Bind(stmt, index, binds);
  result = code::ok;
  return stmt;
}

sqlite3_stmt* SqliteCursor::PrepareOwn(OwnStatement& own, const std::string& sql, Result& result) {
  result = code::ok;
  // The statement is kept as long as its text is the same. A new range can have the same text with
  // other values, so the range is bound again on each call.
  if (own.sql != sql || !own.statement.get()) {
    own.statement = Statement(file_->db(), sql);
    own.sql = sql;
    if (!own.statement.get()) {
      own.sql.clear();
      result = FromSqlite(own.statement.prepare_result(), file_->db(), file_->path());
      return nullptr;
    }
  }
  sqlite3_stmt* stmt = own.statement.get();
  // SQLite refuses to bind to a statement that has been stepped and not reset.
  sqlite3_reset(stmt);
  int index = 1;
  Bind(stmt, index, range_binds_);
  return stmt;
}

// At the begin or end there is no key condition, and the order alone starts the walk. In between,
// position_ still holds the key of the row that is gone, so the walk goes on past it. The
// reference points into seek_texts_ and holds only until that list next changes.
const SqliteCursor::SeekText& SqliteCursor::SeekTextFor(bool forward) {
  // The text depends on the direction and on which key values are blank, and on nothing else.
  const bool keyed = place_ == Place::on || place_ == Place::between;
  std::vector<bool> blanks;
  if (keyed)
    for (const Record::Value& value : position_) blanks.push_back(value.blank);
  for (const SeekText& text : seek_texts_)
    if (text.forward == forward && text.keyed == keyed && text.blanks == blanks) return text;
  SeekText text;
  text.forward = forward;
  text.keyed = keyed;
  text.blanks = blanks;
  std::string keyset;
  if (keyed) {
    std::vector<Term> terms, binds;
    for (std::size_t i = 0; i < key_fields_.size(); ++i) terms.push_back({key_fields_[i], position_[i]});
    // The row id term is marked as not blank so that Compare picks its form by the key fields
    // alone; its value is not used, as Seek binds row_id_ itself.
    Record::Value row;
    row.blank = false;
    terms.push_back({0, row});
    keyset = Compare(terms, forward ? Bound::above : Bound::below, binds);
    // Each mark is remembered as a position in the key, with the key's size standing for the row
    // id. For two key fields without blanks this gives 0, 1, 2; if the second is blank, a forward
    // seek gives 0, 0, 0, 1, 2.
    for (const Term& bind : binds) {
      std::size_t at = key_fields_.size();
      for (std::size_t i = 0; bind.field && i < key_fields_.size(); ++i)
        if (key_fields_[i] == bind.field) at = i;
      text.binds.push_back(at);
    }
  }
  text.sql = select_ + Where(keyset) + (forward ? order_forward_ : order_backward_);
  // At most eight texts are kept, and the one added earliest makes room.
  if (seek_texts_.size() >= 8) seek_texts_.erase(seek_texts_.begin());
  seek_texts_.push_back(std::move(text));
  return seek_texts_.back();
}

Result SqliteCursor::Seek(bool forward) {
  // This must come before SeekTextFor, which reads position_: a pending place is copied into it
  // here.
  ReleaseStatement();
  if (Result r = file_->BeginRead()) return r;
  const SeekText& text = SeekTextFor(forward);
  Result result;
  sqlite3_stmt* stmt = Prepare(text.sql, {}, result);
  if (!stmt) return result;
  // The place's own values, bound as they stand: no term is copied for a seek.
  int index = static_cast<int>(range_binds_.size()) + 1;
  for (const std::size_t at : text.binds) {
    if (at < key_fields_.size())
      BindValue(stmt, index++, layout_->fields[key_fields_[at] - 1], position_[at]);
    else
      sqlite3_bind_int64(stmt, index++, row_id_);
  }
  active_ = stmt;
  active_forward_ = forward;
  // Move compares this version and seeks again once the file's has changed.
  active_version_ = file_->version();
  return code::ok;
}

void SqliteCursor::ReadRow(sqlite3_stmt* stmt, Record& record) {
  record.row_id = sqlite3_column_int64(stmt, 0);
  const std::uint16_t fields = record.FieldCount();
  Record::Value* values = record.values();
  for (std::uint16_t field = 1; field <= fields; ++field)
    ReadValue(stmt, field, layout_->fields[field - 1], values[field - 1]);
}

// Clearing the pending flag keeps a later release from overwriting this place with values read
// from the statement.
void SqliteCursor::TakePosition(const Record& record) {
  position_pending_ = false;
  position_.resize(key_fields_.size());
  for (std::size_t i = 0; i < key_fields_.size(); ++i) {
    position_[i] = record.value(key_fields_[i]);
    position_[i].blob_open = false;
  }
  row_id_ = record.row_id;
  place_ = Place::on;
}

// A running statement is stepped on only if it goes the same way and the file's version is
// unchanged; otherwise Move seeks from the place. Without a record the row is read into scratch_,
// and the cursor still moves.
Result SqliteCursor::Move(bool forward, Record* record) {
  if (forward && place_ == Place::end) return code::end_of_table;
  if (!forward && place_ == Place::begin) return code::begin_of_table;
  if (!(active_ && active_forward_ == forward && active_version_ == file_->version()))
    if (Result r = Seek(forward)) return r;
  // After a fresh seek this is false, because releasing the old statement has already copied the
  // place. It is true only when a running statement is stepped on.
  const bool lost = position_pending_;
  position_pending_ = false;  // the step leaves the row the pending key values stood on
  const int rc = sqlite3_step(active_);
  if (rc == SQLITE_ROW) {
    Record& target = record ? *record : scratch_;
    ReadRow(active_, target);
    // The key values are copied when the statement lets go of the row: a walk copies none.
    row_id_ = target.row_id;
    place_ = Place::on;
    position_pending_ = true;
    return code::ok;
  }
  // The pending flag is already down, so nothing is read from a statement that no longer stands on
  // a row.
  ReleaseStatement();
  if (rc == SQLITE_DONE) {
    place_ = forward ? Place::end : Place::begin;
    return forward ? code::end_of_table : code::begin_of_table;
  }
  const Result failed = FromSqlite(rc, file_->db(), file_->path());
  if (lost && place_ == Place::on) RecoverPosition(forward);
  return failed;
}

Result SqliteCursor::SetToBegin() {
  // Releasing comes first, as it may still copy the old place. No row is read here; the next Move
  // does the seek.
  ReleaseStatement();
  place_ = Place::begin;
  return code::ok;
}

Result SqliteCursor::SetToEnd() {
  ReleaseStatement();
  place_ = Place::end;
  return code::ok;
}

Result SqliteCursor::Current(Record* record) {
  switch (place_) {
    case Place::begin:
      return code::begin_of_table;
    case Place::end:
      return code::end_of_table;
    case Place::between:
      return code::no_current_record;
    case Place::on:
      break;
  }
  // Without a record the answer comes from the place alone, and the row is not looked up.
  if (!record) return code::ok;
  if (Result r = file_->BeginRead()) return r;
  Result result;
  // The row is read anew by its id, so the record shows its present content and the walk's own
  // statement is left where it stands.
  sqlite3_stmt* stmt = file_->Shared(by_row_sql_, result);
  if (!stmt) return result;
  sqlite3_bind_int64(stmt, 1, row_id_);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) ReadRow(stmt, *record);
  sqlite3_reset(stmt);
  if (rc == SQLITE_ROW) return code::ok;
  if (rc == SQLITE_DONE) return Fail(code::no_current_record, file_->path());
  return FromSqlite(rc, file_->db(), file_->path());
}

// The statement being stepped goes on: the answer comes from a statement of the cursor's own, over the
// range; row tells whether it answered one, value is its first column.
Result SqliteCursor::RangeQuery(OwnStatement& own, const std::string& sql, bool& row, std::int64_t& value) {
  row = false;
  value = 0;
  if (Result r = file_->BeginRead()) return r;
  Result result;
  sqlite3_stmt* stmt = PrepareOwn(own, sql, result);
  if (!stmt) return result;
  const int rc = sqlite3_step(stmt);
  row = rc == SQLITE_ROW;
  if (row) value = sqlite3_column_int64(stmt, 0);
  sqlite3_reset(stmt);
  // Finishing without a row is no failure; IsEmpty takes its answer from exactly that.
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? code::ok : FromSqlite(rc, file_->db(), file_->path());
}

Result SqliteCursor::RecordCount(std::uint32_t& count) {
  count = 0;
  // Without a range the count comes from the file, which is told of each write's change in rows
  // through EndWrite.
  if (!has_range_) return file_->CountAll(count);
  bool row = false;
  std::int64_t value = 0;
  const Result result = RangeQuery(count_, "SELECT count(*) FROM " + file_->table() + Where({}), row, value);
  count = static_cast<std::uint32_t>(value);
  return result;
}

Result SqliteCursor::IsEmpty(bool& empty) {
  bool row = false;
  std::int64_t value = 0;
  const Result result = RangeQuery(probe_, "SELECT 1 FROM " + file_->table() + Where({}) + " LIMIT 1", row, value);
  // After a failure this is true as well, so the result has to be checked before the answer is
  // used.
  empty = !row;
  return result;
}

Result SqliteCursor::CheckWrite() const {
  if (!writable_ || !file_->writable_file()) return Fail(code::read_only, file_->path());
  return code::ok;
}

// One statement that writes the file: every read of it ended first, every cursor told afterwards, and
// the file's count moved by `per_row` for each row it touched.
Result SqliteCursor::Write(const std::string& sql, const Record* record, bool by_row, int per_row) {
  file_->BeginWrite();
  Result result;
  sqlite3_stmt* stmt = file_->Shared(sql, result);
  if (!stmt) return result;
  int index = 1;
  // The record's values are bound where they stand: the statement is stepped once, and the next use of
  // the shared statement clears its bindings first.
  converted_.clear();
  if (record)
    for (const FieldDesc& field : layout_->fields)
      BindValueForStep(stmt, index++, field, record->value(field.number), converted_);
  // The row id takes the mark after the last field in an update; a delete has no record, so it
  // takes the first.
  if (by_row) sqlite3_bind_int64(stmt, index, row_id_);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // After a failed statement sqlite3_changes would still give the count of an earlier one, so 0 is
  // taken instead.
  const int changed = rc == SQLITE_DONE ? sqlite3_changes(file_->db()) : 0;
  file_->EndWrite(rc != SQLITE_DONE, std::int64_t{per_row} * changed, changed);
  if (rc != SQLITE_DONE) return FromSqlite(rc, file_->db(), file_->path());
  detail::RowWritten();
  return code::ok;
}

Result SqliteCursor::Insert(const Record& record) {
  if (Result r = CheckWrite()) return r;
  // The row count rises by 1 for an insert; Modify passes 0 and Delete -1.
  if (Result r = Write(insert_sql_, &record, false, 1)) return r;
  Record placed = record;
  placed.row_id = sqlite3_last_insert_rowid(file_->db());
  TakePosition(placed);
  return code::ok;
}

// A statement of many rows lets SQLite's cursors go on from the last row's place in each index, where one
// statement a row seeks every key from the root again.
Result SqliteCursor::InsertAll(const std::vector<Record>& records, std::size_t& refused) {
  // On a refused key, refused ends as the index of the record that was refused; on success it is
  // the number of records.
  refused = 0;
  if (records.empty()) return code::ok;
  if (records.size() == 1) {
    const Result result = Insert(records[0]);
    refused = result ? 0 : 1;
    return result;
  }
  if (Result r = CheckWrite()) return r;
  constexpr std::size_t kMostRows = 64;
  // Passing -1 reads the limit without changing it. With a limit of 999 and 40 fields a statement
  // takes 999 / 40 = 24 rows; narrow tables stop at 64, and very wide ones still get one row.
  const std::size_t marks = static_cast<std::size_t>(sqlite3_limit(file_->db(), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
  const std::size_t chunk = std::clamp<std::size_t>(marks / std::max<std::size_t>(layout_->fields.size(), 1), 1,
                                                    kMostRows);
  // One statement goes in whole or not at all, so it needs no savepoint. It does not say which row
  // broke a key, so on a key violation the rows are written again by InsertEach.
  if (records.size() <= chunk) {
    const Result result = WriteRows(records.data(), records.size());
    if (!result) refused = records.size();
    if (result != code::key_violation) return result;
  }
  return InsertEach(records, chunk, refused);
}

// Needs at least one record, since the place is taken from the last one. For three rows the text
// is the insert with its marks repeated twice more.
Result SqliteCursor::WriteRows(const Record* records, std::size_t count) {
  std::string sql = insert_sql_;
  for (std::size_t i = 1; i < count; ++i) sql += "," + row_marks_;
  file_->BeginWrite();
  Result result;
  sqlite3_stmt* stmt = file_->Shared(sql, result);
  if (!stmt) return result;
  // Every text bound stays where it is until the step: no converted one may move.
  converted_.clear();
  converted_.reserve(count * layout_->fields.size());
  int index = 1;
  for (std::size_t i = 0; i < count; ++i)
    for (const FieldDesc& field : layout_->fields)
      BindValueForStep(stmt, index++, field, records[i].value(field.number), converted_);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // The count stays 0 if the statement failed. The low byte of rc is SQLite's primary code, so
  // 2067 for a unique index is recognised as 19, SQLITE_CONSTRAINT.
  const int changed = rc == SQLITE_DONE ? sqlite3_changes(file_->db()) : 0;
  // A refused key takes back the whole statement: the file is as it was, a unit goes on.
  file_->EndWrite(rc != SQLITE_DONE && (rc & 0xFF) != SQLITE_CONSTRAINT, changed, changed);
  if (rc != SQLITE_DONE) return FromSqlite(rc, file_->db(), file_->path());
  for (std::size_t i = 0; i < count; ++i) detail::RowWritten();
  Record placed = records[count - 1];
  placed.row_id = sqlite3_last_insert_rowid(file_->db());
  TakePosition(placed);
  return code::ok;
}

// The refused record is found by writing the rows one by one, so that its result is Insert's own.
Result SqliteCursor::InsertEach(const std::vector<Record>& records, std::size_t chunk, std::size_t& refused) {
  // Releasing first completes position_, so the place saved below is whole; the inserts move the
  // cursor, and a failure has to put it back.
  ReleaseStatement();
  const Place place = place_;
  const std::vector<Record::Value> position = position_;
  const std::int64_t row_id = row_id_;
  file_->BeginWrite();
  if (Result r = Run(file_->db(), "SAVEPOINT insert_all", file_->path())) return r;
  Result failed = code::ok;
  // With 150 records, chunks of 64 and a duplicate at index 70, the first chunk lands and refused
  // is 64. The second is refused, then 64 to 69 go in singly and 70 fails, leaving refused at 70.
  for (refused = 0; refused < records.size() && !failed;) {
    const std::size_t count = std::min(chunk, records.size() - refused);
    failed = count > 1 ? WriteRows(&records[refused], count) : Insert(records[refused]);
    if (!failed) refused += count;
    // Leaves the single-row retry to refused chunks of several rows; after other failures, or a
    // refused single row, the loop condition ends the loop.
    if (failed != code::key_violation || count == 1) continue;
    failed = code::ok;
    for (const std::size_t end = refused + count; refused < end && !failed;)
      if (!(failed = Insert(records[refused]))) ++refused;
  }
  if (!failed) {
    failed = Run(file_->db(), "RELEASE insert_all", file_->path());
    file_->EndWrite(failed != code::ok);
    return failed;
  }
  // The refused record's failure stays the one reported: taking back succeeds quietly.
  Run(file_->db(), "ROLLBACK TO insert_all", file_->path());
  // ROLLBACK TO undoes the rows but leaves the savepoint open, so it still has to be released.
  Run(file_->db(), "RELEASE insert_all", file_->path());
  file_->EndWrite(true);
  file_->Rewound();
  // The inserted rows the cursor was moved to are gone, so it returns to where it stood before the
  // call.
  place_ = place, position_ = position, row_id_ = row_id;
  return failed;
}

Result SqliteCursor::Modify(const Record& record) {
  if (Result r = CheckWrite()) return r;
  if (place_ != Place::on) return Fail(code::no_current_record, file_->path());
  if (Result r = Write(modify_sql_, &record, true, 0)) return r;
  // No row changed means the row with this id is gone. The place becomes a gap, from which Move
  // can still go on in either direction.
  if (sqlite3_changes(file_->db()) == 0) {
    place_ = Place::between;
    return Fail(code::no_current_record, file_->path());
  }
  // The cursor follows the row to its new key: if the key goes from 5 to 8, the next row forward
  // is the one after 8.
  Record placed = record;
  placed.row_id = row_id_;
  TakePosition(placed);
  return code::ok;
}

Result SqliteCursor::Delete() {
  if (Result r = CheckWrite()) return r;
  if (place_ != Place::on) return Fail(code::no_current_record, file_->path());
  if (Result r = Write(delete_sql_, nullptr, true, -1)) return r;
  // The old key and row id stay as the place: after deleting (5, row 9), a forward Move takes the
  // first row above that pair.
  place_ = Place::between;
  if (sqlite3_changes(file_->db()) == 0) return Fail(code::no_current_record, file_->path());
  return code::ok;
}

Result SqliteCursor::SwitchIndex(const std::string& name) {
  for (const StoredIndex& index : file_->indexes()) {
    if (!framework::EqualsNoCaseAnsi(index.name, name)) continue;
    // The range was expressed in the old index's fields, so it goes with the index, and the walk
    // starts over. An unknown name leaves index, range and place untouched.
    ReleaseStatement();
    TakeIndex(index.fields);
    has_range_ = false;
    low_.clear();
    high_.clear();
    BuildRange();
    place_ = Place::begin;
    return code::ok;
  }
  return Fail(code::index_not_found, name);
}

// Finds the first row, within the range, whose leading key fields equal the given ones. If there
// is none, the place stays as it was.
Result SqliteCursor::SearchKey(const Record& key, std::uint16_t fields, Record* record) {
  if (fields == 0 || fields > key_fields_.size()) return Fail(code::invalid_parameter, file_->path());
  ReleaseStatement();
  if (Result r = file_->BeginRead()) return r;
  // Texts are kept by the number of fields compared, with slot 0 unused. Because of IS they fit
  // blank and filled keys alike, so one text for each number is enough.
  if (search_sql_.size() <= fields) search_sql_.resize(fields + 1);
  std::string& sql = search_sql_[fields];
  if (sql.empty()) {
    std::string condition;
    for (std::uint16_t i = 0; i < fields; ++i) And(condition, Column(key_fields_[i]) + " IS ?");
    sql = select_ + Where(condition) + order_forward_ + " LIMIT 1";
  }
  Result result;
  sqlite3_stmt* stmt = Prepare(sql, {}, result);
  if (!stmt) return result;
  int index = static_cast<int>(range_binds_.size()) + 1;
  for (std::uint16_t i = 0; i < fields; ++i)
    BindValue(stmt, index++, layout_->fields[key_fields_[i] - 1], key.value(key_fields_[i]));
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    Record& target = record ? *record : scratch_;
    ReadRow(stmt, target);
    TakePosition(target);
  }
  // The search statement does not become the walk's; the next Move seeks from the place just
  // taken.
  sqlite3_reset(stmt);
  if (rc == SQLITE_ROW) return code::ok;
  if (rc == SQLITE_DONE) return code::record_not_found;
  return FromSqlite(rc, file_->db(), file_->path());
}

Result SqliteCursor::SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                              std::uint16_t high_partial) {
  std::vector<Term> low_terms, high_terms;
  const Result result = RangeBounds(*layout_, key_fields_, low, high, fields, low_partial, high_partial, low_terms,
                                    high_terms, file_->path());
  // An invalid parameter leaves the old range and place in force. After another failure the range
  // is dropped but the place kept; success puts the cursor at the begin.
  if (result == code::invalid_parameter) return result;
  ReleaseStatement();
  low_ = std::move(low_terms);
  high_ = std::move(high_terms);
  has_range_ = !result && (!low_.empty() || !high_.empty());
  BuildRange();
  if (!result) place_ = Place::begin;
  return result;
}

// The place is kept, so a walk goes on from the same row, now over the whole table.
Result SqliteCursor::ResetRange() {
  ReleaseStatement();
  has_range_ = false;
  low_.clear();
  high_.clear();
  BuildRange();
  return code::ok;
}

}  // namespace dbengine::detail
