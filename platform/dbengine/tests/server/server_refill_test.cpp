// A table a batching work empties and fills again (the complete restore) is filled as a twin that takes
// its place at the commit: what lands is what an emptied table filled row by row holds, with the same
// indexes, while another workstation reads the old rows without waiting, and nothing of the twin stays
// when the work fails or is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_fixture.h"

using namespace dbengine;
using namespace dbtest;

namespace {

// The table's indexes and trigger as the server describes them, its own name and number taken out.
std::string Shape(const PlainConnection& look, const std::string& table) {
  const std::string id = table.substr(1);
  PGresult* found =
      PQexec(look.conn,
             ("SELECT replace(indexdef, '" + table +
              "', 'T') || ' ' || coalesce(c.reloptions::text, '') "
              "FROM pg_indexes JOIN pg_class c ON c.relname = indexname AND c.relnamespace = 'public'::regnamespace "
              "WHERE tablename = '" +
              table +
              "' AND schemaname = 'public' UNION ALL "
              "SELECT replace(replace(pg_get_triggerdef(t.oid), '" +
              table + "', 'T'), '(''" + id +
              "'')', '(N)') "
              "FROM pg_trigger t WHERE t.tgrelid = '" +
              table + "'::regclass AND NOT t.tgisinternal ORDER BY 1")
                 .c_str());
  std::string shape = PQresultErrorMessage(found);
  for (int row = 0; row < PQntuples(found); ++row) shape += std::string(PQgetvalue(found, row, 0)) + "\n";
  PQclear(found);
  return shape;
}

std::string TableOf(const PlainConnection& look, const std::string& name) {
  return "t" + look.Value("SELECT id FROM quillar_tables WHERE name = '" + name + "'");
}

const char* kTwinSchemas = "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'quillar_fill%'";

}  // namespace

using ServerRefill = ServerTest;

TEST_F(ServerRefill, TheFilledTwinTakesTheTablesPlaceWhileOthersReadTheOldRowsUntilTheCommit) {
  const std::string clients = DataPath("KUNDE.DB"), fresh = DataPath("NEU.DB");
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(fresh, ClientDef(), false));
  for (int nr = 1; nr <= 3; ++nr) ASSERT_EQ(0, Add(*Open(clients), "old", nr));
  PlainConnection other(database());
  const std::string table = TableOf(other, "KUNDE.DB");
  const std::string shape = Shape(other, TableOf(other, "NEU.DB"));
  ASSERT_NE(std::string::npos, shape.find("UNIQUE")) << shape;
  EXPECT_EQ(shape, Shape(other, table));
  const std::string last_old_row = other.Value("SELECT max(rid) FROM " + table);
  const std::string marks = "SELECT sum(writes) FROM quillar_marks WHERE name = 'KUNDE.DB'";
  const std::string writes_before = other.Value(marks);
  // Another workstation's statement made before the restore, and its reads meanwhile, which never wait.
  other.Value("PREPARE names AS SELECT string_agg(convert_from(f1, 'UTF8') || f2, ' ' ORDER BY f1, f2) FROM " + table);
  other.Value("SET lock_timeout = '5s'");
  {
    std::unique_ptr<ServerWork> work;
    ASSERT_EQ(0, ServerWork::Begin(work));
    work->BatchInserts();
    ASSERT_EQ(0, EmptyServerTable(clients));
    ASSERT_EQ(0, EmptyServerTable(fresh));
    // Held open, so that no statement of its closing sends the rows before the mark is kept.
    auto cursor = Open(clients);
    std::uint32_t count = 9;
    ASSERT_EQ(0, cursor->RecordCount(count));
    EXPECT_EQ(0u, count);
    for (int nr = 1; nr <= 300; ++nr) ASSERT_EQ(0, Add(*Open(clients), "neu", nr));
    ASSERT_EQ(0, Add(*Open(fresh), "gelesen", 1));
    EXPECT_EQ("gelesen1 ", Walk(*Open(fresh))) << "a twin read before the commit";
    {
      std::unique_ptr<UnitOfWork> unit;
      ASSERT_EQ(0, UnitOfWork::Begin({clients}, unit));
      ASSERT_EQ(0, unit->Mark());
      Add(*cursor, "neu", 7);  // answered now or when its rows go
      EXPECT_EQ(code::key_violation, unit->KeepMark()) << "the twin's unique key holds from the start";
      EXPECT_NE(0, unit->Commit());
    }
    EXPECT_EQ("old1 old2 old3", other.Value("EXECUTE names")) << "the other workstation reads what was";
    EXPECT_EQ("3", other.Value("SELECT count(*) FROM " + table));
    ASSERT_EQ(0, work->Commit());
  }
  std::string expected;
  for (int nr = 1; nr <= 300; ++nr) expected += "neu" + std::to_string(nr) + " ";
  EXPECT_EQ(expected, Walk(*Open(clients)));
  EXPECT_EQ(expected.substr(0, expected.size() - 1), other.Value("EXECUTE names")) << "its statement reads on";
  EXPECT_EQ(shape, Shape(other, table)) << "the indexes and trigger of a table made anew";
  EXPECT_EQ(shape, Shape(other, TableOf(other, "NEU.DB")));
  EXPECT_EQ("gelesen1 ", Walk(*Open(fresh)));
  EXPECT_EQ("0", other.Value(kTwinSchemas));
  EXPECT_EQ("t", other.Value("SELECT min(rid) > " + last_old_row + " FROM " + table))
      << "no old row's id names a new row";
  EXPECT_NE(writes_before, other.Value(marks)) << "the other workstations learn of the change";
  ASSERT_EQ(0, Add(*Open(clients), "danach", 1)) << "a row inserted afterwards gets an id of its own";
  EXPECT_EQ(code::key_violation, Add(*Open(clients), "danach", 1));
  EXPECT_EQ("301", other.Value("SELECT count(*) FROM " + table));
}

