#include "pg_cursor.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "framework/host_path.h"
#include "sqlite_cursor.h"

namespace dbengine::detail {

namespace {

using Term = PgCursor::Term;
using Condition = PgCursor::Condition;

// The first block after a seek is small (a lookup reads a few rows), the next ones grow: a walk of a
// practice's table takes a few round trips to the server. A block grows only while the last one kept to a
// quarter of the byte budget, so that rows of pictures or long texts never fill the memory.
constexpr std::size_t kFirstBlock = 16;
constexpr std::size_t kLargestBlock = 4096;
constexpr std::size_t kBlockBytes = 8u << 20;

// The block's bytes, estimated from eight rows spread over it: cheaper than adding up every value.
std::size_t ResultBytes(const PGresult* result) {
  const int rows = PQntuples(result), columns = PQnfields(result);
  if (rows == 0) return 0;
  const int samples = std::min(rows, 8);
  std::size_t bytes = 0;
  for (int i = 0; i < samples; ++i) {
    const int row = static_cast<int>(static_cast<long long>(i) * (rows - 1) / std::max(samples - 1, 1));
    for (int column = 0; column < columns; ++column) bytes += static_cast<std::size_t>(PQgetlength(result, row, column));
  }
  return bytes / static_cast<std::size_t>(samples) * static_cast<std::size_t>(rows);
}

std::string ColumnOf(std::uint16_t field) { return field ? "f" + std::to_string(field) : std::string("rid"); }

// The statement's marks numbered as the server wants them.
std::string Numbered(const std::string& sql) {
  std::string out;
  int n = 0;
  for (char c : sql) {
    if (c == '?')
      out += "$" + std::to_string(++n);
    else
      out += c;
  }
  return out;
}

}  // namespace

Result OpenServerTable(const std::string& name, bool read_only, bool exclusive, std::unique_ptr<Cursor>& cursor) {
  std::shared_ptr<PgTable> table;
  if (Result r = PgTable::Open(name, exclusive, table)) return r;
  cursor = std::make_unique<PgCursor>(std::move(table), !read_only);
  return code::ok;
}

void PgCursor::Condition::And(const std::string& more, std::vector<PgParam> values) {
  sql += sql.empty() ? more : " AND " + more;
  for (PgParam& value : values) params.push_back(std::move(value));
}

PgCursor::PgCursor(std::shared_ptr<PgTable> table, bool writable) : table_(std::move(table)) {
  layout_ = table_->layout();
  writable_ = writable;
  std::string columns, marks, sets;
  for (const FieldDesc& field : layout_->fields) {
    columns += (field.number > 1 ? "," : "") + ColumnOf(field.number);
    marks += field.number > 1 ? ",?" : "?";
    sets += (field.number > 1 ? "," : "") + ColumnOf(field.number) + "=?";
  }
  const std::string& name = table_->table();
  select_ = "SELECT rid," + columns + " FROM " + name;
  insert_sql_ = Numbered("INSERT INTO " + name + "(" + columns + ") VALUES(" + marks + ") RETURNING rid");
  modify_sql_ = Numbered("UPDATE " + name + " SET " + sets + " WHERE rid=?");
  delete_sql_ = "DELETE FROM " + name + " WHERE rid=$1";
  by_row_sql_ = select_ + " WHERE rid=$1";
  TakeIndex(table_->indexes()[0].fields);
}

void PgCursor::TakeIndex(const std::vector<std::uint16_t>& fields) {
  key_fields_ = fields;
  order_forward_ = order_backward_ = " ORDER BY ";
  for (std::uint16_t field : key_fields_) {
    order_forward_ += ColumnOf(field) + " NULLS FIRST,";
    order_backward_ += ColumnOf(field) + " DESC NULLS LAST,";
  }
  order_forward_ += "rid";
  order_backward_ += "rid DESC";
}

PgParam PgCursor::Param(const Term& term) const {
  if (!term.field) return PgText(std::to_string(term.value.number));
  return PgValue(layout_->fields[term.field - 1], term.value);
}

// Rows above (upward) or below the key of the terms, or at it as well (inclusive), blanks ordered
// first. Without a blank in the key a row comparison says it; a blank in a row then makes the comparison
// unknown, and such a row lies below.
Condition PgCursor::Terms(const std::vector<Term>& terms, bool upward, bool inclusive) const {
  Condition out;
  if (terms.empty()) {
    out.sql = inclusive ? "true" : "false";
    return out;
  }
  const bool any_blank = std::any_of(terms.begin(), terms.end(), [](const Term& t) { return t.value.blank; });
  if (!any_blank) {
    std::string columns, marks;
    for (const Term& term : terms) {
      columns += (columns.empty() ? "" : ",") + ColumnOf(term.field);
      marks += marks.empty() ? "?" : ",?";
      out.params.push_back(Param(term));
    }
    if (terms.size() > 1) columns = "(" + columns + ")", marks = "(" + marks + ")";
    if (upward)
      out.sql = columns + (inclusive ? " >= " : " > ") + marks;
    else
      out.sql = "(" + columns + (inclusive ? " > " : " >= ") + marks + ") IS NOT TRUE";
    return out;
  }
  auto equal = [&](const Term& term, std::string& part) {
    if (term.value.blank) {
      part += ColumnOf(term.field) + " IS NULL";
    } else {
      part += ColumnOf(term.field) + " = ?";
      out.params.push_back(Param(term));
    }
  };
  std::string sql;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    std::string part;
    for (std::size_t j = 0; j < i; ++j) {
      equal(terms[j], part);
      part += " AND ";
    }
    const std::string column = ColumnOf(terms[i].field);
    if (upward) {
      if (terms[i].value.blank) {
        part += column + " IS NOT NULL";
      } else {
        part += column + " > ?";
        out.params.push_back(Param(terms[i]));
      }
    } else if (terms[i].value.blank) {
      part += "false";
    } else {
      part += "(" + column + " < ? OR " + column + " IS NULL)";
      out.params.push_back(Param(terms[i]));
    }
    sql += (sql.empty() ? "(" : " OR (") + part + ")";
  }
  if (inclusive) {
    std::string part;
    for (const Term& term : terms) {
      if (!part.empty()) part += " AND ";
      equal(term, part);
    }
    sql += " OR (" + part + ")";
  }
  out.sql = "(" + sql + ")";
  return out;
}

