// The client's letters of the database library as the client reads them: the work files written by the
// program's own runs (a planner's result taken in line by line by the batch reading, then the letter run;
// the client's data as the client data form stored them), merged by the office start, converted by the
// office suite to text, one page of each kept among the artifacts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/exports.h"
#include "brunok/results.h"
#include "brunok/startup.h"
#include "clients/planner_aliases.h"
#include "letter_people.h"
#include "office_recorder.h"
#include "office_text.h"
#include "result_lines.h"
#include "search_fixture.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;
using quillar_test::LineOf;
using quillar_test::ReadDocument;
using quillar_test::ReadsAs;

using result_lines::IsLine;
using result_lines::SpLine;

// Client 00000001 "Anna Muster" of the fixture, who ate 200 g curd and 50 g of an own food, with her
// address and measures as the client data form stores them, the practice's owner data, and the shipped
// letters and letter definitions in the Word folder as a new data root has them.
class LetterReadBack : public search_test::SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    if (const std::string missing = quillar_test::MissingOfficeTools(); !missing.empty())
      GTEST_SKIP() << "not installed: " << missing;
    key_.SetParts('C', "A0", "00000001", "0001");
    ThePlannerAliasMap().Reset();
    ASSERT_TRUE(search_test::AddShortRow('B', "M101001", "Quark"));
    ASSERT_TRUE(search_test::AddShortRow('B', "B101001", "Weizenmehl"));
    ASSERT_EQ(1, BrunokCreateMissingTables());
    ASSERT_EQ(1, BrunokInstallTemplates());
    recorder_ = std::make_unique<quillar_test::OfficeRecorder>();
    quillar_test::StoreTheClientsAddress(key_, [](ClientDataRecord& record) {
      record.Height = 1.68;
      record.Weight = 62.5;
      record.AgeMonths = 45 * 12 + 3;
      record.Title =
          "Erstgespr\xE4"
          "ch";
      record.HeightChanged = record.WeightChanged = record.AgeMonthsChanged = record.TitleChanged = 1;
    });
    quillar_test::EnterOwnerData();
  }
  void TearDown() override {
    KLBOClose();
    SearchTest::TearDown();
  }

  // An analysis and optimisation as the planner hands it over: protein below its recommendation, retinol and
  // sodium above their upper limits, calcium as recommended; the curd raised, the flour dropped.
  void TakeTheResult() {
    TakeTheResult({IsLine("ZE", ' ', "48,0 g", "30,0 g", "0.40", "47,0 g", "0.95"),
                   IsLine("VAR", '<', "3,38 mg", "4,10 mg", "0.30", "3,00 mg", "0.90"),
                   IsLine("MNA", '<', "2,88 g", "3,50 g", "0.50", "2,50 g", "0.90"),
                   IsLine("MCA", ' ', "850 mg", "900 mg", "0.95", "900 mg", "0.96")});
  }
  // The result of these nutrient lines, with the same foods.
  void TakeTheResult(const std::vector<std::string>& lines) {
    char name[129];
    std::memset(name, ' ', 128);
    name[128] = '\0';
    ASSERT_GE(KLBOOpenKunde(&key_, name), 0);
    ASSERT_EQ(1, KLBOOpen2());
    KLBOResetGesamtMenge();
    KLBOSetKdNrAndKestilInAnazus(&key_, "0,62", "0,88");
    for (const std::string& line : lines)
      ASSERT_EQ(1, KLBOErgSetNutrient(line.substr(3, 5).c_str(), line.c_str(), 3, 2, 0));
    ASSERT_EQ(1, KLBOErgSetFoodstuff(1, "M101001", SpLine("M101001", 200, 300).c_str(), 0, 0));
    ASSERT_EQ(1, KLBOErgSetFoodstuff(2, "B101001", SpLine("B101001", 50, 0).c_str(), 0, 0));
    KLBOCheckAndGetName(name);
    ASSERT_EQ(0, KLBOReadingGetError());
    KLBOClose();
  }

  // The letter a mode of the letter run went out as, read back.
  ReadDocument Letter(LONG mode, const std::string& artifact) {
    recorder_->Forget();
    if (mode == 0)
      EXPECT_EQ(1, BrunokClientDataToWord(&key_, 0));
    else
      KLAufRufWord(0, mode, &key_);
    std::string started = recorder_->Starts();
    started = started.substr(0, started.find('\n'));
    if (started.empty()) return {"<nothing started>", 0};
    return quillar_test::ReadBack((fs::path(quillar_test::AliasFolder(":EXPORT:")) / started).string(), artifact);
  }

  CFK key_;
  std::unique_ptr<quillar_test::OfficeRecorder> recorder_;
};

