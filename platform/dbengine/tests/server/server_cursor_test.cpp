#include <gtest/gtest.h>

#include "cursor_cases.h"
#include "dbengine/query.h"
#include "server_fixture.h"

using namespace dbengine;
using namespace dbtest;

class ServerCursorCases : public ServerTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(ServerCursorCases, OnServerTables) { GetParam().run(); }

INSTANTIATE_TEST_SUITE_P(Cursor, ServerCursorCases, ::testing::ValuesIn(kCursorCases),
                         [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

using ServerTables = ServerTest;

TEST_F(ServerTables, LiveOnTheServerWhileTheTemporaryOnesStayLocalFiles) {
  const std::string path = DataPath("KUNDE.DB");
  ASSERT_TRUE(OnServer(path));
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  EXPECT_FALSE(std::filesystem::exists(path)) << "no file in the data folder";
  EXPECT_EQ(code::file_error, CreateTable(path, ClientDef(), false)) << "it exists already";
  PlainConnection look(database());
  EXPECT_EQ("1", look.Value("SELECT count(*) FROM quillar_tables WHERE name = 'KUNDE.DB'"));

  const std::string local = (std::filesystem::path(DataPath("x")).parent_path() / "tmp" / "SUCHE.DB").string();
  std::filesystem::create_directories(std::filesystem::path(local).parent_path());
  EXPECT_FALSE(OnServer(local));
  ASSERT_EQ(0, CreateTable(local, ClientDef(), false));
  EXPECT_TRUE(std::filesystem::exists(local));

  EXPECT_EQ(code::table_not_found,
            OpenTable(DataPath("FEHLT.DB"), "", {}, *std::make_unique<std::unique_ptr<Cursor>>()));
}

TEST_F(ServerTables, ValuesAndNamesNeverBecomeStatementText) {
  const std::string path = DataPath("O'Brien\"; DROP TABLE quillar_tables; --.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  const std::string tricky = "x'); DELETE FROM t1; --\\";
  ASSERT_EQ(0, Add(*cursor, tricky.substr(0, 20), 1, "'\\"));
  Record record = cursor->NewRecord();
  cursor->SetToBegin();
  ASSERT_EQ(0, cursor->Next(&record));
  EXPECT_EQ(tricky.substr(0, 20), GetText(record, 1));
  EXPECT_EQ("'\\", GetText(record, 4));
  cursor.reset();
  EXPECT_EQ("k1 ", (Add(*Open(path), "k", 1), std::string("k1 "))) << "the table still answers";
}

TEST_F(ServerTables, AnExclusiveOpenOrADeleteWaitsForNoUserButIsRefused) {
  const std::string path = DataPath("EXKL.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  std::unique_ptr<Cursor> shared, exclusive;
  ASSERT_EQ(0, OpenTable(path, "", {false, false}, shared));
  EXPECT_EQ(code::sharing_violation, OpenTable(path, "", {false, true}, exclusive));
  EXPECT_EQ(code::sharing_violation, DeleteTable(path));
  shared.reset();
  // Another workstation's user of the table holds it as well.
  PlainConnection other(database());
  const std::string id = other.Value("SELECT id FROM quillar_tables WHERE name = 'EXKL.DB'");
  ASSERT_FALSE(id.empty());
  other.Value("SELECT pg_advisory_lock_shared(" + std::to_string(0x5154) + ", " + id + ")");
  EXPECT_EQ(code::sharing_violation, OpenTable(path, "", {false, true}, exclusive));
  EXPECT_EQ(code::sharing_violation, DeleteTable(path));
  other.Value("SELECT pg_advisory_unlock_all()");
  ASSERT_EQ(0, OpenTable(path, "", {false, true}, exclusive));
  EXPECT_EQ(code::sharing_violation, OpenTable(path, "", {true, false}, shared));
  exclusive.reset();
  EXPECT_EQ(0, DeleteTable(path));
  EXPECT_EQ(code::table_not_found, DeleteTable(path));
}

TEST_F(ServerTables, AUnitOfWorkIsOneTransactionWithItsMark) {
  const std::string clients = DataPath("KUNDE.DB"), visits = DataPath("BESUCH.DB");
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(visits, ClientDef(), false));
  PlainConnection other(database());
  auto count_of = [&](const std::string& name) {
    const std::string id = other.Value("SELECT id FROM quillar_tables WHERE name = '" + name + "'");
    return other.Value("SELECT count(*) FROM t" + id);
  };
  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({clients, visits}, unit));
    ASSERT_EQ(0, Add(*Open(clients), "a", 1));
    ASSERT_EQ(0, Add(*Open(visits), "a", 1));
    EXPECT_EQ("0", count_of("KUNDE.DB")) << "nothing shows before the commit";
    ASSERT_EQ(0, unit->Mark());
    ASSERT_EQ(0, Add(*Open(clients), "b", 1));
    EXPECT_EQ(code::key_violation, Add(*Open(clients), "a", 1));
    ASSERT_EQ(0, unit->BackToMark()) << "the failed write was taken back with the mark";
    ASSERT_EQ(0, unit->Commit());
  }
  EXPECT_EQ("1", count_of("KUNDE.DB"));
  EXPECT_EQ("1", count_of("BESUCH.DB"));
  EXPECT_EQ("a1 ", Walk(*Open(clients)));
  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({clients}, unit));
    auto cursor = Open(clients);
    ASSERT_EQ(0, Add(*cursor, "c", 1));
    std::uint32_t count = 0;
    ASSERT_EQ(0, cursor->RecordCount(count));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(code::key_violation, Add(*cursor, "c", 1));
    EXPECT_NE(0, unit->Commit()) << "a failed write rolls the unit back";
    ASSERT_EQ(0, cursor->RecordCount(count));
    EXPECT_EQ(1u, count);
  }
}

