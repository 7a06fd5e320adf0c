#pragma once
// Tables of the record tests: the current definition of a table, or an older shape of it made from a
// list of its current field numbers (0 for a column the current layout lacks), without a key, so that
// the rows stay in the order written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/bde_database.h"
#include "dbengine/dbengine.h"
#include "framework/host_path.h"
#include "installation_kind.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"

namespace records_test {

inline std::string HostPathOf(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return framework::HostPath(path);
}

inline std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

inline std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline void MakeShaped(LONG table_id, const std::vector<int>& current_fields) {
  const TableDefinition* definition = FindTableDefinition(table_id);
  ASSERT_NE(nullptr, definition) << table_id;
  dbengine::TableDef def;
  int filler = 0;
  for (int n : current_fields)
    def.fields.push_back(n ? definition->def.fields[n - 1]
                           : dbengine::MakeField("Alt" + std::to_string(++filler), dbengine::FieldType::alpha, 20));
  const brunok_test::LibraryTablesAtHand at_hand;
  ASSERT_EQ(0, dbengine::CreateTable(HostPathOf(table_id), def, true)) << table_id;
}

// The table's file removed while the library's database is closed; on a server installation the
// table there.
inline void RemoveTable(LONG table_id) {
  const brunok_test::LibraryTablesAtHand at_hand;
  if (dbengine::OnServer(HostPathOf(table_id)))
    EXPECT_EQ(0, dbengine::DeleteTable(HostPathOf(table_id))) << table_id;
  else
    std::filesystem::remove(HostPathOf(table_id));
}

// The first n fields of the current layout.
inline void MakeFirst(LONG table_id, int n) { MakeShaped(table_id, Range(1, n)); }

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  }
  void TearDown() override { CBDEDatabase::Instance().Close(); }
};

}  // namespace records_test
