#pragma once
// The engine's tables on SQLite: one connection per table file and process, holding a shared (or
// exclusive) flock on the file while it is open, its layout read from the file's own description.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dbengine/record.h"
#include "dbengine/result.h"
#include "dbengine/table_def.h"
#include "framework/file_descriptor.h"

namespace dbengine::detail {

class SqliteCursor;

// A prepared statement; finalised with its owner.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const std::string& sql);
  Statement(Statement&& other) noexcept : stmt_(other.stmt_), rc_(other.rc_) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  sqlite3_stmt* get() const { return stmt_; }
  int prepare_result() const { return rc_; }
  void Reset() {
    if (stmt_) sqlite3_reset(stmt_);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Prepared statements by their text. It holds at most kSize and gives up the least recently used one
// for a new one, never the one being stepped.
class StatementCache {
 public:
  static constexpr std::size_t kSize = 24;
  // The statement of the text, reset, prepared when missing; null (with the storage result) on failure.
  sqlite3_stmt* Get(sqlite3* db, const std::string& sql, const sqlite3_stmt* stepped, int& rc);
  void ResetAll();

 private:
  struct Entry {
    std::string sql;
    Statement statement;
    std::uint64_t used = 0;
  };
  std::vector<Entry> entries_;
  std::uint64_t uses_ = 0;
};

// A connection closed with its owner (statements still open keep it until they are finalised).
struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// Runs one statement of SQL to its end; a failure comes back as an engine result for the context.
Result Run(sqlite3* db, const std::string& sql, const std::string& context);

// The one spelling of a table path the engine keys its files by.
std::string CanonicalPath(const std::string& path);

// Retries a busy file for five seconds; then the call fails as "locked".
void SetBusyWait(sqlite3* db);

// Text order by Windows-1252 byte value over UTF-8 storage.
void RegisterAnsiCollation(sqlite3* db);

// A storage result as an engine failure (recorded on the error stack).
Result FromSqlite(int rc, sqlite3* db, const std::string& context);

// The column type a field's values are stored in.
const char* SqlType(FieldType type);
// Binds a field value in its storage form (texts as UTF-8); blank binds NULL.
int BindValue(sqlite3_stmt* stmt, int index, const FieldDesc& field, const Record::Value& value);
// The same for a statement stepped once before the value changes: texts and BLOBs are bound where they
// stand, without SQLite's copy; a converted text goes into kept, which must outlive the step and have
// room reserved for every value bound (its texts must not move).
int BindValueForStep(sqlite3_stmt* stmt, int index, const FieldDesc& field, const Record::Value& value,
                     std::vector<std::string>& kept);
// Reads a column into a field value (texts back to Windows-1252).
void ReadValue(sqlite3_stmt* stmt, int column, const FieldDesc& field, Record::Value& value);

// The one connection of a unit of work, the unit's files attached to it.
struct UnitConnection {
  ~UnitConnection();
  sqlite3* db = nullptr;
  bool failed = false;  // a write of the unit failed: the unit can only roll back
};

struct StoredIndex {
  std::string name;  // empty: the primary index
  std::vector<std::uint16_t> fields;
};

class TableFile {
 public:
  static Result Open(const std::string& path, bool exclusive, std::shared_ptr<TableFile>& file);
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  sqlite3* db() const { return db_; }
  const std::string& path() const { return path_; }
  const std::shared_ptr<const Layout>& layout() const { return layout_; }
  const std::vector<StoredIndex>& indexes() const { return indexes_; }  // [0] the primary
  bool writable_file() const { return writable_file_; }

  // Counts this process's writes, so a cursor knows whether its open statement still tells the truth.
  std::uint64_t version() const { return version_; }
  // Consecutive reads of the connection share one read transaction, begun here before a statement reads.
  // It ends in EndRead: when the event loop goes idle, before a write needs the file, and when it has
  // lasted long enough that another program's write should get its turn. A unit's view reads inside the
  // unit's own transaction.
  Result BeginRead();
  void EndRead();
  // Ends the reads of every cursor on the file before a write, then counts it: `added` records more
  // (fewer when negative), `changed` rows touched.
  void BeginWrite();
  void EndWrite(bool failed, std::int64_t added = 0, int changed = 0);
  // A unit's view when its unit took the files: it counts on from the base's count.
  void StartUnit();
  // A unit's view after its unit committed: the base takes the view's count unless another process
  // committed to the file meanwhile.
  void UnitCommitted();
  // A unit's view after the unit took back its writes since a mark: every cursor reads anew, the count
  // is made anew.
  void Rewound();
  // The file's change mark: SQLite's change counter in the file header, raised by every commit of any
  // process. Observe counts a change since this process last looked as another's write; OwnWrite after a
  // write of this process takes its own commit for granted.
  void ObserveMark();
  void OwnWriteMark();
  static std::uint64_t ForeignWrites(const std::string& path);
  // This process's writes to the file by path: rows written or rewound, the file made anew or removed.
  static std::uint64_t OwnWrites(const std::string& path);
  static void CountOwnWrite(const std::string& path);
  // The data table as statements name it.
  std::string table() const { return schema_ + ".data"; }

  // The same file seen through a unit of work's connection under the schema name.
  static Result OpenInUnit(std::shared_ptr<TableFile> base, std::shared_ptr<UnitConnection> unit,
                           const std::string& schema, std::shared_ptr<TableFile>& file);

  void Attach(SqliteCursor* cursor) { cursors_.insert(cursor); }
  void Detach(SqliteCursor* cursor) { cursors_.erase(cursor); }
  void ReleaseStatements();

  // Statements shared by the cursors of the file (writes, lookups).
  sqlite3_stmt* Shared(const std::string& sql, Result& result);
  // A query on the file alone, on its own connection: the view of its fields named as its layout names
  // them (`view`) and the engine's query functions are made at the first; the statement is prepared once
  // for every query of the same text, reset, inside the file's read transaction. Null with the failure.
  sqlite3_stmt* QueryStatement(const std::string& view, const std::string& sql, Result& result);

  // The whole table's record count in constant time: kept with the file's change counter it belongs to
  // and moved by this process's own writes; counted anew once another connection committed to the file.
  Result CountAll(std::uint32_t& count);

  static void ReleaseAll();
  static bool IsOpenInProcess(const std::string& path);

 private:
  TableFile() = default;
  Result Load();
  bool ChangeCounter(std::uint32_t& counter) const;
  void TakeMark(bool own_write);

  std::string path_;
  std::string schema_ = "main";
  std::shared_ptr<UnitConnection> unit_;
  std::shared_ptr<TableFile> base_;  // the file's own connection (and flock) behind a unit's view
  framework::FileDescriptor lock_file_;
  framework::FileLock lock_;
  sqlite3* db_ = nullptr;
  bool writable_file_ = true;
  std::shared_ptr<const Layout> layout_;
  std::vector<StoredIndex> indexes_;
  std::uint64_t version_ = 0;
  std::set<SqliteCursor*> cursors_;
  std::vector<std::pair<std::string, Statement>> shared_;
  StatementCache queries_;
  bool query_ready_ = false;
  Statement begin_read_, end_read_;
  bool reading_ = false;
  std::chrono::steady_clock::time_point read_since_;
  bool count_valid_ = false;
  std::uint32_t count_ = 0;
  std::uint32_t count_counter_ = 0;  // the change counter the count belongs to (not for a unit's view)
  std::uint32_t unit_start_counter_ = 0;
  bool unit_changed_ = false;  // a unit's view wrote a row
};

// Column name of field n in the data table.
inline std::string Column(std::uint16_t field) { return "f" + std::to_string(field); }

}  // namespace dbengine::detail
