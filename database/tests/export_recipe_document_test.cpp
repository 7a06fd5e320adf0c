// The recipe document: the five work files byte for byte for the call of the nutrient and relation window
// (options 0xFF73, no persons, no plan) and for a plan entry with 12 uses (option 0x8), the cases of the
// ingredient table, the usage texts and the preparation text, and the start of K1REZ.DOC through a
// recorder standing in for the office program.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brunok/exports.h"
#include "common/lists/shop_list_item.h"
#include "export/recipe_document.h"
#include "framework/ansi_literal.h"
#include "office_recorder.h"
#include "plans_support.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;
using quillar_test::ReadWholeFile;

// The extensions of the five work files; ExpectGoldens goes through them for each golden set.
constexpr const char* kFiles[] = {".ING", ".NUT", ".NTL", ".INF", ".TXT"};

CFK RecipeKey(const char* code) { return nutrient_fixture::Recipe(2, code); }

// The setting lies in the local profile and decides how the work files are named, so a test that
// changes it must not leave it behind; TearDown puts "8" back.
void SetWordVersion(const char* version) {
  WritePrivateProfileString("general", "word version", version, KTGetLocalProfileFile());
}

// Gives a food the name shown in the ingredient table. A food without such a row appears under its
// key text, as the sugar does with "B LS S101001".
void ShortName(const CFK& food, const char* name) {
  CBlsKurzRec row(1);
  SetKeyColumns(row, PartsOf(food));
  row.ST = name;
  ASSERT_TRUE(row.Insert());
}

// One use of the recipe: a client's plan (C) or another recipe.
ShopListUse* Use(const CFK& place, const char* name, LONG hundredths, double portion, double amount) {
  return new ShopListUse{place, name, hundredths, 1, portion, amount};
}

