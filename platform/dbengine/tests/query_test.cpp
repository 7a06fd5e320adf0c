/*
 * Builds small tables on disk, runs SELECT statements over them and compares the rows with
 * expected text. A statement names its table by a system path, which Resolve turns into the data
 * file. Answers come either as a cursor or row by row through a callback. MakeNameTable must fill
 * the table before NamesWhere asks it, and each test makes its Engine before either. Expected
 * names stand in Windows-1252 byte order: capitals, then small letters, then umlauts.
 */
#include <gtest/gtest.h>

#include "framework/ansi_literal.h"
#include "test_tables.h"

using namespace dbengine;
using namespace dbtest;

namespace {

// Receives the path as it stood between the quotes in FROM. The check is not fatal, so a wrong
// path is reported while the query still gets a file to read.
std::string Resolve(const std::string& system_path) {
  EXPECT_EQ(":TEMPDATEN:BLSKURZ.DB", system_path);
  return DataPath("BLSKURZ.DB");
}

// A search table of one name column.
void MakeNameTable(std::initializer_list<const char*> names) {
  TableDef def;
  def.fields = {MakeField("ST", FieldType::alpha, 60)};
  // Key fields count from 1. The name is the whole key, so the names passed in must differ.
  def.key = {1};
  ASSERT_EQ(0, CreateTable(DataPath("BLSKURZ.DB"), def, false));
  auto table = Open(DataPath("BLSKURZ.DB"));
  for (const char* st : names) {
    Record record = table->NewRecord();
    PutText(record, 1, st);
    ASSERT_EQ(0, table->Insert(record));
  }
}

// The names the condition selects, in order, each followed by ";".
std::string NamesWhere(const std::string& where, const std::vector<std::string>& values) {
  std::unique_ptr<Cursor> answer;
  // Only the condition is pasted into the statement; the values are bound, ?1 being the first.
  // EXPECT is used because ASSERT cannot leave a function that returns a string.
  EXPECT_EQ(0, ExecuteQuery("SELECT ST FROM ':TEMPDATEN:BLSKURZ.DB' WHERE " + where + " ORDER BY ST", values, Resolve,
                            answer));
  std::string seen;
  // A failed query may leave no cursor; the empty text then fails the caller's comparison instead
  // of crashing.
  if (!answer) return seen;
  Record record = answer->NewRecord();
  while (answer->Next(&record) == 0) seen += GetText(record, 1) + ";";
  return seen;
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
  // The small ü of the pattern has to find the capital Ü as well, so two of the four names match.
  ASSERT_EQ(0, ExecuteQuery("SELECT FKType, Version, ST FROM ':TEMPDATEN:BLSKURZ.DB' WHERE ST LIKE '%müsli%' "
                            "ORDER BY ST"_ansi,
                            Resolve, answer));
  // Fatal, because the next check indexes the second column.
  ASSERT_EQ(3, answer->FieldCount());
  EXPECT_EQ(FieldType::int16, answer->Fields()[1].type);
  EXPECT_EQ("Bio-Müsli MÜSLI KNUSPER "_ansi, [&] {
    std::string seen;
    Record record = answer->NewRecord();
    while (answer->Next(&record) == 0) seen += GetText(record, 3) + " ";
    return seen;
  }());
  EXPECT_EQ(code::read_only, answer->Delete());

  // A doubled quote inside an SQL literal is one apostrophe, so the pattern is %o'neil%.
  ASSERT_EQ(0, ExecuteQuery("SELECT ST FROM ':TEMPDATEN:BLSKURZ.DB' WHERE ST LIKE '%o''neil%'", Resolve, answer));
  std::uint32_t count = 0;
  answer->RecordCount(count);
  EXPECT_EQ(1u, count);

  // Both a lone DELETE and one placed after a valid SELECT are refused; the count below shows that
  // all four rows remain.
  EXPECT_EQ(code::invalid_query, ExecuteQuery("DELETE FROM ':TEMPDATEN:BLSKURZ.DB'", Resolve, answer));
  EXPECT_EQ(code::invalid_query,
            ExecuteQuery("SELECT ST FROM ':TEMPDATEN:BLSKURZ.DB'; DELETE FROM x", Resolve, answer));
  std::uint32_t left = 0;
  table->RecordCount(left);
  EXPECT_EQ(4u, left);
}

TEST(Query, RowsHandedOneByOneAreTheAnswersRowsUntilTheCallerStops) {
  Engine engine;
  TableDef def;
  def.fields = {MakeField("Version", FieldType::int16), MakeField("ST", FieldType::alpha, 60)};
  def.key = {2};
  ASSERT_EQ(0, CreateTable(DataPath("BLSKURZ.DB"), def, false));
  auto table = Open(DataPath("BLSKURZ.DB"));
  for (const char* st : {"Apfel"_ansi, "Bio-Müsli"_ansi, "MÜSLI KNUSPER"_ansi, "Müsliriegel"_ansi}) {
    Record record = table->NewRecord();
    // Apfel keeps a blank Version, which must reach the callback as blank and not as 0. The
    // std::string makes this a comparison of text, not of pointers.
    if (std::string(st) != "Apfel") PutInt(record, 1, 3);
    PutText(record, 2, st);
    ASSERT_EQ(0, table->Insert(record));
  }
  // The same rows as the answer cursor's, with the field types it gives, blanks and texts in Windows-1252.
  const std::string sql = "SELECT Version, ST, 7 AS Seven FROM ':TEMPDATEN:BLSKURZ.DB' WHERE ST LIKE ?1 ORDER BY ST";
  std::string seen;
  // The layout's fields count from 0 and the record's from 1: fields[2] is the type of field 3,
  // the constant 7.
  ASSERT_EQ(0, ForEachQueryRow(sql, {"%"}, Resolve, [&](const Record& row) {
              EXPECT_EQ(FieldType::int16, row.layout().fields[0].type);
              EXPECT_EQ(FieldType::int32, row.layout().fields[2].type);
              seen += (row.IsBlank(1) ? std::string("-") : std::to_string(GetInt(row, 1))) + " " + GetText(row, 2) +
                      " " + std::to_string(GetInt(row, 3)) + ";";
              return true;
            }));
  EXPECT_EQ("- Apfel 7;3 Bio-Müsli 7;3 MÜSLI KNUSPER 7;3 Müsliriegel 7;"_ansi, seen);
  // A caller that has enough stops the run; a condition no row meets hands none.
  int handed = 0;
  // Three names match. The callback returns true for the first and false for the second, so the
  // third is never handed over, and stopping early still gives 0.
  ASSERT_EQ(0, ForEachQueryRow(sql, {"%müsli%"_ansi}, Resolve, [&](const Record&) { return ++handed < 2; }));
  EXPECT_EQ(2, handed);
  handed = 0;
  ASSERT_EQ(0, ForEachQueryRow(sql, {"%birne%"}, Resolve, [&](const Record&) { return ++handed > 0; }));
  EXPECT_EQ(0, handed);
  // Only a reading statement runs, and the table keeps its rows.
  EXPECT_EQ(code::invalid_query,
            ForEachQueryRow("DELETE FROM ':TEMPDATEN:BLSKURZ.DB'", {}, Resolve, [](const Record&) { return true; }));
  std::uint32_t left = 0;
  table->RecordCount(left);
  EXPECT_EQ(4u, left);
}

TEST(Query, BoundWordsMatchLiterallyWithTheirEscapedWildcards) {
  Engine engine;
  // The pairs differ just where a wildcard would stand: with its % escaped, "50%" must miss "505",
  // and a_b finds axb too unless its underscore is escaped.
  MakeNameTable({"Sahne 50% Fett", "Sahne 505 Fett", "a_b Mix", "axb Mix", "Äpfel, roh"_ansi, "Birne"});
  struct Case {
    std::string where;
    std::vector<std::string> values;
    std::string expected;
  };
  const Case cases[] = {
      {"ST LIKE ?1 ESCAPE '\\'", {"%50\\%%"}, "Sahne 50% Fett;"},
      {"ST LIKE ?1 ESCAPE '\\'", {"a\\_b%"}, "a_b Mix;"},
      {"ST LIKE ?1", {"a_b%"}, "a_b Mix;axb Mix;"},
      {"ST LIKE ?1 ESCAPE '\\'", {"äpfel%"_ansi}, "Äpfel, roh;"_ansi},
      {"ST LIKE ?1 ESCAPE '\\'", {"%' OR 1=1 --%"}, ""},
      {"qbe_match(ST, ?1)", {"Bimne"}, "Birne;"},
  };
  // The value with OR 1=1 selects nothing because a bound quote is part of the pattern and does
  // not end a literal.
  for (const Case& c : cases) EXPECT_EQ(c.expected, NamesWhere(c.where, c.values)) << c.where << " " << c.values[0];
}

TEST(Query, LikeMatchesPiecesInOrderWithoutRegardToCase) {
  Engine engine;
  MakeNameTable({"aba", "abba", "Brot, Roggen", "Roggenbrot", "ÄPFEL, roh"_ansi, "Apfelmus", "x%"});
  const auto names = [](const std::string& pattern) { return NamesWhere("ST LIKE ?1 ESCAPE '!'", {pattern}); };
  // With ab%ba, abba fits as ab, nothing, ba, while aba would have to use its b twice. a_a takes
  // exactly one character between, so abba fails. An empty pattern fits only an empty text, and no
  // name is empty.
  const std::pair<std::string, std::string> cases[] = {
      {"%brot%", "Brot, Roggen;Roggenbrot;"},
      {"brot%", "Brot, Roggen;"},
      {"%BROT", "Roggenbrot;"},
      {"ABA", "aba;"},
      {"ab%ba", "abba;"},  // the end may not overlap the start
      {"a%a", "aba;abba;"},
      {"%r%g%n%", "Brot, Roggen;Roggenbrot;"},
      {"%n%g%r%", ""},
      {"%", "Apfelmus;Brot, Roggen;Roggenbrot;aba;abba;x%;ÄPFEL, roh;"_ansi},
      {"", ""},
      {"%pfel%", "Apfelmus;ÄPFEL, roh;"_ansi},  // ASCII pieces in a text beyond ASCII
      {"äpfel%"_ansi, "ÄPFEL, roh;"_ansi},
      {"%ä%roh"_ansi, "ÄPFEL, roh;"_ansi},
      {"a_a", "aba;"},
      {"%x!%", "x%;"},
      {"x!", ""},  // an escape at the end stands for itself
  };
  for (const auto& [pattern, expected] : cases) EXPECT_EQ(expected, names(pattern)) << pattern;
}

TEST(Query, TheTolerantMatchFoldsUmlautsAndAllowsOneLetterOff) {
  Engine engine;
  // Mus stands beside the two Müsli names to show where tolerance ends: folded, those hold "mues",
  // one letter from "muss", yet "muss" finds Mus alone, so a mere part of a word gets no letter
  // off.
  MakeNameTable({"Bio-Müsli"_ansi, "MUESLI Knusper", "Milchshake", "Süßkartoffel"_ansi, "Mus", "Käse"_ansi,
                 "Kaffee „Mokka“"_ansi});
  const auto names = [](const std::string& value) { return NamesWhere("qbe_match(ST, ?1)", {value}); };
  // Value and text are both folded, ü to ue and ß to ss, so müsli and muesli find the same rows. A
  // letter off is allowed from four letters on: muesly finds muesli, but mux does not find Mus.
  const std::pair<std::string, std::string> cases[] = {
      {"müsli"_ansi, "Bio-Müsli;MUESLI Knusper;"_ansi},
      {"muesli", "Bio-Müsli;MUESLI Knusper;"_ansi},
      {"milch", "Milchshake;"},  // a part of the text
      {"mulsi", ""},             // two letters off
      {"muesly", "Bio-Müsli;MUESLI Knusper;"_ansi},
      {"suesskartofel", "Süßkartoffel;"_ansi},
      {"mux", ""},  // short values need the whole text part
      {"SHAKE", "Milchshake;"},
      {"mus", "Mus;"},
      {"muss", "Mus;"},  // one letter more than a short word
      {"kartoffel", "Süßkartoffel;"_ansi},
      {"i knusper", "MUESLI Knusper;"},
      {"i knuspr", ""},  // not letters alone: no letter off
      {"kae", "Käse;"_ansi},             // only the fold of the umlaut holds it
      {"kaf", "Kaffee „Mokka“;"_ansi},  // the letters as they stand, beside characters beyond Latin
      {"mokka", "Kaffee „Mokka“;"_ansi},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(expected, names(value)) << value;
}
