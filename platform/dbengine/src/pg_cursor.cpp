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

// The first block after a seek is small (a lookup reads a few rows), the next ones grow eightfold: a walk
// of a practice's table takes a few round trips to the server. A block grows only while the last one kept
// to an eighth of the byte budget, so that rows of pictures or long texts never fill the memory.
constexpr std::size_t kFirstBlock = 32;  // a screenful, as a keystroke's list shows it
// A seek reads the row it finds with a few after it, as the first block of a walk from there: a search
// alone reads little more than its row, a screenful after it comes with one more block.
constexpr std::size_t kSeekBlock = 8;
// The key searches of one cursor at one version of its table after which it reads a small range whole.
constexpr int kSearchesBeforeWhole = 4;
// The most rows a range read whole for its searches holds.
constexpr std::size_t kLargestWhole = 4096;
// A long walk's blocks: each one more statement for the server to plan and start along its index,
// so a walk of a million rows takes some sixty of them.
constexpr std::size_t kLargestBlock = 16384;
constexpr std::size_t kBlockBytes = 8u << 20;

// The block's bytes, estimated from eight rows spread over it: cheaper than adding up every value.
std::size_t ResultBytes(const PGresult* result) {
  const int rows = PQntuples(result), columns = PQnfields(result);
  if (rows == 0) return 0;
  const int samples = std::min(rows, 8);
  std::size_t bytes = 0;
  for (int i = 0; i < samples; ++i) {
    const int row = static_cast<int>(static_cast<long long>(i) * (rows - 1) / std::max(samples - 1, 1));
    for (int column = 0; column < columns; ++column)
      bytes += static_cast<std::size_t>(PQgetlength(result, row, column));
  }
  return bytes / static_cast<std::size_t>(samples) * static_cast<std::size_t>(rows);
}

// A block's size. A small one is part of the statement's text (one of a few, each prepared once): as a
// value the server plans the statement anew on every run, which costs more than reading a few rows. A
// large one is a value, so that each plan sees where the block starts and how much of the table it reads.
constexpr std::size_t kLargestLiteralLimit = 64;
std::string Limit(Condition& condition, std::size_t rows) {
  if (rows <= kLargestLiteralLimit) return " LIMIT " + std::to_string(rows);
  condition.params.push_back(PgText(std::to_string(rows)));
  return " LIMIT ?";
}

// How a stored value orders against a key's in the server's index: blanks first, texts by their bytes.
int CompareKey(const FieldDesc& field, const Record::Value& stored, const Record::Value& key) {
  if (stored.blank || key.blank) return stored.blank == key.blank ? 0 : stored.blank ? -1 : 1;
  if (field.IsText() || field.type == FieldType::memo || field.type == FieldType::blob)
    return stored.bytes.compare(key.bytes) < 0 ? -1 : stored.bytes == key.bytes ? 0 : 1;
  if (field.type == FieldType::float64) return stored.real < key.real ? -1 : stored.real > key.real ? 1 : 0;
  return stored.number < key.number ? -1 : stored.number > key.number ? 1 : 0;
}