void PgCursor::BuildRange() {
  range_ = {};
  if (!has_range_) return;
  // Leading fields fixed to one value become equalities, which the index serves best.
  const std::size_t fixed = FixedTerms(low_, high_);
  for (std::size_t i = 0; i < fixed; ++i) range_.And(ColumnOf(low_[i].field) + " = ?", {Param(low_[i])});
  const std::vector<Term> low(low_.begin() + fixed, low_.end());
  const std::vector<Term> high(high_.begin() + fixed, high_.end());
  if (!low.empty()) {
    Condition c = Terms(low, true, true);
    range_.And(c.sql, std::move(c.params));
  }
  if (!high.empty()) {
    Condition c = Terms(high, false, true);
    range_.And(c.sql, std::move(c.params));
  }
  if (!low.empty() && !high.empty() && !low[0].value.blank && !high[0].value.blank)
    range_.And(ColumnOf(high[0].field) + " <= ?", {Param(high[0])});
}

Result PgCursor::Query(const Condition& condition, const std::string& tail, PgResult& result) {
  const std::string where = condition.sql.empty() ? std::string() : " WHERE " + condition.sql;
  return PgServer::Get()->Run(Numbered(select_ + where + tail), condition.params, result, table_->name());
}

void PgCursor::ReadRow(const PgResult& result, int row, Record& record) const {
  record.row_id = result.Integer(row, 0);
  for (std::uint16_t field = 1; field <= record.FieldCount(); ++field)
    result.Read(row, field, layout_->fields[field - 1], record.value(field));
}

void PgCursor::TakePosition(const Record& record) {
  position_.resize(key_fields_.size());
  for (std::size_t i = 0; i < key_fields_.size(); ++i) {
    position_[i] = record.value(key_fields_[i]);
    position_[i].blob_open = false;
  }
  row_id_ = record.row_id;
  place_ = Place::on;
  current_ = record;
  current_version_ = table_->version();
}