// Stores one recipe whose six rows cover the cases of the ingredient table, and replaces the
// office program by a recorder, so the tests can read both the work files and the starts.
class RecipeDocument : public plans_test::PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    recorder_ = std::make_unique<quillar_test::OfficeRecorder>();
    word_ = quillar_test::AliasFolder(":WORD:");
    SetWordVersion("8");
    nutrient_fixture::Writer w(2);
    // Row 2 is a separator and comes out as an empty table row, row 5 has no amount and gets
    // blanks, and the flour stands in rows 1 and 6, which must stay two rows.
    w.Ingredient("0100009", 1, 'B', "B101001", 95);
    w.Ingredient("0100009", 2, 'X', "4900001", 0);
    w.Ingredient("0100009", 3, 'B', "M101001", 107);
    w.Ingredient("0100009", 4, 'B', "S101001", 8);
    w.Ingredient("0100009", 5, 'B', "N101001", 0);
    w.Ingredient("0100009", 6, 'B', "B101001", 1500);
    ASSERT_TRUE(w.ok());
    CRezRezRec recipe(1);
    recipe.SetKey(RecipeKey("0100009"));
    recipe.RecipeName = "Quarkauflauf";
    recipe.PortionAmount = 250;
    // The sum of the ingredient rows: 95 + 107 + 8 + 1500 = 1710. It has to follow when a row
    // changes.
    recipe.TotalAmount = 1710;
    // The number of persons the recipe is written for; asked for 2 persons, the amounts are
    // multiplied by 2 / 4.
    recipe.Wert9 = 4;
    recipe.Text10 = "Herzhaft; f\xFCr G\xE4ste";
    // Holds an ingredient list of its own before the preparation, so that the tests can tell the
    // text with this list from the text without it.
    recipe.Preparation = "Zutaten:\r\n95 g Mehl\r\n107 g Quark\r\n\r\nZubereitung:\r\nAlles mischen.\r\nBacken.";
    ASSERT_TRUE(recipe.Insert());
    // The recipe's nutrient list: a long name with a line break among them.
    KNutSetFlagGlobal(4, 0);
    for (const char* code : {"GJ", "ZE", "ZK", "ZB", "VB1"}) KNutSetFlagAt(code, 4, 1);
    ShortName(portion_fixture::Flour(), "Weizenmehl");
    ShortName(portion_fixture::Curd(), "Quark");  // sugar has none: its key text names it
  }
  void TearDown() override {
    SetWordVersion("8");
    PlanTest::TearDown();
  }

  // The files are named after the recipe's key, as in "R A0 0100009.ING". This does not hold for
  // word version 6 with a file number, where the test builds the path itself.
  std::string Work(const CFK& key, const char* extension) const {
    return ReadWholeFile(fs::path(word_) / (key.GetKeyText().str() + extension));
  }
  static std::string Golden(const std::string& name) {
    return ReadWholeFile(fs::path(quillar_test::kFixtures) / "recipe_document" / name);
  }
  // A file that differs is left in the artifacts for a look.
  void ExpectGoldens(const CFK& key, const std::string& prefix) const {
    // All five files are compared even when one differs, so a single run shows every difference
    // and leaves the files concerned among the artifacts.
    for (const char* extension : kFiles) {
      const std::string made = Work(key, extension);
      EXPECT_EQ(Golden(prefix + extension), made) << prefix << extension;
      if (Golden(prefix + extension) == made) continue;
      const fs::path kept = fs::path(quillar_test::kArtifacts) / "recipe_document" / (prefix + extension);
      fs::create_directories(kept.parent_path());
      std::ofstream(kept, std::ios::binary) << made;
    }
  }

  // The plan's entry of the recipe: used 12 times, 8 times directly and 4 times in two other recipes.
  static std::unique_ptr<ShopListItem> PlanEntry() {
    auto entry = std::make_unique<ShopListItem>();
    entry->m_key = RecipeKey("0100009");
    entry->m_usage = new ShopListUsage();
    ShopListUsage& usage = *entry->m_usage;
    CFK plan;
    plan.SetParts('C', "A0", "00000001", "0001");
    const CFK dough = RecipeKey("0100001"), mash = RecipeKey("0100003");
    // The eight direct portions add up to 2000 g; each use's amount is twice its portion, which
    // makes 4000 g.
    const double portions[] = {250, 250, 200, 300, 250, 250, 250, 250};
    // Only the third use gets a value in hundredths, 150, so the list has to show one use that
    // differs from the others.
    for (int i = 0; i < 8; ++i)
      usage.m_uses.Add(Use(plan, "Mittagessen", i == 2 ? 150 : 0, portions[i], portions[i] * 2));
    // Four uses lie in two recipes, each occurring twice, which calls for the remark that these
    // recipes themselves occur several times.
    usage.m_uses.Add(Use(dough, "in Zuckerteig", 0, 50, 100));
    usage.m_uses.Add(Use(mash, "in Mehlbrei mit einem sehr langen Namen, der nicht in die Spalte passt", 0, 25, 25));
    usage.m_uses.Add(Use(dough, "in Zuckerteig", 0, 50, 100));
    usage.m_uses.Add(Use(mash, "in Mehlbrei mit einem sehr langen Namen, der nicht in die Spalte passt", 0, 25, 25));
    // Set by hand and to be kept in step with the uses: 25 is the portion in the mash, 300 the
    // fourth direct one.
    usage.m_minimum = 25;
    usage.m_maximum = 300;
    // Adds the recipes' share to the direct uses: the portions come to 2000 + 150 = 2150 and the
    // amounts to 4000 + 250 = 4250.
    for (int i = 0; i < usage.m_uses.GetCount(); ++i) {
      usage.m_sum += usage.Use(i)->m_portion;
      entry->m_amount += usage.Use(i)->m_amount;
    }
    return entry;
  }

  std::unique_ptr<quillar_test::OfficeRecorder> recorder_;
  std::string word_;
};

}  // namespace

TEST_F(RecipeDocument, TheRelationWindowsCallWritesTheFiveWorkFiles) {
  const CFK key = RecipeKey("0100009");
  // The file number 17 has no effect under word version 8, so the files still carry the key's
  // name. The 0 after the persons asks for no start of the office program.
  KLRecipeToWordFK(0, &key, 17, 1, 1, 0xFF73, -1, 0, 5, nullptr, 0);
  ExpectGoldens(key, "ff73");
  char recipe[64] = {};
  // The call leaves the stem of the work files in the profile as well, beside the letter number
  // checked next.
  GetPrivateProfileString("working parameters", "recipe", "", recipe, sizeof recipe, KTGetLocalProfileFile());
  EXPECT_EQ(key.GetKeyText().str(), recipe);
  EXPECT_EQ("4", quillar_test::WordLetterNumber());
  EXPECT_EQ("", recorder_->StartsSoFar()) << "not asked to start";
}

