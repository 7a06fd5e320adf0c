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