// Every evaluation letter addresses the client by name and address under the practice's letterhead, fills
// every field, and writes its numbers with a decimal comma.
void ExpectALetterToTheClient(const ReadDocument& letter) {
  for (const char* shown : {"Praxis am Rhein\n", "Rheinufer 3 \xC2\xB7 53111 Bonn\n", "Anna Muster\n",
                            "Lindenallee 7\n", "50667 K\xC3\xB6ln\n", "Bonn, den ", "Sehr geehrte Frau Muster,"})
    EXPECT_NE(std::string::npos, letter.text.find(shown)) << shown << "\n" << letter.text;
  for (const char* absent : {"\xC2\xAB", "\xC2\xBB", "Musterstadt"})
    EXPECT_EQ(std::string::npos, letter.text.find(absent)) << absent << "\n" << letter.text;
}

}  // namespace

// The long letters list every nutrient with its intake against its recommendation, an upper limit as the
// most to take; their sentence names each nutrient that misses its mark.
TEST_F(LetterReadBack, TheLongEvaluationLettersTellAnUpperLimitFromAnAmountToReach) {
  TakeTheResult();
  for (const auto& [mode, artifact] : {std::pair{8L, "K1ANSCH4"}, {6L, "K1ANSCH2"}}) {
    SCOPED_TRACE(artifact);
    const ReadDocument letter = Letter(mode, artifact);
    ExpectALetterToTheClient(letter);
    EXPECT_TRUE(ReadsAs(LineOf(letter.text, "Eiwei\xC3\x9F"), {"30,0 g", "48,0 g"})) << letter.text;
    EXPECT_EQ(std::string::npos, LineOf(letter.text, "Eiwei\xC3\x9F")
                                     .find("h\xC3\xB6"
                                           "chstens"))
        << letter.text;
    EXPECT_TRUE(ReadsAs(LineOf(letter.text, "Vitamin A (Retinol)"), {"4,10 mg",
                                                                     "h\xC3\xB6"
                                                                     "chstens 3,38 mg"}))
        << letter.text;
    EXPECT_TRUE(ReadsAs(LineOf(letter.text, "Natrium"), {"3,50 g",
                                                         "h\xC3\xB6"
                                                         "chstens 2,88 g"}))
        << letter.text;
    EXPECT_TRUE(ReadsAs(LineOf(letter.text, "Calcium"), {"900 mg", "850 mg"})) << letter.text;
    if (mode == 8) {
      // The shipped letter definitions' hint weighs the nutrients that miss against those that reach.
      EXPECT_TRUE(ReadsAs(letter.text, {"Bei vielen N\xC3\xA4hrstoffen liegt Ihre Zufuhr noch unter der"}))
          << letter.text;
      EXPECT_EQ(std::string::npos, letter.text.find("weiter so")) << letter.text;
    }
    EXPECT_TRUE(ReadsAs(letter.text, {"zu wenig: 30,0 g statt", "48,0 g",
                                      "zu viel: 4,10 mg statt h\xC3\xB6"
                                      "chstens 3,38 mg"}))
        << letter.text;
  }
}