TEST_F(RecipeDocument, APlanEntryWithTwelveUsesGetsItsUsageList) {
  const CFK key = RecipeKey("0100009");
  const std::unique_ptr<ShopListItem> entry = PlanEntry();
  // Taken before the call, because the export works on the caller's entry itself and must not
  // change its sum while it writes the list.
  const double sum = entry->m_usage->m_sum;
  KLRecipeToWordFK(0, &key, 0, 0, 1, 0x8 | 0x4 | 0x40 | 0x100, 2, 0, 5, entry.get(), 0);
  ExpectGoldens(key, "plan");
  EXPECT_EQ(sum, entry->m_usage->m_sum) << "the caller's list keeps its sum";
  EXPECT_EQ(12, entry->m_usage->m_uses.GetCount());
}

// The options scale the amounts only with 0x40. The 2 persons of 4 then make 47.5 g of 95 g,
// written as 48, and 53.5 g of 107 g, written as 54; without the option the same 2 persons leave
// 95 and 107.
TEST_F(RecipeDocument, TheIngredientTableFollowsUnitModePersonsAndWordVersion) {
  const CFK key = RecipeKey("0100009");
  struct Case {
    const char* what;
    LONG options, persons, unit_mode;
    const char* word_version;
    LONG file_number;
    const char* stem;
    const char* ingredients;
  };
  // Unit mode 2 divides by 1000, so 95 g read 0,095, and mode 3 writes whole grams; in both the
  // unit stands in the heading only. Word version 6 with file number 23 names the files "23",
  // version 8 uses the key.
  const Case cases[] = {
      {"unit mode 2: kilograms without unit", 0, -1, 2, "8", 0, "R A0 0100009",
       "Anz.\t\tZutat\tMenge [ kg ]\n1\t\tWeizenmehl\t0,095\r\n\t\t\t\r\n1\t\tQuark\t0,107\r\n0,8\t\tB LS "
       "S101001\t0,008\r\n"
       " \t\tWasser, kurz\t \r\n15\t\tWeizenmehl\t1,5\r\n"},
      {"unit mode 3: grams without unit", 0, -1, 3, "8", 0, "R A0 0100009",
       "Anz.\t\tZutat\tMenge [ g ]\n1\t\tWeizenmehl\t95\r\n\t\t\t\r\n1\t\tQuark\t107\r\n0,8\t\tB LS S101001\t8\r\n"
       " \t\tWasser, kurz\t \r\n15\t\tWeizenmehl\t1500\r\n"},
      {"2 persons of 4 under 0x40 halve the amounts", 0x40, 2, 3, "8", 0, "R A0 0100009",
       "Anz.\t\tZutat\tMenge [ g ]\n0,5\t\tWeizenmehl\t48\r\n\t\t\t\r\n0,4\t\tQuark\t54\r\n0,4\t\tB LS S101001\t4\r\n"
       " \t\tWasser, kurz\t \r\n7,5\t\tWeizenmehl\t750\r\n"},
      {"without 0x40 the persons change nothing", 0, 2, 3, "6", 23, "23",
       "Anz.\t\tZutat\tMenge [ g ]\n1\t\tWeizenmehl\t95\r\n\t\t\t\r\n1\t\tQuark\t107\r\n0,8\t\tB LS S101001\t8\r\n"
       " \t\tWasser, kurz\t \r\n15\t\tWeizenmehl\t1500\r\n"},
  };
  for (const Case& c : cases) {
    // Set before the call, which reads it to choose the name; the expected stem belongs to this
    // version.
    SetWordVersion(c.word_version);
    KLRecipeToWordFK(0, &key, c.file_number, 0, 1, c.options, c.persons, 0, c.unit_mode, nullptr, 0);
    EXPECT_EQ(c.ingredients, ReadWholeFile(fs::path(word_) / (std::string(c.stem) + ".ING"))) << c.what;
    char recipe[64] = {};
    GetPrivateProfileString("working parameters", "recipe", "", recipe, sizeof recipe, KTGetLocalProfileFile());
    EXPECT_STREQ(c.stem, recipe) << c.what;
  }
}

TEST_F(RecipeDocument, WithoutNutrientsTheFiguresSayNoneAndTheTextEndsWithThePreparation) {
  const CFK key = RecipeKey("0100009");
  KLRecipeToWordFK(0, &key, 0, 0, 1, 0x40000, -1, 0, 3, nullptr, 0);
  EXPECT_EQ(0u, Work(key, ".INF").find("7\r\n0\r\n")) << Work(key, ".INF");
  // The text ends with the last line of the preparation, without a sentence on the basis of the
  // figures, and the recipe's "\r\n" have become "\n".
  EXPECT_EQ("Zutaten:\n95 g Mehl\n107 g Quark\n\nZubereitung:\nAlles mischen.\nBacken.", Work(key, ".TXT"));
  EXPECT_FALSE(Work(key, ".NUT").empty()) << "the nutrient files are written all the same";
  EXPECT_FALSE(Work(key, ".NTL").empty());
  // With 0x80, and 0 for the argument before the options, the text begins at "Zubereitung:" and
  // closes with 100 g as the basis.
  KLRecipeToWordFK(0, &key, 0, 0, 0, 0x80, -1, 0, 3, nullptr, 0);
  EXPECT_EQ("Zubereitung:\nAlles mischen.\nBacken.\n\nDie folgenden Angaben beziehen sich auf 100 g.",
            Work(key, ".TXT"));
}

