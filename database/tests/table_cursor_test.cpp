/*
 * Checks CBDETCursor against small tables made on disk, from walks, deletes and key changes to
 * searches, ranges, field selection and blobs. MakeTable lays down one fixed layout, and TestRec
 * binds its fields by number to plain members, which Insert and Modify write out and the steps
 * fill again. The tests then compare those members, or the text Names joins from a full walk, with
 * the rows expected. BrokenWalk sits between such a cursor and the engine's own to make a step
 * fail on demand. The fixture opens the shared database before a test's cursors are made and
 * closes it after they are gone.
 */
#include "core/table_cursor.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/bde_database.h"
#include "dbengine/dbengine.h"
#include "tamsil/tamsil.h"
#include "window/message_loop.h"

namespace {

// Needs QUILLAR_ROOT set in the environment. Creating a folder that is already there is no error,
// so repeated calls are fine.
std::string TablePath(const std::string& name) {
  const auto folder = std::filesystem::path(std::getenv("QUILLAR_ROOT")) / "data";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

// Wert float(1), Name alpha 20 (2), Sub alpha 10 (3), Nr int32 (4), Notiz memo (5), Bild blob (6);
// key (Name, Sub, Nr): the key fields are not the table's first fields.
std::string MakeTable(const std::string& name) {
  using dbengine::FieldType;
  using dbengine::MakeField;
  dbengine::TableDef def;
  def.fields = {MakeField("Wert", FieldType::float64),  MakeField("Name", FieldType::alpha, 20),
                MakeField("Sub", FieldType::alpha, 10), MakeField("Nr", FieldType::int32),
                MakeField("Notiz", FieldType::memo),    MakeField("Bild", FieldType::blob)};
  // Field numbers count from 1, so 2, 3, 4 are Name, Sub and Nr. TestRec and the tests use the
  // same numbers, so a change in the order of def.fields has to be carried through to them.
  def.key = {2, 3, 4};
  // Leads with Nr and then Name: a search on this index takes the number first and has two key
  // fields against the primary key's three.
  def.indexes = {{"Nr_Index", {4, 2}, false}};
  const std::string path = TablePath(name);
  // The delete test makes DEL.DB once per case and counts on an empty table each time, so a table
  // left under the same name must not survive this call.
  EXPECT_EQ(0, dbengine::CreateTable(path, def, true));
  return path;
}

// A cursor over MakeTable's layout, opened from a path or wrapped around an engine cursor handed
// in, which it then owns. The members hold the record last read or about to be written.
class TestRec : public CBDETCursor {
 public:
  // The result of Open is dropped here, so a path that cannot be opened still gives an object,
  // only a closed one; tests that care ask IsOpen.
  TestRec(const std::string& path, BOOL read_only = 0) { Open(path.c_str(), read_only, "PARADOX", 1); }
  explicit TestRec(std::unique_ptr<dbengine::Cursor> answer) : CBDETCursor(std::move(answer)) {}
  ~TestRec() override { Close(); }
  BOOL GetFields() override {
    // Lets a test tell whether a cursor call filled the members or only moved the record buffer.
    ++reads;
    BOOL blank = 0;
    GetFieldString(2, name);
    GetFieldString(3, sub);
    GetFieldLongOrEmpty(4, &nr, &blank);
    GetFieldDoubleOrEmpty(1, &wert, &blank);
    return 1;
  }
  // Only Name can be stored blank, through the flag set when the text is empty; Add("", "x", 1)
  // relies on that. The other fields go in as values, even a 0.
  BOOL PrePutFields() override {
    PutFieldDouble(1, wert, 0);
    PutFieldString(2, name, name.IsEmpty());
    PutFieldString(3, sub, 0);
    PutFieldLong(4, nr, 0);
    return 1;
  }
  // Frees both blob fields, 5 and 6, by number. The results are ignored, so freeing cannot turn a
  // write into a failure here.
  BOOL PostPutFields() override {
    FreeBlob(5);
    FreeBlob(6);
    return 1;
  }
  BOOL Add(const char* n, const char* s, LONG number) {
    name = n;
    sub = s;
    nr = number;
    // Derived from the number so that a row's Wert can be foretold: Nr 4 gives 6.0, Nr 2 gives
    // 3.0.
    wert = number * 1.5;
    return Insert();
  }
  // Walks from the first record in the current order and within the current range, so it moves the
  // cursor and overwrites the members. Each record leaves "name/sub " with a trailing space, which
  // the expected texts must carry too.
  std::string Names() {
    std::string seen;
    for (BOOL ok = First(); ok; ok = Next()) seen += std::string(name.c_str()) + "/" + sub.c_str() + " ";
    return seen;
  }
  CString name, sub;
  LONG nr = 0;
  double wert = 0;
  int reads = 0;
};

// A table's cursor whose steps fail with a code after a number of good ones, as the engine breaks off a
// walk when the file stays busy or the user gives up the wait.
class BrokenWalk : public dbengine::Cursor {
 public:
  BrokenWalk(std::unique_ptr<dbengine::Cursor> inner, int good_steps, dbengine::Result failure)
      : inner_(std::move(inner)), steps_(good_steps), failure_(failure) {
    // Taken from inner_, since the parameter is empty after the move. The layout and key fields
    // belong to the base class and are not forwarded by a method below, so they have to be copied
    // before the cursor is used.
    layout_ = std::make_shared<const dbengine::Layout>(inner_->NewRecord().layout());
    key_fields_ = inner_->KeyFields();
  }
  dbengine::Result SetToBegin() override { return inner_->SetToBegin(); }
  dbengine::Result SetToEnd() override { return inner_->SetToEnd(); }
  dbengine::Result Next(dbengine::Record* record) override { return Step() ? inner_->Next(record) : failure_; }
  dbengine::Result Prior(dbengine::Record* record) override { return Step() ? inner_->Prior(record) : failure_; }
  dbengine::Result Current(dbengine::Record* record) override { return inner_->Current(record); }
  dbengine::Result RecordCount(std::uint32_t& count) override { return inner_->RecordCount(count); }
  dbengine::Result IsEmpty(bool& empty) override { return inner_->IsEmpty(empty); }
  dbengine::Result Insert(const dbengine::Record& record) override { return inner_->Insert(record); }
  dbengine::Result Modify(const dbengine::Record& record) override { return inner_->Modify(record); }
  dbengine::Result Delete() override { return inner_->Delete(); }
  dbengine::Result SwitchIndex(const std::string& name) override { return inner_->SwitchIndex(name); }
  dbengine::Result SearchKey(const dbengine::Record& key, std::uint16_t fields, dbengine::Record* record) override {
    return inner_->SearchKey(key, fields, record);
  }
  dbengine::Result SetRange(const dbengine::Record& low, const dbengine::Record& high, std::uint16_t fields,
                            std::uint16_t low_partial, std::uint16_t high_partial) override {
    return inner_->SetRange(low, high, fields, low_partial, high_partial);
  }
  dbengine::Result ResetRange() override { return inner_->ResetRange(); }

 private:
  // One budget for both directions: with 2 it answers true, true, then false from there on, as the
  // count just goes on below zero. Only Next and Prior draw on it; positioning, searches and
  // Current pass straight through.
  bool Step() { return steps_-- > 0; }
  std::unique_ptr<dbengine::Cursor> inner_;
  int steps_;
  dbengine::Result failure_;
};

class TableCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
    // The work an earlier test left in the event loop (a posted message, a due timer) is done first: a
    // pass with work to do never goes idle.
    for (int i = 0; i < 100 && window::ProcessPendingWork() > 0; ++i) {
    }
  }
  // Runs after the test body has returned, so the cursors local to it are already closed by their
  // destructors.
  void TearDown() override { CBDEDatabase::Instance().Close(); }
};

}  // namespace

