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
  // The evaluated nutrients in the order of the file, a code of two rows twice.
  ASSERT_EQ(1u, data.lists.size());
  std::string nutrients;
  for (const office::Record& r : data.lists[0].records)
    nutrients += *r.Field("K\xC3\xBCrzel") + " " + *r.Field("N\xC3\xA4hrstoff") + " " + *r.Field("Zufuhr") + " / " +
                 *r.Field("Empfehlung") + "\n";
  EXPECT_EQ(
      "ZE @ <NZE> 8,0 mg / 12,0 mg\nZE @ <NZE> 7,0 mg / 10,0 mg\nZK @ <NZK> 120 \xC2\xB5g / 70 \xC2\xB5g\n"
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

TEST(WorkFiles, TheFormTableGivesHeadingsColumnHeadsAndFoods) {
  office::WorkData data;
  office::ReadFormTable(ReadFile(fs::path(QUILLAR_OFFICE_FIXTURES) / "K1STDD.TXT"), data);
  ASSERT_EQ(1u, data.lists.size());
  const std::vector<office::Record>& records = data.lists[0].records;
  ASSERT_EQ(7u, records.size());
  EXPECT_EQ(
      "Fr\xC3\xBChst\xC3\xBC"
      "ck",
      *records[0].Field("\xC3\x9C"
                        "berschrift"));
  EXPECT_EQ(
      "K\xC3\xBC"
      "cheneinheit",
      *records[1].Field("Spalte4"));
  EXPECT_EQ("Vollkornbrot", *records[2].Field("Lebensmittel"));
  EXPECT_EQ("Scheibe 50,0 g", *records[2].Field("K\xC3\xBC"
                                                "cheneinheit"));
  EXPECT_EQ("", *records[2].Field("Anzahl"));
  EXPECT_EQ(nullptr, records[2].Field("Spalte1"));
  EXPECT_EQ(
      "St\xC3\xBC"
      "ck 125 g",
      *records[6].Field("K\xC3\xBC"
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
  EXPECT_EQ(
      "Der Gruppen-Code: 0 ist nicht vorhanden.\r\n\r\nKlicken Sie auf \"Kostform\" um eine andere zu w\xC3\xA4hlen.",
      *data.Block("di"));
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

// The plan's text table as the plan export writes it for the office program: a record a row, the level rows
// (week, day, meal) as well as the foods, the nutrient columns with their units in one text.
TEST(WorkFiles, ThePlanTableGivesARecordARowAndTheClientFromItsExportFile) {
  const fs::path exports = kLetters.parent_path() / "plan_export";
  office::WorkData data;
  office::ReadPlanTable(ReadFile(exports / "word_plan.TXT"), ReadFile(exports / "word_plan.PEX"), data);
  EXPECT_EQ("Anna Muster", *data.Block("Klient"));
  EXPECT_EQ("Plan f\xC3\xBCr eine Person, Rezepte werden f\xC3\xBCr die insgesamt ben\xC3\xB6tigte Menge umgerechnet",
            *data.Block("Planbeschreibung"));
  ASSERT_EQ(1u, data.lists.size());
  const std::vector<office::Record>& rows = data.lists[0].records;
  ASSERT_EQ(7u, rows.size());
  struct Case {
    std::size_t row;
    const char *name, *count, *unit, *amount, *values;
  };
  for (const Case& c : {Case{0, "Woche 1", "7", "Tage", "185,0 g", "KH 45,0 g, Prot. 17,5 g, En. o. B. 303,3 kcal"},
                        Case{1, "15.03.2027", "1", "Tag", "185,0 g", "KH 45,0 g, Prot. 17,5 g, En. o. B. 303,3 kcal"},
                        Case{2,
                             "Fr\xC3\xBChst\xC3\xBC"
                             "ck",
                             "", "", "175,0 g", "KH 35,0 g, Prot. 17,5 g, En. o. B. 262,7 kcal"},
                        Case{3, "Weizenmehl", "0", "", "50,0 g", "KH 35,0 g, Prot. 5,0 g, En. o. B. 173,2 kcal"},
                        Case{6, "Zucker", "0", "", "10,0 g", "KH 10,0 g, Prot. 0,0 g, En. o. B. 40,6 kcal"}}) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(c.name, *rows[c.row].Field("Bezeichnung"));
    EXPECT_EQ(c.count, *rows[c.row].Field("Anzahl"));
    EXPECT_EQ(c.unit, *rows[c.row].Field("Einheit"));
    EXPECT_EQ(c.amount, *rows[c.row].Field("Menge"));
    EXPECT_EQ(c.values, *rows[c.row].Field("N\xC3\xA4hrwerte"));
  }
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
  const std::string numbered = ReadFile(fs::path(QUILLAR_OFFICE_FIXTURES) / "K1REZLI.TXT");
  for (const Case& c : {Case{numbered.c_str(), "1 0|2 1|3 2|"},
                        Case{"R 01 0100001\r\nR 01 0100002\r\n", "1 R 01 0100001|2 R 01 0100002|"}, Case{"", ""}}) {
    office::WorkData data;
    office::ReadRecipeList(c.bytes, data);
    EXPECT_EQ(c.listed, Listed(data, "Nummer", " ", "Rezept")) << c.bytes;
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
  const Case cases[] = {
      {golden, "Birne: 347 g|"},
      {"L.DOC\r\n2\r\nEinkaufsliste\r\n\r\nLebensmittel\tMenge\r\nObst\t   \r\nBirne\t350\tg\r\nMilch\t1,5\tl\r\n",
       "Obst: |Birne: 350 g|Milch: 1,5 l|"},
      {"L.DOC\r\n6\r\nEinkaufsliste\r\n\r\nSBLS(n)\tSBLS(E)\tLebensmittel\tM (n)\t  \tM (E)\t  \r\n"
       "[B 1, B 2]\tB 1\tBirne\t(340\tg)\t350\tg\r\n  \tX 1\tGem\xFCse\t\t \t\t\r\n",
       "Birne: 350 g|Gem\xC3\xBCse: |"},
  };
  for (const Case& c : cases) {
    office::WorkData data;
    office::ReadShopList(c.bytes, data);
    EXPECT_EQ(c.listed, Listed(data, "Lebensmittel", ": ", "Einkaufsmenge")) << c.bytes;
  }
  office::WorkData data;
  office::ReadShopList(golden, data);
  EXPECT_EQ("Einkaufsliste  f\xC3\xBCr Plan C A0 00000001 Woche f\xC3\xBCr 1 Person", *data.Block("Einkaufsliste"));
}
