#pragma once
// The tests' PostgreSQL server as libpq alone reaches it: its socket folder (the CTest fixture's, else one
// this program starts for itself) and a plain connection beside the programs' own. Nothing of the engine.

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <memory>
#include <string>
#include <vector>

namespace dbtest {

inline bool ServerAnswers(const std::string& folder) {
  return !folder.empty() && std::filesystem::exists(folder + "/.s.PGSQL.5432");
}

inline std::string ReadFolder(const std::string& info) {
  std::ifstream in(info);
  std::string folder;
  std::getline(in, folder);
  return folder;
}

inline constexpr const char* kOwnServerVariable = "QUILLAR_PG_TEST_OWN_SERVER";

// The socket folder of the tests' server, empty when there is none.
inline std::string ServerFolder() {
  static std::string folder = [] {
    std::string found = ReadFolder(QUILLAR_PG_TEST_INFO);
    if (ServerAnswers(found)) return found;
    // A test's child process (the program started again) uses its parent's own server: one of its own
    // would outlive it, as a child ends without the program's exit handlers or is killed.
    if (const char* parents = std::getenv(kOwnServerVariable); parents && ServerAnswers(parents))
      return std::string(parents);
    // A server of this program's own, stopped when the program ends.
    static const std::string own_info = [] {
      char pattern[] = "/tmp/quillar-pg-info.XXXXXX";
      const int fd = ::mkstemp(pattern);
      if (fd >= 0) ::close(fd);
      return std::string(pattern);
    }();
    const std::string start = std::string(QUILLAR_PG_TEST_SERVER) + " start " + own_info + " >/dev/null";
    if (std::system(start.c_str()) != 0) return std::string();
    std::atexit([] {
      const std::string stop = std::string(QUILLAR_PG_TEST_SERVER) + " stop " + own_info;
      if (std::system(stop.c_str()) != 0) std::remove(own_info.c_str());
    });
    found = ReadFolder(own_info);
    if (!ServerAnswers(found)) return std::string();
    ::setenv(kOwnServerVariable, found.c_str(), 1);
    return found;
  }();
  return folder;
}

// The condition on pg_locks for the locks of the connection's database: the tests share the server.
inline const std::string kThisDatabase = "database = (SELECT oid FROM pg_database WHERE datname = current_database())";

// A connection of the test's own beside the engine's (another workstation's, a look at the server).
struct PlainConnection {
  explicit PlainConnection(const std::string& database) {
    const std::string folder = ServerFolder();
    const char* keys[] = {"host", "dbname", "user", nullptr};
    const char* values[] = {folder.c_str(), database.c_str(), "quillar", nullptr};
    conn = PQconnectdbParams(keys, values, 0);
  }
  ~PlainConnection() { PQfinish(conn); }
  PlainConnection(const PlainConnection&) = delete;
  PlainConnection& operator=(const PlainConnection&) = delete;
  bool ok() const { return PQstatus(conn) == CONNECTION_OK; }
  // The first value of the statement's first row, empty when it gave none.
  std::string Value(const std::string& sql) const {
    PGresult* result = PQexec(conn, sql.c_str());
    std::string value = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    return value;
  }
  PGconn* conn = nullptr;
};

// The clause of CREATE DATABASE that copies the template's files as they are: cheaper for the server than
// copying them page by page through its buffers, as it does without the clause (from version 15 on).
inline std::string FileCopy(PGconn* conn) { return PQserverVersion(conn) >= 150000 ? " STRATEGY FILE_COPY" : ""; }

// A new database of the test's own on the server; empty with the server's answer in `error` when it could
// not be made.
inline std::string NewDatabase(std::string& error) {
  // The launcher may run each test program as the first process of a namespace of its own, so the
  // process id alone names the same database again: a random part keeps each test's apart, and a name
  // another test took meanwhile makes a new one.
  static std::atomic<int> made{0};
  PlainConnection admin("postgres");
  if (!admin.ok()) {
    error = PQerrorMessage(admin.conn);
    return {};
  }
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::string name = "q" + std::to_string(::getpid()) + "_" +
                             std::to_string(std::random_device()() % 1000000000) + "_" + std::to_string(++made);
    PGresult* made_it = PQexec(admin.conn, ("CREATE DATABASE " + name + FileCopy(admin.conn)).c_str());
    const bool created = PQresultStatus(made_it) == PGRES_COMMAND_OK;
    const char* state = PQresultErrorField(made_it, PG_DIAG_SQLSTATE);
    // 42P04: the name exists; 23505: another creation of that name was under way.
    const bool taken = state && (std::string(state) == "42P04" || std::string(state) == "23505");
    PQclear(made_it);
    if (created) return name;
    error = "a new database " + name + ": " + PQerrorMessage(admin.conn);
    if (!taken) return {};
  }
  return {};
}

