#include "sqlite_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>

#include "ascii_search.h"
#include "framework/ansi_literal.h"
#include "framework/utf8.h"
#include "journals.h"
#include "query_runner.h"
#include "sqlite_cursor.h"
#include "win/codepage.h"

namespace dbengine::detail {

Statement::Statement(sqlite3* db, const std::string& sql) {
  rc_ = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc_ != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = other.stmt_;
    rc_ = other.rc_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

sqlite3_stmt* StatementCache::Get(sqlite3* db, const std::string& sql, const sqlite3_stmt* stepped, int& rc) {
  rc = SQLITE_OK;
  for (Entry& entry : entries_)
    if (entry.sql == sql) {
      entry.used = ++uses_;
      sqlite3_reset(entry.statement.get());
      return entry.statement.get();
    }
  Statement statement(db, sql);
  if (!statement.get()) {
    rc = statement.prepare_result();
    return nullptr;
  }
  Entry* slot = nullptr;
  if (entries_.size() < kSize) {
    slot = &entries_.emplace_back();
  } else {
    for (Entry& entry : entries_)
      if (entry.statement.get() != stepped && (!slot || entry.used < slot->used)) slot = &entry;
  }
  slot->sql = sql;
  slot->statement = std::move(statement);
  slot->used = ++uses_;
  return slot->statement.get();
}

void StatementCache::ResetAll() {
  for (Entry& entry : entries_) sqlite3_reset(entry.statement.get());
}

namespace {

// One character of UTF-8 storage; an invalid byte stands for itself above every character.
char32_t DecodeAt(std::string_view text, std::size_t& i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  char32_t cp = 0;
  return framework::NextCodePoint(text, i, cp) ? cp : 0x110000 + byte;
}

char32_t OrderOf(char32_t cp) {
  const int byte = framework::CodePointToCp1252(cp);
  return byte >= 0 ? char32_t(byte) : 0x100 + cp;
}

int AnsiCompare(void*, int size1, const void* data1, int size2, const void* data2) {
  const auto* a = static_cast<const unsigned char*>(data1);
  const auto* b = static_cast<const unsigned char*>(data2);
  const int common = std::min(size1, size2);
  int i = 0;
  while (i < common && a[i] == b[i]) ++i;
  if (i == common) return size1 - size2;
  if (a[i] < 0x80 && b[i] < 0x80) return int(a[i]) - int(b[i]);
  while (i > 0 && (a[i] & 0xC0) == 0x80) --i;  // back to the start of the differing character
  const std::string_view text1(static_cast<const char*>(data1), size1), text2(static_cast<const char*>(data2), size2);
  std::size_t ia = i, ib = i;
  while (ia < text1.size() && ib < text2.size()) {
    const char32_t ca = OrderOf(DecodeAt(text1, ia));
    const char32_t cb = OrderOf(DecodeAt(text2, ib));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return static_cast<int>(text1.size() - ia) - static_cast<int>(text2.size() - ib);
}

// What this process knows of a file's change counter; kept by path, so that it outlives the file's closing.
struct ChangeMark {
  bool known = false;
  std::uint32_t seen = 0;
  std::uint64_t foreign = 0;
  std::uint64_t own = 0;  // this process's writes, whichever connection made them
};

std::map<std::string, ChangeMark>& ChangeMarks() {
  static std::map<std::string, ChangeMark> marks;
  return marks;
}

std::map<std::string, std::weak_ptr<TableFile>>& OpenFiles() {
  static std::map<std::string, std::weak_ptr<TableFile>> files;
  return files;
}

}  // namespace

namespace {

// Polls every millisecond for five seconds: a longer sleep keeps missing the short gaps between the
// commits of a busy writer, so that a waiting process would starve.
int BusyWait(void*, int count) {
  thread_local std::chrono::steady_clock::time_point start;
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) start = now;
  if (now - start >= std::chrono::seconds(5)) return 0;
  usleep(1000);
  return 1;
}

// A read transaction that lasted this long ends before the next statement, so that a long run of reads
// without an idle pass lets another program's waiting write through well within its retry time.
constexpr auto kLongestRead = std::chrono::milliseconds(100);

}  // namespace

Result Run(sqlite3* db, const std::string& sql, const std::string& context) {
  Statement statement(db, sql);
  if (!statement.get()) return FromSqlite(statement.prepare_result(), db, context);
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? code::ok : FromSqlite(rc, db, context);
}

std::string CanonicalPath(const std::string& path) {
  std::error_code error;
  const auto canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

void SetBusyWait(sqlite3* db) { sqlite3_busy_handler(db, BusyWait, nullptr); }

void RegisterAnsiCollation(sqlite3* db) {
  sqlite3_create_collation_v2(db, "ansi", SQLITE_UTF8, nullptr, AnsiCompare, nullptr);
}

Result FromSqlite(int rc, sqlite3* db, const std::string& context) {
  const std::string detail = context + (db ? std::string(": ") + sqlite3_errmsg(db) : std::string());
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Fail(code::locked, detail, rc);
    case SQLITE_CONSTRAINT:
      return Fail(code::key_violation, detail, rc);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Fail(code::corrupt_table, detail, rc);
    case SQLITE_CANTOPEN:
      return Fail(code::table_not_found, detail, rc);
    case SQLITE_READONLY:
      return Fail(code::read_only, detail, rc);
    case SQLITE_ERROR:
      return Fail(code::invalid_query, detail, rc);
    default:
      return Fail(code::file_error, detail, rc);
  }
}

int BindValue(sqlite3_stmt* stmt, int index, const FieldDesc& field, const Record::Value& value) {
  if (value.blank) return sqlite3_bind_null(stmt, index);
  switch (field.type) {
    case FieldType::alpha:
    case FieldType::memo: {
      // ASCII is its own UTF-8: bound as it stands, without a converted copy.
      if (IsAsciiText(value.bytes))
        return sqlite3_bind_text(stmt, index, value.bytes.data(), static_cast<int>(value.bytes.size()),
                                 SQLITE_TRANSIENT);
      const std::string utf8 = win::AnsiToUtf8(value.bytes);
      return sqlite3_bind_text(stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    case FieldType::blob:
      return sqlite3_bind_blob(stmt, index, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
    case FieldType::float64:
      return sqlite3_bind_double(stmt, index, value.real);
    default:
      return sqlite3_bind_int64(stmt, index, value.number);
  }
}

int BindValueForStep(sqlite3_stmt* stmt, int index, const FieldDesc& field, const Record::Value& value,
                     std::vector<std::string>& kept) {
  if (value.blank) return sqlite3_bind_null(stmt, index);
  switch (field.type) {
    case FieldType::alpha:
    case FieldType::memo: {
      if (IsAsciiText(value.bytes))
        return sqlite3_bind_text(stmt, index, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_STATIC);
      const std::string& utf8 = kept.emplace_back(win::AnsiToUtf8(value.bytes));
      return sqlite3_bind_text(stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_STATIC);
    }
    case FieldType::blob:
      return sqlite3_bind_blob(stmt, index, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_STATIC);
    default:
      return BindValue(stmt, index, field, value);
  }
}

void ReadValue(sqlite3_stmt* stmt, int column, const FieldDesc& field, Record::Value& value) {
  value.blob_open = false;
  value.blob_writable = false;
  if (field.type == FieldType::alpha || field.type == FieldType::memo) {
    // A text column tells NULL by its missing text: one call less for every text read.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text) {
      value.blank = false;
      // Into the value's own buffer: a read of many rows allocates no temporary.
      win::Utf8ToAnsiExact(std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))),
                           value.bytes);
      return;
    }
  }
  // A number other than zero is no blank: only a zero asks for the column's type.
  if (field.type == FieldType::float64) {
    value.real = sqlite3_column_double(stmt, column);
    if (value.real != 0) {
      value.blank = false;
      return;
    }
  } else if (field.type != FieldType::alpha && field.type != FieldType::memo && field.type != FieldType::blob) {
    value.number = sqlite3_column_int64(stmt, column);
    if (value.number != 0) {
      value.blank = false;
      return;
    }
  }
  if (sqlite3_column_type(stmt, column) == SQLITE_NULL) {
    value.blank = true;
    value.number = 0;
    value.real = 0;
    value.bytes.clear();
    return;
  }
  value.blank = false;
  switch (field.type) {
    case FieldType::alpha:
    case FieldType::memo:  // a value without text: SQLite ran out of memory converting it
      value.bytes.clear();
      break;
    case FieldType::blob: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
      value.bytes.assign(data ? data : "", sqlite3_column_bytes(stmt, column));
      break;
    }
    case FieldType::float64:
      value.real = sqlite3_column_double(stmt, column);
      break;
    default:
      value.number = sqlite3_column_int64(stmt, column);
      break;
  }
}

