#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "test_tables.h"

using namespace dbengine;
using namespace dbtest;

namespace {

// The indexes the file's storage holds, by name, and whether it reads as sound.
std::string StoredIndexes(const std::string& path, bool* sound = nullptr) {
  sqlite3* db = nullptr;
  std::string names;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name", -1,
                       &list, nullptr);
    while (list && sqlite3_step(list) == SQLITE_ROW)
      names += std::string(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))) + " ";
    sqlite3_finalize(list);
    if (sound) {
      // The check compares every index with the rows; the collation is the engine's, so a plain byte order
      // stands in for it here (the tests' texts are ASCII).
      sqlite3_create_collation(db, "ansi", SQLITE_UTF8, nullptr,
                               [](void*, int n1, const void* a, int n2, const void* b) {
                                 const int common = std::min(n1, n2);
                                 const int order = std::memcmp(a, b, static_cast<std::size_t>(common));
                                 return order ? order : n1 - n2;
                               });
      sqlite3_stmt* check = nullptr;
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
      *sound = check && sqlite3_step(check) == SQLITE_ROW &&
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
      sqlite3_finalize(check);
    }
  }
  sqlite3_close(db);
  return names;
}

// The numbers of the records in the order of the value index.
std::string ByValue(const std::string& path) {
  auto cursor = Open(path, true);
  EXPECT_EQ(0, cursor->SwitchIndex("Wert_Index"));
  std::string seen;
  Record record = cursor->NewRecord();
  while (cursor->Next(&record) == 0) seen += std::to_string(GetInt(record, 2)) + " ";
  return seen;
}

// A new table with its index of equal keys set aside and one record written into it.
std::unique_ptr<DeferredIndexes> OneRecordWithoutItsIndex(const std::string& path) {
  std::unique_ptr<DeferredIndexes> deferred;
  EXPECT_EQ(0, CreateTable(path, ClientDef(), false));
  EXPECT_EQ(0, DeferredIndexes::Begin({path}, deferred));
  EXPECT_EQ(0, Add(*Open(path), "neu", 1, "x", 2.5));
  return deferred;
}

}  // namespace