TEST_F(TableCursor, AWalkTheEngineBreaksOffIsAFailedReadNotTheEnd) {
  const std::string path = MakeTable("BROKEN.DB");
  {
    // The inner block closes this writing cursor before the cases open the table again.
    TestRec rec(path);
    ASSERT_TRUE(rec.Add("a", "x", 1) && rec.Add("b", "x", 2) && rec.Add("c", "x", 3));
  }
  const struct {
    dbengine::Result failure;
    bool forward;
  } cases[] = {{dbengine::code::locked, true},
               {dbengine::code::cancelled, true},
               {dbengine::code::corrupt_table, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.failure << (c.forward ? " forward" : " backward"));
    std::unique_ptr<dbengine::Cursor> table;
    ASSERT_EQ(0, dbengine::OpenTable(path, "PARADOX", {true, false}, table));
    // Two good steps on three rows. First or Last uses one and the following step the other, so
    // the third fails where a row still stands: forward that is c, backward a. The loop alone
    // looks like a normal end; only ReadFailed tells them apart.
    TestRec rec(std::make_unique<BrokenWalk>(std::move(table), 2, c.failure));
    int seen = 0;
    for (BOOL ok = c.forward ? rec.First() : rec.Last(); ok; ok = c.forward ? rec.Next() : rec.Prior()) ++seen;
    EXPECT_EQ(2, seen);
    EXPECT_TRUE(rec.ReadFailed()) << "two of three rows must not read as the whole table";
  }
}

