// The letters the system ships, each merged with the work files its letter writes (the database library's
// golden files, byte for byte) and read back as text.

#include <gtest/gtest.h>

#include <string>

#include "office_layer/office.h"
#include "office_text.h"
#include "support.h"
#include "test_paths.h"

namespace {

using namespace office_test;

const fs::path kLetters = QUILLAR_LETTER_FIXTURES, kPlan = QUILLAR_PLAN_FIXTURES, kOwn = QUILLAR_OFFICE_FIXTURES;
const fs::path kRecipe = kLetters.parent_path() / "recipe_document";
constexpr const char* kRecipeStem = "R A0 0100009";

// Every work file as its writer's test keeps it: the database library's letters, the standard protocol's
// form table, the shopping list, and one export of the plan module (the plan of three recipes, its recipe
// list and each recipe's document, numbered as up to Word version 6).
class Letters : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(Root());
    fs::create_directories(work_);
    for (const char* name :
         {"K1DATEN1.DOC", "K1DATEN2.DOC", "K1DATEN3.DOC", "K1WERTE.DAT", "K1WERTE.IND", "KLKLIDAT.TXT"})
      fs::copy_file(kLetters / name, work_ / name);
    const fs::path fixtures = kLetters.parent_path();
    fs::copy_file(fixtures / "stdd" / "K1STDD.TXT", work_ / "K1STDD.TXT");
    fs::copy_file(fixtures / "shop_list" / "SHOPLIST.TXT", work_ / "SHOPLIST.TXT");
    for (const char* name : {"plan.TXT", "plan.PEX", "K1REZLI.TXT"}) fs::copy_file(kPlan / name, work_ / name);
    for (const char* stem : {"0", "1", "2"})
      for (const char* extension : {".ING", ".NUT", ".NTL", ".INF", ".TXT"})
        fs::copy_file(kPlan / (std::string(stem) + extension), work_ / (std::string(stem) + extension));
    // The recipe document's golden work files, under the name of the recipe they were written for.
    for (const char* extension : {".ING", ".NUT", ".NTL", ".INF", ".TXT"})
      fs::copy_file(kRecipe / (std::string("ff73") + extension), work_ / (std::string(kRecipeStem) + extension));
  }
  fs::path Letter(const std::string& main_document, long letter = 0) {
    const office::MergeResult result =
        office::MergeMainDocument({(fs::path(quillar_test::kBinDir) / "WORD" / main_document).string(), work_.string(),
                                   exported_.string(), "24.12.2024", kRecipeStem, letter});
    EXPECT_EQ(office::MergeResult::Outcome::merged, result.outcome) << main_document << ": " << result.problem;
    return result.document;
  }
  const fs::path work_ = Root() / "WORD", exported_ = Root() / "EXPORT";
};

}  // namespace

// K1REZLI serves two letters: the plan with its recipes (9) and the shopping list (12).
TEST_F(Letters, EveryShippedLetterReadsAsItsExpectedText) {
  struct Case {
    const char* name;
    long letter;
    const char* expected;
  };
  const Case letters[] = {
      {"K1ANSCH1.DOC", 0, "K1ANSCH1.DOC"}, {"K1ANSCH2.DOC", 0, "K1ANSCH2.DOC"},  {"K1ANSCH3.DOC", 0, "K1ANSCH3.DOC"},
      {"K1ANSCH4.DOC", 4, "K1ANSCH4.DOC"}, {"K1ANSCH6.DOC", 0, "K1ANSCH6.DOC"},  {"K1ANSCH8.DOC", 0, "K1ANSCH8.DOC"},
      {"K1KLIDAT.DOC", 0, "K1KLIDAT.DOC"}, {"K1REZ.DOC", 4, "K1REZ.DOC"},        {"K1PLAN.DOC", 11, "K1PLAN.DOC"},
      {"K1REZLI.DOC", 9, "K1REZLI.DOC"},   {"K1REZLI.DOC", 12, "K1REZLI.DOC.12"}};
  for (const Case& c : letters) {
    const fs::path document = Letter(c.name, c.letter);
    const std::string text = DocumentText(document);
    const fs::path expected = kOwn / "letters" / (std::string(c.expected) + ".txt");
    EXPECT_EQ(ReadFile(expected), text) << c.expected;
    if (ReadFile(expected) != text)
      WriteFile(fs::path(quillar_test::kArtifacts) / "letters" / (std::string(c.expected) + ".txt"), text);
  }
}

// Without the letter's number the shared document cannot choose: its field stays for the counsellor to see.
TEST_F(Letters, TheSharedPlanLetterWithoutItsNumberShowsItsChoice) {
  const std::string text = DocumentText(Letter("K1REZLI.DOC"));
  EXPECT_NE(std::string::npos, text.find("\xC2\xAB"
                                         "Briefteil\xC2\xBB"))
      << text;
  EXPECT_EQ(std::string::npos, text.find("Birne")) << text;
}

// The plan's letters are named after the client they address (whom the plan module wrote with the plan). The
// shopping list shares the recipe list's document but not its plan files: the plan export left in the folder
// belongs to whatever plan went out last; it is named after its client and its list.
TEST_F(Letters, ThePlanLettersAreNamedAfterThePlansClientAndTheShoppingListAfterItsList) {
  EXPECT_EQ("K1PLAN Frau Berta Beispiel.docx", Letter("K1PLAN.DOC").filename());
  EXPECT_EQ("K1REZLI Frau Berta Beispiel.docx", Letter("K1REZLI.DOC", 9).filename());
  EXPECT_EQ("K1REZLI Frau Berta Beispiel Einkaufsliste  f\xFCr Plan C A0 00000001 Woche f\xFCr 1 Person.docx",
            Letter("K1REZLI.DOC", 12).filename());  // a system path
  // Without its number the shared document reads none of the letters' files.
  EXPECT_EQ("K1REZLI.docx", Letter("K1REZLI.DOC").filename());
}

// The office suite reads a finished letter as a letter: its PDF holds the salutation, the address and the
// values table's text. Skipped where the suite is not installed (scripts/test installs it).
TEST_F(Letters, TheOfficeSuiteTurnsAFinishedLetterIntoAPdfWithItsText) {
  const fs::path letter = Letter("K1ANSCH4.DOC");
  if (const std::string missing = quillar_test::MissingOfficeTools(); !missing.empty())
    GTEST_SKIP() << "not installed: " << missing;
  const std::string pdf = quillar_test::ConvertToPdf(letter.string(), (Root() / "suite").string());
  ASSERT_FALSE(pdf.empty());
  const std::string text = quillar_test::PdfText(pdf);
  for (const char* expected : {"Sehr geehrte Frau Beispiel,",
                               "Hauptstra\xC3\x9F"
                               "e 1; Hof",
                               "50667 K\xC3\xB6ln", "Auswertung Ihres Ern\xC3\xA4hrungsprotokolls", "12,0 mg",
                               "Mit freundlichen Gr\xC3\xBC\xC3\x9F"
                               "en"})
    EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
}
