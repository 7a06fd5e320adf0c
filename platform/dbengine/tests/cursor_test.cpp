#include <gtest/gtest.h>
#include <sqlite3.h>

#include "cursor_cases.h"
#include "test_tables.h"

using namespace dbengine;
using namespace dbtest;

class CursorCases : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorCases, OnLocalTables) {
  Engine engine;
  GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Cursor, CursorCases, ::testing::ValuesIn(kCursorCases),
                         [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

// A walk's place is the row it last read, whatever the caller then does with the record it read into:
// after an idle pass, another cursor's writes or a turn of direction the walk goes on from that row, blank
// key values included.
TEST(Cursor, AWalkGoesOnFromTheRowItReadAfterIdlePassesAndWrites) {
  Engine engine;
  auto cursor = Filled("GOES_ON.DB", {});
  Record record = cursor->NewRecord();
  PutInt(record, 2, 5);
  ASSERT_EQ(0, cursor->Insert(record));  // a blank name sorts first
  for (const char* name : {"b", "d", "f"}) ASSERT_EQ(0, Add(*cursor, name, 1));
  const auto step = [&](bool forward) {
    const Result r = forward ? cursor->Next(&record) : cursor->Prior(&record);
    const std::string seen = r ? std::string("end") : GetText(record, 1) + std::to_string(GetInt(record, 2));
    PutText(record, 1, "zz");  // the caller's own use of its buffer
    PutInt(record, 2, 99);
    return seen;
  };
  ASSERT_EQ(0, cursor->SetToBegin());
  EXPECT_EQ("5", step(true));
  ReleaseReadLocks();
  EXPECT_EQ("b1", step(true)) << "on from the blank key after an idle pass";
  EXPECT_EQ("d1", step(true));
  {
    auto writer = Open(DataPath("GOES_ON.DB"));
    for (const char* name : {"c", "e"}) ASSERT_EQ(0, Add(*writer, name, 1));
  }
  EXPECT_EQ("e1", step(true)) << "on from d, the other cursor's rows seen";
  EXPECT_EQ("d1", step(false));
  EXPECT_EQ("c1", step(false));
  ReleaseReadLocks();
  EXPECT_EQ("b1", step(false));
  EXPECT_EQ("5", step(false));
  EXPECT_EQ("end", step(false));
}

TEST(Cursor, ReadsShareOneReadLockUntilIdleOrAWriteNeedsTheFile) {
  Engine engine;
  const std::string path = DataPath("SHARE.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  auto cursor = Open(path);
  ASSERT_EQ(0, Add(*cursor, "a", 1));
  ASSERT_EQ(0, Add(*cursor, "b", 2));
  // Another program's connection, without a busy wait: a read lock of ours refuses its write.
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr));
  auto other_writes = [&] { return sqlite3_exec(other, "UPDATE data SET f3 = f3 + 1", nullptr, nullptr, nullptr); };
  Record key = cursor->NewRecord(), record = cursor->NewRecord();
  auto look_up = [&](const char* name) {
    PutText(key, 1, name);
    return cursor->SearchKey(key, 1, &record);
  };

  ASSERT_EQ(0, look_up("a"));
  ASSERT_EQ(0, look_up("b"));
  EXPECT_EQ(SQLITE_BUSY, other_writes()) << "finished lookups still share their read";
  ReleaseReadLocks();
  EXPECT_EQ(SQLITE_OK, other_writes()) << "the idle pass ends it";

  ASSERT_EQ(0, look_up("a"));
  ASSERT_EQ(0, Add(*cursor, "c", 3)) << "the cursor's own write ends the read first";
  EXPECT_EQ(SQLITE_OK, other_writes());

  ASSERT_EQ(0, look_up("b"));
  {
    std::unique_ptr<UnitOfWork> unit;
    ASSERT_EQ(0, UnitOfWork::Begin({path}, unit)) << "a unit of work waits for no read of its own process";
    ASSERT_EQ(0, Add(*Open(path), "d", 4));
    ASSERT_EQ(0, unit->Commit());
  }
  EXPECT_EQ(SQLITE_OK, other_writes());
  sqlite3_close(other);
  ASSERT_EQ(0, look_up("d")) << "and the next read sees the unit's write";
}