TEST_F(RecipeDocument, AnEntryWithoutPersonsOrPortionIsNotScaledByZero) {
  // Requested persons 0 and -1 would divide by zero or turn the amounts negative: the factor stays 1.
  const CFK key = RecipeKey("0100009");
  const std::unique_ptr<ShopListItem> entry = PlanEntry();
  // The entry is passed along, so its uses are at hand for scaling; even so the flour must keep
  // its 95 g. "inf" is how an infinite amount would be printed.
  for (const LONG persons : {0L, -1L}) {
    KLRecipeToWordFK(0, &key, 0, 0, 1, 0x40, persons, 0, 3, entry.get(), 0);
    const std::string ingredients = Work(key, ".ING");
    EXPECT_NE(std::string::npos, ingredients.find("\tWeizenmehl\t95\r\n")) << persons << ingredients;
    EXPECT_EQ(std::string::npos, ingredients.find("inf")) << persons;
  }
}

TEST_F(RecipeDocument, TheUsageSentenceAndThePortionBasisFollowThePlansUses) {
  const CFK key = RecipeKey("0100009");
  CFK plan;
  plan.SetParts('C', "A0", "00000001", "0001");
  const CFK dough = RecipeKey("0100001");
  struct Case {
    const char* what;
    std::vector<ShopListUse> uses;
    LONG options, persons;
    const char* text_begins;
    const char* text_ends;
  };
  // In the first case two uses in the same recipe count as one recipe that occurs twice. In the
  // third the basis is the mean portion, (250 + 50) / 2 = 150 g, and the zero amount of the direct
  // use reads "gar nicht". The last asks for smallest and largest at once, which falls back to 100
  // g.
  const Case cases[] = {
      {"only inside one recipe that occurs twice",
       {{dough, "in Zuckerteig", 0, 1, 50, 100}, {dough, "in Zuckerteig", 0, 1, 50, 100}},
       0x4,
       2,
       " - wird als Zutat in einem Rezept (das selber mehrfach vorkommt)  verwendet.\n\nZutaten:",
       "eine Portion (50,0 g)."},
      {"once directly, for the persons asked",
       {{plan, "Mittagessen", 0, 1, 250, 500}},
       0x4 | 0x40,
       8,
       " - wird einmal in einheitlicher Portionsgr\xF6\xDF"
       "e verwendet.\n\nZutaten:",
       "eine Portion von 250 g"},
      {"directly with no amount, and in a recipe",
       {{plan, "Mittagessen", 0, 1, 250, 0}, {dough, "in Zuckerteig", 0, 1, 50, 0}},
       0x4,
       2,
       " - wird direkt gar nicht verwendet.",
       "eine Portion (150 g)."},
      {"smallest and largest together: per 100 g",
       {{plan, "Mittagessen", 0, 1, 250, 500}},
       0x1800,
       2,
       "Zutaten:",
       "eine Portion (100 g)."},
  };
  for (const Case& c : cases) {
    ShopListItem entry;
    entry.m_key = key;
    entry.m_usage = new ShopListUsage();
    // Both limits come from the first use, so the entry shows no spread of portions, not even
    // where the second use is smaller.
    entry.m_usage->m_minimum = entry.m_usage->m_maximum = c.uses.front().m_portion;
    for (const ShopListUse& use : c.uses) {
      // The list takes pointers, so each use is copied to the heap and the table of cases stays as
      // it is.
      entry.m_usage->m_uses.Add(new ShopListUse(use));
      entry.m_usage->m_sum += use.m_portion;
      entry.m_amount += use.m_amount;
    }
    KLRecipeToWordFK(0, &key, 0, 0, 1, c.options, c.persons, 0, 3, &entry, 0);
    const std::string text = Work(key, ".TXT");
    EXPECT_EQ(0u, text.find(c.text_begins)) << c.what << "\n" << text;
    // The last occurrence must begin exactly the sentence's length before the end, so nothing may
    // follow it.
    EXPECT_EQ(text.size() - std::strlen(c.text_ends), text.rfind(c.text_ends)) << c.what << "\n" << text;
  }
}

