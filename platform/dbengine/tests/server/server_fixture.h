#pragma once
// Tests on the server back end: each test gets a database of its own on the tests' server, in use for
// the test's data folder. The server is the one the CTest fixture started (its socket folder in the info
// file), else one this program starts for itself; without a server binary the tests skip.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "dbengine/server.h"
#include "test_tables.h"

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

// The socket folder of the tests' server, empty when there is none.
inline std::string ServerFolder() {
  static std::string folder = [] {
    std::string found = ReadFolder(QUILLAR_PG_TEST_INFO);
    if (ServerAnswers(found)) return found;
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
    return ServerAnswers(found) ? found : std::string();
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

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ServerFolder();
    if (folder_.empty()) {
      const char* required = std::getenv("QUILLAR_REQUIRE_SERVER");
      if (required && std::string(required) == "1") FAIL() << "no PostgreSQL server, but QUILLAR_REQUIRE_SERVER=1";
      GTEST_SKIP() << "no PostgreSQL server (initdb) on this machine: server tests skipped";
    }
    // The launcher may run each test program as the first process of a namespace of its own, so the
    // process id alone names the same database again: a random part keeps each test's apart.
    static std::atomic<int> made{0};
    database_ = "q" + std::to_string(::getpid()) + "_" + std::to_string(std::random_device()() % 1000000000) + "_" +
                std::to_string(++made);
    {
      PlainConnection admin("postgres");
      ASSERT_TRUE(admin.ok()) << PQerrorMessage(admin.conn);
      PGresult* made_it = PQexec(admin.conn, ("CREATE DATABASE " + database_).c_str());
      const bool created = PQresultStatus(made_it) == PGRES_COMMAND_OK;
      PQclear(made_it);
      ASSERT_TRUE(created) << "a new database " << database_ << ": " << PQerrorMessage(admin.conn);
    }
    if (!dbengine::EngineStarted()) dbengine::InitEngine();
    ASSERT_EQ(0, dbengine::UseServer(Settings()));
  }
  void TearDown() override { dbengine::LeaveServer(); }

  dbengine::ServerSettings Settings() const {
    dbengine::ServerSettings settings;
    settings.host = folder_;
    settings.database = database_;
    settings.user = "quillar";
    settings.data_folder = std::filesystem::path(DataPath("x")).parent_path().string();
    return settings;
  }
  const std::string& database() const { return database_; }

 private:
  std::string folder_, database_;
};

}  // namespace dbtest
