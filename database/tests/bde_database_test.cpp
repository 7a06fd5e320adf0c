/*
 * Tests the process-wide database object: its start and end, its check of engine results, its
 * error texts and its queries. KLBDEInit takes a share and KLBDEExit or Close gives one back; the
 * database and the engine stay open until the last share is gone, while KLBDEExitSpezial closes
 * them however many are held. Object, engine and error settings are shared by all tests of the
 * process, so the fixture puts them back after each one.
 */
#include "core/bde_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "brunok/clipboard.h"
#include "brunok/engine.h"
#include "dbengine/dbengine.h"
#include "fresh_process.h"
#include "tamsil/tamsil.h"

namespace {

class BDEDatabase : public ::testing::Test {
 protected:
  void SetUp() override { KTSetEndOnBDEError(0); }  // reported failures, no fatal end
  // One KLBDEExit is enough, as the tests that leave the database open hold a single share, and
  // with none left it does nothing. The checking switch must return to 1, or Check would pass
  // every result in the tests that follow.
  void TearDown() override {
    KLBDEExit();
    BDECheckingSwitch() = 1;
    KTSetEndOnBDEError(0);
  }
  CBDEDatabase& database = CBDEDatabase::Instance();
};

// A table of the data root of one text field with the rows, for the open database to read.
std::string OneFieldTable(const char* file, const char* field, std::initializer_list<const char*> rows) {
  // QUILLAR_ROOT must be set, since a path cannot be built from the null that getenv gives
  // otherwise.
  const auto folder = std::filesystem::path(std::getenv("QUILLAR_ROOT")) / "data";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / file).string();
  dbengine::TableDef def;
  def.fields = {dbengine::MakeField(field, dbengine::FieldType::alpha, 20)};
  // Fields count from 1, here as in PutText and GetText, so the one text field is also the key.
  def.key = {1};
  EXPECT_EQ(0, dbengine::CreateTable(path, def, false));
  std::unique_ptr<dbengine::Cursor> table;
  EXPECT_EQ(0, dbengine::OpenTable(path, "", {}, table));
  for (const char* row : rows) {
    // A failed EXPECT does not leave the function, so a table that did not open is caught here
    // before it is used.
    if (!table) break;
    dbengine::Record record = table->NewRecord();
    dbengine::PutText(record, 1, row);
    EXPECT_EQ(0, table->Insert(record));
  }
  return path;
}

// The names of the table as the open database answers its query.
std::string QueriedNames(CBDEDatabase& database, const std::string& path) {
  std::unique_ptr<dbengine::Cursor> answer;
  // The fixed text keeps a failed query apart from an empty table, which gives an empty string.
  if (!database.Query(2, ("SELECT Name FROM '" + path + "'").c_str(), answer) || !answer) return "not read";
  std::string seen;
  dbengine::Record record = answer->NewRecord();
  while (answer->Next(&record) == 0) seen += dbengine::GetText(record, 1);
  return seen;
}

}  // namespace

// In a process of its own: the error stack is the engine's, and the tests before it leave theirs.
TEST_F(BDEDatabase, ReportsAnEmptyErrorStackBeforeAnyFailure) {
  if (!quillar_test::InAFreshProcess()) return;
  EXPECT_EQ("Error stack:\n<empty>", database.GetErrorStack());
  EXPECT_EQ("Error from DbiGetErrorInfo: 2A01", database.GetErrorContext());
}

// Close gives 1 when it let a share go, even if the database stays open. Two starts make two
// shares: the first Close leaves one and the database open, the second leaves none and stops the
// engine. With no share held it gives 0.
TEST_F(BDEDatabase, OpensOnceAndClosesOnlyWhatItStarted) {
  EXPECT_EQ(0, database.Close()) << "nothing was started";
  EXPECT_EQ(1, KLBDEInit(1, 1));
  EXPECT_TRUE(dbengine::EngineStarted());
  EXPECT_EQ(1, KLBDEInit(1, 1)) << "the second start starts nothing";
  EXPECT_EQ(1, database.Close()) << "the second start's close lets its share go";
  EXPECT_TRUE(database.IsOpen());
  EXPECT_EQ(1, database.Close());
  EXPECT_FALSE(dbengine::EngineStarted());
  EXPECT_FALSE(database.IsOpen());
  EXPECT_EQ(1, KLBDEInit2("/tmp", 1, 1, 1));
  EXPECT_STREQ("/tmp", BDEEnvironmentRecord().working_directory);
  KLBDEExitSpezial();
  EXPECT_FALSE(dbengine::EngineStarted());
}