// Whether a stored value equals a key's as the server's "=" compares them.
bool KeyEqual(const FieldDesc& field, const Record::Value& key, const Record::Value& stored) {
  if (key.blank || stored.blank) return key.blank == stored.blank;
  if (field.IsText() || field.type == FieldType::memo || field.type == FieldType::blob)
    return key.bytes == stored.bytes;
  if (field.type == FieldType::float64) return key.real == stored.real;
  return key.number == stored.number;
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
  scratch_ = Record(layout_);
  std::string columns, marks, sets;
  for (const FieldDesc& field : layout_->fields) {
    short_rows_ = short_rows_ && field.type != FieldType::memo && field.type != FieldType::blob;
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
  fixed_ = 0;
  if (!has_range_) return;
  // Leading fields fixed to one value become equalities, which the index serves best.
  const std::size_t fixed = FixedTerms(low_, high_);
  fixed_ = fixed;
  for (std::size_t i = 0; i < fixed; ++i) range_.And(ColumnOf(low_[i].field) + " = ?", {Param(low_[i])});
  const std::vector<Term> low(low_.begin() + fixed, low_.end());
  const std::vector<Term> high(high_.begin() + fixed, high_.end());
  if (!low.empty()) {
    Condition c = Terms(low, true, true);
    range_.And(c.sql, std::move(c.params));
  }
  const bool low_known = !low.empty() && !low[0].value.blank;  // no row of the range is blank in the field
  if (!high.empty()) {
    const bool any_blank = std::any_of(high.begin(), high.end(), [](const Term& t) { return t.value.blank; });
    Condition c = any_blank ? Terms(high, false, true) : AtOrBelow(high, low_known);
    range_.And(c.sql, std::move(c.params));
  }
  // The first field's own bound, for the index, where the one above is more than that.
  if (low_known && high.size() > 1 && !high[0].value.blank)
    range_.And(ColumnOf(high[0].field) + " <= ?", {Param(high[0])});
}

// Rows at or below a key without blanks: the row comparison, or a blank in a field after equal ones
// (blanks order first), which the comparison leaves unknown; a blank in the first field only where the
// range may hold one. Not the negation of the comparison above the key, whose share of the rows the
// server guesses so low that it sorts the whole range rather than walk its index for the first rows.
Condition PgCursor::AtOrBelow(const std::vector<Term>& terms, bool first_known) const {
  Condition out;
  std::string columns, marks;
  for (const Term& term : terms) {
    columns += (columns.empty() ? "" : ",") + ColumnOf(term.field);
    marks += marks.empty() ? "?" : ",?";
    out.params.push_back(Param(term));
  }
  if (terms.size() > 1) columns = "(" + columns + ")", marks = "(" + marks + ")";
  out.sql = columns + " <= " + marks;
  bool alternatives = false;
  for (std::size_t i = first_known ? 1 : 0; i < terms.size(); ++i) {
    std::string part;
    for (std::size_t j = 0; j < i; ++j) {
      part += ColumnOf(terms[j].field) + " = ? AND ";
      out.params.push_back(Param(terms[j]));
    }
    out.sql += " OR (" + part + ColumnOf(terms[i].field) + " IS NULL)";
    alternatives = true;
  }
  if (alternatives) out.sql = "(" + out.sql + ")";
  return out;
}

Result PgCursor::Query(const Condition& condition, const std::string& tail, PgResult& result) {
  const std::string where = condition.sql.empty() ? std::string() : " WHERE " + condition.sql;
  return Ask(Numbered(select_ + where + tail), condition.params, result);
}

Result PgCursor::Ask(const std::string& sql, const std::vector<PgParam>& params, PgResult& result) {
  if (Result r = table_->Ready()) return r;
  return PgServer::Get()->Run(sql, params, result, table_->name());
}

Result PgCursor::ReadRow(const PgResult& result, int row, Record& record) const {
  return ReadServerRow(result.get(), row, layout_, record, table_->name());
}

void PgCursor::TakeKey(const Record& record) {
  position_.resize(key_fields_.size());
  for (std::size_t i = 0; i < key_fields_.size(); ++i) {
    position_[i] = record.value(key_fields_[i]);
    position_[i].blob_open = false;
  }
  row_id_ = record.row_id;
  place_ = Place::on;
  current_version_ = table_->version();
}

void PgCursor::TakePosition(Record record) {
  TakeKey(record);
  current_ = std::move(record);
  current_rows_.reset();
}

void PgCursor::TakeBlockPosition(const Record& record, int row) {
  TakeKey(record);
  current_rows_ = block_;
  current_row_ = row;
}

void PgCursor::Forget() {
  block_rewritten_ = false;
  block_.reset();
  block_next_ = block_end_ = 0;
  block_last_ = false;
  block_size_ = 0;
}

Result PgCursor::Fetch(bool forward) {
  bool table_empty = false;
  if (table_->KnownEmpty(table_empty) && table_empty) {
    Forget();
    block_ = std::make_shared<const PgResult>();
    block_forward_ = forward;
    block_version_ = table_->version();
    block_last_ = true;
    return code::ok;
  }
  const bool continuing = block_end_ > 0 && block_forward_ == forward && block_version_ == table_->version();
  if (!continuing)
    block_size_ = kFirstBlock;
  else if (block_bytes_ <= kBlockBytes / 8)
    block_size_ = block_size_ < kFirstBlock ? kFirstBlock : std::min(block_size_ * 8, kLargestBlock);
  else if (block_bytes_ > kBlockBytes)
    block_size_ = std::max(kFirstBlock, block_size_ / 4);
  block_.reset();
  block_next_ = block_end_ = 0;
  block_last_ = false;
  block_rewritten_ = false;
  Condition condition = range_;
  const std::string& order = forward ? order_forward_ : order_backward_;
  PgResult rows;
  bool blanks_may_follow = false;  // a downward block without the blanks below it
  // The rows of a condition in the walk's order, as many as the block takes.
  auto read = [&](Condition& rows_of) {
    const std::string limit = Limit(rows_of, block_size_);
    return Query(rows_of, order + limit, rows);
  };
  if (place_ == Place::on || place_ == Place::between) {
    std::vector<Term> terms;
    for (std::size_t i = 0; i < key_fields_.size(); ++i) terms.push_back({key_fields_[i], position_[i]});
    Record::Value row;
    row.blank = false;
    row.number = row_id_;
    terms.push_back({0, row});
    Condition keyset = Terms(terms, forward, false);
    condition.And(keyset.sql, std::move(keyset.params));
    // The keyset's own condition serves the index only upward and without blanks: the first field the
    // range leaves free bounds the rows beside, the place's value in it (or the row id) the index can
    // start at. Downward its blanks, which sort first, come after the rest: once the rows above them are
    // read, a block of their own.
    const Term& free = terms[std::min(fixed_, terms.size() - 1)];
    if (free.value.blank) {
      if (!forward) condition.And(ColumnOf(free.field) + " IS NULL");
      if (Result r = read(condition)) return r;
    } else {
      const std::string column = ColumnOf(free.field);
      Condition bounded = condition;
      bounded.And(column + (forward ? " >= ?" : " <= ?"), {Param(free)});
      if (Result r = read(bounded)) return r;
      if (!forward && free.field) {
        if (rows.rows() == 0) {
          condition.And(column + " IS NULL");
          if (Result r = read(condition)) return r;
        } else {
          blanks_may_follow = true;
        }
      }
    }
  } else {
    if (Result r = read(condition)) return r;
  }
  block_bytes_ = rows.get() ? ResultBytes(rows.get()) : 0;
  block_end_ = static_cast<std::size_t>(rows.rows());
  block_ = std::make_shared<const PgResult>(std::move(rows));
  block_forward_ = forward;
  block_version_ = table_->version();
  block_last_ = block_end_ < block_size_ && !blanks_may_follow;
  if (block_end_ > 0)
    table_->TakeEmpty(false);
  else if (range_.sql.empty() && place_ != Place::on && place_ != Place::between)
    table_->TakeEmpty(true);
  if (forward && place_ == Place::begin) {
    begin_block_ = block_;
    begin_version_ = block_version_;
    begin_size_ = block_size_;
  }
  return code::ok;
}

Result PgCursor::Move(bool forward, Record* record) {
  if (forward && place_ == Place::end) return code::end_of_table;
  if (!forward && place_ == Place::begin) return code::begin_of_table;
  if (!forward && place_ == Place::end && tail_block_ && tail_version_ == table_->version()) {
    Forget();
    Record& target = record ? *record : scratch_;
    if (Result r = ReadRow(*tail_block_, tail_row_, target)) return r;
    TakeKey(target);
    current_rows_ = tail_block_;
    current_row_ = tail_row_;
    return code::ok;
  }
  const bool valid = block_forward_ == forward && block_version_ == table_->version();
  if (!valid) Forget();
  if (block_next_ == block_end_ && !(valid && block_last_))
    if (Result r = Fetch(forward)) {
      Forget();
      return r;
    }
  if (block_next_ == block_end_) {
    // The last row of a block that reached the end in the walk's direction is the range's last.
    if (forward && block_end_ > 0 && !block_rewritten_) {
      tail_block_ = block_;
      tail_row_ = static_cast<int>(block_end_) - 1;
      tail_version_ = block_version_;
    }
    Forget();
    place_ = forward ? Place::end : Place::begin;
    return forward ? code::end_of_table : code::begin_of_table;
  }
  // Straight into the caller's record: a walk builds no record of its own for a row.
  Record& target = record ? *record : scratch_;
  const int row = static_cast<int>(block_next_);
  if (Result r = ReadRow(*block_, row, target)) {
    Forget();
    return r;
  }
  ++block_next_;
  TakeBlockPosition(target, row);
  return code::ok;
}

Result PgCursor::SetToBegin() {
  Forget();
  place_ = Place::begin;
  if (begin_block_ && begin_version_ == table_->version()) {
    block_ = begin_block_;
    block_end_ = static_cast<std::size_t>(block_->rows());
    block_forward_ = true;
    block_version_ = begin_version_;
    block_size_ = begin_size_;
    block_bytes_ = block_->get() ? ResultBytes(block_->get()) : 0;
    block_last_ = block_end_ < block_size_;
  }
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
    if (Result r = Ask(by_row_sql_, {PgText(std::to_string(row_id_))}, row)) return r;
    if (!row.rows()) return Fail(code::no_current_record, table_->name());
    Record fresh(layout_);
    if (Result r = ReadRow(row, 0, fresh)) return r;
    current_ = std::move(fresh);
    current_rows_.reset();
    current_version_ = table_->version();
  }
  if (current_rows_) return ReadRow(*current_rows_, current_row_, *record);
  *record = current_;
  return code::ok;
}

