#include "dbengine/unit_of_work.h"

#include <filesystem>
#include <map>

#include "dbengine/cursor.h"
#include "framework/ansi_literal.h"
#include "sqlite_cursor.h"
#include "sqlite_table.h"
#include "unit_registry.h"

namespace dbengine {

struct UnitOfWork::State {
  std::shared_ptr<detail::UnitConnection> connection;
  std::vector<std::shared_ptr<detail::TableFile>> bases;  // keep the files open and flocked
  std::map<std::string, std::shared_ptr<detail::TableFile>> views;
  bool open = true;
};

namespace detail {

UnitOfWork::State*& ActiveUnit() {
  static UnitOfWork::State* active = nullptr;
  return active;
}

std::shared_ptr<TableFile> FileInActiveUnit(const std::string& canonical_path) {
  UnitOfWork::State* state = ActiveUnit();
  if (!state || !state->open) return nullptr;
  auto it = state->views.find(canonical_path);
  return it == state->views.end() ? nullptr : it->second;
}

}  // namespace detail

UnitOfWork::UnitOfWork(std::unique_ptr<State> state) : state_(std::move(state)) {}

Result UnitOfWork::Begin(const std::vector<std::string>& paths, std::unique_ptr<UnitOfWork>& unit) {
  unit.reset();
  if (!EngineStarted()) return Fail(code::not_initialised, "Arbeitsschritt");
  if (detail::ActiveUnit()) return Fail(code::invalid_parameter, "Arbeitsschritt bereits offen");
  if (paths.empty()) return Fail(code::invalid_parameter, "Arbeitsschritt ohne Tabellen");
  if (paths.size() > 10) return Fail(code::too_many_files, "Arbeitsschritt");
  auto state = std::make_unique<State>();
  state->connection = std::make_shared<detail::UnitConnection>();
  // The first file is the connection's main database: SQLite commits across attached files atomically
  // only with a main database on disk.
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  int n = 0;
  for (const std::string& path : paths) {
    std::error_code error;
    const auto canonical_path = std::filesystem::weakly_canonical(path, error);
    const std::string canonical = error ? path : canonical_path.string();
    if (state->views.count(canonical)) continue;
    std::shared_ptr<detail::TableFile> base;
    if (Result r = detail::TableFile::Open(canonical, false, base)) return r;
    const std::string schema = n == 0 ? "main" : "u" + std::to_string(n);
    ++n;
    if (schema == "main") {
      rc = sqlite3_open_v2(canonical.c_str(), &state->connection->db, SQLITE_OPEN_READWRITE, nullptr);
      db = state->connection->db;
      if (rc != SQLITE_OK) return detail::FromSqlite(rc, db, canonical);
      sqlite3_extended_result_codes(db, 0);
      detail::SetBusyWait(db);
      detail::RegisterAnsiCollation(db);
    } else {
      sqlite3_stmt* attach = nullptr;
      sqlite3_prepare_v2(db, "ATTACH ?1 AS ?2", -1, &attach, nullptr);
      sqlite3_bind_text(attach, 1, canonical.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(attach, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(attach);
      sqlite3_finalize(attach);
      if (rc != SQLITE_DONE) return detail::FromSqlite(rc, db, canonical);
    }
    std::shared_ptr<detail::TableFile> view;
    if (Result r = detail::TableFile::OpenInUnit(base, state->connection, schema, view)) return r;
    state->bases.push_back(base);
    state->views[canonical] = view;
  }
  if ((rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return detail::FromSqlite(rc, db, "Arbeitsschritt");
  detail::ActiveUnit() = state.get();
  unit.reset(new UnitOfWork(std::move(state)));
  return code::ok;
}

UnitOfWork::~UnitOfWork() {
  if (state_ && state_->open) Rollback();
}

Result UnitOfWork::Commit() {
  if (!state_->open) return Fail(code::invalid_parameter, "Arbeitsschritt beendet");
  if (state_->connection->failed) {
    Rollback();
    return Fail(code::file_error, "Arbeitsschritt fehlgeschlagen und zurückgenommen"_ansi);
  }
  detail::TableFile::ReleaseAll();  // no read of this process may stand in the commit's way
  const int rc = sqlite3_exec(state_->connection->db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    const Result result = detail::FromSqlite(rc, state_->connection->db, "Arbeitsschritt");
    Rollback();
    return result;
  }
  state_->open = false;
  detail::ActiveUnit() = nullptr;
  for (auto& [path, view] : state_->views) view->EndWrite(false);
  return code::ok;
}

void RollbackActiveUnit() {
  UnitOfWork::State* state = detail::ActiveUnit();
  if (!state || !state->open) return;
  sqlite3_exec(state->connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
  state->open = false;
  detail::ActiveUnit() = nullptr;
}

Result UnitOfWork::Rollback() {
  if (!state_->open) return code::ok;
  detail::TableFile::ReleaseAll();
  sqlite3_exec(state_->connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
  state_->open = false;
  detail::ActiveUnit() = nullptr;
  for (auto& [path, view] : state_->views) view->EndWrite(false);
  return code::ok;
}

}  // namespace dbengine