TEST_F(TableCursor, WalksToTheEndsAndKeepsTheLastRecord) {
  TestRec rec(MakeTable("WALK.DB"));
  ASSERT_TRUE(rec.IsOpen());
  EXPECT_EQ(0, rec.First()) << "an empty table";
  EXPECT_EQ(0, rec.reads) << "GetFields is never called on an empty table";
  EXPECT_EQ(1, rec.IsEmpty());
  ASSERT_TRUE(rec.Add("a", "x", 1) && rec.Add("b", "x", 2) && rec.Add("c", "x", 3));
  EXPECT_EQ(3, rec.GetRecordCount());
  ASSERT_EQ(1, rec.First());
  EXPECT_EQ(1, rec.nr);
  EXPECT_EQ(0, rec.Prior());
  EXPECT_EQ(1, rec.nr) << "Prior on the first record keeps the first";
  // Starts from record 1, where the refused Prior left the cursor, and so also shows that walking
  // on from there works.
  while (rec.Next()) {
  }
  EXPECT_EQ(3, rec.nr) << "Next past the last record keeps the last";
  EXPECT_FALSE(rec.ReadFailed());
  TestRec closed("/nowhere/NONE.DB");
  EXPECT_EQ(1, closed.IsEmpty()) << "a closed cursor is empty";
  EXPECT_EQ(0, closed.First());
}

TEST_F(TableCursor, ReadFirstCountedCountsAndReadsTheFirstRecordWithoutItsFields) {
  TestRec rec(MakeTable("counted.db"));
  EXPECT_EQ(0, rec.ReadFirstCounted()) << "an empty table";
  ASSERT_EQ(1, rec.Add("Birne", "b", 2));
  ASSERT_EQ(1, rec.Add("Apfel", "a", 1));
  ASSERT_EQ(1, rec.Add("Quitte", "q", 3));
  // A marker no row holds: if ReadFirstCounted filled the members, it would be gone.
  rec.name = "unberuehrt";
  rec.reads = 0;
  EXPECT_EQ(3, rec.ReadFirstCounted());
  EXPECT_EQ(0, rec.reads) << "the members are not filled";
  EXPECT_EQ(CString("unberuehrt"), rec.name);
  ASSERT_EQ(1, rec.GetFields());
  EXPECT_EQ(CString("Apfel"), rec.name) << "the first record in key order is in the buffer";
  EXPECT_EQ(1, rec.Next());
  EXPECT_EQ(CString("Birne"), rec.name) << "the walk goes on after it";
  // Both bounds belong to the range, so Birne and Quitte count and Apfel does not.
  ASSERT_EQ(1, rec.SetRange1("Birne", "Quitte"));
  EXPECT_EQ(2, rec.ReadFirstCounted());
  ASSERT_EQ(1, rec.GetFields());
  EXPECT_EQ(CString("Birne"), rec.name) << "the first record of the range";
  ASSERT_EQ(1, rec.SetRange1("X", "Z"));
  EXPECT_EQ(0, rec.ReadFirstCounted()) << "an empty range";
}