// A library that opens and closes the database around its own work inside a program that has it open.
TEST_F(BDEDatabase, ALibrarysOwnStartAndEndLeaveTheProgramsDatabaseOpen) {
  ASSERT_EQ(1, KLBDEInit(1, 1));
  const std::string path = OneFieldTable("HALTER.DB", "Name", {"Programm"});
  // The clipboard item is a marker: it has to survive each end that merely gives back a share and
  // vanish with the one that really closes.
  const CFK cheese("R A0 0100042", 'b');
  ASSERT_EQ(0, KLClipAdd(&cheese, "K\xE4se"));
  // The second round shows that the first left the share count as it was; a share lost or kept too
  // many would show here or at the program's own end.
  for (int library_call = 0; library_call < 2; ++library_call) {
    EXPECT_EQ(1, KLBDEInit(1, 1)) << "the library joins";
    EXPECT_EQ("Programm", QueriedNames(database, path));
    KLBDEExit();
    EXPECT_TRUE(database.IsOpen()) << "the program's database stays open";
    EXPECT_TRUE(dbengine::EngineStarted());
    EXPECT_EQ("Programm", QueriedNames(database, path)) << "and usable";
    EXPECT_EQ(1, KLClipGetSize()) << "the program's item clipboard stays";
  }
  KLBDEExit();
  EXPECT_FALSE(database.IsOpen()) << "the program's end closes it";
  EXPECT_FALSE(dbengine::EngineStarted());
  EXPECT_EQ(0, KLClipGetSize());
  KLBDEExit();  // nothing left to close
  EXPECT_FALSE(database.IsOpen());
}

TEST_F(BDEDatabase, AFailedStartHoldsNothingAndTheSpecialEndClosesForAll) {
  EXPECT_EQ(0, KLBDEInit(0, 1)) << "no engine, no database";
  EXPECT_FALSE(database.IsOpen());
  // One start and one end: if the failed start had been counted, the count would go from 2 to 1
  // and the database would stay open.
  ASSERT_EQ(1, KLBDEInit(1, 1));
  KLBDEExit();
  EXPECT_FALSE(database.IsOpen()) << "the failed start held no share";
  EXPECT_FALSE(dbengine::EngineStarted());

  // Two shares are held, yet one special end closes. The single start and end after it would leave
  // the database open if the old count had survived.
  ASSERT_EQ(1, KLBDEInit(1, 1));
  ASSERT_EQ(1, KLBDEInit(1, 1));
  KLBDEExitSpezial();
  EXPECT_FALSE(database.IsOpen()) << "whoever holds it";
  EXPECT_FALSE(dbengine::EngineStarted());
  ASSERT_EQ(1, KLBDEInit(1, 1));
  KLBDEExit();
  EXPECT_FALSE(database.IsOpen()) << "the special end left no share behind";
}

TEST_F(BDEDatabase, ChecksResultsByTheirLowSixteenBits) {
  ASSERT_EQ(1, KLBDEInit(1, 1));
  struct Case {
    LONG result;
    BOOL checked;
    bool reported;
  };
  // 0x7FFF0000 has low bits of 0 and passes as success. Adding 0x10000 to the cancelled code
  // leaves its low half alone, so it fails as quietly as the plain code, while a key violation
  // fails and is reported.
  const Case cases[] = {
      {0, 1, false},
      {0x7FFF0000, 1, false},
      {dbengine::code::cancelled, 0, false},
      {0x10000 | dbengine::code::cancelled, 0, false},
      {dbengine::code::key_violation, 0, true},
  };
  for (const Case& c : cases) {
    // Puts a known text in place of the last error, so that a report shows as a change even if the
    // case before left the same message.
    E0("TEST", "clear", 1);
    const std::string before = KTGetLastErrText();
    EXPECT_EQ(c.checked, database.Check(c.result)) << std::hex << c.result;
    EXPECT_EQ(c.reported, before != KTGetLastErrText()) << std::hex << c.result;
  }
  BDECheckingSwitch() = 0;
  EXPECT_EQ(1, database.Check(dbengine::code::key_violation)) << "after the fatal path began every result passes";
}

