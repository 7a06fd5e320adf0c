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
