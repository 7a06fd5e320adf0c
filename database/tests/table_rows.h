#pragma once
// Every row of a table file, each field as stored, the rows sorted: what a repair, a restore or a write
// broken off must leave field by field.

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installation_kind.h"

namespace table_rows {

// Opened for writing, the file's journal a killed writer left behind is rolled back first, as the next
// program to open it would; "?" when it cannot be opened. On a server installation its table there.
inline std::string TableRows(const std::string& file, bool writable = false) {
  if (const std::string name = brunok_test::ServerTableOf(file); !name.empty())
    return brunok_test::ServerTables()->rows(name);
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open_v2(file.c_str(), &db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return "?";
  }
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM data", -1, &statement, nullptr);
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, i));
      row += sqlite3_column_type(statement, i) == SQLITE_NULL
                 ? std::string("<null>|")
                 : std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, i))) + "|";
    }
    rows.push_back(row);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  std::sort(rows.begin(), rows.end());
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

}  // namespace table_rows
