/*
 * Puts each test on a PostgreSQL database of its own when the environment asks for the server
 * kind, and changes nothing otherwise. One registration call sets the table of access functions
 * and appends a listener. At a test's start the listener takes a database and writes it into the
 * settings file; at its end it closes the engine and gives the database back. The access functions
 * work beside the engine through plain connections opened for each call. Listener and functions
 * share the name held by ServerDatabase(), which is empty between tests, so the functions are of
 * use while a test runs.
 */
#include "installation_kind.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/bde_database.h"
#include "dbengine/server.h"
#include "server_folder.h"
#include "win/profile.h"

namespace brunok_test {

namespace {

// The exit code of a test that cannot run for want of a server (the registration's SKIP_RETURN_CODE).
constexpr int kNoServer = 77;
// The test's database, for the processes it starts.
constexpr const char* kDatabaseVariable = "QUILLAR_TEST_SERVER_DATABASE";

// The statements' name of a server table ("t12"), empty when the server has no such table.
std::string DataTable(const dbtest::PlainConnection& look, const std::string& name) {
  if (!look.ok()) return {};
  const char* values[] = {name.c_str()};
  PGresult* found =
      PQexecParams(look.conn, "SELECT id FROM quillar_tables WHERE name = $1", 1, nullptr, values, nullptr, nullptr, 0);
  // A failed query has no tuples, so it counts as a table not found, as do two rows of the same
  // name. The id is copied before PQclear frees the result it points into.
  const std::string id = PQntuples(found) == 1 ? PQgetvalue(found, 0, 0) : "";
  PQclear(found);
  return id.empty() ? id : "t" + id;
}

// A statement that gives rows counts as failed here: a SELECT ends in PGRES_TUPLES_OK.
bool Command(const dbtest::PlainConnection& connection, const std::string& sql, std::string* error = nullptr) {
  PGresult* result = PQexec(connection.conn, sql.c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok && error) *error = sql + ": " + PQerrorMessage(connection.conn);
  PQclear(result);
  return ok;
}

// Every field ends in '|' and every row in a line break, so a row of 5 and null reads "5|<null>|".
// An empty table gives "", which keeps it apart from the "?" of a missing one.
std::string Rows(const std::string& name) {
  dbtest::PlainConnection look(ServerDatabase());
  const std::string table = DataTable(look, name);
  if (table.empty()) return "?";
  PGresult* result = PQexec(look.conn, ("SELECT * FROM " + table).c_str());
  std::vector<std::string> rows;
  for (int r = 0; r < PQntuples(result); ++r) {
    std::string row;
    for (int c = 1; c < PQnfields(result); ++c) {  // the row id left out
      if (PQgetisnull(result, r, c)) {
        row += "<null>|";
        continue;
      }
      const char* text = PQgetvalue(result, r, c);
      // The text form is escaped: "\x4142" becomes "AB". The length goes along because the bytes
      // may contain zeros.
      if (PQftype(result, c) == 17) {  // bytea: the bytes themselves
        std::size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        row.append(reinterpret_cast<const char*>(bytes), length);
        PQfreemem(bytes);
      } else {
        row += text;
      }
      row += "|";
    }
    rows.push_back(row);
  }
  PQclear(result);
  // Without ORDER BY the server promises no order, so two reads compare equal only once sorted;
  // equal rows all stay.
  std::sort(rows.begin(), rows.end());
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

// The condition goes into the trigger's WHEN as it stands, so it names columns through NEW or OLD;
// WHEN takes a boolean, hence "1" becomes true. The function is shared by the tables and replaced
// freely, but a second trigger on the same table fails until Allow has dropped the first.
bool Refuse(const std::string& name, const std::string& event, const std::string& condition, std::string& error) {
  dbtest::PlainConnection look(ServerDatabase());
  const std::string table = DataTable(look, name);
  if (table.empty()) {
    error = "no server table " + name;
    return false;
  }
  return Command(look,
                 "CREATE OR REPLACE FUNCTION quillar_test_refused() RETURNS trigger LANGUAGE plpgsql AS "
                 "$f$ BEGIN RAISE EXCEPTION 'refused'; END $f$",
                 &error) &&
         Command(look,
                 "CREATE TRIGGER refused BEFORE " + event + " ON " + table + " FOR EACH ROW WHEN (" +
                     (condition == "1" ? std::string("true") : condition) + ") EXECUTE FUNCTION quillar_test_refused()",
                 &error);
}

// False as well when the table has no such trigger. The function stays, since triggers on other
// tables may still use it.
bool Allow(const std::string& name) {
  dbtest::PlainConnection look(ServerDatabase());
  const std::string table = DataTable(look, name);
  return !table.empty() && Command(look, "DROP TRIGGER refused ON " + table);
}

// Works from the "postgres" database because a session can't drop the database it is connected to.
// A failure marks the test failed but lets it run on.
void Administer(const std::string& sql) {
  dbtest::PlainConnection admin("postgres");
  std::string error;
  if (!admin.ok() || !Command(admin, sql, &error)) ADD_FAILURE() << sql << ": " << error;
}

// A killed workstation's session may still be ending: FORCE ends it.
const ServerTableAccess kAccess = {
    Rows,
    Refuse,
    Allow,
    [](const std::string& aside) { Administer("CREATE DATABASE " + aside + " TEMPLATE " + ServerDatabase()); },
    [](const std::string& aside) {
      // The name must be free before the copy can take it. The copy itself stays, so it can be put
      // back any number of times.
      Administer("DROP DATABASE " + ServerDatabase() + " WITH (FORCE)");
      Administer("CREATE DATABASE " + ServerDatabase() + " TEMPLATE " + aside);
    },
    [](const std::string& database) { Administer("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)"); },
    [] {
      Administer("DROP DATABASE " + ServerDatabase() + " WITH (FORCE)");
      Administer("CREATE DATABASE " + ServerDatabase());
    },
    [](const std::string& sql) { return dbtest::PlainConnection(ServerDatabase()).Value(sql); }};

// GoogleTest calls listeners in the order appended at a test's start and in reverse at its end.
// Appended after the one for the data root, this one writes its settings into the root already put
// back, and lets go of the database first.
class ServerInstallation : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    const std::string folder = dbtest::ServerFolder();
    if (folder.empty()) {
      const char* required = std::getenv("QUILLAR_REQUIRE_SERVER");
      const bool must = required && std::string(required) == "1";
      std::fprintf(stderr, "no PostgreSQL server (initdb) on this machine%s\n",
                   must ? ", but QUILLAR_REQUIRE_SERVER=1" : ": the test skips");
      // _exit does not flush the stdio buffers, so the message could be lost without this.
      std::fflush(nullptr);
      ::_exit(must ? 1 : kNoServer);
    }
    // A test's child process that runs a test of its own works on its parent's database.
    const char* parents = std::getenv(kDatabaseVariable);
    // Children inherit the variable set below. Whoever finds it set is a guest on that database
    // and must neither release it nor unset the variable.
    adopted_ = parents && *parents;
    std::string error;
    ServerDatabase() = adopted_ ? std::string(parents) : dbtest::PooledDatabase(error);
    // An empty name would pass for a single workstation, so the process ends here instead of
    // testing the wrong kind.
    if (ServerDatabase().empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::fflush(nullptr);
      ::_exit(1);
    }
    ::setenv(kDatabaseVariable, ServerDatabase().c_str(), 1);
    const char* ini = KTGetLocalProfileFile();
    WritePrivateProfileString("general", "machine Id", "A", ini);
    WritePrivateProfileString("server", "host", folder.c_str(), ini);
    WritePrivateProfileString("server", "database", ServerDatabase().c_str(), ini);
    WritePrivateProfileString("server", "user", "quillar", ini);
    // Must follow the writes above, or the settings in memory would still lack the server.
    KTReadIniFiles();
  }
  // The connection goes first; the sessions the test's children may still hold end as the next test
  // takes the database from the pool.
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (ServerDatabase().empty()) return;
    CBDEDatabase::Instance().Close();
    dbengine::LeaveServer();
    // Left set, the variable would make the next test in this process take itself for a child and
    // adopt a database already released.
    if (!adopted_) {
      dbtest::ReleasePooledDatabase();
      ::unsetenv(kDatabaseVariable);
    }
    ServerDatabase().clear();
  }

 private:
  bool adopted_ = false;
};

}  // namespace

// The result is true for either kind; it merely lets a static initialiser make the call before the
// tests run. Any value but exactly "server" leaves ServerTables() null, which the helpers in the
// header take as a single workstation.
bool InstallationKindForEveryTest() {
  const char* kind = std::getenv("QUILLAR_TEST_INSTALLATION");
  if (!kind || std::string(kind) != "server") return true;
  ServerTables() = &kAccess;
  ::testing::UnitTest::GetInstance()->listeners().Append(new ServerInstallation);
  return true;
}

}  // namespace brunok_test