Result PgCursor::RecordCount(std::uint32_t& count) {
  count = 0;
  if (!has_range_) return table_->CountAll(count);
  PgResult counted;
  const std::string sql = Numbered("SELECT count(*) FROM " + table_->table() + " WHERE " + range_.sql);
  if (Result r = Ask(sql, range_.params, counted)) return r;
  count = static_cast<std::uint32_t>(counted.Integer(0, 0));
  return code::ok;
}

Result PgCursor::IsEmpty(bool& empty) {
  empty = true;
  bool table_empty = false;
  const bool known = table_->KnownEmpty(table_empty);
  if (known && (table_empty || range_.sql.empty())) {
    empty = table_empty;
    return code::ok;
  }
  if (begin_block_ && begin_version_ == table_->version()) {
    empty = begin_block_->rows() == 0;
    return code::ok;
  }
  if (known && short_rows_) {
    // The walk that mostly follows the question takes the block that answers it.
    Condition condition = range_;
    const std::string limit = Limit(condition, kFirstBlock);
    PgResult rows;
    if (Result r = Query(condition, order_forward_ + limit, rows)) return r;
    empty = rows.rows() == 0;
    begin_block_ = std::make_shared<const PgResult>(std::move(rows));
    begin_version_ = table_->version();
    begin_size_ = kFirstBlock;
    return code::ok;
  }
  // The range's answer and the table's, which spares the question for the other ranges of an empty table.
  PgResult any;
  const std::string table = table_->table();
  const std::string sql = range_.sql.empty()
                              ? "SELECT EXISTS(SELECT 1 FROM " + table + "), EXISTS(SELECT 1 FROM " + table + ")"
                              : Numbered("SELECT EXISTS(SELECT 1 FROM " + table + " WHERE " + range_.sql +
                                         "), EXISTS(SELECT 1 FROM " + table + ")");
  if (Result r = Ask(sql, range_.params, any)) return r;
  empty = !any.Integer(0, 0);
  table_->TakeEmpty(!any.Integer(0, 1));
  return code::ok;
}

