/*
 * Opens, creates and deletes tables and counts their writes, choosing by the canonical path
 * between a table on the server and a SQLite file, with dBASE files opened read-only on request.
 * InitEngine raises a flag that OpenTable and ForeignWriteCount ask for before they go on. A new
 * file passes through Validate, FileLayoutOf and Build, which leaves it complete under a temporary
 * name, and Settle then syncs it and renames it into place. Finished empty files are kept in a
 * process-wide store behind a mutex, so a repeated layout is written as plain bytes. A Result that
 * tests true is a failure throughout.
 */
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "dbase_cursor.h"
#include "dbengine/cursor.h"
#include "framework/file_descriptor.h"
#include "framework/host_path.h"
#include "pg_cursor.h"
#include "sqlite_cursor.h"
#include "sqlite_table.h"
#include "unit_registry.h"
#include "win/codepage.h"

namespace dbengine {

namespace detail {

// Text columns carry the ansi collation, so a connection has to register it before it creates or
// uses an index over them, as Build does ahead of the script. Whatever is not named here is stored
// as INTEGER.
const char* SqlType(FieldType type) {
  switch (type) {
    case FieldType::alpha:
    case FieldType::memo:
      return "TEXT COLLATE ansi";
    case FieldType::float64:
      return "REAL";
    case FieldType::blob:
      return "BLOB";
    default:
      return "INTEGER";
  }
}

}  // namespace detail

namespace {

// Returned by reference so that InitEngine and ExitEngine can set the flag through the call.
bool& Started() {
  static bool started = false;
  return started;
}

// Takes field numbers counted from 1, as Validate admits them, and keeps their order, which
// becomes the column order of the index.
std::string ColumnList(const std::vector<std::uint16_t>& fields) {
  std::string list;
  for (std::uint16_t field : fields) list += (list.empty() ? "" : ", ") + detail::Column(field);
  return list;
}

// The form stored in engine_indexes: fields 2 and 5 give "2,5", and a table without a key gives an
// empty text.
std::string NumberList(const std::vector<std::uint16_t>& fields) {
  std::string list;
  for (std::uint16_t field : fields) list += (list.empty() ? "" : ",") + std::to_string(field);
  return list;
}

// Runs before anything is written or removed, so a refused definition leaves an existing table as
// it was, even when it was to be replaced.
Result Validate(const TableDef& def, const std::string& path) {
  if (def.fields.empty() || def.fields.size() > 1024) return Fail(code::invalid_parameter, path);
  std::set<std::string> names;
  for (const FieldDesc& field : def.fields) {
    std::string upper;
    // Names are compared folded to upper case, so "Name" and "NAME" in one table count as
    // duplicates.
    for (char c : field.name) upper += framework::AnsiFoldUpper(c);
    if (field.name.empty() || !names.insert(upper).second) return Fail(code::invalid_parameter, field.name);
    if (field.type == FieldType::alpha && (field.width < 1 || field.width > 255))
      return Fail(code::invalid_parameter, field.name);
    // Catches a number outside the enumeration, which SqlType would otherwise turn into INTEGER
    // through its default.
    if (field.type < FieldType::alpha || field.type > FieldType::blob)
      return Fail(code::invalid_field_type, field.name);
  }
  // An empty list passes, which lets a table go without a key; the indexes are tested for
  // emptiness separately below. With three fields, 3 is valid while 0 and 4 are not, and the range
  // is tested first because key - 1 then indexes the fields.
  auto valid_keys = [&](const std::vector<std::uint16_t>& keys) {
    if (keys.size() > 16) return false;
    for (std::uint16_t key : keys)
      if (key < 1 || key > def.fields.size() || def.fields[key - 1].IsBlob()) return false;
    return true;
  };
  if (!valid_keys(def.key)) return Fail(code::invalid_parameter, path);
  std::set<std::string> index_names;
  for (const IndexDesc& index : def.indexes) {
    std::string upper;
    for (char c : index.name) upper += framework::AnsiFoldUpper(c);
    if (index.name.empty() || index.fields.empty() || !valid_keys(index.fields) || !index_names.insert(upper).second)
      return Fail(code::invalid_parameter, index.name);
  }
  return code::ok;
}

// What a new table file holds: its tables and indexes, and the rows describing its fields and indexes.
struct FileLayout {
  struct FieldRow {
    int number, type, width;
    std::string name;
  };
  // seq 0 describes the table's key and seq n the SQLite index key_n; fields holds the text from
  // NumberList.
  struct IndexRow {
    int seq;
    std::string name, fields;
  };
  std::vector<std::string> script;
  std::vector<FieldRow> fields;
  std::vector<IndexRow> indexes;

