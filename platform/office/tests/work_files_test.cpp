#include "office_layer/work_files.h"

#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace {

using namespace office_test;

const fs::path kLetters = QUILLAR_LETTER_FIXTURES;

std::string Chain(const office::WorkData& data, const char* name) {
  const std::vector<std::string>* chain = data.Chain(name);
  if (!chain) return "<none>";
  std::string text;
  for (const std::string& value : *chain) text += (text.empty() ? "" : "|") + value;
  return text;
}

// The first list's records as "first<between>second|" each.
std::string Listed(const office::WorkData& data, const char* first, const char* between, const char* second) {
  std::string listed;
  for (const office::Record& record : data.lists.at(0).records)
    listed += *record.Field(first) + between + *record.Field(second) + "|";
  return listed;
}

}  // namespace

TEST(WorkFiles, TheMergeDataFileGivesItsBlocksWithTheirTextsRestored) {
  office::WorkData data;
  ASSERT_TRUE(office::ReadMergeDataFile(ReadFile(kLetters / "K1DATEN2.DOC"), data));
  ASSERT_EQ(27u, data.blocks.size());
  EXPECT_EQ("e Frau", *data.Block("anrede"));
  EXPECT_EQ(
      "Hauptstra\xC3\x9F"
      "e 1; Hof",
      *data.Block("Strasse"));
  EXPECT_EQ("K\xC3\xB6ln", *data.Block("Ort"));
  EXPECT_EQ("@ <S9>@ <SEUZE>@ <SK>@ <SEUZE>@ <SU>@ <SEONA>@ <SP>", *data.Block("LISTE2"));
  EXPECT_EQ("", *data.Block("leer"));
  EXPECT_EQ("Sehr geehrte Frau Beispiel", *data.Block("Briefanrede"));
  EXPECT_EQ(nullptr, data.Block("Fehlt"));

  office::WorkData empty;
  EXPECT_TRUE(office::ReadMergeDataFile("\r\n", empty)) << "an empty block list";
  EXPECT_TRUE(empty.blocks.empty());
  EXPECT_FALSE(office::ReadMergeDataFile("Anrede; Name", empty)) << "no line end after the names";
  // A value with a line break of its own stays whole.
  ASSERT_TRUE(office::ReadMergeDataFile("A; B\r\nerste\r\nzweite; b", empty));
  EXPECT_EQ("erste\r\nzweite", *empty.Block("A"));
}

TEST(WorkFiles, TheValueFilesGiveEveryNameItsChainInFileOrder) {
  office::WorkData data;
  ASSERT_TRUE(office::ReadValueFiles(ReadFile(kLetters / "K1WERTE.DAT"), ReadFile(kLetters / "K1WERTE.IND"), data));
  EXPECT_EQ("8,0 mg|7,0 mg", Chain(data, "STIZE")) << "a code of two result rows";
  EXPECT_EQ("70 \xC2\xB5g", Chain(data, "stszk"));
  EXPECT_EQ("Joghurt", Chain(data, "LEBNNAME"));
  EXPECT_EQ("Wert", Chain(data, "NAME"));
  EXPECT_EQ("<none>", Chain(data, "FEHLT"));
  // The evaluated nutrients in the order of the file, a code of two rows twice, the upper limit of vitamin K
  // ("< 70 µg") as what is not to be passed.
  ASSERT_EQ(1u, data.lists.size());
  std::string nutrients;
  for (const office::Record& r : data.lists[0].records)
    nutrients += *r.Field("K\xC3\xBCrzel") + " " + *r.Field("N\xC3\xA4hrstoff") + " " + *r.Field("Zufuhr") + " / " +
                 *r.Field("Empfehlung") + "\n";
  EXPECT_EQ(
      "ZE @ <NZE> 8,0 mg / 12,0 mg\nZE @ <NZE> 7,0 mg / 10,0 mg\nZK @ <NZK> 120 \xC2\xB5g / h\xC3\xB6"
      "chstens 70 \xC2\xB5g\n"
      "NA @ <NNA> 3,5 g / 2,0 g\n",
      nutrients);

  struct Case {
    const char* dat;
    const char* ind;
    bool read;
    const char* chain;
  };
  const Case cases[] = {
      {"000013eins\r\n000001zwei\r\n", "A         000001\r\n", true, "eins|zwei"},  // a link back ends it
      {"000000eins\r\n", "A         000050\r\n", true, ""},                         // beyond the file
      {"kaputt\r\n", "A         000001\r\n", true, ""},                             // no link digits
      {"000000eins\r\n", "A 000001\r\n", false, "<none>"},                          // not an index line
  };
  for (const Case& c : cases) {
    office::WorkData small;
    EXPECT_EQ(c.read, office::ReadValueFiles(c.dat, c.ind, small)) << c.dat;
    EXPECT_EQ(c.chain, Chain(small, "A")) << c.dat;
  }
}