// A unit over the server's tables and the workstation's own files (the search tables rebuilt from the
// recipes): both parts are kept together, or neither when a write of either failed or the unit was left.
TEST_F(ServerTables, AUnitOverServerAndLocalTablesKeepsBothOrNeither) {
  const std::string clients = DataPath("KUNDE.DB");
  const std::string search = (std::filesystem::path(DataPath("x")).parent_path() / "tmp" / "SUCHE.DB").string();
  std::filesystem::create_directories(std::filesystem::path(search).parent_path());
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(search, ClientDef(), false));
  ASSERT_FALSE(OnServer(search));
  struct Case {
    const char* name;
    const char* duplicate;  // the table whose second write of "a" fails, or none
    bool commit;
    const char* kept_clients;
    const char* kept_search;
  };
  for (const Case& c :
       {Case{"left without commit", nullptr, false, "", ""}, Case{"a failed local write", "local", true, "", ""},
        Case{"a failed server write", "server", true, "", ""}, Case{"committed", nullptr, true, "a1 ", "a1 "}}) {
    SCOPED_TRACE(c.name);
    {
      std::unique_ptr<UnitOfWork> unit;
      ASSERT_EQ(0, UnitOfWork::Begin({clients, search}, unit));
      auto on_server = Open(clients), local = Open(search);
      ASSERT_EQ(0, Add(*on_server, "a", 1));
      ASSERT_EQ(0, Add(*local, "a", 1));
      ASSERT_EQ(0, unit->Mark());
      ASSERT_EQ(0, Add(*on_server, "m", 1));
      ASSERT_EQ(0, Add(*local, "m", 1));
      ASSERT_EQ(0, unit->BackToMark()) << "the mark takes back the writes after it in both parts";
      if (c.duplicate) {
        const std::string which = c.duplicate;
        EXPECT_EQ(code::key_violation, Add(which == "local" ? *local : *on_server, "a", 1));
      }
      if (c.commit) {
        EXPECT_EQ(c.duplicate == nullptr, unit->Commit() == 0);
      }
    }
    EXPECT_EQ(c.kept_clients, Walk(*Open(clients)));
    EXPECT_EQ(c.kept_search, Walk(*Open(search)));
  }
  std::unique_ptr<UnitOfWork> next;
  EXPECT_EQ(0, UnitOfWork::Begin({clients}, next)) << "the unit ended";
}

// A work over the server's tables (the complete restore) lands whole or not at all; the units of work
// inside it are savepoints, so one that failed goes alone; the others see nothing of it before it lands.
TEST_F(ServerTables, AServerWorkLandsWholeWithItsUnitsInsideOrNothingOfIt) {
  const std::string clients = DataPath("KUNDE.DB"), visits = DataPath("BESUCH.DB");
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(visits, ClientDef(), false));
  ASSERT_EQ(0, Add(*Open(clients), "old", 1));
  PlainConnection other(database());
  const std::string id = other.Value("SELECT id FROM quillar_tables WHERE name = 'KUNDE.DB'");
  auto seen = [&] { return other.Value("SELECT count(*) FROM t" + id); };
  struct Case {
    const char* name;
    bool plain_failure;  // a write outside the units fails
    bool commit;
    const char* kept_clients;
    const char* kept_visits;
  };
  for (const Case& c : {Case{"left without commit", false, false, "old1 ", ""},
                        Case{"a failed write outside a unit", true, true, "old1 ", ""},
                        Case{"committed", false, true, "a1 u1 ", "v1 "}}) {
    SCOPED_TRACE(c.name);
    {
      std::unique_ptr<ServerWork> work;
      ASSERT_EQ(0, ServerWork::Begin(work));
      std::unique_ptr<ServerWork> second;
      EXPECT_EQ(code::invalid_parameter, ServerWork::Begin(second));
      ASSERT_EQ(0, EmptyServerTable(clients));
      std::uint32_t count = 9;
      ASSERT_EQ(0, Open(clients)->RecordCount(count));
      EXPECT_EQ(0u, count);
      ASSERT_EQ(0, Add(*Open(clients), "a", 1));
      {
        std::unique_ptr<UnitOfWork> unit;
        ASSERT_EQ(0, UnitOfWork::Begin({clients, visits}, unit));
        ASSERT_EQ(0, Add(*Open(clients), "u", 1));
        ASSERT_EQ(0, Add(*Open(visits), "v", 1));
        ASSERT_EQ(0, unit->Commit());
      }
      {
        std::unique_ptr<UnitOfWork> unit;
        ASSERT_EQ(0, UnitOfWork::Begin({clients}, unit));
        ASSERT_EQ(0, Add(*Open(clients), "x", 1));
        EXPECT_EQ(code::key_violation, Add(*Open(clients), "a", 1));
        EXPECT_NE(0, unit->Commit()) << "the failed unit goes alone";
      }
      EXPECT_EQ("a1 u1 ", Walk(*Open(clients)));
      EXPECT_EQ("1", seen()) << "the other workstation sees the rows as they were";
      if (c.plain_failure) {
        EXPECT_EQ(code::key_violation, Add(*Open(clients), "a", 1));
      }
      if (c.commit) {
        EXPECT_EQ(c.plain_failure, work->Commit() != 0);
      }
    }
    EXPECT_EQ(c.kept_clients, Walk(*Open(clients)));
    EXPECT_EQ(c.kept_visits, Walk(*Open(visits)));
    if (c.commit && !c.plain_failure) {
      EXPECT_EQ("2", seen());
    }
  }
  EXPECT_EQ(code::invalid_parameter, EmptyServerTable(DataPath("KUNDE.TXT"))) << "no table of the server";
  std::unique_ptr<UnitOfWork> unit;
  ASSERT_EQ(0, UnitOfWork::Begin({clients}, unit));
  std::unique_ptr<ServerWork> work;
  EXPECT_EQ(code::invalid_parameter, ServerWork::Begin(work)) << "not inside a unit";
}