  // Equal for two layouts exactly when their files are: everything a build writes, each part sized.
  std::string Key() const {
    std::string key;
    // The length in front keeps the borders between parts: "ab" and "c" give "2:ab1:c", while "a"
    // and "bc" give "1:a2:bc".
    const auto add = [&key](const std::string& part) { key.append(std::to_string(part.size())).append(":").append(part); };
    for (const std::string& sql : script) add(sql);
    // The name comes last because it may hold commas itself, while the three numbers before it
    // cannot.
    for (const FieldRow& f : fields) add(std::to_string(f.number) + "," + std::to_string(f.type) + "," +
                                         std::to_string(f.width) + "," + f.name);
    // Here the list of fields has commas too, so "1,2,3,x" could be read in two ways; the CREATE
    // INDEX statements already added from the script tell such layouts apart.
    for (const IndexRow& i : indexes) add(std::to_string(i.seq) + "," + i.fields + "," + i.name);
    return key;
  }
};

// Expects a definition that passed Validate. Columns and indexes are named by number in the SQL,
// so the caller's names stay out of the statements and reach the file only as bound values in
// BuildTable.
FileLayout FileLayoutOf(const TableDef& def) {
  FileLayout layout;
  layout.script = {
      "CREATE TABLE engine_fields(number INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL, width "
      "INTEGER NOT NULL)",
      "CREATE TABLE engine_indexes(seq INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL)"};
  std::string data = "CREATE TABLE data(";
  for (std::size_t i = 0; i < def.fields.size(); ++i)
    data +=
        (i ? "," : "") + detail::Column(static_cast<std::uint16_t>(i + 1)) + " " + detail::SqlType(def.fields[i].type);
  layout.script.push_back(data + ")");
  if (!def.key.empty()) layout.script.push_back("CREATE UNIQUE INDEX key_0 ON data(" + ColumnList(def.key) + ")");
  // Numbered from 1 because key_0 is the table's key: the second index, i = 1, becomes key_2 and
  // matches the row with seq 2 below.
  for (std::size_t i = 0; i < def.indexes.size(); ++i)
    layout.script.push_back("CREATE " + std::string(def.indexes[i].unique ? "UNIQUE " : "") + "INDEX key_" +
                            std::to_string(i + 1) + " ON data(" + ColumnList(def.indexes[i].fields) + ")");
  // The width is kept for alpha fields only. Definitions that differ just in the width of another
  // type therefore give the same layout and share one stored file.
  for (std::size_t i = 0; i < def.fields.size(); ++i)
    layout.fields.push_back({static_cast<int>(i + 1), static_cast<int>(def.fields[i].type),
                             def.fields[i].type == FieldType::alpha ? def.fields[i].width : 0,
                             win::AnsiToUtf8(def.fields[i].name)});
  // Written even when the table has no key; its list of fields is then empty and no key_0 exists.
  layout.indexes.push_back({0, "", NumberList(def.key)});
  for (std::size_t i = 0; i < def.indexes.size(); ++i)
    layout.indexes.push_back(
        {static_cast<int>(i + 1), win::AnsiToUtf8(def.indexes[i].name), NumberList(def.indexes[i].fields)});
  return layout;
}

// Fills the new file's tables, its field and index description inside one transaction.
Result BuildTable(sqlite3* db, const FileLayout& layout, const std::string& path) {
  // The transaction belongs to the caller: Build sends BEGIN before this and COMMIT after it.
  for (const std::string& sql : layout.script)
    if (Result r = detail::Run(db, sql, path)) return r;

  // Prepared only after the script has run, since SQLite looks up the tables when it prepares a
  // statement.
  detail::Statement field(db, "INSERT INTO engine_fields VALUES(?,?,?,?)");
  detail::Statement index(db, "INSERT INTO engine_indexes VALUES(?,?,?)");
  if (!field.get()) return detail::FromSqlite(field.prepare_result(), db, path);
  if (!index.get()) return detail::FromSqlite(index.prepare_result(), db, path);
  // The reset makes the statement ready for the next row's values, which SQLite refuses to bind
  // while a statement is still in the middle of a run. The code judged is the one from the step.
  auto step = [&](const detail::Statement& statement) {
    const int rc = sqlite3_step(statement.get());
    sqlite3_reset(statement.get());
    return rc == SQLITE_DONE ? code::ok : detail::FromSqlite(rc, db, path);
  };
  for (const FileLayout::FieldRow& row : layout.fields) {
    sqlite3_bind_int(field.get(), 1, row.number);
    sqlite3_bind_text(field.get(), 2, row.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(field.get(), 3, row.type);
    sqlite3_bind_int(field.get(), 4, row.width);
    if (Result r = step(field)) return r;
  }
  for (const FileLayout::IndexRow& row : layout.indexes) {
    sqlite3_bind_int(index.get(), 1, row.seq);
    sqlite3_bind_text(index.get(), 2, row.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(index.get(), 3, row.fields.c_str(), -1, SQLITE_TRANSIENT);
    if (Result r = step(index)) return r;
  }
  return code::ok;
}

// The empty files of the layouts built so far, as their builds wrote them. A data root's tables and their
// templates share layouts, and writing the same bytes again spares SQLite's parse of every statement;
// SQLite writes a file of the same statements byte for byte alike. Bounded: a layout beyond is built.
class EmptyFiles {
 public:
  static EmptyFiles& Instance() {
    static EmptyFiles files;
    return files;
  }
  // Copies the bytes out under the lock, so the caller can write its file without holding up other
  // threads.
  bool Find(const std::string& key, std::string& bytes) {
    const std::lock_guard lock(mutex_);
    const auto found = files_.find(key);
    if (found == files_.end()) return false;
    bytes = found->second;
    return true;
  }
  void Keep(const std::string& key, std::string bytes) {
    const std::lock_guard lock(mutex_);
    // Nothing is evicted. With 8,380,000 bytes held, a file of 12,288 would pass the limit of
    // 8,388,608 and is not kept, while a smaller one may still fit later.
    if (size_ + bytes.size() > kLimit) return;
    size_ += bytes.size();
    files_.emplace(key, std::move(bytes));
  }

 private:
  static constexpr std::size_t kLimit = 8 << 20;
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::size_t size_ = 0;
};

// O_EXCL makes this fail on a file that is already there, so Build discards leftovers first. The
// canonical path serves only the error, which then names the table and not its temporary file.
// Closing is checked as well, because a write error may show up only then.
Result WriteFile(const std::string& path, const std::string& bytes, const std::string& canonical) {
  framework::FileDescriptor file = framework::FileDescriptor::Open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (!file.valid() || !file.WriteAll(bytes) || !file.Close()) return Fail(code::file_error, canonical, errno);
  return code::ok;
}

// Removes a file while nobody has it open; the flock tells for every process.
Result RemoveUnused(const std::string& path) {
  // Has to come before the file is opened below: closing any descriptor of a file drops the POSIX
  // locks the process holds on it, and SQLite relies on those on Unix.
  if (detail::TableFile::IsOpenInProcess(path)) return Fail(code::sharing_violation, path);
  const framework::FileDescriptor file = framework::FileDescriptor::Open(path, O_RDONLY);
  // A file that has vanished in the meantime counts as removed.
  if (!file.valid()) return errno == ENOENT ? code::ok : Fail(code::file_error, path, errno);
  // Tries once and does not wait, so a table in use elsewhere is reported at once. The lock stays
  // in scope until the file is unlinked.
  framework::FileLock lock(file, framework::LockMode::exclusive, framework::FileLock::try_once);
  if (!lock.held()) return Fail(code::sharing_violation, path, lock.error());
  // The journal goes along with the file, since SQLite could take one left behind for that of a
  // later file of the same name and roll it back into it.
  const bool removed = ::unlink(path.c_str()) == 0;
  ::unlink((path + "-journal").c_str());
  return removed ? code::ok : Fail(code::file_error, path, errno);
}

// Counts the calling thread too, so Settle starts at most 15 of its own.
constexpr std::size_t kSyncsAtOnce = 16;

// A table file built under a temporary name, waiting to go to the disk and take its name.
struct Built {
  std::string name, building;
};

// The results are ignored because there is often nothing to remove: Build also calls this before
// it starts.
void Discard(const std::string& building) {
  ::unlink(building.c_str());
  ::unlink((building + "-journal").c_str());
}

// The first rows, through a cursor on the file being built.
Result Fill(const std::string& building, const std::function<Result(Cursor&)>& fill) {
  std::shared_ptr<detail::TableFile> file;
  if (Result r = detail::TableFile::Open(building, true, file)) return r;
  // Both settings belong to a connection and are not stored in the file, so those Build made on
  // its own connection do not carry over to this one.
  for (const char* pragma : {"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF"})
    if (Result r = detail::Run(file->db(), pragma, building)) return r;
  detail::SqliteCursor cursor(file, true);
  return fill(cursor);
}

// Builds the table under a temporary name. Nobody sees the file before its rename, so it has no journal
// and no sync of its own: one that fails is removed, not rolled back, and Settle writes it to the disk.
Result Build(const std::string& canonical, const TableDef& def, const std::function<Result(Cursor&)>& fill,
             Built& built) {
  built.name = canonical;
  // The temporary file lies beside its target, which lets Settle move it with a plain rename
  // inside one directory.
  built.building = canonical + ".new";
  // A leftover from an interrupted build would make WriteFile fail, or CREATE TABLE meet tables
  // that already exist.
  Discard(built.building);
  const FileLayout layout = FileLayoutOf(def);
  const std::string key = layout.Key();
  std::string bytes;
  Result result = code::ok;
  if (EmptyFiles::Instance().Find(key, bytes)) {
    result = WriteFile(built.building, bytes, canonical);
  } else {
    {
      sqlite3* raw = nullptr;
      const int rc =
          sqlite3_open_v2(built.building.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
      // Wrapped before rc is looked at, because SQLite usually hands out a handle for a failed
      // open as well, and that one needs closing too.
      const detail::Connection db(raw);
      if (rc != SQLITE_OK) {
        result = detail::FromSqlite(rc, raw, canonical);
      } else {
        detail::RegisterAnsiCollation(raw);
        // The settings come before BEGIN because SQLite does not change them inside a transaction.
        for (const char* sql : {"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF", "BEGIN"})
          if (!result) result = detail::Run(raw, sql, canonical);
        if (!result) result = BuildTable(raw, layout, canonical);
        if (!result) result = detail::Run(raw, "COMMIT", canonical);
      }
    }
    if (!result) {
      // Read back before Fill adds rows, so the store holds empty tables only. A failed read does
      // not fail the build; the layout is simply built again next time.
      const framework::FileDescriptor file = framework::FileDescriptor::Open(built.building, O_RDONLY);
      if (file.valid() && file.ReadToEnd(bytes)) EmptyFiles::Instance().Keep(key, std::move(bytes));
    }
  }
  if (!result && fill) result = Fill(built.building, fill);
  if (result) Discard(built.building);
  return result;
}

// The built files go to the disk, then take their names. The syncs run side by side: each waits for a
// flush of the disk's cache, and waits that overlap share their flushes, where one after another each
// waits for its own.
Result Settle(const std::vector<Built>& built) {
  // One int for each file, so threads can write neighbouring entries without a lock; 0 means
  // synced.
  std::vector<int> failed(built.size(), 0);  // errno of a file's failed sync
  std::atomic<std::size_t> next{0};
  const auto sync = [&] {
    // The atomic counter gives each index to one thread. With three files, 0 to 2 are handed out,
    // and a thread that draws 3 or more stops.
    for (std::size_t i = next++; i < built.size(); i = next++) {
      // Reading rights are enough here, as the sync covers the file's data whichever descriptor
      // wrote it.
      const framework::FileDescriptor file = framework::FileDescriptor::Open(built[i].building, O_RDONLY);
      // EIO stands in when errno is 0, since a stored 0 would read as success.
      if (!file.valid() || ::fdatasync(file.get()) != 0) failed[i] = errno ? errno : EIO;
    }
  };
  {
    std::vector<std::jthread> syncing;
    // Starts at 1 because the calling thread takes a share itself: 40 files give 15 threads and
    // the caller, a single file gives no thread. The jthreads join at the end of the block, so
    // failed is complete before it is read.
    for (std::size_t i = 1; i < std::min<std::size_t>(built.size(), kSyncsAtOnce); ++i) syncing.emplace_back(sync);
    sync();
  }
  Result first = code::ok;
  // Each file is renamed only if its sync succeeded, so a table's name never comes to stand for
  // data that failed to reach the disk. A failure discards that file alone; the others still take
  // their names and the first error is returned.
  for (std::size_t i = 0; i < built.size(); ++i) {
    Result result = code::ok;
    if (failed[i])
      result = Fail(code::file_error, built[i].name, failed[i]);
    else if (::rename(built[i].building.c_str(), built[i].name.c_str()) != 0)
      result = Fail(code::file_error, built[i].name, errno);
    if (!result) {
      detail::TableFile::CountOwnWrite(built[i].name);
      continue;
    }
    Discard(built[i].building);
    if (!first) first = result;
  }
  return first;
}

}  // namespace

Cursor::~Cursor() = default;

// On failure refused is the index of the record that was turned down, on success the number of
// records. If the third of five fails it is 2, and the two before it are not taken back here.
Result Cursor::InsertAll(const std::vector<Record>& records, std::size_t& refused) {
  for (refused = 0; refused < records.size(); ++refused)
    if (Result r = Insert(records[refused])) return r;
  return code::ok;
}

// Adds up the lengths of the key's fields, whose numbers count from 1: lengths of 10 and 4 give
// 14, no key gives 0.
std::uint16_t Cursor::KeySize() const {
  std::uint16_t size = 0;
  for (std::uint16_t field : key_fields_) size = static_cast<std::uint16_t>(size + layout_->fields[field - 1].Length());
  return size;
}

Result InitEngine() {
  if (Started()) return Fail(code::already_initialised, {});
  // The flag is set only after this succeeds, so a failed start can be tried again.
  if (sqlite3_initialize() != SQLITE_OK) return Fail(code::file_error, "sqlite3_initialize");
  Started() = true;
  return code::ok;
}

// Only lowers the flag; SQLite stays initialised and open cursors are not touched. A later
// InitEngine works, since initialising SQLite again does nothing.
Result ExitEngine() {
  if (!Started()) return Fail(code::not_initialised, {});
  Started() = false;
  return code::ok;
}

bool EngineStarted() { return Started(); }

// The cursor is emptied first, so a failed call does not leave the caller with the previous table.
// An empty driver means the same as PARADOX, and both may lead to the server, whereas DBASE is
// settled before the server is considered.
Result OpenTable(const std::string& path, const std::string& driver, OpenMode mode, std::unique_ptr<Cursor>& cursor) {
  cursor.reset();
  if (!Started()) return Fail(code::not_initialised, path);
  const std::string canonical = detail::CanonicalPath(path);
  if (framework::EqualsNoCaseAnsi(driver, "DBASE")) {
    if (!mode.read_only) return Fail(code::read_only, path);
    return detail::OpenDbase(canonical, cursor);
  }
  if (!driver.empty() && !framework::EqualsNoCaseAnsi(driver, "PARADOX")) return Fail(code::invalid_parameter, driver);
  if (const std::string name = detail::ServerTableName(canonical); !name.empty())
    return detail::OpenServerTable(name, mode.read_only, mode.exclusive, cursor);
  // A file that the active unit of work holds is used again instead of being opened anew. It
  // cannot be had exclusively, as the unit is already using it.
  std::shared_ptr<detail::TableFile> file = detail::FileInActiveUnit(canonical);
  if (file && mode.exclusive) return Fail(code::sharing_violation, path);
  if (!file)
    if (Result r = detail::TableFile::Open(canonical, mode.exclusive, file)) return r;
  if (!mode.read_only && !file->writable_file()) return Fail(code::read_only, path);
  cursor = std::make_unique<detail::SqliteCursor>(std::move(file), !mode.read_only);
  return code::ok;
}

Result CreateTable(const std::string& path, const TableDef& def, bool replace) {
  const std::string canonical = detail::CanonicalPath(path);
  if (Result r = Validate(def, canonical)) return r;
  if (const std::string name = detail::ServerTableName(canonical); !name.empty())
    return detail::PgTable::Create(name, def, replace);
  std::error_code error;
  if (std::filesystem::exists(canonical, error)) {
    if (!replace) return Fail(code::file_error, canonical + " besteht bereits");
    if (Result r = RemoveUnused(canonical)) return r;
    detail::TableFile::CountOwnWrite(canonical);
  }
  // Takes the same path as CreateTables with a list of one and no rows to fill in, so Settle needs
  // no extra thread.
  std::vector<Built> built(1);
  if (Result r = Build(canonical, def, {}, built[0])) return r;
  return Settle(built);
}

// A table that fails does not stop the others, and the first error is what the caller gets. File
// tables collect in built and appear under their names together at the end, after the fills have
// run; server tables exist as soon as their turn comes.
Result CreateTables(const std::vector<NewTable>& tables) {
  Result first = code::ok;
  const auto failed = [&](Result r) {
    if (r && !first) first = r;
  };
  std::vector<Built> built;
  for (const NewTable& table : tables) {
    const std::string canonical = detail::CanonicalPath(table.path);
    if (Result r = Validate(table.def, canonical)) {
      failed(r);
      continue;
    }
    if (const std::string name = detail::ServerTableName(canonical); !name.empty()) {
      // The server's own transaction makes the table whole; its rows follow as ordinary writes.
      Result r = detail::PgTable::Create(name, table.def, false);
      if (!r && table.fill) {
        std::unique_ptr<Cursor> cursor;
        r = OpenTable(canonical, "PARADOX", {}, cursor);
        if (!r) r = table.fill(*cursor);
        // The cursor is let go before the table is deleted, so it does not hold the table that a
        // failed fill is about to remove.
        cursor.reset();
        if (r) detail::PgTable::Delete(name);
      }
      failed(r);
      continue;
    }
    std::error_code error;
    if (std::filesystem::exists(canonical, error)) {
      failed(Fail(code::file_error, canonical + " besteht bereits"));
      continue;
    }
    Built one;
    // A failed Build has already removed its temporary file, so built holds only tables that are
    // ready to settle.
    if (Result r = Build(canonical, table.def, table.fill, one))
      failed(r);
    else
      built.push_back(std::move(one));
  }
  // Runs even after earlier failures; the lambda then keeps the first error and drops this one.
  failed(Settle(built));
  return first;
}

Result DeleteTable(const std::string& path) {
  const std::string canonical = detail::CanonicalPath(path);
  if (const std::string name = detail::ServerTableName(canonical); !name.empty()) return detail::PgTable::Delete(name);
  std::error_code error;
  // Asked here because RemoveUnused treats a missing file as success, while the caller should
  // learn that there was no table.
  if (!std::filesystem::exists(canonical, error)) return Fail(code::table_not_found, canonical);
  const Result result = RemoveUnused(canonical);
  if (!result) detail::TableFile::CountOwnWrite(canonical);
  return result;
}

Result ForeignWriteCount(const std::string& path, std::uint64_t& count) {
  count = 0;
  if (!Started()) return Fail(code::not_initialised, path);
  const std::string canonical = detail::CanonicalPath(path);
  if (const std::string name = detail::ServerTableName(canonical); !name.empty())
    return detail::PgServer::Get()->ForeignWrites(name, count);
  std::shared_ptr<detail::TableFile> file = detail::FileInActiveUnit(canonical);
  if (!file)
    if (Result r = detail::TableFile::Open(canonical, false, file)) return r;
  // Comes before the count is read on the next line; keep that order.
  file->ObserveMark();
  count = detail::TableFile::ForeignWrites(canonical);
  return code::ok;
}

// Adds this process's writes to the foreign ones, so 3 foreign and 4 own give 7 and a write of
// either kind moves the number. The check for a started engine comes with ForeignWriteCount, and
// count stays 0 when that fails.
Result WriteCount(const std::string& path, std::uint64_t& count) {
  count = 0;
  std::uint64_t foreign = 0;
  if (Result r = ForeignWriteCount(path, foreign)) return r;
  const std::string canonical = detail::CanonicalPath(path);
  const std::string name = detail::ServerTableName(canonical);
  count = foreign + (name.empty() ? detail::TableFile::OwnWrites(canonical) : detail::PgOwnWrites(name));
  return code::ok;
}

void ReleaseReadLocks() {
  detail::TableFile::ReleaseAll();
  // Get returns null when there is no server, and then only the files' locks are released.
  if (detail::PgServer* server = detail::PgServer::Get()) server->Stale();  // other workstations' writes show
}

}  // namespace dbengine
