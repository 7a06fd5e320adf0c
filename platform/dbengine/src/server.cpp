#include "dbengine/server.h"

#include <algorithm>

#include "framework/ansi_literal.h"
#include "pg_table.h"
#include "sqlite_table.h"

namespace dbengine {

namespace {

// Advisory lock keys of the workstations' lock: (kMachineSpace, a machine id's number) held shared by
// every session of that workstation that entered, (kGateSpace, -2) while one session looks and enters.
constexpr int kMachineSpace = 0x5155;
constexpr int kGateSpace = 0x5154;

// A machine id's lock number: positive, never 0.
std::string MachineKey(const std::string& machine_id) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : machine_id) hash = (hash ^ c) * 16777619u;
  return std::to_string((hash & 0x7FFFFFFF) | 1);
}

}  // namespace

Result UseServer(const ServerSettings& settings) { return detail::PgServer::Connect(settings); }

void LeaveServer() { detail::PgServer::Disconnect(); }

bool ServerInUse() { return detail::PgServer::Get() != nullptr; }

bool OnServer(const std::string& path) { return !detail::ServerTableName(detail::CanonicalPath(path)).empty(); }

Result EmptyServerTable(const std::string& path) {
  const std::string name = detail::ServerTableName(detail::CanonicalPath(path));
  if (name.empty()) return Fail(code::invalid_parameter, path);
  std::shared_ptr<detail::PgTable> table;
  if (Result r = detail::PgTable::Open(name, false, table)) return r;
  return table->Empty();
}

namespace {

// The work ended, whichever way: every cursor reads anew, every count is made anew.
void EndWork(detail::PgServer& server) {
  if (server.batching)
    for (auto& [name, table] : server.tables)
      if (std::shared_ptr<detail::PgTable> open = table.lock()) open->DropRowIds();
  server.batching = false;
  server.work_open = false;
  server.work_failed = false;
  server.ForgetTwins();
  server.Stale();
}

}  // namespace

Result ServerWork::Begin(std::unique_ptr<ServerWork>& work) {
  work.reset();
  detail::PgServer* server = detail::PgServer::Get();
  if (!server) return Fail(code::not_initialised, "Server");
  if (server->work_open || server->unit_open || server->InTransaction())
    return Fail(code::invalid_parameter, "Arbeitsschritt bereits offen");
  if (Result r = server->Run("BEGIN", "Arbeitsschritt")) return r;
  server->work_open = true;
  server->work_failed = false;
  server->Stale();
  work.reset(new ServerWork);
  return code::ok;
}

ServerWork::~ServerWork() {
  if (!open_) return;
  detail::PgServer* server = detail::PgServer::Get();
  if (!server || !server->work_open) return;
  if (server->unit_open) detail::RollbackServerUnit();
  server->work_open = false;  // the failure that led here stays the one reported
  server->DropHeld();
  server->Run("ROLLBACK", "Arbeitsschritt");
  EndWork(*server);
}

void ServerWork::BatchInserts() {
  if (detail::PgServer* server = detail::PgServer::Get(); server && server->work_open) server->batching = true;
}

Result ServerWork::Commit() {
  if (!open_) return Fail(code::invalid_parameter, "Arbeitsschritt beendet");
  open_ = false;
  detail::PgServer* server = detail::PgServer::Get();
  if (!server || !server->work_open) return Fail(code::file_error, "Arbeitsschritt zurückgenommen"_ansi);
  // A unit still open, or a failed statement (after which the server would answer COMMIT with a
  // rollback): nothing of the work lands. A failure of the rows sent last or of the tables it filled as
  // twins taking their places is the one the commit answers; one before was answered when it came.
  Result failure = server->unit_open ? code::ok : server->SendHeld();
  if (!failure && !server->unit_open && !server->work_failed && !server->TransactionFailed())
    failure = server->LandTwins();
  if (failure) server->work_failed = true;
  if (server->unit_open || server->work_failed || server->TransactionFailed()) {
    if (server->unit_open) detail::RollbackServerUnit();
    server->work_open = false;
    server->DropHeld();
    server->Run("ROLLBACK", "Arbeitsschritt");
    EndWork(*server);
    return failure ? failure : Fail(code::file_error, "Arbeitsschritt fehlgeschlagen und zurückgenommen"_ansi);
  }
  server->work_open = false;
  const Result result = server->Run("COMMIT", "Arbeitsschritt");
  if (result) server->Run("ROLLBACK", "Arbeitsschritt");
  EndWork(*server);
  return result;
}