// No index of a table merges equal keys (they end in the row id, or are a restore's row versions). A table
// made before keeps merging until a complete restore empties it; its readers meanwhile read on, and the
// restored rows are there afterwards.
TEST_F(ServerTables, NoIndexMergesKeysAndAnOlderTableStopsWhenARestoreEmptiesIt) {
  const std::string clients = DataPath("KUNDE.DB");
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  ASSERT_EQ(0, Add(*Open(clients), "old", 1));
  PlainConnection other(database());
  const std::string table = "t" + other.Value("SELECT id FROM quillar_tables WHERE name = 'KUNDE.DB'");
  const std::string of_table =
      " FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = '" + table + "'::regclass";
  const std::string merging =
      "SELECT count(*)" + of_table + " AND NOT coalesce(c.reloptions @> '{deduplicate_items=off}', false)";
  EXPECT_EQ("4", other.Value("SELECT count(*)" + of_table)) << "row id, key, unique key, Wert_Index";
  EXPECT_EQ("0", other.Value(merging)) << "a new table";
  for (const char* seq : {"_pkey", "_0", "_0u", "_1"}) {
    PGresult* set = PQexec(other.conn, ("ALTER INDEX " + table + seq + " SET (deduplicate_items = on)").c_str());
    ASSERT_EQ(PGRES_COMMAND_OK, PQresultStatus(set)) << seq << ": " << PQerrorMessage(other.conn);
    PQclear(set);
  }
  ASSERT_EQ("4", other.Value(merging)) << "as a table made before";
  {
    std::unique_ptr<ServerWork> work;
    ASSERT_EQ(0, ServerWork::Begin(work));
    ASSERT_EQ(0, EmptyServerTable(clients));
    for (int i = 1; i <= 50; ++i) ASSERT_EQ(0, Add(*Open(clients), "old", i));
    EXPECT_EQ("1", other.Value("SELECT count(*) FROM " + table)) << "a reader meanwhile reads what was";
    ASSERT_EQ(0, work->Commit());
  }
  EXPECT_EQ("0", other.Value(merging)) << "the emptied table's indexes";
  EXPECT_EQ("50", other.Value("SELECT count(*) FROM " + table));
  std::uint32_t count = 0;
  ASSERT_EQ(0, Open(clients)->RecordCount(count));
  EXPECT_EQ(50u, count);
}

