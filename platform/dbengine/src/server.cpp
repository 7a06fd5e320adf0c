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
  server->Run("SELECT pg_advisory_unlock($1, -2)", gate, ignored, "Sperre");
  return result;
}

Result LeaveServerLock(const std::string& machine_id) {
  detail::PgServer* server = detail::PgServer::Get();
  if (!server) return Fail(code::not_initialised, "Server");
  detail::PgResult ignored;
  return server->Run("SELECT pg_advisory_unlock_shared($1, $2)",
                     {detail::PgText(std::to_string(kMachineSpace)), detail::PgText(MachineKey(machine_id))}, ignored,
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

Result BeginServerUnit() {
  PgServer& server = *PgServer::Get();
  if (Result r = server.Run("BEGIN", "Arbeitsschritt")) return r;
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
  const Result result = server.Run("COMMIT", "Arbeitsschritt");
  if (result) server.Run("ROLLBACK", "Arbeitsschritt");
  EndUnit(server);
  return result;
}

void RollbackServerUnit() {
  PgServer* server = PgServer::Get();
  if (!server) return;
  server->unit_open = false;  // the failure that led here stays the one reported
  server->Run("ROLLBACK", "Arbeitsschritt");
  EndUnit(*server);
}

Result MarkServerUnit() { return PgServer::Get()->Run("SAVEPOINT mark", "Arbeitsschritt"); }

// On a failure the caller rolls the whole unit back.
Result KeepServerMark() { return PgServer::Get()->Run("RELEASE SAVEPOINT mark", "Arbeitsschritt"); }

Result BackToServerMark() {
  PgServer& server = *PgServer::Get();
  Result result = server.Run("ROLLBACK TO SAVEPOINT mark", "Arbeitsschritt");
  if (!result) result = server.Run("RELEASE SAVEPOINT mark", "Arbeitsschritt");
  if (result) return result;
  server.unit_failed = false;  // the failed write was among those taken back
  server.Stale();
  return code::ok;
}

}  // namespace dbengine::detail