// The energy's intake goes into the letter in kilocalories, as the settings show energy: its recommendation
// stands beside it in the same unit, never in the kilojoules the planner rated it in.
TEST_F(LetterReadBack, TheEnergysRecommendationIsWrittenInTheUnitOfItsIntake) {
  TakeTheResult({IsLine("GJZB", ' ', "9050 kJ", "943 kJ", "0.02", "8800 kJ", "0.90")});
  const ReadDocument letter = Letter(8, "K1ANSCH4-energy");
  // 943 kJ are 225 kcal, 9050 kJ 2163 kcal.
  EXPECT_TRUE(ReadsAs(LineOf(letter.text, "Energie"), {"Energie", "225 kcal", "2160 kcal"})) << letter.text;
  std::string flowing = letter.text;  // the sentence as one line, wherever the page broke it
  std::replace(flowing.begin(), flowing.end(), '\n', ' ');
  EXPECT_TRUE(ReadsAs(flowing, {"zu wenig: 225 kcal statt 2160 kcal"})) << letter.text;
  EXPECT_EQ(std::string::npos, letter.text.find("kJ")) << letter.text;
}

// The short letters tell how many nutrients miss their mark without the long letter's list of them.
TEST_F(LetterReadBack, TheShortEvaluationLettersCountWhatTheLongOnesList) {
  TakeTheResult();
  const ReadDocument analysis = Letter(14, "K1ANSCH8");
  ExpectALetterToTheClient(analysis);
  EXPECT_NE(std::string::npos, analysis.text.find("3 von 4 bewerteten N\xC3\xA4hrstoffen erreichen die Empfehlung noch "
                                                  "nicht."))
      << analysis.text;
  const ReadDocument optimisation = Letter(12, "K1ANSCH6");
  ExpectALetterToTheClient(optimisation);
  for (const ReadDocument* letter : {&analysis, &optimisation}) {
    EXPECT_EQ(1, letter->pages) << letter->text;
    for (const char* listed : {"zu wenig", "zu viel", "Natrium", "Retinol"})
      EXPECT_EQ(std::string::npos, letter->text.find(listed)) << listed << "\n" << letter->text;
  }
}

// The client-data letter (Strg+W in the client data form): the session's measures beside the index they make,
// the protocol's foods counted as foods, the session's name as the session's.
TEST_F(LetterReadBack, TheClientDataLetterShowsTheSessionsMeasuresAndCounts) {
  const ReadDocument letter = Letter(0, "K1KLIDAT");
  const std::vector<std::vector<std::string>> rows = {
      {"Bezeichnung der Sitzung",
       "Erstgespr\xC3\xA4"
       "ch"},
      {"Alter", "45 Jahre"},
      {"K\xC3\xB6rpergr\xC3\xB6\xC3\x9F"
       "e",
       "1,68 m"},
      {"K\xC3\xB6rpergewicht", "62,5 kg"},
      {"Body-Mass-Index", "22,1 kg/qm"},
      {"Lebensmittel im Verzehrsprotokoll", "2"},
      {"Eintr\xC3\xA4ge im Plan", "0"},
  };
  for (const std::vector<std::string>& row : rows)
    EXPECT_TRUE(ReadsAs(LineOf(letter.text, row[0]), row)) << letter.text;
  for (const char* absent : {"\xC2\xAB", "Verzehrsprotokolle", "Pl\xC3\xA4ne"})
    EXPECT_EQ(std::string::npos, letter.text.find(absent)) << absent << "\n" << letter.text;
  EXPECT_NE(std::string::npos, letter.text.find("Praxis am Rhein")) << letter.text;
}

// The letter of the client's data (mode 5): addressed to the client under the practice's letterhead, with her
// name, address and measures in German numbers for her to check.
TEST_F(LetterReadBack, TheLetterOfTheClientsDataAsksHerToCheckThem) {
  const ReadDocument letter = Letter(5, "K1ANSCH1");
  ExpectALetterToTheClient(letter);
  const std::vector<std::vector<std::string>> rows = {
      {"Name", "Anna Muster"},
      {"Anschrift", "Lindenallee 7, 50667 K\xC3\xB6ln"},
      {"Geschlecht", "Frau"},
      {"K\xC3\xB6rpergr\xC3\xB6\xC3\x9F"
       "e in m",
       "1,68"},
      {"K\xC3\xB6rpergewicht in kg", "62,5"},
  };
  for (const std::vector<std::string>& row : rows)
    EXPECT_TRUE(ReadsAs(LineOf(letter.text, row[0]), row)) << row[0] << "\n" << letter.text;
  EXPECT_EQ(1, letter.pages) << letter.text;
}
