/*
 * Tests the list of foods that gave a client the most of a nutrient, formed as text lines for a
 * letter. A list is started with KLBNLInit for the client's key, given its codes with KLBNLAddNut,
 * built by KLBNLRunFilter and read with KLBNLGetNext until that gives 0. Each nutrient yields ten
 * lines under the key V plus its code, foods first and blank lines after. One fixture writes its
 * own foods in layout 2; the other uses a built set in the older layout 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/food_search.h"
#include "nutrient_fixture.h"
#include "portion_fixture.h"
#include "search_fixture.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

using nutrient_fixture::Client;
using nutrient_fixture::Food;

namespace {

// A0 is the no-break space of the Windows code page. A blank line consists of this one character,
// so it is not an empty string.
constexpr const char* kSeparator = "\n\r\xA0";
const std::string kBlank = "\xA0";

struct Line {
  std::string key, text;
};

// Every line of one run, up to the end; a guard stops a list that never ends.
std::vector<Line> AllLines() {
  std::vector<Line> lines;
  // The text buffer holds 127 characters and the closing zero, which is the length a line is cut
  // to in the test with the long names.
  char key[10], text[128];
  while (lines.size() < 100 && KLBNLGetNext(key, text)) lines.push_back({key, text});
  return lines;
}

bool EndsWithSeparator(const std::string& text) {
  return text.size() >= 3 && text.compare(text.size() - 3, 3, kSeparator) == 0;
}

class BestNutrients : public search_test::SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    // The line limit is read with the settings, not set.
    WritePrivateProfileString("nutrient config", "max bad nutrient list", "3", KTGetLocalProfileFile());
    // The value is written to the profile file first, as reading the files is what brings it into
    // the settings; the check of number 10020 stops the setup if it did not arrive.
    KTReadIniFiles();
    ASSERT_EQ(3, KTGetIniIntegerSimple(10020));
    // The letter's list of nutrients, which the codes must be on.
    for (const char* code : {"ZE", "ZK", "GBF"}) KNutSetFlagAt(code, 64, 1);
    session_ = Client(2, "00000009");
    writer_.Client("00000009", "Berta", "Beispiel");
  }
  void TearDown() override {
    KLBNLClose();
    SearchTest::TearDown();
  }
  // Foods of the code table with the nutrient ZE per 100 g and their portion weight.
  // The foods in the food table and the search table.
  void Foods(const std::vector<Food>& foods) {
    nutrient_fixture::WriteFoodTable(foods);
    for (const Food& food : foods) ASSERT_TRUE(search_test::AddShortRow('B', food.code.c_str(), food.name.c_str()));
  }
  // The client number must be the one in session_, or the run would not find the rows.
  void Eats(SHORT position, const char* code, double grams) { writer_.Eats("00000009", position, 'B', code, grams); }
  // Starts a new list each time, which a run needs once an earlier list has been read to its end.
  std::vector<Line> Run(std::vector<const char*> codes) {
    EXPECT_EQ(1, KLBNLInit(&session_));
    for (const char* code : codes) KLBNLAddNut(code);
    EXPECT_EQ(1, KLBNLRunFilter());
    return AllLines();
  }

  nutrient_fixture::Writer writer_{2};
  CFK session_;
};

// Stands on the plain record fixture, so it sets the box sink, the nutrient flag and the closing
// of the cache itself.
class OlderBestNutrients : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    win::SetInteractionSink(&boxes_);
    ASSERT_TRUE(nutrient_fixture::Build(1));
    KNutSetFlagAt("ZE", 64, 1);
  }
  void TearDown() override {
    KLBNLClose();
    CloseNutrientCache(1);
    // The sink points at a member of this fixture and has to be taken back before the object is
    // gone.
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }
  win::RecordingSink boxes_;
};

}  // namespace

// An amount is the value per 100 g times the grams eaten through 100, shown in thousands as grams:
// 10000 * 150 / 100 = 15000 gives 15 g. The count is the grams through the portion weight, 150 /
// 100 = 1,5 with a decimal comma, and just a count of 1 takes the singular word.
TEST_F(BestNutrients, ThreeFoodsComeFirstLargestFirstAndTheLastShownLineHasNoSeparator) {
  Foods({{"B101001", "Mehl", {{"ZE", 10000}}, "100"},
         {"M101001", "Quark", {{"ZE", 12000}}, "125"},
         {"S101001", "Zucker", {{"ZE", 2000}}, "0"}});
  Eats(1, "B101001", 150);  // 15000: 1,5 of 100 g
  Eats(2, "M101001", 125);  // 15000 too, after Mehl by key; exactly one portion
  Eats(3, "S101001", 100);  // 2000: a portion weight of 0 counts as 50 g
  const std::vector<Line> lines = Run({"ZE"});
  ASSERT_EQ(10u, lines.size());
  EXPECT_EQ("1,5\tPortionen Mehl (150 g)\t15 g" + std::string(kSeparator), lines[0].text);
  EXPECT_EQ("1\tPortion Quark (125 g)\t15 g" + std::string(kSeparator), lines[1].text);
  EXPECT_EQ("2\tPortionen Zucker (100 g)\t2 g", lines[2].text);
  for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(kBlank, lines[i].text) << i;
  for (const Line& line : lines) EXPECT_EQ("VZE", line.key);
  // The buffers start with an x to prove that the call at the end empties them and does not leave
  // them alone.
  char key[10] = "x", text[128] = "x";
  EXPECT_EQ(0, KLBNLGetNext(key, text)) << "the end stays the end";
  EXPECT_STREQ("", key);
  EXPECT_STREQ("", text);
}

TEST_F(BestNutrients, WithTheLimitAtThreeOnlyTheThirdOfFiveHitsLacksTheSeparator) {
  Foods({{"B101001", "A", {{"ZE", 5000}}, "100"},
         {"B101002", "B", {{"ZE", 4000}}, "100"},
         {"B101003", "C", {{"ZE", 3000}}, "100"},
         {"B101004", "D", {{"ZE", 2000}}, "100"},
         {"B101005", "E", {{"ZE", 1000}}, "100"}});
  for (SHORT i = 1; i <= 5; ++i) Eats(i, ("B10100" + std::to_string(i)).c_str(), 100);
  const std::vector<Line> lines = Run({"ZE"});
  ASSERT_EQ(10u, lines.size());
  // The limit of 3 does not cut the list. Lines four and five still come and carry the separator,
  // so the third is the first without one; the five blank lines have none either.
  const std::vector<bool> separated = {true, true, false, true, true, false, false, false, false, false};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(separated[i], EndsWithSeparator(lines[i].text)) << i << ": " << lines[i].text;
    if (i < 5) {
      // The first space in a line such as "1 Portion A (100 g)", with a tab after the count,
      // stands before the name, so the next character is the food's letter.
      EXPECT_EQ(std::string(1, static_cast<char>('A' + i)), lines[i].text.substr(lines[i].text.find(' ') + 1, 1));
    }
  }
}

// 500 is half a gram and is rounded up to 1 g, while 499.9 would round to 0 and leaves a blank
// line. The one food shown is then also the last, hence without a separator.
TEST_F(BestNutrients, ValuesBelow500AreBlankAnd500ShowsOneGram) {
  Foods({{"B101001", "Grenze", {{"ZE", 500}}, "100"}, {"B101002", "Knapp", {{"ZE", 499.9}}, "100"}});
  Eats(1, "B101001", 100);
  Eats(2, "B101002", 100);
  const std::vector<Line> lines = Run({"ZE"});
  ASSERT_EQ(10u, lines.size());
  EXPECT_EQ("1\tPortion Grenze (100 g)\t1 g", lines[0].text);
  EXPECT_EQ(kBlank, lines[1].text);
}

TEST_F(BestNutrients, TwoNutrientsGiveTenLinesEachThenTheEnd) {
  Foods({{"B101001", "Mehl", {{"ZE", 10000}, {"ZK", 70000}}, "100"}});
  Eats(1, "B101001", 100);
  const std::vector<Line> lines = Run({"ZE", "ZK"});
  ASSERT_EQ(20u, lines.size());
  // The blank lines that fill up the first nutrient carry its key too, so the key changes exactly
  // at index 10.
  EXPECT_EQ("VZE", lines[9].key);
  EXPECT_EQ("VZK", lines[10].key);
  EXPECT_EQ("1\tPortion Mehl (100 g)\t70 g", lines[10].text);
}

TEST_F(BestNutrients, OnlyAllowedUpperCaseCodesAreTakenAndGbfIsListedAsZf) {
  Foods({{"B101001", "Mehl", {{"ZE", 10000}}, "100"}});
  Eats(1, "B101001", 100);
  ASSERT_EQ(1, KLBNLInit(&session_));
  KLBNLAddNut("ze");
  KLBNLAddNut("gbf");
  KLBNLAddNut("XYZ");
  // A run that fails for want of a code does not use up the start: a code can be added and the run
  // repeated without another KLBNLInit.
  EXPECT_EQ(0, KLBNLRunFilter()) << "no code was taken";
  KLBNLAddNut("GBF");
  ASSERT_EQ(1, KLBNLRunFilter());
  const std::vector<Line> lines = AllLines();
  // Ten lines come although the food was written with a ZE value alone.
  ASSERT_EQ(10u, lines.size());
  EXPECT_EQ("VZF", lines[0].key);
}

// In full the first line would have 159 characters: 2 for the count and tab, 60 for the unit, a
// space, 80 for the name and 16 for the tail. With 127 allowed, 127 - 16 - 63 leaves 48 characters
// of the name. The second food keeps its own name and takes the record's 50 g slice, so 100 g are
// 2.
TEST_F(BestNutrients, AChangeRecordGivesNameAndUnitsAndALongLineKeepsItsAmounts) {
  Foods({{"B101003", "Mehl", {{"ZE", 10000}}, "100"}, {"B101002", "Brot", {{"ZE", 10000}}, "100"}});
  // Longer together than the caller's buffer.
  const std::string long_name(80, 'N'), long_unit(60, 'P');
  ASSERT_TRUE(portion_fixture::ChangeRow(nutrient_fixture::FoodKey(2, "B101003"), 1, long_name.c_str(), 0, 0, "Einheit",
                                         long_unit.c_str()));
  ASSERT_TRUE(portion_fixture::ChangeRow(nutrient_fixture::FoodKey(2, "B101002"), 0, "", 1, 50, "Scheibe", "Scheiben"));
  Eats(1, "B101003", 200);
  Eats(2, "B101002", 100);
  const std::vector<Line> lines = Run({"ZE"});
  ASSERT_EQ(10u, lines.size());
  const std::string tail = " (200 g)\t20 g" + std::string(kSeparator);
  EXPECT_EQ(127u, lines[0].text.size()) << lines[0].text;
  EXPECT_EQ(0, lines[0].text.compare(0, 3, "2\tP"));
  EXPECT_NE(std::string::npos, lines[0].text.find("P N")) << "the unit is whole, the name shortened";
  EXPECT_EQ(tail, lines[0].text.substr(lines[0].text.size() - tail.size()));
  EXPECT_EQ("2\tScheiben Brot (100 g)\t10 g", lines[1].text);
}

TEST_F(BestNutrients, GetNextWithoutASuccessfulRunGivesNothing) {
  char key[10] = "x", text[128] = "x";
  EXPECT_EQ(0, KLBNLGetNext(key, text));
  EXPECT_STREQ("", key);
  EXPECT_STREQ("", text);
  ASSERT_EQ(1, KLBNLInit(&session_));
  // The list is started but has no code, so the run fails and there is nothing to read.
  EXPECT_EQ(0, KLBNLRunFilter());
  EXPECT_EQ(0, KLBNLGetNext(key, text));

  Foods({{"B101001", "Mehl", {{"ZE", 10000}}, "100"}});
  Eats(1, "B101001", 100);
  EXPECT_EQ(10u, Run({"ZE"}).size());
  EXPECT_EQ(0, KLBNLRunFilter()) << "a new list after the end needs a new start";
  EXPECT_EQ(0, KLBNLGetNext(key, text));
  EXPECT_STREQ("", text);
}

// The older layout keys foods without a type: the recipe's name and portion still come from its own table.
TEST_F(OlderBestNutrients, ARecipeIsNamedFromTheRecipeTable) {
  nutrient_fixture::Writer writer(1);
  writer.Client("00000009", "Berta", "Beispiel");
  writer.Eats("00000009", 1, 'R', "0100003", 300);
  ASSERT_TRUE(search_test::AddShortRow('R', "0100003", "Mehlbrei"));
  const CFK session = Client(1, "00000009");
  ASSERT_EQ(1, KLBNLInit(&session));
  KLBNLAddNut("ZE");
  ASSERT_EQ(1, KLBNLRunFilter());
  const std::vector<Line> lines = AllLines();
  ASSERT_EQ(10u, lines.size());
  // An rfind at position 0 compares the beginning alone and leaves the amount open. The 300 g make
  // 2 portions, so the recipe's portion weighs 150 g.
  EXPECT_EQ(0, lines[0].text.rfind("2\tPortionen Mehlbrei (300 g)\t", 0)) << lines[0].text;
}