Result PgCursor::CheckWrite() const {
  if (!writable_) return Fail(code::read_only, table_->name());
  return code::ok;
}

Result PgCursor::Write(const std::string& sql, std::vector<PgParam> params, PgResult& result) {
  Forget();
  return Ask(sql, params, result);
}

// The rows read ahead are still what the table holds after a write of this cursor's own current row
// that leaves its place in the order (no other write came between): a walk that changes or removes its
// rows reads on without asking again.
Result PgCursor::WriteCurrent(const std::string& sql, std::vector<PgParam> params, PgResult& result, bool place_kept) {
  if (!place_kept || block_version_ != table_->version()) return Write(sql, std::move(params), result);
  if (Result r = Ask(sql, params, result)) {
    Forget();
    return r;
  }
  kept_block_ = true;
  return code::ok;
}

void PgCursor::KeepBlock() {
  if (kept_block_) {
    block_version_ = table_->version();
    block_rewritten_ = true;
  }
  kept_block_ = false;
}

Result PgCursor::Insert(const Record& record) {
  if (Result r = CheckWrite()) return r;
  PgServer& server = *PgServer::Get();
  if (server.batching && server.InTransaction()) {
    Forget();
    Record placed = record;
    if (Result r = server.Hold(*table_, record, placed.row_id)) return r;
    table_->Wrote(1);
    RowWritten();
    TakePosition(std::move(placed));
    current_version_ = ~std::uint64_t{0};  // read back as stored
    return code::ok;
  }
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
  bool same_place = true;
  for (std::size_t i = 0; i < key_fields_.size(); ++i)
    same_place =
        same_place && KeyEqual(layout_->fields[key_fields_[i] - 1], position_[i], record.value(key_fields_[i]));
  PgResult modified;
  if (Result r = WriteCurrent(modify_sql_, std::move(params), modified, same_place)) return r;
  table_->Wrote(0);
  if (std::atoi(PQcmdTuples(modified.get())) == 0) {
    kept_block_ = false;
    Forget();
    place_ = Place::between;
    return Fail(code::no_current_record, table_->name());
  }
  KeepBlock();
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
  if (Result r = WriteCurrent(delete_sql_, {PgText(std::to_string(row_id_))}, deleted, true)) return r;
  const bool gone = std::atoi(PQcmdTuples(deleted.get())) != 0;
  table_->Wrote(gone ? -1 : 0);
  place_ = Place::between;
  if (!gone) {
    kept_block_ = false;
    Forget();
    return Fail(code::no_current_record, table_->name());
  }
  KeepBlock();
  RowWritten();
  return code::ok;
}

