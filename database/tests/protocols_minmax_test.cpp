// The minimum and maximum amounts of a session's rows set by the customer's rules, and one row's bounds.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "brunok/minmax_rules.h"
#include "protocols_support.h"
#include "refused_writes.h"
#include "win/interaction.h"

namespace minmax_test {

using protocols_test::Food;

const CFK kBranded = Food('X', "2090005", "38");
const CFK kSpecialTable = Food('B', "9G90001", "LS");
const CFK kOpenGroup = Food('B', "N600001", "LS");
const CFK kTable = Food('B', "K100001", "LS");
const CFK kRecipe = Food('R', "0000001");
const CFK kHeading = Food('U', "0000001");
const CFK kOpenExtension = Food('X', "2000009", "NO");
const CFK kExtension = Food('X', "2000001");

class MinMaxRules : public protocols_test::ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    int order = 1;
    for (const CFK& food : {kBranded, kSpecialTable, kOpenGroup, kTable, kRecipe, kHeading, kOpenExtension, kExtension})
      AddRow(food, order++, 120);
    ResetRows();
  }
  // Formulas everywhere, a hand minimum of 33 and maximum of 99.
  void ResetRows() const {
    for (const CFK& food :
         {kBranded, kSpecialTable, kOpenGroup, kTable, kRecipe, kHeading, kOpenExtension, kExtension}) {
      CVerzehrRec row(1);
      ASSERT_EQ(1, FindConsumptionRow(row, session_, food));
      row.FormulaB = "IST-60";
      row.FormulaA = "IST*2";
      row.LimitB = 33;
      row.LimitA = 99;
      row.m_blankA = row.m_blankB = 0;
      ASSERT_EQ(1, row.Modify());
    }
  }
  // Minimum and maximum of the row, "b" for blank.
  std::string Limits(const CFK& food) const {
    CVerzehrRec row(0);
    if (!FindConsumptionRow(row, session_, food)) return "missing";
    char text[64];
    std::snprintf(text, sizeof text, "%g%s %g%s", row.LimitB, row.m_blankB ? "b" : "", row.LimitA,
                  row.m_blankA ? "b" : "");
    return text;
  }
};

TEST_F(MinMaxRules, EachRowGetsTheRuleOfItsKind) {
  struct Case {
    const char* what;
    LONG special_rule, row_rule;
    // branded, special table, open group, table, recipe, heading, open extension, extension
    std::vector<std::string> limits;
  };
  const Case cases[] = {
      {"the callers' call: products fixed at zero, the rest from the formulas",
       1,
       2,
       {"0 0", "0 0", "60 240", "60 240", "60 240", "33 99", "60 240", "60 240"}},
      {"products freed, rows at their amount",
       2,
       4,
       {"0b 0b", "0b 0b", "120 120", "120 120", "120 120", "33 99", "120 120", "120 120"}},
      {"rule 1: a recipe keeps its minimum",
       3,
       1,
       {"33 99", "33 99", "60 120", "60 120", "33 120", "33 99", "60 120", "60 120"}},
      {"rule 3: open maxima for the open classes, a recipe's minimum recomputed",
       3,
       3,
       {"33 99", "33 99", "60 0b", "60 120", "60 120", "33 99", "60 0b", "60 120"}},
      {"other rules leave every row", 0, 7, {"33 99", "33 99", "33 99", "33 99", "33 99", "33 99", "33 99", "33 99"}},
  };
  const CFK foods[] = {kBranded, kSpecialTable, kOpenGroup, kTable, kRecipe, kHeading, kOpenExtension, kExtension};
  for (const Case& c : cases) {
    ResetRows();
    EXPECT_EQ(0, KLSetCorvalleSpecialMinMaxSettings(0, &key_, c.special_rule, c.row_rule)) << c.what;
    for (size_t i = 0; i < std::size(foods); ++i) EXPECT_EQ(c.limits[i], Limits(foods[i])) << c.what << ", row " << i;
  }
  EXPECT_EQ(0, KLSetCorvalleSpecialMinMaxSettings(0, nullptr, 1, 2));
}

TEST_F(MinMaxRules, AWriteFailingAtTheThirdRowChangesNoRow) {
  win::RecordingSink sink;
  const win::ScopedInteractionSink scoped(sink);
  const std::vector<std::string> before = records_test::AllRows(kVerzehrTable);
  // Rows are walked in key order: the special product and the K row of LS come before the N row.
  records_test::RefuseWrites(kVerzehrTable, "UPDATE", "ROW.f7 || ROW.f8 || ROW.f9 = 'N600001'");
  EXPECT_EQ(47, KLSetCorvalleSpecialMinMaxSettings(0, &key_, 1, 2));
  EXPECT_EQ(before, records_test::AllRows(kVerzehrTable));
  bool named = false;
  for (const win::MessageBoxRequest& box : sink.boxes())
    named = named || box.text.str().find("SetCorvalleSpecialMinMaxSettings::Fehler") != std::string::npos;
  EXPECT_TRUE(named) << "the failed write is reported";
}

TEST_F(MinMaxRules, OneRowsBoundsAreSetDirectly) {
  struct Case {
    double minimum;
    LONG clear_minimum;
    double maximum;
    LONG clear_maximum;
    const char* limits;
  };
  const Case cases[] = {{0, 0, 0, 1, "0 0b"}, {0, 1, 50, 1, "0b 50"}, {12.5, 1, 0, 0, "12.5 0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(0, KLSetSpecialMinMaxSettings(0, &key_, &kTable, c.minimum, c.clear_minimum, c.maximum, c.clear_maximum));
    EXPECT_EQ(c.limits, Limits(kTable));
  }
  const CFK missing = Food('B', "K999999", "LS");
  EXPECT_EQ(0, KLSetSpecialMinMaxSettings(0, &key_, &missing, 1, 0, 1, 0));
  records_test::RefuseWrites(kVerzehrTable, "UPDATE", "1");
  EXPECT_EQ(47, KLSetSpecialMinMaxSettings(0, &key_, &kTable, 1, 0, 1, 0));
  EXPECT_EQ("12.5 0", Limits(kTable));
}

}  // namespace minmax_test