TEST_F(RecipeDocument, TheOfficeProgramStartsForAFoundRecipeOnly) {
  const CFK key = RecipeKey("0100009");
  KLRecipeToWordFK(0, &key, 0, 1, 1, 0xFF73, -1, 1, 5, nullptr, 0);
  EXPECT_EQ("K1REZ.DOC\n", recorder_->Starts());
  // Drops the start just seen, so that the check at the end counts only what the two failing calls
  // do.
  recorder_->Forget();
  // Removes the files of the first call; the folder is made again, since fs::is_empty throws when
  // there is none.
  fs::remove_all(word_);
  fs::create_directories(word_);
  // A successful call leaves 4 here, so a 0 that is still there shows that neither failing call
  // got as far as the letter number.
  WritePrivateProfileString("working parameters", "word letter number", "0", KTGetLocalProfileFile());
  const CFK missing = RecipeKey("0199999");
  KLRecipeToWordFK(0, &missing, 0, 1, 1, 0xFF73, -1, 1, 5, nullptr, 0);
  KLRecipeToWordFK(0, nullptr, 0, 1, 1, 0xFF73, -1, 1, 5, nullptr, 0);
  EXPECT_TRUE(fs::is_empty(word_)) << "no work file for a recipe not found";
  EXPECT_EQ("0", quillar_test::WordLetterNumber());
  // Leaves time for a start that would be recorded late; asked at once, an empty answer would
  // prove little.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ("", recorder_->StartsSoFar());
}

// The first number counts the uses, the second the different recipes. More uses than recipes, as 5
// in 2, add the remark in brackets and a blank behind it, which explains the double blank in the
// usage sentence above.
TEST(RecipeDocumentTexts, UsageHelpers) {
  EXPECT_EQ(" als Zutat in keinem Rezept", RecipeUseText(0, 0).str());
  EXPECT_EQ(" als Zutat in einem Rezept", RecipeUseText(1, 1).str());
  EXPECT_EQ(" als Zutat in einem Rezept (das selber mehrfach vorkommt) ", RecipeUseText(2, 1).str());
  EXPECT_EQ(" als Zutat in 3 Rezepten", RecipeUseText(3, 3).str());
  EXPECT_EQ(" als Zutat in 2 Rezepten (die selber mehrfach vorkommen) ", RecipeUseText(5, 2).str());
  // Digits before the decimal point: 0.5 still counts as one and 0.05 as none, while 9.9 stays at
  // one and is not rounded up to 10.
  const std::pair<double, int> digits[] = {{0.05, 0}, {0.5, 1}, {9.9, 1}, {10, 2}, {150, 3}, {1500, 4}};
  for (auto [x, n] : digits) EXPECT_EQ(n, IntegerDigits(x)) << x;
  ShopListUsage uses;
  uses.m_minimum = 200;
  // A difference of 0.5 still counts as one portion size, 0.6 as a spread; without a usage list
  // there is none.
  uses.m_maximum = 200.5;
  EXPECT_EQ(0, HasPortionSpread(&uses));
  uses.m_maximum = 200.6;
  EXPECT_EQ(1, HasPortionSpread(&uses));
  EXPECT_EQ(0, HasPortionSpread(nullptr));
}

TEST(RecipeDocumentTexts, TheStaticIngredientListIsRemoved) {
  struct Case {
    const char* text;
    const char* kept;
  };
  // With a heading "Zubereitung:" everything before it goes. Without one, the cut comes at the
  // first line that begins with a digit, which itself stays, and the heading is put before it. If
  // neither is found, the text comes back unchanged.
  const Case cases[] = {
      {"Zutaten:\r\n200 g Mehl\r\nZubereitung: kneten", "Zubereitung: kneten"},
      {"Zutaten:\r\nMehl\r\n200 g Mehl\r\nkneten", "Zubereitung:\r\n\r\n200 g Mehl\r\nkneten"},
      {"Zutaten:\r\n- Mehl\r\n2-3 Eier\r\nkneten", "Zubereitung:\r\n\r\n2-3 Eier\r\nkneten"},
      {"Die Zutaten mischen", "Die Zutaten mischen"},
      {"Zutaten:\r\nMehl\r\nkneten", "Zutaten:\r\nMehl\r\nkneten"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.kept, WithoutIngredientList(c.text).str()) << c.text;
}