// A work that fails (a failed write outside its units), one left without its commit, and a restore killed
// (the session gone) leave the table with its rows and indexes, and no twin.
TEST_F(ServerRefill, AWorkFailedLeftOrKilledLeavesTheTableAsItWasAndNoTwin) {
  const std::string clients = DataPath("KUNDE.DB");
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  for (int nr = 1; nr <= 3; ++nr) ASSERT_EQ(0, Add(*Open(clients), "old", nr));
  PlainConnection other(database());
  const std::string table = TableOf(other, "KUNDE.DB");
  const std::string shape = Shape(other, table);
  struct Case {
    const char* name;
    bool failure, commit, killed;
  };
  for (const Case& c : {Case{"a failed write", true, true, false}, Case{"left without commit", false, false, false},
                        Case{"killed", false, false, true}}) {
    SCOPED_TRACE(c.name);
    {
      std::unique_ptr<ServerWork> work;
      ASSERT_EQ(0, ServerWork::Begin(work));
      work->BatchInserts();
      ASSERT_EQ(0, EmptyServerTable(clients));
      for (int nr = 1; nr <= 50; ++nr) ASSERT_EQ(0, Add(*Open(clients), "neu", nr));
      if (c.failure) {
        Add(*Open(clients), "neu", 1);
        EXPECT_NE(0, work->Commit());
      }
      if (c.killed) {
        other.Value(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'quillar' "
            "AND datname = current_database()");
        LeaveServer();
        ASSERT_EQ(0, UseServer(Settings()));
      }
    }
    EXPECT_EQ("old1 old2 old3 ", Walk(*Open(clients)));
    EXPECT_EQ(shape, Shape(other, table));
    EXPECT_EQ("0", other.Value(kTwinSchemas));
  }
}

namespace {

// Fills a table of the engine's current server in a batching work as a restore does, `rows` new rows.
void Refill(const std::string& path, int rows) {
  std::unique_ptr<ServerWork> work;
  ASSERT_EQ(0, ServerWork::Begin(work));
  work->BatchInserts();
  ASSERT_EQ(0, EmptyServerTable(path));
  for (int nr = 1; nr <= rows; ++nr) ASSERT_EQ(0, Add(*Open(path), "neu", nr));
  ASSERT_EQ(0, work->Commit());
}

}  // namespace

