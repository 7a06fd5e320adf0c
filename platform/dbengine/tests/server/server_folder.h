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
#include <string>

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
    PGresult* made_it = PQexec(admin.conn, ("CREATE DATABASE " + name).c_str());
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

}  // namespace dbtest