// The standard protocol's form table as its export writes it: a heading, its column heads, two foods.
TEST(WorkFiles, TheFormTableGivesHeadingsColumnHeadsAndFoods) {
  office::WorkData data;
  office::ReadFormTable(ReadFile(kLetters.parent_path() / "stdd" / "K1STDD.TXT"), data);
  ASSERT_EQ(1u, data.lists.size());
  const std::vector<office::Record>& records = data.lists[0].records;
  ASSERT_EQ(4u, records.size());
  EXPECT_EQ(
      "Fr\xC3\xBChst\xC3\xBC"
      "ck",
      *records[0].Field("\xC3\x9C"
                        "berschrift"));
  EXPECT_EQ(
      "K\xC3\xBC"
      "cheneinheit",
      *records[1].Field("Spalte4"));
  EXPECT_EQ("Weizenmehl", *records[2].Field("Lebensmittel"));
  EXPECT_EQ("Portion 100 g", *records[2].Field("K\xC3\xBC"
                                               "cheneinheit"));
  EXPECT_EQ("", *records[2].Field("Anzahl"));
  EXPECT_EQ(nullptr, records[2].Field("Spalte1"));
  EXPECT_EQ("Becher 150 g", *records[3].Field("K\xC3\xBC"
                                              "cheneinheit"));
  office::WorkData empty;
  office::ReadFormTable("", empty);
  EXPECT_TRUE(empty.lists.at(0).records.empty()) << "a protocol without positions";
}

TEST(WorkFiles, TheKeyLinesGiveEachKeyItsTextAndTheLongTextsTheirLines) {
  office::WorkData data;
  office::ReadKeyLines(ReadFile(kLetters / "KLKLIDAT.TXT"), data);
  EXPECT_EQ("Berta", *data.Block("vn"));
  EXPECT_EQ(
      "Hauptstra\xC3\x9F"
      "e 1; Hof",
      *data.Block("st"));
  EXPECT_EQ("", *data.Block("bi"));
  EXPECT_EQ("0", *data.Block("AM", true));
  EXPECT_EQ("Anamese nicht vorhanden", *data.Block("am", true)) << "the case tells the keys apart";
  EXPECT_EQ("erste Zeile\r\n@\r\nletzte Zeile", *data.Block("tx"));
  EXPECT_EQ("@", *data.Block("tt"));
  EXPECT_EQ("Demo Frauen 19 bis 50 Jahre ", *data.Block("di"));
}

TEST(WorkFiles, TheTranscriptionComesBackForEveryByte) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  for (bool letters : {false, true}) {
    std::string text = all;
    office::TranscribeWordText(text, letters);
    EXPECT_EQ(std::string::npos, text.find(';'));
    EXPECT_EQ(letters, text.find("[[<ue>]]") != std::string::npos);
    EXPECT_EQ(all, office::UntranscribeWordText(text)) << letters;
  }
  EXPECT_EQ("[[<xx>]] [[<ue", office::UntranscribeWordText("[[<xx>]] [[<ue")) << "no code";
}