Result PgCursor::SwitchIndex(const std::string& name) {
  for (const PgIndex& index : table_->indexes()) {
    if (!framework::EqualsNoCaseAnsi(index.name, name)) continue;
    Forget();
    ForgetWholeRange();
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

// A full key finds at most its one row, which alone is read. A search on the first fields of a key is a
// seek: the row found comes with the first rows after it, as the first block of a walk on from it.
Result PgCursor::SearchKey(const Record& key, std::uint16_t fields, Record* record) {
  if (fields == 0 || fields > key_fields_.size()) return Fail(code::invalid_parameter, table_->name());
  Forget();
  std::vector<Term> terms;
  for (std::uint16_t i = 0; i < fields; ++i) terms.push_back({key_fields_[i], key.value(key_fields_[i])});
  if (WholeRangeAtHand()) return SearchAtHand(terms, record);
  Condition condition = range_;
  const bool lookup = fields == key_fields_.size();
  if (lookup) {
    for (const Term& term : terms)
      if (term.value.blank)
        condition.And(ColumnOf(term.field) + " IS NULL");
      else
        condition.And(ColumnOf(term.field) + " = ?", {Param(term)});
  } else {
    Condition from = Terms(terms, true, true);
    condition.And(from.sql, std::move(from.params));
  }
  const std::size_t rows = lookup ? 1 : kSeekBlock;
  PgResult found;
  const std::string limit = Limit(condition, rows);
  if (Result r = Query(condition, order_forward_ + limit, found)) return r;
  if (!found.rows()) return code::record_not_found;
  Record target(layout_);
  if (Result r = ReadRow(found, 0, target)) return r;
  for (const Term& term : terms)
    if (!KeyEqual(layout_->fields[term.field - 1], term.value, target.value(term.field))) return code::record_not_found;
  if (!lookup) {
    // The rows after the one found are the first block of a walk on from it.
    block_forward_ = true;
    block_version_ = table_->version();
    block_size_ = rows;
    block_last_ = static_cast<std::size_t>(found.rows()) < rows;
    block_bytes_ = ResultBytes(found.get());
    block_next_ = 1;
    block_end_ = static_cast<std::size_t>(found.rows());
    block_ = std::make_shared<const PgResult>(std::move(found));
  }
  TakePosition(std::move(target));
  if (record) *record = current_;
  return code::ok;
}

// A cursor that searches key after key (the lookups of a protocol's or a recipe's rows) reads a small
// range whole once and finds the keys in it, while the table's version stays: as a block, the rows may
// miss another workstation's writes only until the event loop goes idle.
bool PgCursor::WholeRangeAtHand() {
  const std::uint64_t version = table_->version();
  if (whole_version_ == version) return true;
  whole_.clear();
  if (searches_version_ != version) {
    searches_version_ = version;
    searches_ = 0;
  }
  if (whole_too_large_ || ++searches_ < kSearchesBeforeWhole) return false;
  Condition condition = range_;
  PgResult rows;
  if (Query(condition, order_forward_ + " LIMIT " + std::to_string(kLargestWhole + 1), rows) != code::ok) return false;
  if (static_cast<std::size_t>(rows.rows()) > kLargestWhole || ResultBytes(rows.get()) > kBlockBytes) {
    whole_too_large_ = true;  // until the cursor's index or range changes
    return false;
  }
  whole_.reserve(static_cast<std::size_t>(rows.rows()));
  for (int row = 0; row < rows.rows(); ++row) {
    whole_.emplace_back(layout_);
    // A row refused here is refused again, with its error, by the reads that take its place.
    if (ReadRow(rows, row, whole_.back()) != code::ok) {
      whole_.clear();
      return false;
    }
  }
  whole_version_ = version;
  return true;
}

// The first row of the range read whole whose first key fields hold the terms' values, in the index's
// order as the server gives it: blanks first, texts by their bytes.
Result PgCursor::SearchAtHand(const std::vector<Term>& terms, Record* record) {
  auto compare = [&](const Record& row) {
    for (const Term& term : terms) {
      const int c = CompareKey(layout_->fields[term.field - 1], row.value(term.field), term.value);
      if (c) return c;
    }
    return 0;
  };
  const auto found =
      std::partition_point(whole_.begin(), whole_.end(), [&](const Record& row) { return compare(row) < 0; });
  if (found == whole_.end() || compare(*found) != 0) return code::record_not_found;
  TakePosition(*found);
  if (record) *record = current_;
  return code::ok;
}

void PgCursor::ForgetWholeRange() {
  begin_block_.reset();
  begin_version_ = tail_version_ = ~std::uint64_t{0};
  tail_block_.reset();
  whole_.clear();
  whole_version_ = searches_version_ = ~std::uint64_t{0};
  searches_ = 0;
  whole_too_large_ = false;
}

Result PgCursor::SetRange(const Record& low, const Record& high, std::uint16_t fields, std::uint16_t low_partial,
                          std::uint16_t high_partial) {
  std::vector<Term> low_terms, high_terms;
  const Result result = RangeBounds(*layout_, key_fields_, low, high, fields, low_partial, high_partial, low_terms,
                                    high_terms, table_->name());
  if (result == code::invalid_parameter) return result;
  Forget();
  ForgetWholeRange();
  low_ = std::move(low_terms);
  high_ = std::move(high_terms);
  has_range_ = !result && (!low_.empty() || !high_.empty());
  BuildRange();
  if (!result) place_ = Place::begin;
  return result;
}

Result PgCursor::ResetRange() {
  Forget();
  ForgetWholeRange();
  has_range_ = false;
  low_.clear();
  high_.clear();
  BuildRange();
  return code::ok;
}

}  // namespace dbengine::detail
