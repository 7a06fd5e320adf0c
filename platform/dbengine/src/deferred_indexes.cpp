#include "dbengine/deferred_indexes.h"

#include <utility>

#include "dbengine/cursor.h"
#include "dbengine/server.h"
#include "dbengine/unit_of_work.h"
#include "sqlite_table.h"
#include "unit_registry.h"

namespace dbengine {

struct DeferredIndexes::Table {
  std::string path;
  std::vector<std::pair<std::string, std::string>> indexes;  // name and the statement that makes it
};

namespace {

constexpr int kBuildCacheKiB = 64 * 1024;  // as a unit of work's

// The value of a setting of the connection, or the fallback when it cannot be read.
int Setting(sqlite3* db, const std::string& name, int fallback) {
  const detail::Statement read(db, "PRAGMA " + name);
  return read.get() && sqlite3_step(read.get()) == SQLITE_ROW ? sqlite3_column_int(read.get(), 0) : fallback;
}

// The indexes of the file's data table that admit equal keys, with their statements; none when the table
// holds a row.
Result IndexesToDefer(sqlite3* db, const std::string& path, bool& empty,
                      std::vector<std::pair<std::string, std::string>>& indexes) {
  {
    const detail::Statement any(db, "SELECT 1 FROM data LIMIT 1");
    if (!any.get()) return detail::FromSqlite(any.prepare_result(), db, path);
    const int rc = sqlite3_step(any.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return detail::FromSqlite(rc, db, path);
    empty = rc == SQLITE_DONE;
    if (!empty) return code::ok;
  }
  const detail::Statement list(db,
                               "SELECT m.name, m.sql FROM sqlite_master m JOIN pragma_index_list('data') p "
                               "ON p.name = m.name WHERE m.type = 'index' AND m.sql IS NOT NULL AND p.\"unique\" = 0 "
                               "ORDER BY m.name");
  if (!list.get()) return detail::FromSqlite(list.prepare_result(), db, path);
  int rc;
  while ((rc = sqlite3_step(list.get())) == SQLITE_ROW)
    indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)),
                         reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 1)));
  return rc == SQLITE_DONE ? code::ok : detail::FromSqlite(rc, db, path);
}

// Runs the statements in one transaction on the file's own connection, as a write of this process.
Result RunAsWrite(const std::string& path, const std::vector<std::string>& statements) {
  std::shared_ptr<detail::TableFile> file;
  if (Result r = detail::TableFile::Open(path, false, file)) return r;
  sqlite3* db = file->db();
  file->BeginWrite();
  detail::TableFile::ReleaseAll();
  // As a unit of work writes: the index built in memory, and without waiting for the disk where a copy
  // guards the files. The connection's own settings come back for its other writes.
  const int cache = Setting(db, "cache_size", -2000), synchronous = Setting(db, "synchronous", 2);
  Result result = detail::Run(db, "PRAGMA cache_size=-" + std::to_string(kBuildCacheKiB), path);
  if (!result && UnsyncedUnits::Active()) result = detail::Run(db, "PRAGMA synchronous=OFF", path);
  if (!result) result = detail::Run(db, "BEGIN IMMEDIATE", path);
  for (const std::string& sql : statements)
    if (!result) result = detail::Run(db, sql, path);
  if (!result) result = detail::Run(db, "COMMIT", path);
  if (result && !sqlite3_get_autocommit(db)) detail::Run(db, "ROLLBACK", path);
  detail::Run(db, "PRAGMA cache_size=" + std::to_string(cache), path);
  detail::Run(db, "PRAGMA synchronous=" + std::to_string(synchronous), path);
  file->EndWrite(static_cast<bool>(result), 0, 1);
  return result;
}

std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

Result DeferredIndexes::Begin(const std::vector<std::string>& paths, std::unique_ptr<DeferredIndexes>& deferred) {
  deferred.reset();
  if (!EngineStarted()) return Fail(code::not_initialised, "Indizes");
  if (detail::UnitActive()) return Fail(code::invalid_parameter, "Indizes in einem Arbeitsschritt");
  std::unique_ptr<DeferredIndexes> made(new DeferredIndexes());
  for (const std::string& path : paths) {
    if (OnServer(path)) continue;
    Table table;
    table.path = detail::CanonicalPath(path);
    bool empty = false;
    {
      std::shared_ptr<detail::TableFile> file;
      if (Result r = detail::TableFile::Open(table.path, false, file)) return r;
      file->EndRead();
      if (Result r = IndexesToDefer(file->db(), table.path, empty, table.indexes)) return r;
    }
    if (!empty || table.indexes.empty()) continue;
    std::vector<std::string> drops;
    for (const auto& [name, sql] : table.indexes) drops.push_back("DROP INDEX " + Quoted(name));
    if (Result r = RunAsWrite(table.path, drops)) return r;  // made's destructor builds the others again
    made->tables_.push_back(std::move(table));
  }
  deferred = std::move(made);
  return code::ok;
}

DeferredIndexes::~DeferredIndexes() { Build(); }

Result DeferredIndexes::Build() {
  Result first = code::ok;
  std::vector<Table> failed;
  for (Table& table : tables_) {
    std::vector<std::string> creates;
    for (const auto& [name, sql] : table.indexes) creates.push_back(sql);
    if (Result r = RunAsWrite(table.path, creates)) {
      if (!first) first = r;
      failed.push_back(std::move(table));
    }
  }
  tables_ = std::move(failed);
  return first;
}

}  // namespace dbengine