void PgCursor::Forget() {
  block_.clear();
  block_next_ = 0;
  block_last_ = false;
  block_size_ = 0;
}

Result PgCursor::Fetch(bool forward) {
  const bool continuing = !block_.empty() && block_forward_ == forward && block_version_ == table_->version();
  if (!continuing)
    block_size_ = kFirstBlock;
  else if (block_bytes_ <= kBlockBytes / 4)
    block_size_ = std::min(block_size_ * 4, kLargestBlock);
  else if (block_bytes_ > kBlockBytes)
    block_size_ = std::max(kFirstBlock, block_size_ / 4);
  block_.clear();
  block_next_ = 0;
  block_last_ = false;
  Condition condition = range_;
  if (place_ == Place::on || place_ == Place::between) {
    std::vector<Term> terms;
    for (std::size_t i = 0; i < key_fields_.size(); ++i) terms.push_back({key_fields_[i], position_[i]});
    Record::Value row;
    row.blank = false;
    row.number = row_id_;
    terms.push_back({0, row});
    Condition keyset = Terms(terms, forward, false);
    condition.And(keyset.sql, std::move(keyset.params));
  }
  condition.params.push_back(PgText(std::to_string(block_size_)));
  PgResult rows;
  if (Result r = Query(condition, (forward ? order_forward_ : order_backward_) + " LIMIT ?", rows)) return r;
  block_bytes_ = rows.get() ? ResultBytes(rows.get()) : 0;
  block_.reserve(static_cast<std::size_t>(rows.rows()));
  for (int row = 0; row < rows.rows(); ++row) {
    block_.emplace_back(layout_);
    ReadRow(rows, row, block_.back());
  }
  block_forward_ = forward;
  block_version_ = table_->version();
  block_last_ = block_.size() < block_size_;
  return code::ok;
}

Result PgCursor::Move(bool forward, Record* record) {
  if (forward && place_ == Place::end) return code::end_of_table;
  if (!forward && place_ == Place::begin) return code::begin_of_table;
  const bool valid = block_forward_ == forward && block_version_ == table_->version();
  if (!valid) Forget();
  if (block_next_ == block_.size() && !(valid && block_last_))
    if (Result r = Fetch(forward)) {
      Forget();
      return r;
    }
  if (block_next_ == block_.size()) {
    Forget();
    place_ = forward ? Place::end : Place::begin;
    return forward ? code::end_of_table : code::begin_of_table;
  }
  const Record& row = block_[block_next_++];
  TakePosition(row);
  if (record) *record = row;
  return code::ok;
}

Result PgCursor::SetToBegin() {
  Forget();
  place_ = Place::begin;
  return code::ok;
}

Result PgCursor::SetToEnd() {
  Forget();
  place_ = Place::end;
  return code::ok;
}

Result PgCursor::Current(Record* record) {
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
  if (current_version_ != table_->version()) {
    PgResult row;
    if (Result r = PgServer::Get()->Run(by_row_sql_, {PgText(std::to_string(row_id_))}, row, table_->name())) return r;
    if (!row.rows()) return Fail(code::no_current_record, table_->name());
    current_ = Record(layout_);
    ReadRow(row, 0, current_);
    current_version_ = table_->version();
  }
  *record = current_;
  return code::ok;
}

Result PgCursor::RecordCount(std::uint32_t& count) {
  count = 0;
  if (!has_range_) return table_->CountAll(count);
  PgResult counted;
  const std::string sql = Numbered("SELECT count(*) FROM " + table_->table() + " WHERE " + range_.sql);
  if (Result r = PgServer::Get()->Run(sql, range_.params, counted, table_->name())) return r;
  count = static_cast<std::uint32_t>(counted.Integer(0, 0));
  return code::ok;
}

Result PgCursor::IsEmpty(bool& empty) {
  empty = true;
  PgResult any;
  const std::string where = range_.sql.empty() ? std::string() : " WHERE " + range_.sql;
  const std::string sql = Numbered("SELECT 1 FROM " + table_->table() + where + " LIMIT 1");
  if (Result r = PgServer::Get()->Run(sql, range_.params, any, table_->name())) return r;
  empty = any.rows() == 0;
  return code::ok;
}

