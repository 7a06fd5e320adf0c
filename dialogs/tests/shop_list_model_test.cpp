// The shopping list model on the demonstration food table: rounding, persons, condensing processed foods
// into one line, the group separators in every sort, the three texts.

#include "shopping/shop_list_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "key_fixture.h"

namespace shop_test {
namespace {

// The four blanks stand for the last key part. A code of seven characters then begins at index 8
// of the raw text, so "E200220" has its group letter 'E' there, the position the tests below read.
CFK Food(const char* code) {
  CFK key;
  key.SetParts('B', "LS", code, "    ");
  return key;
}

// Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string,
// so the comparison with a filled list fails.
std::string Golden(const char* name) {
  std::ifstream in(std::string(quillar_test::kFixtures) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ShopList : public key_test::KeyBrowserTest {
 protected:
  void TearDown() override {
    // The model works on source_ through a pointer, so it goes first. The loop then frees whatever
    // the list holds by that time, separators included.
    model_.reset();
    for (int i = 0; i < source_.GetCount(); ++i) delete static_cast<ShopListItem*>(source_.GetAt(i));
    source_.RemoveAll();
    KeyBrowserTest::TearDown();
  }
  void Add(const char* code, double amount, const char* name) {
    // The count before adding serves as the position of the new item: 0 for the first food, 1 for
    // the second.
    source_.Add(new ShopListItem(Food(code), source_.GetCount(), 1, amount, name, 0, nullptr, nullptr, 0, 0, 0, 0));
  }
  // Two boiled and raw duck eggs, two grapes, barley, an egg omelette, a pear.
  ShopListModel& Build(LONG persons = 1) {
    // The two eggs are not neighbours, with the pear between them, so condensing has to find foods
    // that belong together across the list. The amounts count for the number of persons given to
    // Build.
    Add("E200220", 120, "Entenei, gekocht");
    Add("F100200", 347, "Birne");
    Add("E200200", 60, "Entenei, roh");
    Add("C100100", 0.4, "Gerste");
    Add("F400500", 1234, "Weintrauben, blau");
    CFK plan;
    plan.SetParts('C', "A0", "00000001", "0001");
    model_ = std::make_unique<ShopListModel>(plan, "Woche", persons, &source_);
    // The groups are loaded before the lists are condensed and sorted. FillList is left to the
    // tests, which first set the sort, the rounding or the persons and then build the lines from
    // them.
    model_->LoadGroupList();
    model_->CondenseList();
    model_->PresortLists();
    return *model_;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const ShopListLine& line : model_->Lines()) lines.push_back(line.text.str());
    return lines;
  }

  CPointerArray source_;
  std::unique_ptr<ShopListModel> model_;
};

}  // namespace

TEST(ShopListRounding, EachStepRoundsUpToItsMultipleAndKeepsOneDigitValues) {
  struct Case {
    double amount;
    int step;
    double rounded;
  };
  // The step is not simply the multiple: it limits how coarse the rounding may get. 347 becomes
  // 350 under 100 as well as under 1000, while 1234 becomes 1500 under 100 and 5000 under 1000.
  // Small amounts do not vanish: 0.4 becomes 1 under each step above 1.
  const Case cases[] = {
      {347, 1, 347},
      {347, 10, 347},
      {347, 100, 350},
      {347, 1000, 350},
      {0.4, 1, 0.4},
      {0.4, 10, 1},
      {0.4, 100, 1},
      {0.4, 1000, 1},
      {1234, 1000, 5000},
      {6000, 1000, 6000},
      {6000, 100, 6000},
      {346.2, 10, 347},
      {40, 100, 40},
      {1234, 100, 1500},
      // A multiple already stays; below 10 g R3 rounds to whole grams instead of giving 0.
      {350, 100, 350},
      {5000, 1000, 5000},
      {5.5, 1000, 6},
      {7.2, 1000, 8},
      {1.5, 1000, 2},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(c.rounded, RoundShopAmount(c.amount, c.step)) << c.amount << " " << c.step;
}

// Step 1 keeps the decimal, written with a comma. With a larger step the text itself rounds up, so
// 5.5 reads "6 g" even though it was not rounded before.
TEST(ShopListRounding, TheTextIsInWholeGramsUnlessR0) {
  EXPECT_STREQ("0,4 g", FormatShopAmount(0.4, 1).c_str());
  EXPECT_STREQ("350 g", FormatShopAmount(350, 100).c_str());
  EXPECT_STREQ("6 g", FormatShopAmount(5.5, 10).c_str());
  EXPECT_STREQ("5000 g", FormatShopAmount(5000, 1000).c_str());
}

TEST(ShopListRows, SeparatorsAreGroupKeysOfOneCharacter) {
  CFK group("C      ", 'b');
  EXPECT_TRUE(IsShopSeparator(group));
  EXPECT_EQ(0, ClassifyShopRow(&group));
  EXPECT_FALSE(IsShopSeparator(Food("C100100")));
  // The cast gives the temporary key an address that can be taken; the key lives until the whole
  // expression ends, which covers the call.
  EXPECT_EQ(1, ClassifyShopRow(&static_cast<const CFK&>(Food("C100100"))));
  EXPECT_EQ(-1, ClassifyShopRow(nullptr));
  CFK client;
  client.SetFromText("0001", 'C');
  EXPECT_EQ(0, ClassifyShopRow(&client));
}

TEST_F(ShopList, ProcessedVariantsOfOneFoodBecomeOneLine) {
  ShopListModel& model = Build();
  ShopListItem* eggs = nullptr;
  for (int i = 0; i < model.Condensed().GetCount(); ++i) {
    auto* item = static_cast<ShopListItem*>(model.Condensed().GetAt(i));
    if (item->SubKeyCount() == 2 && item->m_key.RawText()[8] == 'E') eggs = item;
  }
  ASSERT_NE(nullptr, eggs);
  // 120 g boiled and 60 g raw are added up in the one condensed line.
  EXPECT_DOUBLE_EQ(180, eggs->m_amount);
  EXPECT_EQ(Food("E200220"), *eggs->SubKey(0)) << "in the order of the source list";
  EXPECT_EQ(Food("E200200"), *eggs->SubKey(1));
  // Five foods in the groups C, E and F give three separators.
  EXPECT_EQ(5 + 3, model.Source().GetCount()) << "the source list keeps its foods and gets its separators";
}

TEST_F(ShopList, PersonsScaleEveryAmountBeforeTheRounding) {
  struct Case {
    LONG now;
    const char* pear;
  };
  // The list was built for two persons, so 347 g is the amount for two: three need 520.5 g, shown
  // as 521 g, and four need 694 g.
  const Case cases[] = {{2, "347 g"}, {3, "521 g"}, {4, "694 g"}};
  ShopListModel& model = Build(2);
  for (const Case& c : cases) {
    model.persons = c.now;
    model.FillList();
    bool found = false;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    for (const std::string& line : Lines())
      if (line.rfind("Birne", 0) == 0) {
        EXPECT_EQ("Birne\t" + std::string(c.pear), line);
        found = true;
      }
    EXPECT_TRUE(found) << c.now;
  }
  // The persons still stand at 4 from the last case, hence the 694 g that become 700 g.
  model.rounding_step = 100;
  model.FillList();
  EXPECT_NE(std::string::npos, model.CopyText().str().find("Birne\t700\tg")) << "694 g under R2";
}

TEST_F(ShopList, EverySeparatorStandsBeforeItsGroupInEverySort) {
  ShopListModel& model = Build();
  for (bool summarize : {false, true}) {
    model.summarize = summarize;
    for (int mode = 1; mode <= 6; ++mode) {
      model.sort_mode = mode;
      model.FillList();
      const auto& lines = model.Lines();
      // Guards the loop below, which would pass without checking anything if there were no
      // separators.
      ASSERT_GT(model.SeparatorCount(), 0);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!IsShopSeparator(lines[i].item->m_key)) continue;
        ASSERT_LT(i + 1, lines.size()) << "a separator closes the list, mode " << mode;
        // Index 8 holds the group letter in a separator's key and in a food's key alike, so equal
        // letters mean that the separator heads its own group.
        EXPECT_EQ(lines[i].item->m_key.RawText()[8], lines[i + 1].item->m_key.RawText()[8]) << "mode " << mode;
        EXPECT_FALSE(IsShopSeparator(lines[i + 1].item->m_key)) << "mode " << mode;
      }
    }
  }
  model.separators = false;
  // The separators stand in the source list itself, so the lists must be sorted again before the
  // lines are filled; the source then returns to its five foods.
  model.PresortLists();
  model.FillList();
  EXPECT_EQ(0, model.SeparatorCount());
  EXPECT_EQ(5, model.Source().GetCount()) << "switching off removes exactly the separators";
}

TEST_F(ShopList, TheCountLeavesTheSeparatorsOut) {
  ShopListModel& model = Build();
  model.FillList();
  EXPECT_EQ(3, model.SeparatorCount());
  EXPECT_STREQ("Anzahl: 5 LM f\xFCr", model.CountText().c_str());
  EXPECT_STREQ("Einkaufsliste f\xFCr Plan C A0 00000001 Woche f\xFCr 1 Person", model.Title().c_str());
}

TEST_F(ShopList, TheCopyAndPrintTextsAreByteForByte) {
  ShopListModel& model = Build();
  model.FillList();
  EXPECT_EQ(Golden("shop_copy.txt"), model.CopyText().str());
  EXPECT_EQ(Golden("shop_print.txt"), model.PrintText().str());
  // Both settings change before the one FillList that applies them.
  model.summarize = model.show_keys = true;
  model.FillList();
  EXPECT_EQ(Golden("shop_copy_keys.txt"), model.CopyText().str());
}

}  // namespace shop_test
