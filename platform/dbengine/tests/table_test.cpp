/*
 * Drives tables through the engine's public calls: a test creates a file, opens a cursor, inserts
 * records, then checks the result codes and what reads back. Files come from DataPath, whose
 * folder belongs to the running test, so a file name may recur in another test. Add inserts one
 * row, and Walk turns the table into a string such as "a1 b1 " that shows content and order at
 * once. Engine starts the library only when it is not running and has no destructor to stop it, so
 * its state carries over between tests. Field numbers in records and keys count from 1, while
 * Fields() counts from 0.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/ansi_literal.h"
#include "dbengine/unit_of_work.h"
#include "test_tables.h"

using namespace dbengine;
using namespace dbtest;

TEST(Table, KeepsItsLayoutAndReportsTheFieldCountItWasMadeWith) {
  Engine engine;
  const std::string path = DataPath("KUNDE.DB");
  TableDef def = ClientDef();
  // Index 3 is field number 4, which is also the last part of the key. Its new name has characters
  // outside ASCII and must come back in the same Windows-1252 bytes.
  def.fields[3].name = "Größe"_ansi;
  ASSERT_EQ(0, CreateTable(path, def, false));
  auto cursor = Open(path);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(6, cursor->FieldCount());
  EXPECT_EQ("Größe"_ansi, cursor->Fields()[3].name);
  EXPECT_EQ(FieldType::alpha, cursor->Fields()[3].type);
  // A text field's length is its width plus one byte for the terminator: 10 + 1.
  EXPECT_EQ(11, cursor->Fields()[3].Length());
  EXPECT_EQ((std::vector<std::uint16_t>{1, 2, 4}), cursor->KeyFields());
  // The key buffer holds Name (20 + 1), Nr (4) and Sub (10 + 1), 36 bytes together.
  EXPECT_EQ(21 + 4 + 11, cursor->KeySize());
  EXPECT_EQ(code::file_error, CreateTable(path, def, false)) << "an existing table is not overwritten";
  EXPECT_EQ(code::sharing_violation, CreateTable(path, def, true)) << "an open table is not replaced";
  // The cursor counts as a user of the table. Once it is gone, the call refused just above
  // succeeds.
  cursor.reset();
  EXPECT_EQ(0, CreateTable(path, def, true));
}

TEST(Table, StoresUtf8AndOrdersTextByWindows1252Bytes) {
  Engine engine;
  const std::string path = DataPath("ORDER.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  for (const char* name : {"ÿ"_ansi, "a"_ansi, "€"_ansi, "Z"_ansi, "ä"_ansi, "Ä"_ansi, "Šx"_ansi})
    ASSERT_EQ(0, Add(*cursor, name, 1));
  // The order follows the bytes: Z 5A, a 61, € 80, Š 8A, Ä C4, ä E4, ÿ FF. Ordered by Unicode code
  // point, Š (U+0160) and € (U+20AC) would come after ÿ.
  EXPECT_EQ(std::string("Z1 a1 €1 Šx1 Ä1 ä1 ÿ1 "_ansi), Walk(*cursor));
  EXPECT_EQ(std::string("ÿ1 ä1 Ä1 Šx1 €1 a1 Z1 "_ansi), Walk(*cursor, false));

  sqlite3* db = nullptr;
  // SQLite reads the file directly here, because the cursor hands texts back as Windows-1252 and
  // would not show how they are stored.
  ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(SQLITE_OK,
            sqlite3_prepare_v2(db, "SELECT count(*) FROM data WHERE hex(f1) = 'E282AC'", -1, &stmt, nullptr));
  // A count without GROUP BY yields one row even when nothing matches, so the step must return a
  // row and the number in it decides.
  ASSERT_EQ(SQLITE_ROW, sqlite3_step(stmt));
  EXPECT_EQ(1, sqlite3_column_int(stmt, 0)) << "the euro sign is stored as UTF-8";
  // The statement goes first: sqlite3_close refuses to close a connection that still has one.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST(Table, CutsTextsToTheirWidthInBytesAndReadsBlankFieldsAsZero) {
  Engine engine;
  const std::string path = DataPath("WIDTH.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  Record record = cursor->NewRecord();
  PutText(record, 1, "x");
  // Twelve characters are 12 bytes in Windows-1252 but 24 in UTF-8. Ten of them survive, so the
  // width of 10 is counted in Windows-1252 bytes.
  PutText(record, 4, "äöüßäöüßäöüß"_ansi);
  ASSERT_EQ(0, cursor->Insert(record));
  ASSERT_EQ(0, cursor->SetToBegin());
  Record read = cursor->NewRecord();
  ASSERT_EQ(0, cursor->Next(&read));
  EXPECT_EQ("äöüßäöüßäö"_ansi, GetText(read, 4));
  // Starting at 7 shows that Get writes a zero for a blank field and does not leave the variable
  // alone.
  std::int32_t nr = 7;
  bool blank = false;
  EXPECT_EQ(0, read.Get(2, &nr, &blank));
  EXPECT_TRUE(blank);
  EXPECT_EQ(0, nr);
  // Room for the 20 characters of Name and the terminator.
  char text[21] = "junk";
  EXPECT_EQ(0, read.Get(1, text, &blank));
  EXPECT_STREQ("x", text);
  // The layout has six fields, so 7 is the first number out of range.
  EXPECT_EQ(code::invalid_field, read.Get(7, text, &blank));
}

// Numbers read back as stored: zero is a value, not a blank, and a blank is no zero.
TEST(Table, TellsZeroNumbersFromBlankOnes) {
  Engine engine;
  const std::string path = DataPath("ZERO.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  struct Case {
    const char* name;
    bool nr_blank, wert_blank;
    std::int32_t nr;
    double wert;
  };
  // Name leads the key and the names ascend, so the second loop meets the rows in the order of
  // this array. Blank columns carry 0 here because that is what a blank must read as.
  const Case cases[] = {{"a", false, false, 0, 0.0}, {"b", true, true, 0, 0.0}, {"c", false, true, -3, 0.0},
                        {"d", true, false, 0, -0.5}, {"e", false, false, 7, 2.5}};
  for (const Case& c : cases) {
    Record record = cursor->NewRecord();
    PutText(record, 1, c.name);
    // A field that is never put stays blank in a new record, so leaving out the call is how a
    // blank gets stored.
    if (!c.nr_blank) {
      ASSERT_EQ(0, record.Put(2, &c.nr));
    }
    if (!c.wert_blank) {
      ASSERT_EQ(0, record.Put(3, &c.wert));
    }
    ASSERT_EQ(0, cursor->Insert(record));
  }
  ASSERT_EQ(0, cursor->SetToBegin());
  Record read = cursor->NewRecord();
  for (const Case& c : cases) {
    // One buffer serves all rows, so a blank must also clear what the row before left: "d" has to
    // read 0 for field 2 although "c" had just filled it with -3.
    ASSERT_EQ(0, cursor->Next(&read)) << c.name;
    EXPECT_EQ(c.name, GetText(read, 1));
    std::int32_t nr = 99;
    double wert = 99;
    bool blank = false;
    EXPECT_EQ(0, read.Get(2, &nr, &blank));
    EXPECT_EQ(c.nr_blank, blank) << c.name;
    EXPECT_EQ(c.nr, nr) << c.name;
    EXPECT_EQ(0, read.Get(3, &wert, &blank));
    EXPECT_EQ(c.wert_blank, blank) << c.name;
    EXPECT_EQ(c.wert, wert) << c.name;
  }
}

TEST(Table, ReportsTheEndsAndAnEmptyTable) {
  Engine engine;
  const std::string path = DataPath("ENDS.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  Record record = cursor->NewRecord();
  // A fresh cursor stands before the first record. With no rows, a step either way meets an end at
  // once, and each direction reports its own.
  EXPECT_EQ(code::end_of_table, cursor->Next(&record));
  EXPECT_EQ(code::begin_of_table, cursor->Prior(&record));
  std::uint32_t count = 9;
  EXPECT_EQ(0, cursor->RecordCount(count));
  EXPECT_EQ(0u, count);
  ASSERT_EQ(0, Add(*cursor, "a", 1));
  ASSERT_EQ(0, Add(*cursor, "b", 2));
  cursor->SetToBegin();
  // SetToBegin places the cursor before "a", not on it, so there is no current record until the
  // first Next.
  EXPECT_EQ(code::begin_of_table, cursor->Current(nullptr));
  EXPECT_EQ(0, cursor->Next(&record));
  EXPECT_EQ(0, cursor->Next(&record));
  EXPECT_EQ(code::end_of_table, cursor->Next(&record));
  EXPECT_EQ(code::end_of_table, cursor->Current(nullptr));
  EXPECT_EQ("b", GetText(record, 1)) << "the buffer keeps the last record";
  // The failed Next left the cursor behind the last record, so one step back lands on "b" and not
  // on "a".
  EXPECT_EQ(0, cursor->Prior(&record));
  EXPECT_EQ("b", GetText(record, 1));
  EXPECT_EQ(0, cursor->RecordCount(count));
  EXPECT_EQ(2u, count);
}

TEST(Table, RefusesDuplicateKeysAndWritesOnReadOnlyCursors) {
  Engine engine;
  const std::string path = DataPath("DUP.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  ASSERT_EQ(0, Add(*cursor, "a", 1));
  // Add fills Sub with "x" by default, so both rows agree in all three key fields: name, number
  // and Sub.
  EXPECT_EQ(code::key_violation, Add(*cursor, "a", 1));
  auto reader = Open(path, true);
  // The key is new, so the refusal comes from the cursor's mode alone.
  EXPECT_EQ(code::read_only, Add(*reader, "b", 1));
  std::unique_ptr<Cursor> exclusive;
  // The second flag asks for the table alone, which cannot be granted while cursor and reader hold
  // it open.
  EXPECT_EQ(code::sharing_violation, OpenTable(path, "PARADOX", {false, true}, exclusive));
  EXPECT_EQ(code::table_not_found, OpenTable(DataPath("NONE.DB"), "PARADOX", {}, exclusive));
  ErrorInfo info;
  EXPECT_EQ(0, GetErrorInfo(info));
  EXPECT_EQ(code::table_not_found, info.code);
  EXPECT_NE(std::string::npos, info.context[0].find("NONE.DB"));
  // The stack holds only the latest failure; the key, read-only and sharing errors before it are
  // gone. Entry 2 marks the end, and past that the code is 0.
  EXPECT_EQ(code::table_not_found, ErrorStackEntry(1).code);
  EXPECT_EQ(code::no_more_errors, ErrorStackEntry(2).code);
  EXPECT_EQ(0, ErrorStackEntry(3).code);
}

// Tables made together: the filled one holds its rows, an existing one keeps its own, one whose fill
// fails is not made, and no half-made file is left beside them. The made files keep a journal for the
// writes that follow.
TEST(Table, CreatesNewTablesTogetherWithTheirFirstRows) {
  Engine engine;
  const std::string filled = DataPath("FILLED.DB"), empty = DataPath("EMPTY.DB"), present = DataPath("THERE.DB"),
                    broken = DataPath("BROKEN.DB");
  ASSERT_EQ(0, CreateTable(present, ClientDef(), false));
  {
    auto cursor = Open(present);
    ASSERT_EQ(0, Add(*cursor, "own", 1));
  }
  // A Result of zero is success, so the loop stops at the first failure and passes it on. The rows
  // go in as b, a and are expected back in key order.
  const auto rows = [](Cursor& cursor) -> Result {
    for (const char* name : {"b", "a"})
      if (Result r = Add(cursor, name, 1)) return r;
    return code::ok;
  };
  // The first insert succeeds and the second repeats its key, so the fill fails with a row already
  // written.
  const auto duplicate = [](Cursor& cursor) -> Result {
    if (Result r = Add(cursor, "a", 1)) return r;
    return Add(cursor, "a", 1);
  };
  // One failure does not stop the rest: the empty table comes after the refused one and is still
  // made. The key violation of the last table is not what the call returns.
  EXPECT_EQ(code::file_error, CreateTables({{filled, ClientDef(), rows},
                                            {present, ClientDef(), rows},
                                            {empty, ClientDef(), {}},
                                            {broken, ClientDef(), duplicate}}))
      << "the first failure: the table that is there";
  auto cursor = Open(filled);
  ASSERT_TRUE(cursor);
  EXPECT_EQ("a1 b1 ", Walk(*cursor));
  EXPECT_EQ(0, Add(*cursor, "c", 1)) << "the made table takes writes";
  EXPECT_EQ("", Walk(*Open(empty)));
  EXPECT_EQ("own1 ", Walk(*Open(present)));
  EXPECT_FALSE(std::filesystem::exists(broken));
  // The folder is this test's own, so a file left over under another extension would turn up here.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(filled).parent_path()))
    EXPECT_EQ(".DB", entry.path().extension()) << entry.path();
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(filled.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr));
  ASSERT_EQ(SQLITE_ROW, sqlite3_step(stmt));
  EXPECT_STREQ("delete", reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// A layout made once is made again from the bytes its build wrote: each copy is the file its own build
// makes, and a layout that differs anywhere gets a file of its own.
TEST(Table, MakesALayoutAgainAsItsBuildWould) {
  Engine engine;
  TableDef base = ClientDef();
  base.fields[0].name = "Layoutprobe";  // a layout no other test of the program builds first
  struct Variant {
    const char* name;
    void (*change)(TableDef&);
  };
  // Each variant changes one property of the base layout, and SAME changes none.
  const Variant variants[] = {
      {"SAME", [](TableDef&) {}},
      {"WIDTH", [](TableDef& d) { d.fields[3].width = 11; }},
      {"TYPE", [](TableDef& d) { d.fields[1].type = FieldType::int16; }},
      {"FIELDNAME", [](TableDef& d) { d.fields[2].name = "Wart"; }},
      {"KEY", [](TableDef& d) { d.key = {1, 2}; }},
      {"UNIQUE", [](TableDef& d) { d.indexes[0].unique = true; }},
      {"INDEXNAME", [](TableDef& d) { d.indexes[0].name = "Wert_Idx"; }},
      {"NOINDEX", [](TableDef& d) { d.indexes.clear(); }},
  };
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string base_path = DataPath("BASE.DB");
  ASSERT_EQ(0, CreateTables({{base_path, base, {}}}));
  for (const Variant& v : variants) {
    // Every variant starts from a fresh copy of the base, so changes do not add up.
    TableDef def = base;
    v.change(def);
    const std::string built = DataPath(std::string(v.name) + "1.DB"), copied = DataPath(std::string(v.name) + "2.DB");
    ASSERT_EQ(0, CreateTables({{built, def, {}}, {copied, def, {}}})) << v.name;
    EXPECT_EQ(bytes(built), bytes(copied)) << v.name;
    // Only SAME may match the base file. A match for another variant would mean its change was
    // overlooked when the stored bytes were chosen.
    EXPECT_EQ(std::string(v.name) == "SAME", bytes(built) == bytes(base_path)) << v.name;
    auto cursor = Open(copied);
    ASSERT_TRUE(cursor) << v.name;
    ASSERT_EQ(def.fields.size(), cursor->Fields().size()) << v.name;
    // Equal bytes would not reveal two files that share the same wrong layout, so the copy is also
    // compared with its definition.
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
      EXPECT_EQ(def.fields[i].name, cursor->Fields()[i].name) << v.name;
      EXPECT_EQ(def.fields[i].type, cursor->Fields()[i].type) << v.name;
      EXPECT_EQ(def.fields[i].Length(), cursor->Fields()[i].Length()) << v.name;
    }
    EXPECT_EQ(def.key, cursor->KeyFields()) << v.name;
    EXPECT_EQ(0, Add(*cursor, "a", 1)) << v.name;
    EXPECT_EQ("a1 ", Walk(*cursor)) << v.name;
  }
}

TEST(Engine, StartsOnceAndHandsOutDatabaseAndSessionHandles) {
  Engine engine;
  EXPECT_EQ(code::already_initialised, InitEngine());
  Handle database = 0, session = 0;
  ASSERT_EQ(0, OpenDatabase(database));
  EXPECT_NE(0u, database);
  // The folder does not exist, and StartSession does not create it. The next call succeeds because
  // DataPath has already made its folder.
  EXPECT_EQ(code::file_error, StartSession(DataPath("fehlt") + "/nicht", session));
  ASSERT_EQ(0, StartSession(std::filesystem::path(DataPath("x")).parent_path().string(), session));
  EXPECT_EQ(0, CloseSession(session));
  EXPECT_EQ(code::invalid_parameter, CloseSession(session));
  EXPECT_EQ(0, CloseDatabase(database));
  ASSERT_EQ(0, ExitEngine());
  std::unique_ptr<Cursor> cursor;
  EXPECT_EQ(code::not_initialised, OpenTable(DataPath("A.DB"), "", {}, cursor));
  EXPECT_EQ(code::not_initialised, ExitEngine());
  // The engine can be started again after an exit, and the test leaves it running as it found it.
  EXPECT_EQ(0, InitEngine());
}

namespace {

// Builds the same key as Add but inserts nothing, so that the records can be collected for one
// InsertAll. Field 3 stays blank, where Add writes a zero.
Record Row(Cursor& cursor, const std::string& name, int nr) {
  Record record = cursor.NewRecord();
  PutText(record, 1, name);
  PutInt(record, 2, nr);
  PutText(record, 4, "x");
  return record;
}

// Joins code and first context into one string so that two failures can be compared. Call it
// before another failure replaces the information.
std::string LastContext() {
  ErrorInfo info;
  EXPECT_EQ(0, GetErrorInfo(info));
  return std::to_string(info.code) + " " + info.context[0];
}

}  // namespace

// Records written together: all of them in order, or, at a refused key, the failure a single insert of
// that record reports and none of the batch; also across more rows than one statement holds, and in a unit.
TEST(Table, InsertsRecordsTogetherOrNoneAtTheFirstRefusedKey) {
  struct Case {
    const char* name;
    int rows;       // a1 .. a<rows>
    int duplicate;  // the row given a key that is already there (0: none)
    bool in_batch;  // that key is a1 of the batch, else b1 of the table
    bool unit;
  };
  int table = 0;
  for (const Case& c : {Case{"a good batch", 5, 0, false, false}, Case{"one stored key", 5, 3, false, false},
                        Case{"a key twice in the batch", 5, 4, true, false},
                        Case{"more rows than a statement", 300, 250, false, false},
                        Case{"a good batch in a unit", 40, 0, false, true},
                        Case{"one stored key in a unit", 40, 40, false, true}}) {
    SCOPED_TRACE(c.name);
    Engine engine;
    const std::string path = DataPath("BATCH" + std::to_string(++table) + ".DB");
    ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
    ASSERT_EQ(0, Add(*Open(path), "b", 1));
    // Declared ahead of the cursor, so the cursor is destroyed first when an iteration ends. The
    // unit also begins before the cursor is opened.
    std::unique_ptr<UnitOfWork> unit;
    if (c.unit) {
      ASSERT_EQ(0, UnitOfWork::Begin({path}, unit));
    }
    auto cursor = Open(path);
    std::vector<Record> rows;
    for (int nr = 1; nr <= c.rows; ++nr) rows.push_back(Row(*cursor, "a", nr));
    // The row number counts from 1: 250 replaces rows[249]. The new key is either a1, which
    // rows[0] already holds, or b1, which the table holds.
    if (c.duplicate) rows[c.duplicate - 1] = Row(*cursor, c.in_batch ? "a" : "b", 1);
    std::size_t refused = 99;
    const Result result = cursor->InsertAll(rows, refused);
    // The refused position counts from 0, so row 250 gives 249. When nothing is refused it equals
    // the number of records, 5 for the first case.
    EXPECT_EQ(static_cast<std::size_t>(c.duplicate ? c.duplicate - 1 : c.rows), refused);
    if (!c.duplicate) {
      ASSERT_EQ(0, result);
      Record current = cursor->NewRecord();
      ASSERT_EQ(0, cursor->Current(&current));
      EXPECT_EQ(c.rows, GetInt(current, 2)) << "the cursor stands on the last";
      // The count below goes through another cursor, so the unit is committed first.
      if (unit) {
        ASSERT_EQ(0, unit->Commit());
      }
      std::uint32_t count = 0;
      ASSERT_EQ(0, Open(path)->RecordCount(count));
      // One more than the batch, for the b1 stored beforehand.
      EXPECT_EQ(static_cast<std::uint32_t>(c.rows + 1), count);
      continue;
    }
    EXPECT_EQ(code::key_violation, result);
    // Kept now, because the single insert further down fails too and puts its own information in
    // place.
    const std::string batch = LastContext();
    EXPECT_EQ(code::begin_of_table, cursor->Current(nullptr)) << "the cursor stays where it was";
    EXPECT_EQ("b1 ", Walk(*cursor)) << "nothing of the batch stays";
    if (unit) {
      EXPECT_NE(0, unit->Commit()) << "the unit rolls back as after a refused insert";
    }
    cursor.reset();
    auto other = Open(path);
    EXPECT_EQ("b1 ", Walk(*other));
    if (c.unit) continue;
    ASSERT_EQ(code::key_violation, Add(*other, "b", 1));
    // In the case with a key twice in the batch, a1 was refused there and b1 here, yet the texts
    // must agree: the context does not depend on the key's value.
    EXPECT_EQ(LastContext(), batch) << "named as one insert names it";
  }
}