Result PgCursor::CheckWrite() const {
  if (!writable_) return Fail(code::read_only, table_->name());
  return code::ok;
}

Result PgCursor::Write(const std::string& sql, std::vector<PgParam> params, PgResult& result) {
  Forget();
  return PgServer::Get()->Run(sql, params, result, table_->name());
}

Result PgCursor::Insert(const Record& record) {
  if (Result r = CheckWrite()) return r;
  std::vector<PgParam> params;
  for (const FieldDesc& field : layout_->fields) params.push_back(PgValue(field, record.value(field.number)));
  PgResult inserted;
  if (Result r = Write(insert_sql_, std::move(params), inserted)) return r;
  table_->Wrote(1);
  RowWritten();
  Record placed = record;
  placed.row_id = inserted.Integer(0, 0);
  TakePosition(placed);
  current_version_ = ~std::uint64_t{0};  // read back as stored
  return code::ok;
}

Result PgCursor::Modify(const Record& record) {
  if (Result r = CheckWrite()) return r;
  if (place_ != Place::on) return Fail(code::no_current_record, table_->name());
  std::vector<PgParam> params;
  for (const FieldDesc& field : layout_->fields) params.push_back(PgValue(field, record.value(field.number)));
  params.push_back(PgText(std::to_string(row_id_)));
  PgResult modified;
  if (Result r = Write(modify_sql_, std::move(params), modified)) return r;
  table_->Wrote(0);
  if (std::atoi(PQcmdTuples(modified.get())) == 0) {
    place_ = Place::between;
    return Fail(code::no_current_record, table_->name());
  }
  RowWritten();
  Record placed = record;
  placed.row_id = row_id_;
  TakePosition(placed);
  current_version_ = ~std::uint64_t{0};
  return code::ok;
}

Result PgCursor::Delete() {
  if (Result r = CheckWrite()) return r;
  if (place_ != Place::on) return Fail(code::no_current_record, table_->name());
  PgResult deleted;
  if (Result r = Write(delete_sql_, {PgText(std::to_string(row_id_))}, deleted)) return r;
  const bool gone = std::atoi(PQcmdTuples(deleted.get())) != 0;
  table_->Wrote(gone ? -1 : 0);
  place_ = Place::between;
  if (!gone) return Fail(code::no_current_record, table_->name());
  RowWritten();
  return code::ok;
}

Result PgCursor::SwitchIndex(const std::string& name) {
  for (const PgIndex& index : table_->indexes()) {
    if (!framework::EqualsNoCaseAnsi(index.name, name)) continue;
    Forget();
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

Result PgCursor::SearchKey(const Record& key, std::uint16_t fields, Record* record) {
  if (fields == 0 || fields > key_fields_.size()) return Fail(code::invalid_parameter, table_->name());
  Forget();
  Condition condition = range_;
  for (std::uint16_t i = 0; i < fields; ++i) {
    const std::uint16_t field = key_fields_[i];
    if (key.value(field).blank)
      condition.And(ColumnOf(field) + " IS NULL");
    else
      condition.And(ColumnOf(field) + " = ?", {Param({field, key.value(field)})});
  }
  PgResult found;
  if (Result r = Query(condition, order_forward_ + " LIMIT 1", found)) return r;
  if (!found.rows()) return code::record_not_found;
  Record target(layout_);
  ReadRow(found, 0, target);
  TakePosition(target);
  if (record) *record = target;
  return code::ok;
}

Result PgCursor::SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                          std::uint16_t high_partial) {
  std::vector<Term> low_terms, high_terms;
  const Result result = RangeBounds(*layout_, key_fields_, low, high, fields, low_partial, high_partial, low_terms,
                                    high_terms, table_->name());
  if (result == code::invalid_parameter) return result;
  Forget();
  low_ = std::move(low_terms);
  high_ = std::move(high_terms);
  has_range_ = !result && (!low_.empty() || !high_.empty());
  BuildRange();
  if (!result) place_ = Place::begin;
  return result;
}

Result PgCursor::ResetRange() {
  Forget();
  has_range_ = false;
  low_.clear();
  high_.clear();
  BuildRange();
  return code::ok;
}

}  // namespace dbengine::detail
