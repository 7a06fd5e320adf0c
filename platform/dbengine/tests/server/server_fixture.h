#pragma once
// Tests on the server back end: each test gets a database of its own on the tests' server, in use for
// the test's data folder. The server is the one the CTest fixture started (its socket folder in the info
// file), else one this program starts for itself; without a server binary the tests skip.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dbengine/server.h"
#include "server_folder.h"
#include "test_tables.h"

namespace dbtest {

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ServerFolder();
    if (folder_.empty()) {
      const char* required = std::getenv("QUILLAR_REQUIRE_SERVER");
      if (required && std::string(required) == "1") FAIL() << "no PostgreSQL server, but QUILLAR_REQUIRE_SERVER=1";
      GTEST_SKIP() << "no PostgreSQL server (initdb) on this machine: server tests skipped";
    }
    std::string error;
    database_ = NewDatabase(error);
    ASSERT_FALSE(database_.empty()) << error;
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