// An empty table is filled without its index of equal keys, which comes back whole; the unique key stays
// throughout, so a duplicate fails where it is written. A table with rows keeps every index.
TEST(DeferredIndexes, AnEmptyTableFillsWithoutItsIndexOfEqualKeysAndGetsItBack) {
  Engine engine;
  const std::string empty = DataPath("LEER.DB"), filled = DataPath("VOLL.DB");
  ASSERT_EQ(0, CreateTable(empty, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(filled, ClientDef(), false));
  ASSERT_EQ(0, Add(*Open(filled), "da", 1));
  {
    std::unique_ptr<DeferredIndexes> deferred;
    ASSERT_EQ(0, DeferredIndexes::Begin({empty, filled}, deferred));
    EXPECT_EQ("key_0 ", StoredIndexes(empty));
    EXPECT_EQ("key_0 key_1 ", StoredIndexes(filled));
    auto cursor = Open(empty);
    for (int nr : {1, 2, 3, 4}) ASSERT_EQ(0, Add(*cursor, "neu", nr, "x", 10.0 - nr));
    EXPECT_EQ(code::key_violation, Add(*cursor, "neu", 2, "x", 1.0)) << "the unique key stays";
    cursor.reset();
    EXPECT_EQ("4 3 2 1 ", ByValue(empty)) << "the index's order is there without its storage";
    ASSERT_EQ(0, deferred->Build());
    bool sound = false;
    EXPECT_EQ("key_0 key_1 ", StoredIndexes(empty, &sound));
    EXPECT_TRUE(sound);
    EXPECT_EQ("4 3 2 1 ", ByValue(empty));
  }
  EXPECT_EQ("key_0 key_1 ", StoredIndexes(empty)) << "built once";
}

TEST(DeferredIndexes, WhatBuildDidNotBuildComesBackAtTheEnd) {
  Engine engine;
  const std::string path = DataPath("LEER.DB");
  {
    const std::unique_ptr<DeferredIndexes> deferred = OneRecordWithoutItsIndex(path);
    ASSERT_TRUE(deferred);
    EXPECT_EQ("key_0 ", StoredIndexes(path));
  }
  bool sound = false;
  EXPECT_EQ("key_0 key_1 ", StoredIndexes(path, &sound));
  EXPECT_TRUE(sound);
}

TEST(DeferredIndexes, NoneInsideAUnitOfWork) {
  Engine engine;
  const std::string path = DataPath("LEER.DB");
  ASSERT_EQ(0, CreateTable(path, ClientDef(), false));
  std::unique_ptr<UnitOfWork> unit;
  ASSERT_EQ(0, UnitOfWork::Begin({path}, unit));
  std::unique_ptr<DeferredIndexes> deferred;
  EXPECT_EQ(code::invalid_parameter, DeferredIndexes::Begin({path}, deferred));
  EXPECT_FALSE(deferred);
  ASSERT_EQ(0, unit->Commit());
  EXPECT_EQ("key_0 key_1 ", StoredIndexes(path));
}

// The tables named to Build are built on a thread of their own while the others are built at once; after
// Wait their indexes are there and sound, and the engine's cursors read by them.
TEST(DeferredIndexes, TablesLeftToTheThreadAreThereAfterWaitTheOthersAtOnce) {
  Engine engine;
  const std::string now = DataPath("JETZT.DB"), later = DataPath("SPAETER.DB");
  ASSERT_EQ(0, CreateTable(now, ClientDef(), false));
  ASSERT_EQ(0, CreateTable(later, ClientDef(), false));
  std::unique_ptr<DeferredIndexes> deferred;
  ASSERT_EQ(0, DeferredIndexes::Begin({now, later}, deferred));
  for (const std::string& path : {now, later}) {
    auto cursor = Open(path);
    for (int nr : {1, 2, 3}) ASSERT_EQ(0, Add(*cursor, "neu", nr, "x", 10.0 - nr));
  }
  auto reader = Open(later);
  EXPECT_EQ("neu1 neu2 neu3 ", Walk(*reader));
  ASSERT_EQ(0, deferred->Build({later}));
  EXPECT_EQ("key_0 key_1 ", StoredIndexes(now));
  ASSERT_EQ(0, deferred->Wait());
  bool sound = false;
  EXPECT_EQ("key_0 key_1 ", StoredIndexes(later, &sound));
  EXPECT_TRUE(sound);
  EXPECT_EQ("3 2 1 ", ByValue(later));
  EXPECT_EQ("neu1 neu2 neu3 ", Walk(*reader)) << "a cursor opened before reads on";
  ASSERT_EQ(0, Add(*reader, "neu", 4, "x", 0.5));
  EXPECT_EQ("4 3 2 1 ", ByValue(later));
}

// A build the thread could not finish (another program holds the file) is answered by Wait; the table
// keeps its indexes set aside until a later build, and what the thread began is taken back.
TEST(DeferredIndexes, AFailureOnTheThreadIsAnsweredByWaitAndBuiltAgainLater) {
  Engine engine;
  const std::string path = DataPath("LEER.DB");
  const std::unique_ptr<DeferredIndexes> deferred = OneRecordWithoutItsIndex(path);
  ASSERT_TRUE(deferred);
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  ASSERT_EQ(0, deferred->Build({path}));
  EXPECT_EQ(code::locked, deferred->Wait());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  bool sound = false;
  EXPECT_EQ("key_0 ", StoredIndexes(path, &sound));
  EXPECT_TRUE(sound);
  ASSERT_EQ(0, deferred->Build());
  EXPECT_EQ("key_0 key_1 ", StoredIndexes(path));
  EXPECT_EQ(0, deferred->Wait()) << "nothing left on the thread";
}