// A work that sends its inserts in batches (the complete restore) stores every value as single inserts
// do; its own reads see the rows held back at once, another workstation only after the commit; a failed
// insert is answered when its rows go, at the latest when the unit's mark is kept, and takes its unit back.
TEST_F(ServerTables, AWorkThatBatchesItsInsertsStoresWhatSingleInsertsStore) {
  const std::string single = DataPath("EINZELN.DB"), batched = DataPath("KUNDE.DB");
  ASSERT_EQ(0, CreateTable(single, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(batched, ClientDef(), false));
  struct Row {
    const char* name;
    int nr;
    double wert;
    const char* sub;  // null: blank
    std::string memo, blob;
  };
  const std::vector<Row> rows = {
      {"M\xFCller \xDF", -2147483647, -1.5e300, "x", "Notiz \xE4", std::string("\0\x01\xFF", 3)},
      {"", 0, 0.1, nullptr, "", ""},
      {"zuletzt", 2147483647, 1.0 / 3, "\xFF\xFE", std::string(70000, 'b'), std::string(5, '\0')}};
  auto put = [](Cursor& cursor, const Row& row) {
    Record record = cursor.NewRecord();
    if (*row.name) PutText(record, 1, row.name);
    PutInt(record, 2, row.nr);
    PutDouble(record, 3, row.wert);
    if (row.sub) PutText(record, 4, row.sub);
    for (const auto& [field, bytes] : {std::pair{5, &row.memo}, std::pair{6, &row.blob}})
      if (!bytes->empty()) {
        EXPECT_EQ(0, record.OpenBlob(field, false));
        EXPECT_EQ(0, record.PutBlob(field, 0, static_cast<std::uint32_t>(bytes->size()), bytes->data()));
      }
    return cursor.Insert(record);
  };
  // Every value of every row, blanks told apart from empty ones.
  auto stored = [](Cursor& cursor) {
    std::string seen;
    cursor.SetToBegin();
    Record record = cursor.NewRecord();
    while (cursor.Next(&record) == 0)
      for (std::uint16_t field = 1; field <= record.FieldCount(); ++field) {
        const Record::Value& value = record.value(field);
        seen +=
            value.blank ? std::string("-") : value.bytes + std::to_string(value.number) + std::to_string(value.real);
        seen += "|";
      }
    return seen;
  };
  for (const Row& row : rows) ASSERT_EQ(0, put(*Open(single), row));
  PlainConnection other(database());
  const std::string id = other.Value("SELECT id FROM quillar_tables WHERE name = 'KUNDE.DB'");
  auto seen = [&] { return other.Value("SELECT count(*) FROM t" + id); };
  {
    std::unique_ptr<ServerWork> work;
    ASSERT_EQ(0, ServerWork::Begin(work));
    work->BatchInserts();
    auto cursor = Open(batched);
    for (const Row& row : rows) ASSERT_EQ(0, put(*cursor, row));
    Record current = cursor->NewRecord();
    ASSERT_EQ(0, cursor->Current(&current)) << "the cursor stands on the row it inserted";
    EXPECT_EQ("zuletzt", GetText(current, 1));
    EXPECT_EQ(code::end_of_table, cursor->Next(&current));
    EXPECT_EQ(stored(*Open(single)), stored(*Open(batched))) << "the work reads its held rows";
    EXPECT_EQ("0", seen());
    ASSERT_EQ(0, Add(*cursor, "a", 1));
    {
      std::unique_ptr<UnitOfWork> unit;
      ASSERT_EQ(0, UnitOfWork::Begin({batched}, unit));
      ASSERT_EQ(0, unit->Mark());
      ASSERT_EQ(0, Add(*Open(batched), "b", 1));
      Add(*Open(batched), "a", 1);  // answered now or when its rows go
      EXPECT_EQ(code::key_violation, unit->KeepMark());
      EXPECT_NE(0, unit->Commit());
    }
    ASSERT_EQ(0, Add(*cursor, "c", 1));
    ASSERT_EQ(0, work->Commit());
  }
  EXPECT_EQ("5", seen());
  EXPECT_EQ("0 M\xFCller \xDF-2147483647 a1 c1 zuletzt2147483647 ", Walk(*Open(batched)));
  ASSERT_EQ(0, Add(*Open(batched), "d", 1)) << "the rows inserted afterwards get ids of their own";
  EXPECT_EQ("6", seen());
  {
    std::unique_ptr<ServerWork> work;
    ASSERT_EQ(0, ServerWork::Begin(work));
    work->BatchInserts();
    ASSERT_EQ(0, Add(*Open(batched), "e", 1));
  }
  EXPECT_EQ("6", seen()) << "a work left without commit holds nothing back";
}

// A failed write stays the one reported however the table's last cursor and the workstation's lock go
// after it: a row held back, whose failure comes as rows are sent, is answered by the next statement
// (not "transaction aborted"); one refused at once keeps its report. The locks of the table and of the
// workstations are given back once the work or unit is rolled back.
TEST_F(ServerTables, AFailedWriteStaysTheOneReportedAndItsLocksGoWithTheRollback) {
  const std::string clients = DataPath("KUNDE.DB"), visits = DataPath("BESUCH.DB");
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(visits, ClientDef(), false));
  ASSERT_EQ(0, Add(*Open(clients), "a", 1));
  PlainConnection look(database());
  const std::string id = look.Value("SELECT id FROM quillar_tables WHERE name = 'KUNDE.DB'");
  auto locks_held = [&] {
    return look.Value("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND " + kThisDatabase +
                      " AND ((classid = " + std::to_string(0x5154) + " AND objid = " + id +
                      ") OR classid = " + std::to_string(0x5155) + ")");
  };
  auto reported = [] {
    ErrorInfo info;
    GetErrorInfo(info);
    return info.code;
  };
  struct Case {
    const char* name;
    bool work;     // a ServerWork, else a unit of work
    bool batched;  // its inserts held back
  };
  for (const Case& c : {Case{"a row held back in a work", true, true}, Case{"a row refused in a work", true, false},
                        Case{"a row refused in a unit", false, false}}) {
    SCOPED_TRACE(c.name);
    {
      std::unique_ptr<ServerWork> work;
      std::unique_ptr<UnitOfWork> unit;
      if (c.work)
        ASSERT_EQ(0, ServerWork::Begin(work));
      else
        ASSERT_EQ(0, UnitOfWork::Begin({clients, visits}, unit));
      if (c.batched) work->BatchInserts();
      bool entered = false;
      ASSERT_EQ(0, TryEnterServerLock("A", entered));
      ASSERT_TRUE(entered);
      {
        auto cursor = Open(clients);
        EXPECT_EQ(c.batched ? code::ok : code::key_violation, Add(*cursor, "a", 1));
        LeaveServerLock("A");
      }
      std::unique_ptr<Cursor> next;
      if (c.batched) {
        EXPECT_EQ(code::key_violation, OpenTable(visits, "", {}, next)) << "the next statement sends the row";
      } else {
        EXPECT_EQ(code::key_violation, reported()) << "after the table's last cursor closed";
      }
      EXPECT_EQ(code::key_violation, reported());
      EXPECT_NE(0, work ? work->Commit() : unit->Commit());
    }
    EXPECT_EQ("0", locks_held()) << "the table's and the workstations' locks went";
    EXPECT_EQ("a1 ", Walk(*Open(clients)));
  }
}