TEST_F(TableCursor, DeletesInTheMiddleAtTheEndAndTheOnlyRecord) {
  struct Case {
    LONG victim;
    LONG stands_on;
    const char* left;
  };
  // After a delete the cursor stands on the following record, or on the one before when the last
  // was deleted: without 2 it is on 3, without 3 it falls back to 2.
  const Case cases[] = {{2, 3, "a/x c/x "}, {3, 2, "a/x b/x "}, {1, 2, "b/x c/x "}};
  for (const Case& c : cases) {
    TestRec rec(MakeTable("DEL.DB"));
    ASSERT_TRUE(rec.Add("a", "x", 1) && rec.Add("b", "x", 2) && rec.Add("c", "x", 3));
    // Stops with the victim as current record, since the number is tested before the next step is
    // taken.
    for (BOOL ok = rec.First(); ok && rec.nr != c.victim; ok = rec.Next()) {
    }
    ASSERT_EQ(1, rec.Delete()) << c.victim;
    EXPECT_EQ(c.stands_on, rec.nr) << "after deleting " << c.victim;
    EXPECT_EQ(c.left, rec.Names());
  }
  TestRec only(MakeTable("ONLY.DB"));
  ASSERT_TRUE(only.Add("a", "x", 1));
  ASSERT_EQ(1, only.First());
  EXPECT_EQ(1, only.Delete());
  EXPECT_EQ(1, only.IsEmpty());
  EXPECT_EQ(1, only.DeleteAll()) << "an empty table";
  ASSERT_TRUE(only.Add("a", "x", 1) && only.Add("b", "x", 2));
  EXPECT_EQ(1, only.DeleteAll());
  EXPECT_EQ(0, only.GetRecordCount());

  // Within a range the steps after each delete keep to it, up to its last record.
  TestRec ranged(MakeTable("RANGED.DB"));
  for (const char* name : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(ranged.Add(name, "x", 1));
  // Covers b, c and d. Deleting b moves on to c, DeleteAll takes c and d, and a and e outside the
  // range must show up again once it is lifted.
  ASSERT_EQ(1, ranged.SetRange1("b", "d"));
  ASSERT_EQ(1, ranged.First());
  ASSERT_EQ(1, ranged.Delete());
  EXPECT_EQ("c", std::string(ranged.name.c_str()));
  EXPECT_EQ(1, ranged.DeleteAll());
  EXPECT_EQ(1, ranged.IsEmpty());
  EXPECT_EQ(0, ranged.Delete()) << "nothing left to delete in the range";
  ASSERT_EQ(1, ranged.ResetRange());
  EXPECT_EQ("a/x e/x ", ranged.Names());
}

TEST_F(TableCursor, ModifiesTheKeyOfTheCurrentRecordAndWalksOn) {
  TestRec rec(MakeTable("MOD.DB"));
  ASSERT_TRUE(rec.Add("a", "x", 1) && rec.Add("b", "x", 2) && rec.Add("c", "x", 3));
  ASSERT_EQ(1, rec.First());
  // The new key moves the record from before b to between b and c. The cursor goes with it, so the
  // next step gives c; had it kept the old place, b would come.
  rec.name = "bb";
  ASSERT_EQ(1, rec.Modify());
  ASSERT_EQ(1, rec.Next());
  EXPECT_EQ("c", std::string(rec.name.c_str()));
  EXPECT_EQ("b/x bb/x c/x ", rec.Names());
}

TEST_F(TableCursor, APassOfTheEventLoopEndsTheReadOfAnOpenWalk) {
  const std::string path = MakeTable("IDLE.DB");
  TestRec rec(path, 1);
  {
    TestRec writer(path);
    ASSERT_TRUE(writer.Add("a", "x", 1) && writer.Add("b", "x", 2) && writer.Add("c", "x", 3));
  }
  ASSERT_EQ(1, rec.First());
  // Another program's connection, without a busy wait: a reader's lock would refuse its write.
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr));
  // The data columns are named by field number: f1 is Wert, f4 is Nr, so this hits record b.
  const char* write = "UPDATE data SET f1 = 99 WHERE f4 = 2";
  EXPECT_EQ(SQLITE_BUSY, sqlite3_exec(other, write, nullptr, nullptr, nullptr)) << "the walk reads";
  // The pass has to reach idle for the walk to let go of its read, which is why SetUp empties the
  // loop of older work first.
  window::ProcessPendingWork();
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(other, write, nullptr, nullptr, nullptr)) << sqlite3_errmsg(other);
  sqlite3_close(other);
  ASSERT_EQ(1, rec.Next()) << "the walk seeks anew from its key";
  EXPECT_EQ("b", std::string(rec.name.c_str()));
  // Add stored 3.0 for this row, so 99 can only come from a read made after the other connection's
  // write.
  EXPECT_DOUBLE_EQ(99, rec.wert) << "and sees the other program's write";
}