Result TableFile::Open(const std::string& path, bool exclusive, std::shared_ptr<TableFile>& file) {
  auto& files = OpenFiles();
  if (auto it = files.find(path); it != files.end()) {
    if (auto open = it->second.lock()) {
      if (exclusive) return Fail(code::sharing_violation, path);
      file = open;
      return code::ok;
    }
  }
  std::shared_ptr<TableFile> opened(new TableFile());
  opened->path_ = path;
  // The lock descriptor opens before SQLite's and closes after it: closing a descriptor of the file would
  // drop SQLite's own record locks.
  opened->lock_file_ = framework::FileDescriptor::Open(path, O_RDONLY);
  if (!opened->lock_file_.valid()) return Fail(errno == ENOENT ? code::table_not_found : code::file_error, path, errno);
  opened->lock_ =
      framework::FileLock(opened->lock_file_, exclusive ? framework::LockMode::exclusive : framework::LockMode::shared,
                          framework::FileLock::try_once);
  if (!opened->lock_.held()) return Fail(code::sharing_violation, path, opened->lock_.error());
  RemoveLeftoverSuperJournals(std::filesystem::path(path).parent_path().string());
  opened->writable_file_ = ::access(path.c_str(), W_OK) == 0;
  const int flags = opened->writable_file_ ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
  int rc = sqlite3_open_v2(path.c_str(), &opened->db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return FromSqlite(rc, opened->db_, path);
  sqlite3_extended_result_codes(opened->db_, 0);
  SetBusyWait(opened->db_);
  RegisterAnsiCollation(opened->db_);
  if (Result r = opened->Load()) return r;
  files[path] = opened;
  file = std::move(opened);
  return code::ok;
}

TableFile::~TableFile() {
  EndRead();
  shared_.clear();
  queries_ = StatementCache();
  begin_read_ = Statement();
  end_read_ = Statement();
  if (unit_) return;  // the unit's connection closes with its last user
  if (db_) sqlite3_close_v2(db_);
  if (base_) return;
  auto& files = OpenFiles();
  if (auto it = files.find(path_); it != files.end() && it->second.expired()) files.erase(it);
}

Result TableFile::Load() {
  auto layout = std::make_shared<Layout>();
  Statement fields(db_, "SELECT number, name, type, width FROM " + schema_ + ".engine_fields ORDER BY number");
  if (!fields.get())
    return FromSqlite(fields.prepare_result() == SQLITE_ERROR ? SQLITE_NOTADB : fields.prepare_result(), db_, path_);
  int rc;
  while ((rc = sqlite3_step(fields.get())) == SQLITE_ROW) {
    FieldDesc field;
    field.number = static_cast<std::uint16_t>(layout->fields.size() + 1);
    field.name = win::Utf8ToAnsi(reinterpret_cast<const char*>(sqlite3_column_text(fields.get(), 1)));
    field.type = static_cast<FieldType>(sqlite3_column_int(fields.get(), 2));
    field.width = static_cast<std::uint16_t>(sqlite3_column_int(fields.get(), 3));
    layout->fields.push_back(std::move(field));
  }
  if (rc != SQLITE_DONE) return FromSqlite(rc, db_, path_);
  layout_ = std::move(layout);

  Statement indexes(db_, "SELECT name, fields FROM " + schema_ + ".engine_indexes ORDER BY seq");
  if (!indexes.get()) return FromSqlite(SQLITE_NOTADB, db_, path_);
  while ((rc = sqlite3_step(indexes.get())) == SQLITE_ROW) {
    StoredIndex index;
    index.name = win::Utf8ToAnsi(reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 0)));
    const std::string list = reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 1));
    for (std::size_t pos = 0; pos < list.size();) {
      const std::size_t comma = list.find(',', pos);
      const int number = std::atoi(list.substr(pos, comma - pos).c_str());
      if (number < 1 || number > static_cast<int>(layout_->fields.size())) return Fail(code::corrupt_table, path_);
      index.fields.push_back(static_cast<std::uint16_t>(number));
      pos = comma == std::string::npos ? list.size() : comma + 1;
    }
    indexes_.push_back(std::move(index));
  }
  if (rc != SQLITE_DONE) return FromSqlite(rc, db_, path_);
  if (indexes_.empty() || !indexes_[0].name.empty()) indexes_.insert(indexes_.begin(), StoredIndex{});
  return code::ok;
}