// A backward walk meets the rows with a blank in the first free field last, however many blocks the
// named rows above them take: as many named rows as the first block, more than one block, and a range
// whose first field is fixed and whose second is blank in some rows.
TEST_F(ServerTables, ABackwardWalkReadsTheBlanksBelowTheLastBlock) {
  struct Case {
    const char* name;
    int named;   // rows with the name "a" and a number
    bool range;  // a range on the name "a" only
    const char* first;  // the first rows forward, the last ones backward
  };
  for (const Case& c : {Case{"one block", 30, false, "-7 -8 a- a- a0 "}, Case{"blocks", 150, false, "-7 -8 a- a- a0 "},
                        Case{"range", 150, true, "a- a- a0 a1 a2 "}}) {
    SCOPED_TRACE(c.name);
    const std::string path = DataPath("BLANKS.DB");
    ASSERT_EQ(0, CreateTable(path, ClientDef(), true));
    auto cursor = Open(path);
    Record record = cursor->NewRecord();
    for (int nr = 0; nr < c.named; ++nr) ASSERT_EQ(0, Add(*cursor, "a", nr));
    for (int nr : {7, 8}) {
      record.Clear();
      PutInt(record, 2, nr);
      ASSERT_EQ(0, cursor->Insert(record));  // a blank name
    }
    for (const char* sub : {"x", "y"}) {
      record.Clear();
      PutText(record, 1, "a");
      PutText(record, 4, sub);
      ASSERT_EQ(0, cursor->Insert(record));  // a blank number
    }
    if (c.range) {
      Record low = cursor->NewRecord();
      PutText(low, 1, "a");
      ASSERT_EQ(0, cursor->SetRange(low, low, 1, 0, 0));
    }
    auto shown = [](const Record& row) {
      auto part = [&](std::uint16_t field, const std::string& text) { return row.value(field).blank ? "-" : text; };
      return part(1, GetText(row, 1)) + part(2, std::to_string(GetInt(row, 2)));
    };
    std::vector<std::string> backward, forward;
    cursor->SetToEnd();
    while (cursor->Prior(&record) == 0) backward.push_back(shown(record));
    std::reverse(backward.begin(), backward.end());
    cursor->SetToBegin();
    while (cursor->Next(&record) == 0) forward.push_back(shown(record));
    EXPECT_EQ(static_cast<std::size_t>(c.named + (c.range ? 2 : 4)), forward.size());
    EXPECT_EQ(forward, backward) << "backward the rows of the walk forward";
    std::string first;
    for (std::size_t i = 0; i < 5 && i < backward.size(); ++i) first += backward[i] + " ";
    EXPECT_EQ(c.first, first);
    cursor.reset();
    ASSERT_EQ(0, DeleteTable(path));
  }
}

