#include "dbengine/unit_of_work.h"

#include <algorithm>
#include <map>

#include "dbengine/cursor.h"
#include "dbengine/server.h"
#include "framework/ansi_literal.h"
#include "pg_table.h"
#include "sqlite_cursor.h"
#include "sqlite_table.h"
#include "unit_registry.h"

namespace dbengine {

struct UnitOfWork::State {
  std::shared_ptr<detail::UnitConnection> connection;
  std::vector<std::shared_ptr<detail::TableFile>> bases;  // keep the files open and flocked
  std::map<std::string, std::shared_ptr<detail::TableFile>> views;
  bool open = true;
  bool marked = false;
  // Some of the unit's tables live on the server: one transaction there beside the local files' own
  // (connection, null when every table is on the server).
  bool server = false;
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

bool UnitActive() { return ActiveUnit() != nullptr; }

}  // namespace detail

UnitOfWork::UnitOfWork(std::unique_ptr<State> state) : state_(std::move(state)) {}

namespace {

// The one way a unit ends without its writes: every read of the process released, the unit's transaction
// rolled back, and the unit's views told that their files changed.
void RollBack(UnitOfWork::State& state) {
  if (!state.open) return;
  if (state.server) detail::RollbackServerUnit();
  if (!state.connection) {
    state.open = false;
    if (detail::ActiveUnit() == &state) detail::ActiveUnit() = nullptr;
    return;
  }
  detail::TableFile::ReleaseAll();
  // The failure that led here stays the one reported.
  const detail::Statement rollback(state.connection->db, "ROLLBACK");
  if (rollback.get()) sqlite3_step(rollback.get());
  state.open = false;
  if (detail::ActiveUnit() == &state) detail::ActiveUnit() = nullptr;
  for (auto& [path, view] : state.views) view->EndWrite(false);
}

constexpr int kUnitCacheKiB = 64 * 1024;  // of each file of a unit, taken as its pages are read

int& UnsyncedGuards() {
  static int guards = 0;
  return guards;
}

// Attaches the file (or opens it as the connection's main database, the first one: SQLite commits across
// attached files atomically only with a main database on disk) and makes the unit's view of it.
Result AddFile(UnitOfWork::State& state, const std::string& canonical, int n) {
  std::shared_ptr<detail::TableFile> base;
  if (Result r = detail::TableFile::Open(canonical, false, base)) return r;
  const std::string schema = n == 0 ? "main" : "u" + std::to_string(n);
  if (n == 0) {
    const int rc =
        sqlite3_open_v2(canonical.c_str(), &state.connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3* db = state.connection->db;
    if (rc != SQLITE_OK) return detail::FromSqlite(rc, db, canonical);
    sqlite3_extended_result_codes(db, 0);
    detail::SetBusyWait(db);
    detail::RegisterAnsiCollation(db);
  } else {
    sqlite3* db = state.connection->db;
    const detail::Statement attach(db, "ATTACH ?1 AS ?2");
    if (!attach.get()) return detail::FromSqlite(attach.prepare_result(), db, canonical);
    sqlite3_bind_text(attach.get(), 1, canonical.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(attach.get(), 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(attach.get());
    if (rc != SQLITE_DONE) return detail::FromSqlite(rc, db, canonical);
  }
  // A unit may write a practice's table whole (a restore): its pages stay in memory until the commit
  // instead of spilling into the file, each spill a sync of the journal.
  if (Result r = detail::Run(state.connection->db, "PRAGMA " + schema + ".cache_size=-" + std::to_string(kUnitCacheKiB),
                             canonical))
    return r;
  if (UnsyncedUnits::Active())
    if (Result r = detail::Run(state.connection->db, "PRAGMA " + schema + ".synchronous=OFF", canonical)) return r;
  std::shared_ptr<detail::TableFile> view;
  if (Result r = detail::TableFile::OpenInUnit(base, state.connection, schema, view)) return r;
  state.bases.push_back(base);
  state.views[canonical] = view;
  return code::ok;
}

}  // namespace

UnsyncedUnits::UnsyncedUnits() { ++UnsyncedGuards(); }

UnsyncedUnits::~UnsyncedUnits() { --UnsyncedGuards(); }

bool UnsyncedUnits::Active() { return UnsyncedGuards() > 0; }

Result UnitOfWork::Begin(const std::vector<std::string>& paths, std::unique_ptr<UnitOfWork>& unit) {
  unit.reset();
  if (!EngineStarted()) return Fail(code::not_initialised, "Arbeitsschritt");
  if (detail::ActiveUnit()) return Fail(code::invalid_parameter, "Arbeitsschritt bereits offen");
  if (paths.empty()) return Fail(code::invalid_parameter, "Arbeitsschritt ohne Tabellen");
  if (paths.size() > 10) return Fail(code::too_many_files, "Arbeitsschritt");
  auto state = std::make_unique<State>();
  const auto on_server = std::count_if(paths.begin(), paths.end(), [](const std::string& p) { return OnServer(p); });
  if (on_server == static_cast<std::ptrdiff_t>(paths.size())) {
    if (Result r = detail::BeginServerUnit()) return r;
    state->server = true;
    detail::ActiveUnit() = state.get();
    unit.reset(new UnitOfWork(std::move(state)));
    return code::ok;
  }
  // The workstation's own tables beside the server's (the search tables rebuilt from the recipes): the
  // local files' transaction, and the server's once the files are taken.
  state->connection = std::make_shared<detail::UnitConnection>();
  int n = 0;
  for (const std::string& path : paths) {
    if (OnServer(path)) continue;
    const std::string canonical = detail::CanonicalPath(path);
    if (state->views.count(canonical)) continue;
    if (Result r = AddFile(*state, canonical, n++)) return r;
  }
  // The unit takes the files for writing at once, waiting under the busy retry like a plain write: a unit
  // that read first would fail at once at its first write while another program writes. None of this
  // process's own reads may stand in the way of the other program meanwhile.
  detail::TableFile::ReleaseAll();
  if (Result r = detail::Run(state->connection->db, "BEGIN IMMEDIATE", "Arbeitsschritt")) return r;
  if (on_server) {
    if (Result r = detail::BeginServerUnit()) {
      detail::Run(state->connection->db, "ROLLBACK", "Arbeitsschritt");
      return r;
    }
    state->server = true;
  }
  // No other process can commit to the files now: what changed before counts as theirs.
  for (auto& [path, view] : state->views) {
    view->ObserveMark();
    view->StartUnit();
  }
  detail::ActiveUnit() = state.get();
  unit.reset(new UnitOfWork(std::move(state)));
  return code::ok;
}

UnitOfWork::~UnitOfWork() {
  if (state_) RollBack(*state_);
}

Result UnitOfWork::Commit() {
  if (!state_->open) return Fail(code::invalid_parameter, "Arbeitsschritt beendet");
  // The server's part first: the practice's rows count; a local part that fails after it leaves the
  // workstation's own tables as they were, which the next rebuild brings up to date.
  if (state_->server) {
    if (state_->connection && state_->connection->failed) {
      RollBack(*state_);
      return Fail(code::file_error, "Arbeitsschritt fehlgeschlagen und zurückgenommen"_ansi);
    }
    const Result r = detail::CommitServerUnit();  // rolled back there when it fails
    state_->server = false;
    if (r || !state_->connection) {
      RollBack(*state_);
      return r;
    }
  }
  if (state_->connection->failed) {
    RollBack(*state_);
    return Fail(code::file_error, "Arbeitsschritt fehlgeschlagen und zurückgenommen"_ansi);
  }
  detail::TableFile::ReleaseAll();  // no read of this process may stand in the commit's way
  if (Result r = detail::Run(state_->connection->db, "COMMIT", "Arbeitsschritt")) {
    RollBack(*state_);
    return r;
  }
  state_->open = false;
  detail::ActiveUnit() = nullptr;
  for (auto& [path, view] : state_->views) {
    view->UnitCommitted();
    view->OwnWriteMark();
    view->EndWrite(false);
  }
  return code::ok;
}

Result UnitOfWork::Rollback() {
  RollBack(*state_);
  return code::ok;
}

Result UnitOfWork::Mark() {
  if (!state_->open || state_->marked) return Fail(code::invalid_parameter, "Arbeitsschritt ohne Marke");
  if (state_->server)
    if (Result r = detail::MarkServerUnit()) return r;
  if (!state_->connection) {
    state_->marked = true;
    return code::ok;
  }
  if (Result r = detail::Run(state_->connection->db, "SAVEPOINT mark", "Arbeitsschritt")) {
    if (state_->server) RollBack(*state_);
    return r;
  }
  state_->marked = true;
  return code::ok;
}

Result UnitOfWork::KeepMark() {
  if (!state_->open || !state_->marked) return Fail(code::invalid_parameter, "Arbeitsschritt ohne Marke");
  state_->marked = false;
  if (state_->server) {
    const Result r = detail::KeepServerMark();
    if (r || !state_->connection) {
      if (r) RollBack(*state_);
      return r;
    }
  }
  if (Result r = detail::Run(state_->connection->db, "RELEASE mark", "Arbeitsschritt")) {
    RollBack(*state_);
    return r;
  }
  return code::ok;
}

Result UnitOfWork::BackToMark() {
  if (!state_->open || !state_->marked) return Fail(code::invalid_parameter, "Arbeitsschritt ohne Marke");
  state_->marked = false;
  if (state_->server) {
    const Result r = detail::BackToServerMark();
    if (r || !state_->connection) {
      if (r) RollBack(*state_);
      return r;
    }
  }
  sqlite3* db = state_->connection->db;
  // No statement of the unit may be stepping while its rows are taken back.
  for (auto& [path, view] : state_->views) view->EndRead();
  Result result = sqlite3_get_autocommit(db) ? Fail(code::file_error, "Arbeitsschritt zurückgenommen"_ansi)
                                             : detail::Run(db, "ROLLBACK TO mark", "Arbeitsschritt");
  if (!result) result = detail::Run(db, "RELEASE mark", "Arbeitsschritt");
  if (result) {
    RollBack(*state_);
    return result;
  }
  // The failed write was among those taken back.
  state_->connection->failed = false;
  for (auto& [path, view] : state_->views) view->Rewound();
  return code::ok;
}

void RollbackActiveUnit() {
  if (UnitOfWork::State* state = detail::ActiveUnit()) RollBack(*state);
}

}  // namespace dbengine
