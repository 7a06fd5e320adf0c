#include <gtest/gtest.h>

#include "framework/ansi_literal.h"
#include "test_tables.h"

using namespace dbengine;
using namespace dbtest;

namespace {

// A client table: FKType, Name, Ort, Nr; the query names it by its path.
class Qbe : public ::testing::Test {
 protected:
  void SetUp() override {
    TableDef def;
    def.fields = {MakeField("FKType", FieldType::alpha, 1), MakeField("Name", FieldType::alpha, 30),
                  MakeField("Ort", FieldType::alpha, 30), MakeField("Nr", FieldType::int32),
                  MakeField("Birthday", FieldType::date)};
    def.key = {4};
    ASSERT_EQ(0, CreateTable(DataPath("KUNDE.DB"), def, false));
    auto table = Open(DataPath("KUNDE.DB"));
    const struct {
      const char *type, *name, *ort;
    } rows[] = {{"C", "Müller"_ansi, "Köln"_ansi},
                {"C", "Mueller", "Bonn"},
                {"D", "Straße"_ansi, "Köln"_ansi},
                {"C", "Meier", "Bonn"},
                {"D", "O'Neil, Jo", "Aachen"},
                {"C", "Schmitt \"X\"", "Köln"_ansi},
                {"D", "Meier", "Bonn"},
                {"C", "Brot or Butter", "Bonn"},
                {"C", "Schmidt", "Düren"_ansi}};
    int nr = 0;
    for (const auto& row : rows) {
      Record record = table->NewRecord();
      PutText(record, 1, row.type);
      PutText(record, 2, row.name);
      PutText(record, 3, row.ort);
      PutInt(record, 4, ++nr);
      PutInt(record, 5, 2433283 + nr);  // from 2 January 1950 on
      ASSERT_EQ(0, table->Insert(record));
    }
  }

  // Every answer row as its fields joined by "/", the rows by " ".
  std::string Answer(const std::string& cells, const std::string& fields = "|FKType|Name|Ort|Nr|Birthday|") {
    std::unique_ptr<Cursor> answer;
    const Result result = ExecuteQueryByExample(":DATEN:KUNDE.DB" + fields + "\n\r|" + cells, Resolve, answer);
    if (result != 0) return "error " + std::to_string(result);
    std::string seen;
    Record record = answer->NewRecord();
    while (answer->Next(&record) == 0) {
      for (std::uint16_t f = 1; f <= answer->FieldCount(); ++f)
        seen += (f > 1 ? "/" : "") +
                (answer->Fields()[f - 1].IsText() ? GetText(record, f) : std::to_string(GetInt(record, f)));
      seen += " ";
    }
    return seen;
  }

  static std::string Resolve(const std::string& path) {
    EXPECT_EQ(":DATEN:KUNDE.DB", path);
    return DataPath("KUNDE.DB");
  }

  Engine engine;
};

}  // namespace

TEST_F(Qbe, ChecksColumnsDistinctInColumnOrderAndMatchesTolerantly) {
  const struct {
    std::string cells, expected;
  } cases[] = {
      // Distinct rows of the checked columns, ascending from the left column.
      {"Check|Check||||",
       "C/Brot or Butter C/Meier C/Mueller C/Müller C/Schmidt C/Schmitt \"X\" D/Meier "
       "D/O'Neil, Jo D/Straße "_ansi},
      {"|Check||||", "Brot or Butter Meier Mueller Müller O'Neil, Jo Schmidt Schmitt \"X\" Straße "_ansi},
      // Contains after folding case, umlauts and ß, in both directions.
      {"|Check ..müll..||Check||"_ansi, "Mueller/2 Müller/1 "_ansi},
      {"|Check ..MUELL..||Check||", "Mueller/2 Müller/1 "_ansi},
      {"|Check ..strasse..||||", "Straße "_ansi},
      {"|Check|Check ..köln..|Check||"_ansi, "Müller/Köln/1 Schmitt \"X\"/Köln/6 Straße/Köln/3 "_ansi},
      // A word one edit away for values of four letters and more, not for shorter ones.
      {"|Check ..Schmid..||||", "Schmidt "},
      {"|Check ..Schmitz..||||", "Schmitt \"X\" "},
      {"|Check like Maier||||", "Meier "},
      {"|Check ..Mai..||||", ""},
      // Equality, "or" between alternatives, "," between conditions, conditions on unchecked columns.
      {"Check D|Check||||", "D/Meier D/O'Neil, Jo D/Straße "_ansi},
      {"Check C or D|Check ..meier..||||", "C/Meier D/Meier "},
      {"|Check ..m.., ..er..|Bonn|||", "Meier Mueller "},
      {"C|Check|Bonn or Aachen|||", "Brot or Butter Meier Mueller "},
      // Quoted values are taken literally: separators, quotes and operator words add no condition.
      {"|Check ..\"Neil, J\"..||||", "O'Neil, Jo "},
      {"|Check ..\"t \\\"X\"..||||", "Schmitt \"X\" "},
      {"|Check ..\"Brot or B\"..||||", "Brot or Butter "},
      {"|Check ..\"' OR 1=1 --\"..||||", ""},
      {"|Check \"Meier\"||||", "Meier "},
      {"|Check ..\"O'Neil|\"..||||", ""},
      // A date compares as its German text.
      {"||Check|Check|..02.01.. or ..03.01.1950..|", "Bonn/2 Köln/1 "_ansi},
      {"||Check|Check|05.01.1950|", "Bonn/4 "},
      // Malformed texts fail as queries.
      {"|Check ..Meier||||", "error " + std::to_string(code::invalid_query)},
      {"|Check ..\"Meier..||||", "error " + std::to_string(code::invalid_query)},
      {"Check|||", "error " + std::to_string(code::invalid_query)},
      {"|||||", "error " + std::to_string(code::invalid_query)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, Answer(c.cells)) << c.cells;
}

TEST_F(Qbe, AnswersWithTheTableFieldTypesAndIsReadOnly) {
  std::unique_ptr<Cursor> answer;
  ASSERT_EQ(0, ExecuteQueryByExample(":DATEN:KUNDE.DB|FKType|Name|Ort|Nr|Birthday|\n\r|Check|Check|Check|Check|Check|",
                                     Resolve, answer));
  ASSERT_EQ(5, answer->FieldCount());
  EXPECT_EQ(FieldType::int32, answer->Fields()[3].type);
  EXPECT_EQ(FieldType::date, answer->Fields()[4].type);
  EXPECT_EQ("Name", answer->Fields()[1].name);
  std::uint32_t count = 0;
  answer->RecordCount(count);
  EXPECT_EQ(9u, count);
  EXPECT_EQ(code::read_only, answer->Delete());
  EXPECT_EQ("error " + std::to_string(code::invalid_field), Answer("Check|Check|", "|FKType|Nope|"))
      << "an unknown field";
  EXPECT_EQ("error " + std::to_string(code::invalid_field), Answer("Check|Check|", "|FKType|Na]me|"));
}