TEST_F(BDEDatabase, FormsTheErrorStackAndContextOfTheLastFailure) {
  ASSERT_EQ(1, KLBDEInit(1, 1));
  std::unique_ptr<dbengine::Cursor> cursor;
  // The failure comes from a direct engine call, not through the database object: both texts are
  // formed from the engine's own error state.
  ASSERT_EQ(dbengine::code::table_not_found, dbengine::OpenTable("/nowhere/KUNDE.DB", "", {}, cursor));
  const std::string stack = database.GetErrorStack();
  // A find at position 0 fixes how the text begins and leaves open what follows.
  EXPECT_EQ(
      0u,
      stack.find(
          "Error stack:\n(2401, 00000002) Tabelle nicht gefunden /nowhere/KUNDE.DB\n(2A06) Keine weiteren Fehler \n"))
      << stack;
  const std::string context = database.GetErrorContext();
  EXPECT_EQ(0u, context.find("Error context:\n(2401) Tabelle nicht gefunden\n/nowhere/KUNDE.DB\n")) << context;
}

TEST_F(BDEDatabase, RunsQueriesByExampleAndSqlOnTheOpenDatabase) {
  ASSERT_EQ(1, KLBDEInit(1, 1));
  const std::string path = OneFieldTable("ORT.DB", "Ort", {"Bonn", "Berlin", "Aachen"});
  // The helper's EXPECTs do not stop the test, so a table that was not written ends it here.
  ASSERT_FALSE(HasFailure());
  // Language 1 is query by example, 2 is SQL and 3 is refused. The pattern ..b.. ignores case and
  // finds Berlin and Bonn, which come in key order and not as inserted; the DELETE fails and gives
  // no answer.
  const struct {
    SHORT language;
    std::string text;
    BOOL checked;
    std::string answer;
  } cases[] = {
      {1, path + "|Ort|\n\r|Check ..b..|", 1, "Berlin Bonn "},
      {2, "SELECT Ort FROM '" + path + "' WHERE Ort LIKE '%a%' ORDER BY Ort", 1, "Aachen "},
      {2, "DELETE FROM '" + path + "'", 0, ""},
      {3, "SELECT 1", 0, ""},
  };
  for (const auto& c : cases) {
    std::unique_ptr<dbengine::Cursor> answer;
    // The text is not cleared between cases, so the two failures in a row must report different
    // messages to count as reported.
    const std::string before = KTGetLastErrText();
    EXPECT_EQ(c.checked, database.Query(c.language, c.text.c_str(), answer)) << c.text;
    EXPECT_EQ(!c.checked, before != KTGetLastErrText()) << "failures are reported: " << c.text;
    std::string seen;
    if (answer) {
      dbengine::Record record = answer->NewRecord();
      while (answer->Next(&record) == 0) seen += dbengine::GetText(record, 1) + " ";
    }
    EXPECT_EQ(c.answer, seen) << c.text;
  }
}

TEST(BDEDatabaseFatal, EndsTheProcessWhenTheSettingsAskForIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in a child process, so neither the open database nor the setting reaches
  // this one, and the second half has to start the database itself. The empty pattern accepts
  // whatever the child prints.
  EXPECT_DEATH(
      {
        KLBDEInit(1, 1);
        KTSetEndOnBDEError(1);
        CBDEDatabase::Instance().Check(dbengine::code::key_violation);
      },
      "");
  KTSetEndOnBDEError(0);
  ASSERT_EQ(1, KLBDEInit(1, 1));
  EXPECT_EQ(0, CBDEDatabase::Instance().Check(dbengine::code::key_violation)) << "with the setting off it goes on";
  KLBDEExit();
}
