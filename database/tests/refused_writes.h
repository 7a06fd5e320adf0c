#pragma once
// Failures injected into a table's file (a trigger that refuses a write) and every row of a table as
// text, so that a test shows that an operation whose later write failed left all its tables as they were.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "dbengine/cursor.h"
#include "installation_kind.h"
#include "records_support.h"

namespace records_test {

// The trigger refuses the write (INSERT, UPDATE or DELETE) of rows matching the condition, which names
// the engine's columns f1, f2, ... of the stored table "data" and the row as ROW; on a server
// installation the server's table gets it.
inline void RefuseWrites(LONG table_id, const char* event, const std::string& condition) {
  const std::string row = std::string(event) == "DELETE" ? "OLD" : "NEW";
  std::string when = condition;
  for (std::size_t at = when.find("ROW."); at != std::string::npos; at = when.find("ROW.", at))
    when.replace(at, 3, row);
  if (const std::string name = brunok_test::ServerTableOf(HostPathOf(table_id)); !name.empty()) {
    std::string error;
    EXPECT_TRUE(brunok_test::ServerTables()->refuse(name, event, when, error)) << error;
    return;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(HostPathOf(table_id).c_str(), &db));
  const std::string sql = "CREATE TRIGGER refused BEFORE " + std::string(event) + " ON data WHEN " + when +
                          " BEGIN SELECT RAISE(ABORT, 'refused'); END";
  char* error = nullptr;
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error)) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

inline void AllowWrites(LONG table_id) {
  if (const std::string name = brunok_test::ServerTableOf(HostPathOf(table_id)); !name.empty()) {
    EXPECT_TRUE(brunok_test::ServerTables()->allow(name)) << name;
    return;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(HostPathOf(table_id).c_str(), &db));
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, "DROP TRIGGER refused", nullptr, nullptr, nullptr));
  sqlite3_close(db);
}

// Every row of the table in key order, each field's stored value (blank marked), one text a row.
inline std::vector<std::string> AllRows(LONG table_id) {
  std::vector<std::string> rows;
  std::unique_ptr<dbengine::Cursor> cursor;
  dbengine::OpenMode mode;
  mode.read_only = true;
  EXPECT_EQ(0, dbengine::OpenTable(HostPathOf(table_id), "PARADOX", mode, cursor)) << table_id;
  if (!cursor) return rows;
  dbengine::Record record = cursor->NewRecord();
  cursor->SetToBegin();
  while (cursor->Next(&record) == 0) {
    std::string text;
    for (std::uint16_t n = 1; n <= record.FieldCount(); ++n) {
      const auto& v = record.value(n);
      text += v.blank ? "<blank>" : std::to_string(v.number) + "/" + std::to_string(v.real) + "/" + v.bytes;
      text += '|';
    }
    rows.push_back(text);
  }
  return rows;
}

}  // namespace records_test