// Another workstation's write to a table while the work fills its twin would go with the old rows at the
// swap: the work fails instead, naming the table, and the table keeps its rows with that write. So too for
// a table a view reads, whose twin's rows replace its own.
TEST_F(ServerRefill, AnotherWorkstationsWriteMeanwhileFailsTheWorkAndStays) {
  PlainConnection other(database());
  for (const char* name : {"KUNDE.DB", "ANSICHT.DB"}) {
    SCOPED_TRACE(name);
    const std::string path = DataPath(name);
    ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
    for (int nr = 1; nr <= 2; ++nr) ASSERT_EQ(0, Add(*Open(path), "old", nr));
    const std::string table = TableOf(other, name);
    if (std::string(name) == "ANSICHT.DB") other.Value("CREATE VIEW " + table + "_ansicht AS SELECT f1 FROM " + table);
    {
      std::unique_ptr<ServerWork> work;
      ASSERT_EQ(0, ServerWork::Begin(work));
      work->BatchInserts();
      ASSERT_EQ(0, EmptyServerTable(path));
      for (int nr = 1; nr <= 20; ++nr) ASSERT_EQ(0, Add(*Open(path), "neu", nr));
      PGresult* written = PQexec(other.conn, ("INSERT INTO " + table +
                                              "(f1, f2, f4) VALUES (convert_to('fremd', 'UTF8'), 1, "
                                              "convert_to('x', 'UTF8'))")
                                                 .c_str());
      ASSERT_EQ(PGRES_COMMAND_OK, PQresultStatus(written)) << PQerrorMessage(other.conn);
      PQclear(written);
      EXPECT_EQ(code::sharing_violation, work->Commit());
      ErrorInfo info;
      GetErrorInfo(info);
      EXPECT_NE(std::string::npos, info.context[0].find(name)) << info.context[0];
    }
    EXPECT_EQ("fremd1 old1 old2 ", Walk(*Open(path)));
    EXPECT_EQ("0", other.Value(kTwinSchemas));
    Refill(path, 5);
    EXPECT_EQ("neu1 neu2 neu3 neu4 neu5 ", Walk(*Open(path))) << "a work nobody wrote into meanwhile lands";
  }
}

// A table the twin may not replace is filled as before, and lands all the same: one granted to others
// (the twin would come without the grants), one a view reads (it cannot be dropped), and one of a user
// who may make no schema.
TEST_F(ServerRefill, ATableTheTwinMayNotReplaceIsFilledInPlace) {
  PlainConnection other(database());
  struct Case {
    const char* name;
    const char* table;
    const char* after_create;  // {t}: the table
  };
  for (const Case& c : {Case{"granted to others", "FREIGABE.DB", "GRANT SELECT ON {t} TO PUBLIC"},
                        Case{"read by a view", "ANSICHT.DB", "CREATE VIEW {t}_ansicht AS SELECT f1 FROM {t}"}}) {
    SCOPED_TRACE(c.name);
    const std::string path = DataPath(c.table);
    ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
    ASSERT_EQ(0, Add(*Open(path), "old", 1));
    const std::string table = TableOf(other, c.table);
    std::string after = c.after_create;
    for (std::size_t at = after.find("{t}"); at != std::string::npos; at = after.find("{t}", at + table.size()))
      after.replace(at, 3, table);
    PQclear(PQexec(other.conn, after.c_str()));
    const std::string shape = Shape(other, table);
    Refill(path, 20);
    EXPECT_EQ("20", other.Value("SELECT count(*) FROM " + table));
    EXPECT_EQ(shape, Shape(other, table));
    EXPECT_EQ("0", other.Value(kTwinSchemas));
  }
  EXPECT_EQ("20", other.Value("SELECT count(*) FROM " + TableOf(other, "ANSICHT.DB") + "_ansicht"));
  EXPECT_EQ("t",
            other.Value("SELECT has_table_privilege('public', '" + TableOf(other, "FREIGABE.DB") + "', 'SELECT')"));

  // A user of a database of its own who may make tables, but no schema.
  std::string error;
  const std::string own = NewDatabase(error);
  ASSERT_FALSE(own.empty()) << error;
  const std::string role = "r" + own;
  other.Value("CREATE ROLE " + role + " LOGIN");
  PlainConnection admin(own);
  admin.Value("GRANT CREATE ON SCHEMA public TO " + role);
  LeaveServer();
  ServerSettings settings = Settings();
  settings.database = own;
  settings.user = role;
  ASSERT_EQ(0, UseServer(settings));
  const std::string path = DataPath("ROLLE.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  ASSERT_EQ(0, Add(*Open(path), "old", 1));
  const std::string table = TableOf(admin, "ROLLE.DB");
  const std::string shape = Shape(admin, table);
  Refill(path, 20);
  EXPECT_EQ("20", admin.Value("SELECT count(*) FROM " + table));
  EXPECT_EQ(shape, Shape(admin, table));
  EXPECT_EQ("0", admin.Value(kTwinSchemas));
}