Result TableFile::BeginRead() {
  if (unit_) return code::ok;
  const auto now = std::chrono::steady_clock::now();
  // A failed statement may have ended the transaction under us.
  if (reading_ && sqlite3_get_autocommit(db_)) reading_ = false;
  if (reading_) {
    if (now - read_since_ < kLongestRead) return code::ok;
    EndRead();
  }
  if (!begin_read_.get()) {
    begin_read_ = Statement(db_, "BEGIN");
    end_read_ = Statement(db_, "COMMIT");
    if (!begin_read_.get() || !end_read_.get()) {
      const int rc = begin_read_.get() ? end_read_.prepare_result() : begin_read_.prepare_result();
      begin_read_ = Statement();
      return FromSqlite(rc, db_, path_);
    }
  }
  const int rc = sqlite3_step(begin_read_.get());
  begin_read_.Reset();
  if (rc != SQLITE_DONE) return FromSqlite(rc, db_, path_);
  reading_ = true;
  read_since_ = now;
  return code::ok;
}

void TableFile::EndRead() {
  // The read lock goes with the last statement that reads: first every statement, then the transaction.
  ReleaseStatements();
  for (auto& [sql, statement] : shared_) statement.Reset();
  queries_.ResetAll();
  if (!reading_) return;
  reading_ = false;
  sqlite3_step(end_read_.get());
  end_read_.Reset();
}