// A range read along the index stays a walk of the index with the plan the server makes for the values
// at hand and with the one it makes for any values, block after block: no sort of the whole range for
// its first rows. The plans are asked for as the engine's session makes them, sorts last in its choice.
TEST_F(ServerTables, ARangesRowsAreReadAlongTheIndexWithEitherPlan) {
  const std::string path = DataPath("FOODS.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  PlainConnection other(database());
  const std::string table = "t" + other.Value("SELECT id FROM quillar_tables WHERE name = 'FOODS.DB'");
  // 15,000 foods, a thousand of them under each prefix of four letters.
  other.Value("INSERT INTO " + table +
              "(f1, f2, f3, f4) SELECT convert_to(format('N%s Lebensmittel', lpad((i * 7919 % 15000)::text, 6, "
              "'0')), 'UTF8'), i, i * 0.5, '\\x78' FROM generate_series(0, 14999) i");
  other.Value("ANALYZE " + table);
  auto plan = [&](const std::string& sql, const std::vector<std::string>& literals, const char* mode) {
    std::string arguments;
    for (const std::string& literal : literals) arguments += (arguments.empty() ? "" : ",") + literal;
    other.Value("DEALLOCATE ALL");
    other.Value("SET enable_sort = off");
    other.Value(std::string("SET plan_cache_mode = ") + mode);
    other.Value("PREPARE range_rows AS " + sql);
    PGresult* explained = PQexec(other.conn, ("EXPLAIN EXECUTE range_rows(" + arguments + ")").c_str());
    std::string text = PQresultErrorMessage(explained);
    for (int row = 0; row < PQntuples(explained); ++row) text += std::string(PQgetvalue(explained, row, 0)) + "\n";
    PQclear(explained);
    return text;
  };
  struct Case {
    const char* name;
    const char* low;
    int low_nr;
    const char* high;
    int high_nr;
    std::uint16_t fields, partial;
    bool forward;
    const char* first;  // the name of the first row read
  };
  for (const Case& c : {Case{"a prefix of a thousand", "N001", 0, "N001", 0, 0, 4, true, "N001000 Lebensmittel"},
                        Case{"a prefix of a hundred", "N0012", 0, "N0012", 0, 0, 5, true, "N001200 Lebensmittel"},
                        Case{"a prefix backward", "N001", 0, "N001", 0, 0, 4, false, "N001999 Lebensmittel"},
                        Case{"two fields", "N001000 Lebensmittel", 0, "N001999 Lebensmittel", 99999, 2, 0, true,
                             "N001000 Lebensmittel"}}) {
    SCOPED_TRACE(c.name);
    auto cursor = Open(path, true);
    Record low = cursor->NewRecord(), high = cursor->NewRecord();
    PutText(low, 1, c.low);
    PutInt(low, 2, c.low_nr);
    PutText(high, 1, c.high);
    PutInt(high, 2, c.high_nr);
    ASSERT_EQ(0, cursor->SetRange(low, high, c.fields, c.partial, c.partial));
    std::vector<std::pair<std::string, std::vector<std::string>>> reads;
    SetServerStatementHook([&](const std::string& text, const std::vector<std::string>& values) {
      if (text.find("ORDER BY") != std::string::npos) reads.emplace_back(text, values);
    });
    Record record = cursor->NewRecord();
    if (!c.forward) cursor->SetToEnd();
    ASSERT_EQ(0, c.forward ? cursor->Next(&record) : cursor->Prior(&record));
    EXPECT_EQ(c.first, GetText(record, 1));
    for (int row = 1; row < 200 && (c.forward ? cursor->Next(&record) : cursor->Prior(&record)) == 0; ++row) {
    }
    SetServerStatementHook(nullptr);
    ASSERT_LE(2u, reads.size()) << "the first block and those after it";
    for (const auto& [sql, literals] : reads)
      for (const char* mode : {"force_custom_plan", "force_generic_plan"}) {
        SCOPED_TRACE(mode);
        const std::string explained = plan(sql, literals, mode);
        EXPECT_NE(std::string::npos, explained.find("Index Scan")) << sql << "\n" << explained;
        EXPECT_EQ(std::string::npos, explained.find("Sort  (")) << sql << "\n" << explained;
      }
  }
}

TEST_F(ServerTables, TheWorkstationsLockIsHeldBySessionsOfOneMachineId) {
  PlainConnection look(database());
  auto held_by_others = [&] {
    return look.Value("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND " + kThisDatabase +
                      " AND classid = " + std::to_string(0x5155));
  };
  bool entered = false;
  ASSERT_EQ(0, TryEnterServerLock("A", entered));
  ASSERT_TRUE(entered);
  ASSERT_EQ(0, TryEnterServerLock("A", entered));
  EXPECT_TRUE(entered) << "a second writable cursor of the workstation adds an entry";
  const std::string key_a = look.Value("SELECT objid FROM pg_locks WHERE locktype = 'advisory' AND " + kThisDatabase +
                                       " AND classid = " + std::to_string(0x5155));
  ASSERT_EQ(0, LeaveServerLock("A"));
  EXPECT_EQ("1", held_by_others()) << "one entry left";
  {
    // Another process of workstation A shares the lock.
    PlainConnection same(database());
    same.Value("SELECT pg_advisory_lock_shared(" + std::to_string(0x5155) + ", " + key_a + ")");
    ASSERT_EQ(0, TryEnterServerLock("A", entered));
    EXPECT_TRUE(entered);
    ASSERT_EQ(0, LeaveServerLock("A"));
    same.Value("SELECT pg_advisory_unlock_all()");
  }
  ASSERT_EQ(0, LeaveServerLock("A"));
  EXPECT_EQ("0", held_by_others());

  auto workstation_b = std::make_unique<PlainConnection>(database());
  workstation_b->Value("SELECT pg_advisory_lock_shared(" + std::to_string(0x5155) + ", " +
                       std::to_string(std::stoll(key_a) + 2) + ")");
  ASSERT_EQ(0, TryEnterServerLock("A", entered));
  EXPECT_FALSE(entered) << "another workstation holds it";
  workstation_b.reset();  // its session ends as when the workstation is killed
  for (int poll = 0; poll < 100 && held_by_others() != "0"; ++poll) ::usleep(10000);
  ASSERT_EQ(0, TryEnterServerLock("A", entered));
  EXPECT_TRUE(entered);
  ASSERT_EQ(0, LeaveServerLock("A"));
}

// SQL and queries by example read the server's tables as the files, also beside a local one, with the
// Windows-1252 order and LIKE; each query sees the table as it stands when it begins.
TEST_F(ServerTables, QueriesAndQueriesByExampleReadTheServersTablesAsTheFiles) {
  const std::string clients = DataPath("KUNDE.DB");
  const std::string local = (std::filesystem::path(DataPath("x")).parent_path() / "tmp" / "AUSWAHL.DB").string();
  std::filesystem::create_directories(std::filesystem::path(local).parent_path());
  ASSERT_EQ(0, CreateTable(clients, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(local, ClientDef(), false));
  {
    auto cursor = Open(clients);
    for (auto [name, nr] : {std::pair{"M\xFCller", 1}, {"meier", 2}, {"Zander", 3}})
      ASSERT_EQ(0, Add(*cursor, name, nr, "x", nr * 1.5));
    ASSERT_EQ(0, Add(*Open(local), "Auswahl", 3));
  }
  auto rows = [](std::unique_ptr<Cursor>& answer) { return answer ? Walk(*answer) : std::string("?"); };
  std::unique_ptr<Cursor> answer;
  ASSERT_EQ(0, ExecuteQuery("SELECT Name, Nr FROM '" + clients + "' WHERE Name LIKE ?1 OR Nr > ?2 ORDER BY Name",
                            {"M%", "2"}, nullptr, answer));
  EXPECT_EQ(
      "M\xFC"
      "ller1 Zander3 meier2 ",
      rows(answer));
  ASSERT_EQ(0, ExecuteQuery("SELECT a.Name, a.Nr FROM '" + clients + "' a JOIN '" + local + "' b ON a.Nr = b.Nr",
                            nullptr, answer));
  EXPECT_EQ("Zander3 ", rows(answer)) << "a server table beside a local one";
  ASSERT_EQ(0, ExecuteQueryByExample(clients + "|Name|Nr|\n\r|Check|Check 2 or 3|", nullptr, answer));
  EXPECT_EQ("Zander3 meier2 ", rows(answer));
  EXPECT_EQ(code::invalid_query, ExecuteQuery("DELETE FROM '" + clients + "'", nullptr, answer));
  ASSERT_EQ(0, Add(*Open(clients), "Neu", 4));
  ASSERT_EQ(0, ExecuteQuery("SELECT Name, Nr FROM '" + clients + "' WHERE Nr = 4", nullptr, answer));
  EXPECT_EQ("Neu4 ", rows(answer)) << "the next query sees the write";
  EXPECT_EQ(code::table_not_found, ExecuteQuery("SELECT * FROM '" + DataPath("FEHLT.DB") + "'", nullptr, answer));
}

// A row whose value has another width than its field's type has on the server (a column another client
// changed) is refused with the table's name, never read as a number of other bytes: an integer of 0 or
// of 10 bytes, a float of 4, a row id of 4.
TEST_F(ServerTables, AValueOfAnotherWidthThanItsTypeRefusesTheRow) {
  struct Case {
    const char* what;
    const char* change;  // ALTER TABLE <the table> ...
  };
  const Case cases[] = {
      {"an integer of no bytes", "ALTER COLUMN f2 TYPE bytea USING ''::bytea"},
      {"an integer of ten bytes", "ALTER COLUMN f2 TYPE bytea USING '\\x0102030405060708090a'::bytea"},
      {"a float of four bytes", "ALTER COLUMN f3 TYPE real"},
      {"a row id of four bytes", "ALTER COLUMN rid TYPE integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = DataPath("WEITE.DB");
    DeleteTable(path);
    ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
    ASSERT_EQ(0, Add(*Open(path), "Anna", 7, "x"));
    {
      PlainConnection other(database());
      const std::string table = "t" + other.Value("SELECT id FROM quillar_tables WHERE name = 'WEITE.DB'");
      PGresult* changed = PQexec(other.conn, ("ALTER TABLE " + table + " " + c.change).c_str());
      ASSERT_EQ(PGRES_COMMAND_OK, PQresultStatus(changed)) << PQerrorMessage(other.conn);
      PQclear(changed);
    }
    // A connection of its own, whose statements have never seen the table's old columns.
    LeaveServer();
    ASSERT_EQ(0, UseServer(Settings()));
    auto cursor = Open(path, true);
    ASSERT_TRUE(cursor);
    Record record = cursor->NewRecord();
    cursor->SetToBegin();
    EXPECT_EQ(code::corrupt_table, cursor->Next(&record));
    ErrorInfo info;
    GetErrorInfo(info);
    const std::string said = info.text + " / " + info.context[0];
    EXPECT_NE(std::string::npos, said.find("WEITE.DB")) << said;
  }
}

// What a walk read already answers the questions around it without the server: the step back from its
// end (the table's record then holds the last row) and, in a table without long values, whether the
// range is empty before the walk; a table without rows answers for every range. A write of this process
// or the event loop gone idle (another workstation's rows show) asks again.
TEST_F(ServerTables, AWalkAndTheQuestionsAroundItAskTheServerOnceForWhatItRead) {
  TableDef def;
  def.fields = {MakeField("Name", FieldType::alpha, 20), MakeField("Nr", FieldType::int32)};
  def.key = {1, 2};
  const std::string path = DataPath("ZEILEN.DB"), empty_path = DataPath("LEER.DB");
  ASSERT_EQ(0, CreateTable(path, def, false));
  ASSERT_EQ(0, CreateTable(empty_path, def, false));
  auto put = [&](const std::string& table, const char* name, int nr) {
    auto writer = Open(table);
    Record record = writer->NewRecord();
    PutText(record, 1, name);
    PutInt(record, 2, nr);
    return writer->Insert(record);
  };
  for (int nr : {1, 2, 3}) ASSERT_EQ(0, put(path, "a", nr));
  ASSERT_EQ(0, put(path, "b", 1));
  int asked = 0;
  SetServerStatementHook([&](const std::string&, const std::vector<std::string>&) { ++asked; });
  auto cursor = Open(path, true);
  auto range = [&](Cursor& on, const char* name) {
    Record low = on.NewRecord(), high = on.NewRecord();
    PutText(low, 1, name);
    PutText(high, 1, name);
    return on.SetRange(low, high, 1, 0, 0);
  };
  // The questions, the walk and its step back, as the tables' records ask them.
  auto walk = [&](Cursor& on, std::string& seen) {
    bool empty = true;
    if (Result r = on.IsEmpty(empty)) return r;
    Record record = on.NewRecord();
    on.SetToBegin();
    seen = empty ? "leer " : "";
    while (on.Next(&record) == 0) seen += GetText(record, 1) + std::to_string(GetInt(record, 2)) + " ";
    on.SetToEnd();
    if (on.Prior(&record) == 0) seen += "zuletzt " + GetText(record, 1) + std::to_string(GetInt(record, 2));
    return Result{code::ok};
  };
  std::string seen;
  ASSERT_EQ(0, range(*cursor, "a"));
  ASSERT_EQ(0, walk(*cursor, seen));
  EXPECT_EQ("a1 a2 a3 zuletzt a3", seen);
  asked = 0;
  ASSERT_EQ(0, range(*cursor, "a"));
  ASSERT_EQ(0, walk(*cursor, seen));
  EXPECT_EQ("a1 a2 a3 zuletzt a3", seen);
  EXPECT_EQ(1, asked) << "the walk's block answers the question before and the step after it";
  ASSERT_EQ(0, put(path, "a", 9));
  ASSERT_EQ(0, walk(*cursor, seen));
  EXPECT_EQ("a1 a2 a3 a9 zuletzt a9", seen) << "asked again after this process wrote";

  auto none = Open(empty_path, true);
  ASSERT_EQ(0, range(*none, "a"));
  ASSERT_EQ(0, walk(*none, seen));
  EXPECT_EQ("leer ", seen);
  asked = 0;
  for (const char* name : {"b", "c", "d"}) {
    ASSERT_EQ(0, range(*none, name));
    ASSERT_EQ(0, walk(*none, seen));
    EXPECT_EQ("leer ", seen);
  }
  EXPECT_EQ(0, asked) << "a table without rows answers for each range";
  PlainConnection other(database());
  const std::string table = "t" + other.Value("SELECT id FROM quillar_tables WHERE name = 'LEER.DB'");
  other.Value("INSERT INTO " + table + "(f1, f2) VALUES ('\\x64', 4)");
  ReleaseReadLocks();
  ASSERT_EQ(0, walk(*none, seen));
  EXPECT_EQ("d4 zuletzt d4", seen) << "another workstation's row shows once the event loop went idle";
  ASSERT_EQ(0, put(empty_path, "c", 1));
  ASSERT_EQ(0, range(*none, "c"));
  ASSERT_EQ(0, walk(*none, seen));
  EXPECT_EQ("c1 zuletzt c1", seen);
  SetServerStatementHook(nullptr);
}

// A table opened again asks the server once, its id with its lock: the layout of an id stays; a table
// made anew under the name has another id and its own layout.
TEST_F(ServerTables, ATableOpenedAgainAsksOnceAndOneMadeAnewBringsItsLayout) {
  const std::string path = DataPath("WIEDER.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  ASSERT_EQ(0, Add(*Open(path), "a", 1));
  int asked = 0;
  SetServerStatementHook([&](const std::string&, const std::vector<std::string>&) { ++asked; });
  std::unique_ptr<Cursor> cursor = Open(path);
  EXPECT_EQ(1, asked) << "the id and the lock, the layout known";
  cursor.reset();
  SetServerStatementHook(nullptr);
  TableDef other;
  other.fields = {MakeField("Anders", FieldType::int32), MakeField("Text", FieldType::alpha, 8)};
  other.key = {1};
  ASSERT_EQ(0, CreateTable(path, other, true));
  cursor = Open(path);
  ASSERT_EQ(2u, cursor->NewRecord().FieldCount());
  Record record = cursor->NewRecord();
  PutInt(record, 1, 7);
  PutText(record, 2, "neu");
  ASSERT_EQ(0, cursor->Insert(record));
  cursor->SetToBegin();
  ASSERT_EQ(0, cursor->Next(&record));
  EXPECT_EQ(7, GetInt(record, 1));
  EXPECT_EQ("neu", GetText(record, 2));
}
