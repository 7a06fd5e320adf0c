#include "sqlite_cursor.h"

#include "framework/host_path.h"

namespace dbengine::detail {

namespace {

using Term = SqliteCursor::Term;
using Condition = SqliteCursor::Condition;

bool SameValue(const Record::Value& a, const Record::Value& b) {
  if (a.blank || b.blank) return a.blank == b.blank;
  return a.number == b.number && a.real == b.real && a.bytes == b.bytes;
}

std::string ColumnOf(const Term& term) { return term.field ? Column(term.field) : std::string("rowid"); }

void And(Condition& condition, const std::string& sql) { condition.sql += condition.sql.empty() ? sql : " AND " + sql; }

// Blank (NULL) sorts before every value. The row-value forms are what SQLite's indexes serve; they are
// exact for ">" and ">=" with no blank bound, and "<", "<=" are written as the negation of those.
std::string Compare(const std::vector<Term>& terms, const std::string& op, std::vector<Term>& binds) {
  if (terms.empty()) return op == ">" || op == "<" ? "0" : "1";
  bool any_blank = false;
  for (const Term& term : terms) any_blank = any_blank || term.value.blank;
  if (!any_blank) {
    std::string columns, marks;
    for (const Term& term : terms) {
      columns += (columns.empty() ? "" : ",") + ColumnOf(term);
      marks += marks.empty() ? "?" : ",?";
      binds.push_back(term);
    }
    if (terms.size() > 1) columns = "(" + columns + ")", marks = "(" + marks + ")";
    if (op == ">" || op == ">=") return columns + " " + op + " " + marks;
    return "(" + columns + (op == "<" ? " >= " : " > ") + marks + ") IS NOT 1";
  }
  const bool greater = op[0] == '>';
  std::string sql;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    std::string part;
    for (std::size_t j = 0; j < i; ++j) {
      part += ColumnOf(terms[j]) + " IS ? AND ";
      binds.push_back(terms[j]);
    }
    const std::string column = ColumnOf(terms[i]);
    if (greater) {
      if (terms[i].value.blank) {
        part += column + " IS NOT NULL";
      } else {
        part += column + " > ?";
        binds.push_back(terms[i]);
      }
    } else {
      if (terms[i].value.blank) {
        part += "0";
      } else {
        part += "(" + column + " < ? OR " + column + " IS NULL)";
        binds.push_back(terms[i]);
      }
    }
    sql += (sql.empty() ? "(" : " OR (") + part + ")";
  }
  if (op.size() == 2) {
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

SqliteCursor::SqliteCursor(std::shared_ptr<TableFile> file, bool writable) : file_(std::move(file)) {
  layout_ = file_->layout();
  key_fields_ = file_->indexes()[0].fields;
  writable_ = writable;
  scratch_ = Record(layout_);
  select_ = "SELECT rowid";
  for (const FieldDesc& field : layout_->fields) select_ += "," + Column(field.number);
  select_ += " FROM " + file_->table();
  file_->Attach(this);
}

SqliteCursor::~SqliteCursor() {
  ReleaseStatement();
  statements_.clear();
  file_->Detach(this);
}

void SqliteCursor::ReleaseStatement() {
  if (active_) sqlite3_reset(active_);
  active_ = nullptr;
}

std::string SqliteCursor::Order(bool forward) const {
  const char* direction = forward ? "" : " DESC";
  std::string order = " ORDER BY ";
  for (std::uint16_t field : key_fields_) order += Column(field) + direction + ",";
  return order + "rowid" + direction;
}

void SqliteCursor::AppendRange(Condition& condition) const {
  if (!has_range_) return;
  // Leading fields fixed to one value become equalities, which the index serves best.
  std::size_t fixed = 0;
  while (fixed < low_.size() && fixed < high_.size() && !low_[fixed].value.blank &&
         SameValue(low_[fixed].value, high_[fixed].value))
    ++fixed;
  for (std::size_t i = 0; i < fixed; ++i) {
    And(condition, Column(low_[i].field) + " = ?");
    condition.binds.push_back(low_[i]);
  }
  const std::vector<Term> low(low_.begin() + fixed, low_.end());
  const std::vector<Term> high(high_.begin() + fixed, high_.end());
  if (!low.empty()) And(condition, Compare(low, ">=", condition.binds));
  if (!high.empty()) And(condition, Compare(high, "<=", condition.binds));
  // Past a non-blank lower bound no blank is left, so the upper bound may also stand alone for the index.
  if (!low.empty() && !high.empty() && !low[0].value.blank && !high[0].value.blank) {
    And(condition, Column(high[0].field) + " <= ?");
    condition.binds.push_back(high[0]);
  }
}

sqlite3_stmt* SqliteCursor::Prepare(const Condition& condition, const std::string& tail, Result& result) {
  const std::string sql = select_ + (condition.sql.empty() ? "" : " WHERE " + condition.sql) + tail;
  sqlite3_stmt* stmt = nullptr;
  for (auto& [text, statement] : statements_)
    if (text == sql) stmt = statement.get();
  if (!stmt) {
    if (statements_.size() >= 24) statements_.clear();
    Statement statement(file_->db(), sql);
    if (!statement.get()) {
      result = FromSqlite(statement.prepare_result(), file_->db(), file_->path());
      return nullptr;
    }
    stmt = statement.get();
    statements_.emplace_back(sql, std::move(statement));
  }
  sqlite3_reset(stmt);
  int index = 1;
  for (const Term& term : condition.binds) {
    if (term.field)
      BindValue(stmt, index++, layout_->fields[term.field - 1], term.value);
    else
      sqlite3_bind_int64(stmt, index++, term.value.number);
  }
  result = code::ok;
  return stmt;
}

Result SqliteCursor::Seek(bool forward) {
  ReleaseStatement();
  Condition condition;
  AppendRange(condition);
  if (place_ == Place::on || place_ == Place::between) {
    std::vector<Term> terms;
    for (std::size_t i = 0; i < key_fields_.size(); ++i) terms.push_back({key_fields_[i], position_[i]});
    Record::Value row;
    row.blank = false;
    row.number = row_id_;
    terms.push_back({0, row});
    And(condition, Compare(terms, forward ? ">" : "<", condition.binds));
  }
  Result result;
  sqlite3_stmt* stmt = Prepare(condition, Order(forward), result);
  if (!stmt) return result;
  active_ = stmt;
  active_forward_ = forward;
  active_version_ = file_->version();
  return code::ok;
}

void SqliteCursor::ReadRow(sqlite3_stmt* stmt, Record& record) {
  record.row_id = sqlite3_column_int64(stmt, 0);
  for (std::uint16_t field = 1; field <= record.FieldCount(); ++field)
    ReadValue(stmt, field, layout_->fields[field - 1], record.value(field));
}

void SqliteCursor::TakePosition(const Record& record) {
  position_.resize(key_fields_.size());
  for (std::size_t i = 0; i < key_fields_.size(); ++i) {
    position_[i] = record.value(key_fields_[i]);
    position_[i].blob_open = false;
  }
  row_id_ = record.row_id;
  place_ = Place::on;
}

Result SqliteCursor::Move(bool forward, Record* record) {
  if (forward && place_ == Place::end) return code::end_of_table;
  if (!forward && place_ == Place::begin) return code::begin_of_table;
  if (!(active_ && active_forward_ == forward && active_version_ == file_->version()))
    if (Result r = Seek(forward)) return r;
  const int rc = sqlite3_step(active_);
  if (rc == SQLITE_ROW) {
    Record& target = record ? *record : scratch_;
    ReadRow(active_, target);
    TakePosition(target);
    return code::ok;
  }
  ReleaseStatement();
  if (rc == SQLITE_DONE) {
    place_ = forward ? Place::end : Place::begin;
    return forward ? code::end_of_table : code::begin_of_table;
  }
  return FromSqlite(rc, file_->db(), file_->path());
}

Result SqliteCursor::SetToBegin() {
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
  if (!record) return code::ok;
  Result result;
  sqlite3_stmt* stmt = file_->Shared(select_ + " WHERE rowid = ?", result);
  if (!stmt) return result;
  sqlite3_bind_int64(stmt, 1, row_id_);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) ReadRow(stmt, *record);
  sqlite3_reset(stmt);
  if (rc == SQLITE_ROW) return code::ok;
  if (rc == SQLITE_DONE) return Fail(code::no_current_record, file_->path());
  return FromSqlite(rc, file_->db(), file_->path());
}

Result SqliteCursor::RecordCount(std::uint32_t& count) {
  count = 0;
  if (!has_range_) return file_->CountAll(count);
  Condition condition;
  AppendRange(condition);
  Result result;
  const std::string saved = select_;
  select_ = "SELECT count(*) FROM " + file_->table();
  sqlite3_stmt* stmt = Prepare(condition, "", result);
  select_ = saved;
  if (!stmt) return result;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) count = static_cast<std::uint32_t>(sqlite3_column_int64(stmt, 0));
  sqlite3_reset(stmt);
  return rc == SQLITE_ROW ? code::ok : FromSqlite(rc, file_->db(), file_->path());
}

Result SqliteCursor::CheckWrite() const {
  if (!writable_ || !file_->writable_file()) return Fail(code::read_only, file_->path());
  return code::ok;
}

Result SqliteCursor::Insert(const Record& record) {
  if (Result r = CheckWrite()) return r;
  std::string sql = "INSERT INTO " + file_->table() + "(";
  std::string marks;
  for (const FieldDesc& field : layout_->fields) {
    sql += (field.number > 1 ? "," : "") + Column(field.number);
    marks += field.number > 1 ? ",?" : "?";
  }
  sql += ") VALUES(" + marks + ")";
  file_->BeginWrite();
  Result result;
  sqlite3_stmt* stmt = file_->Shared(sql, result);
  if (!stmt) return result;
  for (const FieldDesc& field : layout_->fields) BindValue(stmt, field.number, field, record.value(field.number));
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  file_->EndWrite(rc != SQLITE_DONE);
  if (rc != SQLITE_DONE) return FromSqlite(rc, file_->db(), file_->path());
  Record placed = record;
  placed.row_id = sqlite3_last_insert_rowid(file_->db());
  TakePosition(placed);
  return code::ok;
}

Result SqliteCursor::Modify(const Record& record) {
  if (Result r = CheckWrite()) return r;
  if (place_ != Place::on) return Fail(code::no_current_record, file_->path());
  std::string sql = "UPDATE " + file_->table() + " SET ";
  for (const FieldDesc& field : layout_->fields) sql += (field.number > 1 ? "," : "") + Column(field.number) + "=?";
  sql += " WHERE rowid=?";
  file_->BeginWrite();
  Result result;
  sqlite3_stmt* stmt = file_->Shared(sql, result);
  if (!stmt) return result;
  for (const FieldDesc& field : layout_->fields) BindValue(stmt, field.number, field, record.value(field.number));
  sqlite3_bind_int64(stmt, FieldCount() + 1, row_id_);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  file_->EndWrite(rc != SQLITE_DONE);
  if (rc != SQLITE_DONE) return FromSqlite(rc, file_->db(), file_->path());
  if (sqlite3_changes(file_->db()) == 0) {
    place_ = Place::between;
    return Fail(code::no_current_record, file_->path());
  }
  Record placed = record;
  placed.row_id = row_id_;
  TakePosition(placed);
  return code::ok;
}

Result SqliteCursor::Delete() {
  if (Result r = CheckWrite()) return r;
  if (place_ != Place::on) return Fail(code::no_current_record, file_->path());
  file_->BeginWrite();
  Result result;
  sqlite3_stmt* stmt = file_->Shared("DELETE FROM " + file_->table() + " WHERE rowid=?", result);
  if (!stmt) return result;
  sqlite3_bind_int64(stmt, 1, row_id_);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  file_->EndWrite(rc != SQLITE_DONE);
  if (rc != SQLITE_DONE) return FromSqlite(rc, file_->db(), file_->path());
  place_ = Place::between;
  if (sqlite3_changes(file_->db()) == 0) return Fail(code::no_current_record, file_->path());
  return code::ok;
}

Result SqliteCursor::SwitchIndex(const std::string& name) {
  const auto& indexes = file_->indexes();
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (!framework::EqualsNoCaseAnsi(indexes[i].name, name)) continue;
    ReleaseStatement();
    index_ = i;
    key_fields_ = indexes[i].fields;
    has_range_ = false;
    place_ = Place::begin;
    return code::ok;
  }
  return Fail(code::index_not_found, name);
}