// How the pool's databases are held and emptied.
namespace pool {

// The advisory locks of the pool's databases (key "QPOL"), taken on a connection to "postgres": they are
// no lock of the test's database, and end with the process.
inline constexpr int kLockSpace = 0x51504f4c;

inline std::unique_ptr<PlainConnection>& Holder() {
  static std::unique_ptr<PlainConnection> holder;
  return holder;
}

inline bool Run(PGconn* conn, const std::string& sql, const std::vector<std::string>& values, std::string& error,
                PGresult** kept = nullptr) {
  std::vector<const char*> params;
  for (const std::string& value : values) params.push_back(value.c_str());
  PGresult* result = PQexecParams(conn, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(),
                                  nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(result);
  const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!ok) error = sql + ": " + PQerrorMessage(conn);
  if (ok && kept)
    *kept = result;
  else
    PQclear(result);
  return ok;
}

// The sessions an earlier holder's processes left on the database end first, and the locks they still
// hold with them (the server waits for their end from version 14 on).
inline std::string EndSessions(PGconn* conn) {
  return std::string("SELECT pg_terminate_backend(pid") + (PQserverVersion(conn) >= 140000 ? ", 10000" : "") +
         ") FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid()";
}
// Every schema but the server's own goes, and public is made as a new database has it.
inline std::string Empty(PGconn* conn) {
  return std::string("DO $e$ DECLARE s name; BEGIN "
                     "FOR s IN SELECT nspname FROM pg_namespace WHERE nspname <> 'information_schema' "
                     "AND nspname NOT LIKE 'pg\\_%' LOOP EXECUTE format('DROP SCHEMA %I CASCADE', s); END LOOP; ") +
         (PQserverVersion(conn) >= 150000
              ? "CREATE SCHEMA public AUTHORIZATION pg_database_owner; GRANT USAGE ON SCHEMA public TO PUBLIC; "
              : "CREATE SCHEMA public; GRANT CREATE, USAGE ON SCHEMA public TO PUBLIC; ") +
         "END $e$";
}

// The database `name` as empty as a new one, by way of `admin` (a connection to "postgres"): the
// databases made beside it ("<name>_...") dropped, the sessions on it ended, its schemas gone.
inline bool EmptyDatabase(PGconn* admin, const std::string& name, std::string& error) {
  PGresult* beside = nullptr;
  if (!Run(admin, "SELECT datname FROM pg_database WHERE starts_with(datname, $1)", {name + "_"}, error, &beside))
    return false;
  bool ok = true;
  for (int row = 0; ok && row < PQntuples(beside); ++row)
    ok = Run(admin, std::string("DROP DATABASE \"") + PQgetvalue(beside, row, 0) + "\" WITH (FORCE)", {}, error);
  PQclear(beside);
  if (!ok || !Run(admin, EndSessions(admin), {name}, error)) return false;
  PlainConnection database(name);
  if (!database.ok()) {
    error = PQerrorMessage(database.conn);
    return false;
  }
  return Run(database.conn, Empty(database.conn), {}, error);
}

}  // namespace pool

// A database of the pool of the tests' server, for this process alone until ReleasePooledDatabase (or its
// end), and as empty as a new one: what the test that had it before left is gone, the databases it made
// beside it ("<name>_...") too. Emptying one costs the server less than making and dropping one a test.
// Empty with the server's answer in `error` when there is none.
inline std::string PooledDatabase(std::string& error) {
  auto& holder = pool::Holder();
  holder = std::make_unique<PlainConnection>("postgres");
  if (!holder->ok()) {
    error = PQerrorMessage(holder->conn);
    holder.reset();
    return {};
  }
  std::string name;
  for (int slot = 1; name.empty(); ++slot) {
    PGresult* locked = nullptr;
    if (!pool::Run(holder->conn, "SELECT pg_try_advisory_lock($1, $2)",
                   {std::to_string(pool::kLockSpace), std::to_string(slot)}, error, &locked))
      break;
    if (std::string(PQgetvalue(locked, 0, 0)) == "t") name = "quillar_pool_" + std::to_string(slot);
    PQclear(locked);
  }
  PGresult* there = nullptr;
  bool ok = !name.empty() &&
            pool::Run(holder->conn, "SELECT count(*) FROM pg_database WHERE datname = $1", {name}, error, &there);
  const bool exists = ok && std::string(PQgetvalue(there, 0, 0)) == "1";
  if (there) PQclear(there);
  if (ok) ok = exists ? pool::EmptyDatabase(holder->conn, name, error)
                      : pool::Run(holder->conn, "CREATE DATABASE " + name + FileCopy(holder->conn), {}, error);
  if (!ok) {
    error = "the database " + name + " of the pool: " + error;
    holder.reset();
    return {};
  }
  return name;
}

// The database PooledDatabase gave goes back to the pool: the next test empties it.
inline void ReleasePooledDatabase() { pool::Holder().reset(); }

}  // namespace dbtest
