// The letters the system ships, each merged with the work files its letter writes (the database library's
// golden files, byte for byte) and read back as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "office_layer/office.h"
#include "support.h"
#include "test_paths.h"

namespace {

using namespace office_test;

const fs::path kLetters = QUILLAR_LETTER_FIXTURES, kOwn = QUILLAR_OFFICE_FIXTURES;
const fs::path kRecipe = kLetters.parent_path() / "recipe_document";
constexpr const char* kRecipeStem = "R A0 0100009";

class Letters : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(Root());
    fs::create_directories(work_);
    for (const char* name : {"K1DATEN1.DOC", "K1DATEN2.DOC", "K1WERTE.DAT", "K1WERTE.IND", "KLKLIDAT.TXT"})
      fs::copy_file(kLetters / name, work_ / name);
    fs::copy_file(kOwn / "K1STDD.TXT", work_ / "K1STDD.TXT");
    // The plan export's, the recipe list's and the shopping list's work files, as the Word folder holds them.
    const fs::path fixtures = kLetters.parent_path();
    fs::copy_file(fixtures / "plan_export" / "word_plan.TXT", work_ / "plan.TXT");
    fs::copy_file(fixtures / "plan_export" / "word_plan.PEX", work_ / "plan.PEX");
    fs::copy_file(kOwn / "K1REZLI.TXT", work_ / "K1REZLI.TXT");
    fs::copy_file(fixtures / "shop_list" / "SHOPLIST.TXT", work_ / "SHOPLIST.TXT");
    // The recipe document's golden work files, under the name of the recipe they were written for.
    for (const char* extension : {".ING", ".NUT", ".NTL", ".INF", ".TXT"})
      fs::copy_file(kRecipe / (std::string("ff73") + extension), work_ / (std::string(kRecipeStem) + extension));
    // The plan's first two recipes have their documents' files (up to Word version 6 named by number);
    // the third has none.
    for (const char* extension : {".ING", ".NUT", ".NTL", ".INF", ".TXT"}) {
      fs::copy_file(kRecipe / (std::string("ff73") + extension), work_ / (std::string("0") + extension));
      fs::copy_file(kRecipe / (std::string("plan") + extension), work_ / (std::string("1") + extension));
    }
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

// The plan's letters are named after the client of the plan. The shopping list shares the recipe list's
// document but not its files: the plan export left in the folder belongs to whatever plan went out last.
TEST_F(Letters, ThePlanLettersAreNamedAfterThePlansClientAndTheShoppingListAfterItsList) {
  EXPECT_EQ("K1PLAN Anna Muster.docx", Letter("K1PLAN.DOC").filename());
  EXPECT_EQ("K1REZLI Anna Muster.docx", Letter("K1REZLI.DOC", 9).filename());
  EXPECT_EQ("K1REZLI Einkaufsliste  f\xFCr Plan C A0 00000001 Woche f\xFCr 1 Person.docx",  // a system path
            Letter("K1REZLI.DOC", 12).filename());
  // Without its number the shared document reads none of the letters' files.
  EXPECT_EQ("K1REZLI.docx", Letter("K1REZLI.DOC").filename());
}

// The office suite reads a finished letter as a letter: its PDF holds the salutation, the address and the
// values table's text. Skipped where the suite is not installed (scripts/test installs it).
TEST_F(Letters, TheOfficeSuiteTurnsAFinishedLetterIntoAPdfWithItsText) {
  const fs::path letter = Letter("K1ANSCH4.DOC");
  if (std::system("command -v libreoffice >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "libreoffice or pdftotext not installed";
  const fs::path out = Root() / "pdf";
  fs::create_directories(out);
  // With a home of the test's own: the suite makes a .config folder in HOME whatever its profile.
  fs::create_directories(Root() / "home");
  const std::string convert = "HOME='" + (Root() / "home").string() + "' libreoffice -env:UserInstallation=file://" +
                              (Root() / "profile").string() + " --headless --convert-to pdf --outdir '" + out.string() +
                              "' '" + letter.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(0, std::system(convert.c_str()));
  const fs::path pdf = out / (letter.stem().string() + ".pdf");
  ASSERT_TRUE(fs::exists(pdf));
  ASSERT_EQ(0, std::system(("pdftotext '" + pdf.string() + "' '" + (out / "text.txt").string() + "'").c_str()));
  const std::string text = ReadFile(out / "text.txt");
  for (const char* expected : {"Sehr geehrte Frau Beispiel,",
                               "Hauptstra\xC3\x9F"
                               "e 1; Hof",
                               "50667 K\xC3\xB6ln", "Auswertung Ihres Ern\xC3\xA4hrungsprotokolls", "12,0 mg",
                               "Mit freundlichen Gr\xC3\xBC\xC3\x9F"
                               "en"})
    EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
}