void TableFile::BeginWrite() {
  if (!unit_) ObserveMark();  // a unit looks when it takes the files
  // Another connection of this process on the same file must not hold a read the write would wait for.
  if (unit_) ReleaseAll();
  // The write runs on its own, under the busy retry: a write inside a read transaction would fail at
  // once when another program holds the file for writing.
  EndRead();
}

void TableFile::EndWrite(bool failed, std::int64_t added, int changed) {
  // A unit's views write only at the commit, and nobody else can commit while the unit holds the files:
  // their writes before it leave the counter as it was, and the commit takes the mark once.
  if (!unit_) OwnWriteMark();
  ++version_;
  if (base_) base_->version_++;
  CountOwnWrite(path_);
  if (failed && unit_) unit_->failed = true;
  if (unit_) {
    // Nobody else writes the file while the unit holds it: the view's writes alone move its count.
    if (failed) count_valid_ = false;
    count_ = static_cast<std::uint32_t>(count_ + added);
    unit_changed_ = unit_changed_ || changed > 0;
    return;
  }
  // A write of this connection commits at once and raises the change counter by one when it changed a
  // row: any other step tells of another connection's commit, and the count is made anew.
  std::uint32_t counter = 0;
  if (count_valid_ && !failed && ChangeCounter(counter) && counter == count_counter_ + (changed > 0 ? 1 : 0)) {
    count_ = static_cast<std::uint32_t>(count_ + added);
    count_counter_ = counter;
  } else {
    count_valid_ = false;
  }
}

void TableFile::StartUnit() {
  unit_changed_ = false;
  count_valid_ = false;
  if (!base_ || !ChangeCounter(unit_start_counter_)) return;
  if (base_->count_valid_ && base_->count_counter_ == unit_start_counter_) {
    count_ = base_->count_;
    count_valid_ = true;
  }
}

void TableFile::UnitCommitted() {
  if (!base_) return;
  std::uint32_t counter = 0;
  const bool alone = ChangeCounter(counter) && counter == unit_start_counter_ + (unit_changed_ ? 1 : 0);
  base_->count_valid_ = alone && count_valid_;
  base_->count_ = count_;
  base_->count_counter_ = counter;
}

void TableFile::Rewound() {
  count_valid_ = false;
  ++version_;
  if (base_) base_->version_++;
  CountOwnWrite(path_);
}

Result TableFile::OpenInUnit(std::shared_ptr<TableFile> base, std::shared_ptr<UnitConnection> unit,
                             const std::string& schema, std::shared_ptr<TableFile>& file) {
  std::shared_ptr<TableFile> opened(new TableFile());
  opened->path_ = base->path_;
  opened->db_ = unit->db;
  opened->schema_ = schema;
  opened->writable_file_ = base->writable_file_;
  opened->unit_ = std::move(unit);
  opened->base_ = std::move(base);
  if (Result r = opened->Load()) return r;
  file = std::move(opened);
  return code::ok;
}