TEST_F(TableCursor, FindsKeysAndRefusesMoreValuesThanKeyFields) {
  TestRec rec(MakeTable("FIND.DB"));
  ASSERT_TRUE(rec.Add("a", "x", 1) && rec.Add("a", "y", 2) && rec.Add("b", "x", 3));
  // Puts a known error in place first, so that the comparison below shows whether the failed
  // search left the text alone.
  E0("TEST", "clear", 1);
  const std::string before = KTGetLastErrText();
  EXPECT_EQ(1, rec.FindKey2("a", "y"));
  EXPECT_EQ(2, rec.nr);
  EXPECT_EQ(0, rec.FindKey1("z")) << "no record";
  EXPECT_EQ(before, KTGetLastErrText()) << "a missing key is not reported";
  // The index was defined as Nr_Index; its name is found whatever the case.
  ASSERT_EQ(1, rec.SwitchIndex("NR_INDEX", nullptr));
  EXPECT_EQ(2, rec.KeyFieldCount());
  // Numeric key values are handed over by address, texts directly.
  const LONG three = 3;
  EXPECT_EQ(0, rec.FindKey3(&three, "b", "x")) << "three values on an index of two key fields";
  EXPECT_EQ(1, rec.FindKey2(&three, "b"));
  EXPECT_EQ(0, rec.SwitchIndex("Kein_Index", nullptr));
  EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find("Kein_Index"));
}

TEST_F(TableCursor, PrefixRangesUseTheKeyFieldsOwnNumber) {
  TestRec rec(MakeTable("PREFIX.DB"));
  for (const char* sub : {"A", "Ab", "Abc", "Ac", "aB"}) ASSERT_TRUE(rec.Add("k", sub, 1));
  ASSERT_TRUE(rec.Add("k", "Ab", 2) && rec.Add("l", "Ab", 1));
  // The first key field is fixed and the second is matched by its beginning. Ab with Nr 1 and 2
  // and Abc fit; A is too short, Ac differs, aB fails on case and l/Ab on the first field.
  ASSERT_EQ(1, rec.SetRangePrefix2("k", "Ab", "Ab"));
  EXPECT_EQ("k/Ab k/Ab k/Abc ", rec.Names()) << "key field 2 is the table's field 3";
  const LONG one = 1;
  ASSERT_EQ(1, rec.SwitchIndex(nullptr, nullptr));
  // Name and Sub are fixed and the last two arguments bound Nr from 1 to 1, leaving one record of
  // the two under k/Ab.
  ASSERT_EQ(1, rec.SetRange3("k", "Ab", &one, &one));
  EXPECT_EQ(1, rec.GetRecordCount());
  ASSERT_EQ(1, rec.ResetRange());
  EXPECT_EQ(7, rec.GetRecordCount());
}