Result TryEnterServerLock(const std::string& machine_id, bool& entered) {
  entered = false;
  detail::PgServer* server = detail::PgServer::Get();
  if (!server) return Fail(code::not_initialised, "Server");
  using detail::PgText;
  const std::vector<detail::PgParam> gate = {PgText(std::to_string(kGateSpace))};
  const std::vector<detail::PgParam> mine = {PgText(std::to_string(kMachineSpace)), PgText(MachineKey(machine_id))};
  detail::PgResult ignored, others;
  if (Result r = server->Run("SELECT pg_advisory_lock($1, -2)", gate, ignored, "Sperre")) return r;
  // Another workstation holds the lock while one of its sessions holds its own key: a session that
  // ended, however, holds nothing any more.
  Result result = server->Run(
      "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND pid <> pg_backend_pid() "
      "AND database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
      "AND classid = $1::bigint::oid AND objsubid = 2 AND objid <> $2::bigint::oid",
      mine, others, "Sperre");
  if (!result && others.Integer(0, 0) == 0) {
    result = server->Run("SELECT pg_advisory_lock_shared($1, $2)", mine, ignored, "Sperre");
    entered = !result;
  }
  if (Result r = server->Unlock("SELECT pg_advisory_unlock($1, -2)", gate, "Sperre"); r && !result) result = r;
  return result;
}

Result LeaveServerLock(const std::string& machine_id) {
  detail::PgServer* server = detail::PgServer::Get();
  if (!server) return Fail(code::not_initialised, "Server");
  return server->Unlock("SELECT pg_advisory_unlock_shared($1, $2)",
                        {detail::PgText(std::to_string(kMachineSpace)), detail::PgText(MachineKey(machine_id))},
                        "Sperre");
}

}  // namespace dbengine

namespace dbengine::detail {

namespace {

// The unit ended, whichever way: every cursor reads anew, every count is made anew.
void EndUnit(PgServer& server) {
  server.unit_open = false;
  server.unit_failed = false;
  server.Stale();
}

}  // namespace

// Inside a ServerWork a unit is a savepoint of its transaction.
Result BeginServerUnit() {
  PgServer& server = *PgServer::Get();
  if (Result r = server.Run(server.work_open ? "SAVEPOINT unit" : "BEGIN", "Arbeitsschritt")) return r;
  server.unit_open = true;
  server.unit_failed = false;
  server.Stale();
  return code::ok;
}

Result CommitServerUnit() {
  PgServer& server = *PgServer::Get();
  if (server.unit_failed) {
    RollbackServerUnit();
    return Fail(code::file_error, "Arbeitsschritt fehlgeschlagen und zurückgenommen"_ansi);
  }
  if (server.work_open) {
    // A failed release leaves the work's transaction failed: the work's commit rolls it all back.
    const Result result = server.Run("RELEASE SAVEPOINT unit", "Arbeitsschritt");
    if (result) server.work_failed = true;
    EndUnit(server);
    return result;
  }
  const Result result = server.Run("COMMIT", "Arbeitsschritt");
  if (result) server.Run("ROLLBACK", "Arbeitsschritt");
  EndUnit(server);
  return result;
}

void RollbackServerUnit() {
  PgServer* server = PgServer::Get();
  if (!server) return;
  server->unit_open = false;  // the failure that led here stays the one reported
  server->DropHeld();
  if (server->work_open) {
    server->TwinIndexesUnsure();
    if (server->Run("ROLLBACK TO SAVEPOINT unit", "Arbeitsschritt") ||
        server->Run("RELEASE SAVEPOINT unit", "Arbeitsschritt"))
      server->work_failed = true;
  } else {
    server->Run("ROLLBACK", "Arbeitsschritt");
  }
  EndUnit(*server);
}

Result MarkServerUnit() { return PgServer::Get()->Run("SAVEPOINT mark", "Arbeitsschritt"); }

// On a failure the caller rolls the whole unit back.
Result KeepServerMark() { return PgServer::Get()->Run("RELEASE SAVEPOINT mark", "Arbeitsschritt"); }

Result BackToServerMark() {
  PgServer& server = *PgServer::Get();
  server.DropHeld();  // every row held was inserted after the mark, whose statement sent those before
  server.TwinIndexesUnsure();
  Result result = server.Run("ROLLBACK TO SAVEPOINT mark", "Arbeitsschritt");
  if (!result) result = server.Run("RELEASE SAVEPOINT mark", "Arbeitsschritt");
  if (result) return result;
  server.unit_failed = false;  // the failed write was among those taken back
  server.Stale();
  return code::ok;
}

}  // namespace dbengine::detail