// The plan's text table as two exports write it for the office program: the plan module's (no key column,
// the denotation "Bezeichnung", some values blank) and the export of all plans with the client's name, the
// key column and the date as denotation. Each takes its columns by their heads: a record a row, a level's
// row and a food's told apart, the nutrient columns as a list of columns with their units and widths.
TEST(WorkFiles, ThePlanTableReadsTheColumnsItsExportChose) {
  struct Row {
    std::size_t row;
    const char *name, *kind, *count, *amount, *values;
  };
  struct Case {
    fs::path table, plan_export;
    const char *client, *description, *columns;
    std::size_t rows;
    std::vector<Row> checked;
  };
  const fs::path exports = kLetters.parent_path() / "plan_export", plan = QUILLAR_PLAN_FIXTURES;
  const char* breakfast =
      "Fr\xC3\xBChst\xC3\xBC"
      "ck";
  const Case cases[] = {
      {plan / "plan.TXT",
       plan / "plan.PEX",
       "Frau",
       "Plan f\xC3\xBCr 2 Personen, Rezepte werden f\xC3\xBCr die insgesamt ben\xC3\xB6tigte Menge umgerechnet",
       "Energie kcal 7|Fett g 4|KH g 4|Prot. g 5|Ballast g 7|",
       4,
       {{0, "Tag 1",
         "\xC3\x9C"
         "berschrift",
         "", "750,0 g", "739,5|38,9|50,9|44,8|19,0|"},
        {1, "Gerstensuppe", "Lebensmittel", "1", "250,0 g", "201,8|4,1|30,6|8,9|7,8|"},
        {3, "R\xC3\xBChrei", "Lebensmittel", "1", "250,0 g", "444,0|34,2||35,0||"}}},
      {exports / "word_plan.TXT",
       exports / "word_plan.PEX",
       "Anna Muster",
       "Plan f\xC3\xBCr eine Person, Rezepte werden f\xC3\xBCr die insgesamt ben\xC3\xB6tigte Menge umgerechnet",
       "KH g 4|Prot. g 5|En. o. B. kcal 9|",
       7,
       {{0, "Woche 1",
         "\xC3\x9C"
         "berschrift",
         "7 Tage", "185,0 g", "45,0|17,5|303,3|"},
        {1, "15.03.2027",
         "\xC3\x9C"
         "berschrift",
         "", "185,0 g", "45,0|17,5|303,3|"},
        {2, breakfast,
         "\xC3\x9C"
         "berschrift",
         "", "175,0 g", "35,0|17,5|262,7|"},
        {3, "Weizenmehl", "Lebensmittel", "0", "50,0 g", "35,0|5,0|173,2|"},
        {6, "Zucker", "Lebensmittel", "0", "10,0 g", "10,0|0,0|40,6|"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.string());
    office::WorkData data;
    office::ReadPlanTable(ReadFile(c.table), ReadFile(c.plan_export), data);
    EXPECT_EQ(c.client, *data.Block("Klient"));
    EXPECT_EQ(c.description, *data.Block("Planbeschreibung"));
    ASSERT_EQ(2u, data.lists.size());
    const office::RecordList& columns = data.lists[1];
    EXPECT_TRUE(columns.columns);
    std::string listed;
    for (const office::Record& column : columns.records)
      listed += *column.Field("N\xC3\xA4hrstoff") + " " + *column.Field("N\xC3\xA4hrstoffeinheit") + " " +
                *column.Field("Breite") + "|";
    EXPECT_EQ(c.columns, listed);
    const std::vector<office::Record>& rows = data.lists[0].records;
    ASSERT_EQ(c.rows, rows.size());
    for (const Row& r : c.checked) {
      SCOPED_TRACE(r.row);
      const office::Record& row = rows[r.row];
      EXPECT_EQ(r.name, *row.Field("Bezeichnung"));
      ASSERT_NE(nullptr, row.Field(r.kind));
      EXPECT_EQ(r.name, *row.Field(r.kind));
      const std::string per = *row.Field("Einheit");
      EXPECT_EQ(r.count, *row.Field("Anzahl") + (per.empty() ? "" : " " + per));
      EXPECT_EQ(r.amount, *row.Field("Menge"));
      std::string values;
      for (std::size_t i = 0; i < columns.records.size(); ++i) values += *row.Field("N\xC3\xA4hrwert", i) + "|";
      EXPECT_EQ(r.values, values);
      EXPECT_EQ(nullptr, row.Field("N\xC3\xA4hrwert", columns.records.size()));
    }
  }
  // The whole line of nutrients, for documents that show them in one column.
  office::WorkData data;
  office::ReadPlanTable(ReadFile(exports / "word_plan.TXT"), ReadFile(exports / "word_plan.PEX"), data);
  EXPECT_EQ("KH 45,0 g, Prot. 17,5 g, En. o. B. 303,3 kcal", *data.lists[0].records[0].Field("N\xC3\xA4hrwerte"));
  EXPECT_EQ("2", *data.lists[0].records[0].Field("Ebene"));
  // Without the export file the client comes from the table's name column.
  office::WorkData alone;
  office::ReadPlanTable(ReadFile(exports / "word_plan.TXT"), "", alone);
  EXPECT_EQ("Anna Muster", *alone.Block("Klient"));
  EXPECT_EQ(nullptr, alone.Block("Planbeschreibung"));
  office::WorkData empty;
  office::ReadPlanTable("", "", empty);
  EXPECT_TRUE(empty.lists.at(0).records.empty());
}

TEST(WorkFiles, TheRecipeListNumbersItsRecipesFromOne) {
  struct Case {
    const char* bytes;
    const char* listed;
  };
  const std::string numbered = ReadFile(fs::path(QUILLAR_PLAN_FIXTURES) / "K1REZLI.TXT");
  for (const Case& c : {Case{numbered.c_str(), "1 0|2 1|3 2|"},
                        Case{"R 01 0100001\r\nR 01 0100002\r\n", "1 R 01 0100001|2 R 01 0100002|"}, Case{"", ""}}) {
    office::WorkData data;
    office::ReadRecipeList(c.bytes, data);
    EXPECT_EQ(c.listed, Listed(data, "Nummer", " ", "Rezept")) << c.bytes;
  }
}

// The recipe document's figures as its writer leaves them: a recipe's own as they stand; a recipe scaled to
// a plan's uses with their notes turned into words, its portions a range, its persons beside the recipe's.
TEST(WorkFiles, ARecipesFiguresReadAsWordsAlsoWhenScaledToAPlan) {
  struct Case {
    const char* stem;
    const char *portion, *amount, *persons;
  };
  const fs::path written = kLetters.parent_path() / "recipe_document";
  for (const Case& c : {Case{"ff73", "250 g", "1,71 kg", "4"},
                        Case{"plan", "25,0 g bis 300 g (250 g aus Rezepteditor)", "7,27 kg", "2 (laut Rezept 17)"}}) {
    const std::string figures = ReadFile(written / (std::string(c.stem) + ".INF"));
    office::WorkData data;
    office::ReadRecipeFiles({"", "", "", figures, ""}, data);
    for (const auto& [name, shown] :
         {std::pair{"Portion", c.portion}, {"Gesamtmenge", c.amount}, {"Personen", c.persons}})
      EXPECT_EQ(shown, data.Block(name) ? *data.Block(name) : "<none>") << c.stem << " " << name;
    EXPECT_EQ("Quarkauflauf", *data.Block("Rezeptname")) << c.stem;
  }
}

// The shopping list as the list dialog hands it over: with or without keys (two or six columns), with the
// column heads or without, a group's separator without an amount.
TEST(WorkFiles, TheShopListGivesItsHeadingAndAFoodARow) {
  struct Case {
    std::string bytes;
    const char* listed;
  };
  const std::string golden = ReadFile(kLetters.parent_path() / "shop_list" / "SHOPLIST.TXT");
  const fs::path plan = QUILLAR_PLAN_FIXTURES;
  const char* grains = "  Getreide und Getreideprodukte: |Gerste: 60 g|Quinoa: 60 g|Perlhirse: 120 g|";
  const Case cases[] = {
      {golden, "Birne: 347 g|"},
      {ReadFile(plan / "SHOPLIST.TXT"), grains},
      {ReadFile(plan / "SHOPLIST_KEYS.TXT"), grains},
  };
  for (const Case& c : cases) {
    office::WorkData data;
    office::ReadShopList(c.bytes, data);
    EXPECT_EQ(c.listed, Listed(data, "Lebensmittel", ": ", "Einkaufsmenge")) << c.bytes;
  }
  office::WorkData data;
  office::ReadShopList(golden, data);
  EXPECT_EQ("Einkaufsliste  f\xC3\xBCr Plan C A0 00000001 Woche f\xC3\xBCr 1 Person", *data.Block("Einkaufsliste"));
  // The group's separator names its group.
  for (const char* name : {"SHOPLIST.TXT", "SHOPLIST_KEYS.TXT"}) {
    office::WorkData grouped;
    office::ReadShopList(ReadFile(plan / name), grouped);
    const std::vector<office::Record>& records = grouped.lists.at(0).records;
    ASSERT_EQ(4u, records.size()) << name;
    EXPECT_EQ("Getreide und Getreideprodukte", *records[0].Field("Gruppe")) << name;
    EXPECT_EQ(nullptr, records[1].Field("Gruppe")) << name;
  }
}
