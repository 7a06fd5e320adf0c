#pragma once
// The installation kind the tests run on. Run as usual they run on a single workstation (the tables are
// local files). With QUILLAR_TEST_INSTALLATION=server in their environment (their second registration,
// label "server") each test runs on a server installation instead: a database of its own on the tests'
// server (one of their pool, emptied for it), named by the settings as a workstation's are. What a test does
// to a table beside the engine (a refused write, its rows as stored, the tables set aside and put back)
// goes to the server there.

#include <cctype>
#include <filesystem>
#include <string>

#include "core/bde_database.h"
#include "dbengine/server.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"

namespace brunok_test {

// Called once by the program, after the listener that puts the data root back.
bool InstallationKindForEveryTest();

// The running test's database on the server; empty on a single workstation.
inline std::string& ServerDatabase() {
  static std::string name;
  return name;
}

// What a test does to a server table beside the engine, by its name there: its rows, each field as
// stored and the rows sorted ("?" without the table); a trigger that refuses the writes of rows matching
// a condition (the columns f1, f2, ...; "1" for every row), and its removal; the test's database copied
// aside and put back, or made anew. Set by the server kind alone, so that the other programs that share
// these headers need no client library of the server.
struct ServerTableAccess {
  std::string (*rows)(const std::string& name);
  bool (*refuse)(const std::string& name, const std::string& event, const std::string& condition, std::string& error);
  bool (*allow)(const std::string& name);
  void (*set_aside)(const std::string& aside);
  void (*put_back)(const std::string& aside);
  void (*drop)(const std::string& database);
  void (*renew)();                               // the test's database dropped and made anew, empty
  std::string (*value)(const std::string& sql);  // the first value a statement gives on the test's database
};
inline const ServerTableAccess*& ServerTables() {
  static const ServerTableAccess* access = nullptr;
  return access;
}

// The name a table file has on the server, as the database library's settings give the folders (the data
// folder's tables by their file name, the recipes' and pictures' by "FOLDER/file"); empty for a local one.
inline std::string ServerTableOf(const std::string& path) {
  if (ServerDatabase().empty() || !ServerTables()) return {};
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file(path);
  const fs::path parent = fs::weakly_canonical(file.parent_path(), error);
  for (const char* alias : {"DATEN", "REZEPTE", "GRAFIK"}) {
    char folder[261] = {};
    KTGetAliasPath((std::string(":") + alias + ":").c_str(), folder);
    if (!folder[0] || fs::weakly_canonical(framework::HostPath(folder), error) != parent) continue;
    std::string extension = file.extension().string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension != ".DB") return {};
    return std::string(alias) == "DATEN" ? file.filename().string()
                                         : std::string(alias) + "/" + file.filename().string();
  }
  return {};
}

// While it lives, what a test makes, replaces or removes beside the library while the library's
// database is closed lands where the library finds its tables: on a server installation the database
// is open meanwhile, so that the engine reaches the server.
class LibraryTablesAtHand {
 public:
  LibraryTablesAtHand() : opened_(!ServerDatabase().empty() && !dbengine::ServerInUse()) {
    if (opened_) CBDEDatabase::Instance().Open(1, 1, nullptr);
  }
  ~LibraryTablesAtHand() {
    if (opened_) CBDEDatabase::Instance().Close();
  }
  LibraryTablesAtHand(const LibraryTablesAtHand&) = delete;
  LibraryTablesAtHand& operator=(const LibraryTablesAtHand&) = delete;

 private:
  bool opened_;
};

// A data root emptied by a test starts on an empty database as well.
inline void RenewServerDatabase() {
  if (!ServerDatabase().empty() && ServerTables()) ServerTables()->renew();
}

// The test's server database as it is now, kept aside as a copy and put back on demand (nothing on a
// single workstation). Only while no process of the test is connected to it.
class ServerDatabaseAside {
 public:
  ServerDatabaseAside() {
    if (ServerDatabase().empty() || !ServerTables()) return;
    aside_ = ServerDatabase() + "_aside";
    ServerTables()->set_aside(aside_);
  }
  ~ServerDatabaseAside() {
    if (!aside_.empty()) ServerTables()->drop(aside_);
  }
  ServerDatabaseAside(const ServerDatabaseAside&) = delete;
  ServerDatabaseAside& operator=(const ServerDatabaseAside&) = delete;

  void PutBack() const {
    if (!aside_.empty()) ServerTables()->put_back(aside_);
  }

 private:
  std::string aside_;
};

}  // namespace brunok_test
