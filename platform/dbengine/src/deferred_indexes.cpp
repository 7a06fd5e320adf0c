#include "dbengine/deferred_indexes.h"

#include <set>
#include <thread>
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

// The tables built on the thread: held open by this process, whose write the build counts as, and what
// SQLite answered for each.
struct DeferredIndexes::Background {
  struct Outcome {
    int rc = SQLITE_OK;
    std::string message;
  };
  std::vector<Table> tables;
  std::vector<std::shared_ptr<detail::TableFile>> files;
  std::vector<Outcome> outcomes;
  std::thread thread;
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

// The statements in one transaction on a connection of the thread's own. Nothing of the engine's state is
// touched here, its reports included: SQLite's code and message come back to the caller's thread.
void RunOnOwnConnection(const std::string& path, const std::vector<std::string>& statements, bool unsynced,
                        DeferredIndexes::Background::Outcome& outcome) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  try {
    if (rc == SQLITE_OK) {
      detail::SetBusyWait(db);
      detail::RegisterAnsiCollation(db);
      std::vector<std::string> script = {"PRAGMA cache_size=-" + std::to_string(kBuildCacheKiB)};
      if (unsynced) script.emplace_back("PRAGMA synchronous=OFF");
      script.emplace_back("BEGIN IMMEDIATE");
      script.insert(script.end(), statements.begin(), statements.end());
      script.emplace_back("COMMIT");
      for (const std::string& sql : script)
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) outcome.message = db ? sqlite3_errmsg(db) : "";
  } catch (...) {
    rc = SQLITE_NOMEM;
  }
  if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  outcome.rc = rc;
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

DeferredIndexes::~DeferredIndexes() {
  Wait();
  Build();
}

Result DeferredIndexes::Build(const std::vector<std::string>& later) {
  std::set<std::string> on_thread;
  if (!background_)
    for (const std::string& path : later) on_thread.insert(detail::CanonicalPath(path));
  std::vector<Table> now;
  auto background = std::make_unique<Background>();
  Result first = code::ok;
  for (Table& table : tables_) {
    if (!on_thread.count(table.path)) {
      now.push_back(std::move(table));
      continue;
    }
    // Taken for the write here, so that the build on the thread counts as this process's own write.
    std::shared_ptr<detail::TableFile> file;
    if (Result r = detail::TableFile::Open(table.path, false, file)) {
      if (!first) first = r;
      now.push_back(std::move(table));
      continue;
    }
    file->BeginWrite();
    background->files.push_back(std::move(file));
    background->tables.push_back(std::move(table));
  }
  tables_.clear();
  if (!background->tables.empty()) {
    detail::TableFile::ReleaseAll();  // no read of this process may stand in the thread's commit's way
    background->outcomes.resize(background->tables.size());
    Background& work = *background;
    const bool unsynced = UnsyncedUnits::Active();
    work.thread = std::thread([&work, unsynced] {
      for (std::size_t i = 0; i < work.tables.size(); ++i) {
        std::vector<std::string> creates;
        for (const auto& [name, sql] : work.tables[i].indexes) creates.push_back(sql);
        RunOnOwnConnection(work.tables[i].path, creates, unsynced, work.outcomes[i]);
      }
    });
    background_ = std::move(background);
  }
  for (Table& table : now) {
    std::vector<std::string> creates;
    for (const auto& [name, sql] : table.indexes) creates.push_back(sql);
    if (Result r = RunAsWrite(table.path, creates)) {
      if (!first) first = r;
      tables_.push_back(std::move(table));
    }
  }
  return first;
}

Result DeferredIndexes::Wait() {
  if (!background_) return code::ok;
  background_->thread.join();
  Result first = code::ok;
  for (std::size_t i = 0; i < background_->tables.size(); ++i) {
    const Background::Outcome& outcome = background_->outcomes[i];
    const bool failed = outcome.rc != SQLITE_OK;
    background_->files[i]->EndWrite(failed, 0, 1);
    if (!failed) continue;
    Table& table = background_->tables[i];
    if (!first) first = detail::FromSqlite(outcome.rc, nullptr, table.path + ": " + outcome.message);
    tables_.push_back(std::move(table));
  }
  background_.reset();
  return first;
}

}  // namespace dbengine