Result SqliteCursor::SearchKey(const Record& key, std::uint16_t fields, Record* record) {
  if (fields == 0 || fields > key_fields_.size()) return Fail(code::invalid_parameter, file_->path());
  Condition condition;
  AppendRange(condition);
  for (std::uint16_t i = 0; i < fields; ++i) {
    And(condition, Column(key_fields_[i]) + " IS ?");
    condition.binds.push_back({key_fields_[i], key.value(key_fields_[i])});
  }
  ReleaseStatement();
  Result result;
  sqlite3_stmt* stmt = Prepare(condition, Order(true) + " LIMIT 1", result);
  if (!stmt) return result;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    Record& target = record ? *record : scratch_;
    ReadRow(stmt, target);
    TakePosition(target);
  }
  sqlite3_reset(stmt);
  if (rc == SQLITE_ROW) return code::ok;
  if (rc == SQLITE_DONE) return code::record_not_found;
  return FromSqlite(rc, file_->db(), file_->path());
}

Result SqliteCursor::SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                              std::uint16_t high_partial) {
  const std::size_t partial_field = fields;  // key position (0-based) of the partly compared field
  if (fields > key_fields_.size() || ((low_partial || high_partial) && partial_field >= key_fields_.size()))
    return Fail(code::invalid_parameter, file_->path());
  ReleaseStatement();
  low_.clear();
  high_.clear();
  for (std::uint16_t i = 0; i < fields; ++i) {
    low_.push_back({key_fields_[i], low.value(key_fields_[i])});
    high_.push_back({key_fields_[i], high.value(key_fields_[i])});
  }
  if (low_partial || high_partial) {
    const std::uint16_t field = key_fields_[partial_field];
    const FieldDesc& desc = layout_->fields[field - 1];
    if (!desc.IsText()) return Fail(code::invalid_field_type, desc.name);
    // A text that begins with the high prefix lies at or below the prefix filled up with the last byte.
    if (low_partial) {
      Term term{field, low.value(field)};
      if (term.value.bytes.size() > low_partial) term.value.bytes.resize(low_partial);
      term.value.blank = term.value.bytes.empty();
      low_.push_back(term);
    }
    if (high_partial) {
      Term term{field, high.value(field)};
      if (term.value.bytes.size() > high_partial) term.value.bytes.resize(high_partial);
      term.value.bytes.resize(std::max<std::size_t>(desc.width, term.value.bytes.size()), '\xFF');
      term.value.blank = false;
      high_.push_back(term);
    }
  }
  has_range_ = !low_.empty() || !high_.empty();
  place_ = Place::begin;
  return code::ok;
}

Result SqliteCursor::ResetRange() {
  ReleaseStatement();
  has_range_ = false;
  low_.clear();
  high_.clear();
  return code::ok;
}

}  // namespace dbengine::detail
