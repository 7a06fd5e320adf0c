#include <gtest/gtest.h>

#include "framework/ansi_literal.h"
#include "test_tables.h"

using namespace dbengine;
using namespace dbtest;

namespace {

std::string Resolve(const std::string& system_path) {
  EXPECT_EQ(":TEMPDATEN:BLSKURZ.DB", system_path);
  return DataPath("BLSKURZ.DB");
}

}  // namespace

TEST(Query, AnswersFromTheTableNamedByItsPathWithCaseFreeLike) {
  Engine engine;
  TableDef def;
  def.fields = {MakeField("FKType", FieldType::alpha, 1), MakeField("Version", FieldType::int16),
                MakeField("ST", FieldType::alpha, 60)};
  def.key = {3};
  ASSERT_EQ(0, CreateTable(DataPath("BLSKURZ.DB"), def, false));
  auto table = Open(DataPath("BLSKURZ.DB"));
  for (const char* st : {"MÜSLI KNUSPER"_ansi, "Apfel"_ansi, "Bio-Müsli"_ansi, "O'Neil Brot"_ansi}) {
    Record record = table->NewRecord();
    PutText(record, 1, "B");
    PutInt(record, 2, 3);
    PutText(record, 3, st);
    ASSERT_EQ(0, table->Insert(record));
  }
  std::unique_ptr<Cursor> answer;
  ASSERT_EQ(0, ExecuteQuery("SELECT FKType, Version, ST FROM ':TEMPDATEN:BLSKURZ.DB' WHERE ST LIKE '%müsli%' "
                            "ORDER BY ST"_ansi,
                            Resolve, answer));
  ASSERT_EQ(3, answer->FieldCount());
  EXPECT_EQ(FieldType::int16, answer->Fields()[1].type);
  EXPECT_EQ("Bio-Müsli MÜSLI KNUSPER "_ansi, [&] {
    std::string seen;
    Record record = answer->NewRecord();
    while (answer->Next(&record) == 0) seen += GetText(record, 3) + " ";
    return seen;
  }());
  EXPECT_EQ(code::read_only, answer->Delete());

  ASSERT_EQ(0, ExecuteQuery("SELECT ST FROM ':TEMPDATEN:BLSKURZ.DB' WHERE ST LIKE '%o''neil%'", Resolve, answer));
  std::uint32_t count = 0;
  answer->RecordCount(count);
  EXPECT_EQ(1u, count);

  EXPECT_EQ(code::invalid_query, ExecuteQuery("DELETE FROM ':TEMPDATEN:BLSKURZ.DB'", Resolve, answer));
  EXPECT_EQ(code::invalid_query,
            ExecuteQuery("SELECT ST FROM ':TEMPDATEN:BLSKURZ.DB'; DELETE FROM x", Resolve, answer));
  std::uint32_t left = 0;
  table->RecordCount(left);
  EXPECT_EQ(4u, left);
}