UnitConnection::~UnitConnection() {
  if (db) sqlite3_close_v2(db);
}

void TableFile::ReleaseStatements() {
  for (SqliteCursor* cursor : cursors_) cursor->ReleaseStatement();
}

sqlite3_stmt* TableFile::Shared(const std::string& sql, Result& result) {
  for (auto& [text, statement] : shared_)
    if (text == sql) {
      statement.Reset();
      sqlite3_clear_bindings(statement.get());
      result = code::ok;
      return statement.get();
    }
  Statement statement(db_, sql);
  if (!statement.get()) {
    result = FromSqlite(statement.prepare_result(), db_, path_);
    return nullptr;
  }
  shared_.emplace_back(sql, std::move(statement));
  result = code::ok;
  return shared_.back().second.get();
}

sqlite3_stmt* TableFile::QueryStatement(const std::string& view, const std::string& sql, Result& result) {
  if (!query_ready_) {
    // The view changes the connection's schema: no statement of a cursor is stepping meanwhile.
    EndRead();
    RegisterQueryFunctions(db_);
    if ((result = Run(db_, view, path_))) return nullptr;
    query_ready_ = true;
  }
  if ((result = BeginRead())) return nullptr;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = queries_.Get(db_, sql, nullptr, rc);
  if (!stmt) {
    result = Fail(code::invalid_query, sqlite3_errmsg(db_), rc);
    return nullptr;
  }
  sqlite3_clear_bindings(stmt);
  result = code::ok;
  return stmt;
}

Result TableFile::CountAll(std::uint32_t& count) {
  if (Result r = BeginRead()) return r;
  std::uint32_t counter = 0;
  if (count_valid_ && (unit_ || (ChangeCounter(counter) && counter == count_counter_))) {
    count = count_;
    return code::ok;
  }
  Result result;
  sqlite3_stmt* stmt = Shared("SELECT count(*) FROM " + table(), result);
  if (!stmt) return result;
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW) {
    sqlite3_reset(stmt);
    return FromSqlite(rc, db_, path_);
  }
  count = count_ = static_cast<std::uint32_t>(sqlite3_column_int64(stmt, 0));
  // The read lock the count took keeps every other writer out: the counter names the state counted.
  count_valid_ = unit_ || ChangeCounter(count_counter_);
  sqlite3_reset(stmt);
  return code::ok;
}

bool TableFile::ChangeCounter(std::uint32_t& counter) const {
  const framework::FileDescriptor& file = base_ ? base_->lock_file_ : lock_file_;
  unsigned char bytes[4] = {};
  // Read through the lock descriptor: closing another descriptor of the file would drop SQLite's locks.
  if (!file.valid() || file.Seek(24, SEEK_SET) != 24 || file.ReadSome(bytes, 4) != 4) return false;
  counter = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
  return true;
}

void TableFile::TakeMark(bool own_write) {
  std::uint32_t counter = 0;
  ChangeMark& mark = ChangeMarks()[path_];
  if (!ChangeCounter(counter)) {
    ++mark.foreign;  // what cannot be read may have changed
    mark.known = false;
    return;
  }
  const bool expected = counter == mark.seen || (own_write && counter == mark.seen + 1);
  if (mark.known && !expected) ++mark.foreign;
  mark.known = true;
  mark.seen = counter;
}

void TableFile::ObserveMark() { TakeMark(false); }

void TableFile::OwnWriteMark() { TakeMark(true); }

std::uint64_t TableFile::ForeignWrites(const std::string& path) { return ChangeMarks()[path].foreign; }

std::uint64_t TableFile::OwnWrites(const std::string& path) { return ChangeMarks()[path].own; }

void TableFile::CountOwnWrite(const std::string& path) { ++ChangeMarks()[path].own; }

void TableFile::ReleaseAll() {
  for (auto& [path, weak] : OpenFiles())
    if (auto file = weak.lock()) file->EndRead();
}

bool TableFile::IsOpenInProcess(const std::string& path) {
  auto& files = OpenFiles();
  auto it = files.find(path);
  return it != files.end() && !it->second.expired();
}

}  // namespace dbengine::detail