TEST_F(TableCursor, SelectsFieldsByNameAndReadsTheirValues) {
  TestRec rec(MakeTable("SELECT.DB"));
  ASSERT_TRUE(rec.Add("a", "x", 4));
  const char* names[] = {"Nr", "Fehlt", "Wert"};
  // The call reports failure for the unknown name, yet the selection stands with all three places,
  // which the reads below depend on.
  EXPECT_EQ(0, rec.SelectDataFields(3, names));
  EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find("Fehlt"));
  ASSERT_EQ(1, rec.First());
  ASSERT_EQ(1, rec.ReadSelectedFields());
  EXPECT_DOUBLE_EQ(4.0, rec.GetDataFieldValue(0));
  EXPECT_EQ(0.0, rec.GetDataFieldValue(1)) << "the missing field keeps its place and reads as 0";
  EXPECT_DOUBLE_EQ(6.0, rec.GetDataFieldValue(2)) << "the fields after it keep theirs";
  EXPECT_EQ(nullptr, rec.GetSelectedBuffer(3));
  rec.ClearSelection();
  EXPECT_EQ(nullptr, rec.GetSelectedBuffer(0));
}

TEST_F(TableCursor, ReadsBlanksAndWritesBlobsInTextBytesAndBlocks) {
  TestRec rec(MakeTable("BLOB.DB"));
  ASSERT_TRUE(rec.Add("", "x", 1));
  ASSERT_EQ(1, rec.First());
  EXPECT_TRUE(rec.name.IsEmpty()) << "a blank field reads as an empty text";
  CString memo;
  EXPECT_EQ(1, rec.GetFieldBlobText(5, memo)) << "an empty BLOB";
  EXPECT_TRUE(memo.IsEmpty());

  CChunkBuffer picture;
  picture.SetChunkSize(24000);
  // Makes three chunks of 24000, 24000 and 2000 bytes, so the last is only partly filled.
  picture.SetSize(50000);
  // The pattern starts at a different byte in each chunk, 0, 31 and 62, so chunks swapped or
  // written twice would not compare equal.
  for (int i = 0; i < picture.GetChunkCount(); ++i)
    for (DWORD k = 0; k < picture.Chunk(i)->GetSize(); ++k) picture.ChunkData(i)[k] = static_cast<BYTE>(i * 31 + k);
  ASSERT_EQ(1, rec.PutFieldBlobText(5, "eine lange Notiz", 0));
  ASSERT_EQ(1, rec.PutFieldHBLOB(6, picture));
  ASSERT_EQ(1, rec.Modify());
  // Reads the record anew, so the checks see what the table holds and not what is left in the
  // buffer.
  ASSERT_EQ(1, rec.First());
  CChunkBuffer back;
  // The same chunk size as the source, so that chunk i of both covers the same bytes.
  back.SetChunkSize(24000);
  ASSERT_EQ(1, rec.GetFieldHBLOB(6, back));
  ASSERT_EQ(50000u, back.GetSize());
  ASSERT_EQ(3, back.GetChunkCount());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(0, std::memcmp(picture.ChunkData(i), back.ChunkData(i), picture.Chunk(i)->GetSize())) << i;
  ASSERT_EQ(1, rec.GetFieldBlobText(5, memo));
  EXPECT_STREQ("eine lange Notiz", memo.c_str());

  ASSERT_EQ(1, rec.PutFieldBlobText(5, "kurz", 0));
  ASSERT_EQ(1, rec.Modify());
  ASSERT_EQ(1, rec.First());
  ASSERT_EQ(1, rec.GetFieldBlobText(5, memo));
  EXPECT_STREQ("kurz", memo.c_str()) << "a shorter text truncates the memo";
  CByteBuffer bytes;
  ASSERT_EQ(1, rec.GetFieldBlobBytes(6, bytes));
  // Only the memo was rewritten by the second Modify; the picture has to come through it at full
  // length, here read as one block.
  EXPECT_EQ(50000u, bytes.GetSize());

  ASSERT_EQ(1, rec.PutFieldString(3, "voll", 1));
  BOOL blank = 0;
  // Sub holds up to 10 characters, plus the closing zero.
  char text[11];
  // No Modify comes between, so this reads the blank flag back from the record buffer, not from
  // the table.
  ASSERT_EQ(1, rec.GetField(3, text, &blank));
  EXPECT_TRUE(blank) << "the blank flag wins over the text";
}
