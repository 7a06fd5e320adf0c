// The minimum and maximum amounts of a session's rows set by the customer's rules, and one row's bounds.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "brunok/consumption.h"
#include "brunok/minmax_rules.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/diet_entry.h"
#include "common/fuzzy/fuzzy.h"
#include "protocols_support.h"
#include "refused_writes.h"
#include "win/interaction.h"

namespace minmax_test {

using protocols_test::Food;

// One food for each kind the rules tell apart by type, code and provider. The recipe and the
// heading share the code 0000001 and differ in type alone, so a rule that looked at the code only
// would treat them alike.
const CFK kBranded = Food('X', "2090005", "38");
const CFK kSpecialTable = Food('B', "9G90001", "LS");
const CFK kOpenGroup = Food('B', "N600001", "LS");
const CFK kTable = Food('B', "K100100", "LS");
const CFK kRecipe = Food('R', "0000001");
const CFK kHeading = Food('U', "0000001");
const CFK kOpenExtension = Food('X', "2000009", "NO");
const CFK kExtension = Food('X', "2000001");

// Fixture with one row of each kind, in the order in which the expected limits are listed. With an
// amount of 120, IST-60 gives 60 and IST*2 gives 240, so a bound shows whether it came from a
// formula, from the amount or from the hand values.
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
    // The hand values 33 and 99 differ from 0, 60, 120 and 240, so a row still showing them was
    // left alone.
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

// The special rule acts on the branded product and the special table, the row rule on the other
// kinds; the heading keeps its hand values throughout.
TEST_F(MinMaxRules, EachRowGetsTheRuleOfItsKind) {
  struct Case {
    const char* what;
    LONG special_rule, row_rule;
    // branded, special table, open group, table, recipe, heading, open extension, extension
    std::vector<std::string> limits;
  };
  // Special rule 1 writes 0 as a real bound, 2 blanks both bounds and 3 leaves them. Row rule 2
  // takes both formulas, 60 and 240, and rule 4 puts both bounds at the amount of 120. Rules 1 and
  // 3 take the minimum from the formula and the maximum from the amount, apart from the exceptions
  // named in the cases.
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
    // Every case needs the hand values back, since the one before has overwritten them.
    ResetRows();
    EXPECT_EQ(0, KLSetCorvalleSpecialMinMaxSettings(0, &key_, c.special_rule, c.row_rule)) << c.what;
    for (size_t i = 0; i < std::size(foods); ++i) EXPECT_EQ(c.limits[i], Limits(foods[i])) << c.what << ", row " << i;
  }
  // A null key also gives 0, so this result does not tell a finished run from one that had no
  // session.
  EXPECT_EQ(0, KLSetCorvalleSpecialMinMaxSettings(0, nullptr, 1, 2));
}

// Two rows can be written before the refusal, so the unchanged table shows that the earlier writes
// are taken back too.
TEST_F(MinMaxRules, AWriteFailingAtTheThirdRowChangesNoRow) {
  win::RecordingSink sink;
  const win::ScopedInteractionSink scoped(sink);
  const std::vector<std::string> before = records_test::AllRows(kVerzehrTable);
  // Rows are walked in key order: the special product and the K row of LS come before the N row.
  records_test::RefuseWrites(kVerzehrTable, "UPDATE", "ROW.f7 || ROW.f8 || ROW.f9 = 'N600001'");
  EXPECT_EQ(47, KLSetCorvalleSpecialMinMaxSettings(0, &key_, 1, 2));
  EXPECT_EQ(before, records_test::AllRows(kVerzehrTable));
  bool named = false;
  // Looks through all the boxes, as the write itself may report an error of its own beside the one
  // naming the function.
  for (const win::MessageBoxRequest& box : sink.boxes())
    named = named || box.text.str().find("SetCorvalleSpecialMinMaxSettings::Fehler") != std::string::npos;
  EXPECT_TRUE(named) << "the failed write is reported";
}

// A clear flag counts only together with a value of 0: minimum 0 with the flag gives "0b", but
// maximum 50 with the flag stays 50. A 0 without the flag is stored as a real bound.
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
  // A food without a row is no error, whereas a refused write gives 47.
  EXPECT_EQ(0, KLSetSpecialMinMaxSettings(0, &key_, &missing, 1, 0, 1, 0));
  records_test::RefuseWrites(kVerzehrTable, "UPDATE", "1");
  EXPECT_EQ(47, KLSetSpecialMinMaxSettings(0, &key_, &kTable, 1, 0, 1, 0));
  EXPECT_EQ("12.5 0", Limits(kTable));
}

// The diet library's side of the branded line, as small as the step needs: SI03 stands for ...001 (factor
// 2), SI04 for ...002 (factor 0, so 1) with ...013 second (factor 3), SI05 for ...003; 500021 is a vitamin
// product.
const char* ProductOfCode(const char* code, double* amount, const CPointerArray*, const char** second,
                          double* second_amount) {
  // The comma expressions fill the outputs first and then yield the key text. The second product
  // is written for SI04 alone and nothing at all for an unknown code, so the caller has to preset
  // what it reads afterwards.
  const std::string text = code;
  if (text == "SI03") return *amount = 2, "X 38 2090001";
  if (text == "SI04") return *amount = 0, *second = "X 38 2090013", *second_amount = 3, "X 38 2090002";
  if (text == "SI05") return *amount = 1, "X 38 2090003";
  return nullptr;
}
// Lists four products and leaves out 2090005 and 2090029, which the tests use as products that a
// freeing of the whole line does not reach.
LONG AllProducts(CPointerArray* list) {
  for (const char* code : {"2090001", "2090002", "2090003", "2090013"}) list->Add(new CFK(Food('X', code, "38")));
  return list->GetCount();
}
// The array holds untyped pointers, so the keys allocated by AllProducts are deleted through their
// own type before the array is emptied.
void RemoveAllProducts(CPointerArray* list) {
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<CFK*>((*list)[i]);
  list->RemoveAll();
}
LONG IsVitaminProduct(LONG id) { return id == 500021; }

// Adds rows for the products and plugs in the small lookups above. The sets and diets are
// allocated by the helpers and owned by the fixture.
class BrandedLineStep : public MinMaxRules {
 protected:
  void SetUp() override {
    MinMaxRules::SetUp();
    // Starts at 20 to stay clear of the order numbers 1 to 8 given out by the base fixture.
    int order = 20;
    for (const char* code : {"2090001", "2090002", "2090003", "2090013", "2090029"})
      AddRow(Food('X', code, "38"), order++, 50);
    const KLBrandedLineLookups lookups{ProductOfCode, AllProducts, RemoveAllProducts, IsVitaminProduct};
    KLSetBrandedLineLookups(&lookups);
  }
  void TearDown() override {
    // The lookups are set for the library and not for one call, so they are taken out again before
    // the next test.
    KLSetBrandedLineLookups(nullptr);
    for (int i = 0; i < sets_.GetCount(); ++i) delete static_cast<CKDFuzzy*>(sets_[i]);
    for (int i = 0; i < diets_.GetCount(); ++i) delete static_cast<KDDietEntry*>(diets_[i]);
    MinMaxRules::TearDown();
  }
  // The second argument lands in m_fifth, the value the step compares with a half: 0.5 still fixes
  // the set's products, 0.7 frees them.
  void AddSet(const char* code, double zero) {
    auto* set = new CKDFuzzy;
    set->m_code = code;
    set->m_fifth = zero;
    sets_.Add(set);
  }
  void AddDiet(LONG id) {
    auto* diet = new KDDietEntry;
    diet->m_id = id;
    diets_.Add(diet);
  }
  // The portion in effect of the product's row times the factor, as both bounds.
  std::string Fixed(const char* code, double factor) const {
    const CFK food = Food('X', code, "38");
    // The expected text is worked out from the portion the library itself reads for the row, so no
    // weight is written down here. The position has to be handed back through
    // KLDeleteSingleConsumPos.
    ConsumptionPosition* position = KLGetSingleConsumPos(&key_, &food);
    if (!position) return "missing";
    char text[64];
    std::snprintf(text, sizeof text, "%g %g", position->Portion * factor, position->Portion * factor);
    KLDeleteSingleConsumPos(position);
    return text;
  }
  CPointerArray sets_, diets_;
};

TEST_F(BrandedLineStep, SetsUpToAHalfFixTheirProductsTheOthersFreeThem) {
  AddSet("SI03", 0.2);
  AddSet("SI04", 0.5);
  AddSet("SI05", 0.7);
  AddDiet(500030);
  AddDiet(500021);
  // Multiplies the factor of each product: 2 * 3 is 6 for SI03, 1 * 3 is 3 for SI04, and 3 * 3 is
  // 9 for its second product.
  const LONG multiplier = 3;
  CFK last(nullptr, 'b');
  EXPECT_EQ(1, KLSetMinMaxForNuvessa_FirstStep(0, &key_, &sets_, &diets_, &multiplier, &last, 0));
  EXPECT_EQ(Fixed("2090001", 6), Limits(Food('X', "2090001", "38"))) << "factor 2";
  EXPECT_EQ(Fixed("2090002", 3), Limits(Food('X', "2090002", "38"))) << "a factor of 0 counts as 1";
  EXPECT_EQ(Fixed("2090013", 9), Limits(Food('X', "2090013", "38"))) << "the second product, its own factor";
  EXPECT_EQ("0b 0b", Limits(Food('X', "2090003", "38"))) << "above a half: freed";
  EXPECT_EQ("0b 0b", Limits(Food('X', "2090029", "38"))) << "a vitamin product among the diets";
  EXPECT_EQ("60 120", Limits(kTable)) << "the customer settings with row rule 3";
  EXPECT_EQ("0 0", Limits(kBranded)) << "products fixed at zero";
  // Receives the first product of the last set that fixed something; neither the second product of
  // SI04 nor the freed product of SI05 replaces it.
  EXPECT_EQ(Food('X', "2090002", "38").GetKeyText(), last.GetKeyText());

  ResetRows();
  // The earlier sets are still in the list, so SI02 overrides the fixing by SI03. The code is
  // recognised in lower case, and it is the step that knows it, since the lookup above returns
  // null for it.
  AddSet("si02", 0.1);
  EXPECT_EQ(1, KLSetMinMaxForNuvessa_FirstStep(0, &key_, &sets_, nullptr, &multiplier, nullptr, 1));
  EXPECT_EQ("0b 0b", Limits(Food('X', "2090001", "38"))) << "SI02 frees every product of the line";
  EXPECT_EQ("120 120", Limits(kTable)) << "the flag fixes the other rows at their amount";
  EXPECT_EQ("0 0", Limits(Food('X', "2090029", "38"))) << "no vitamin product: left at zero";

  CPointerArray none;
  // With no sets or no key there is nothing to do and the result is 0; a finished step gives 1 and
  // a failed write 47.
  EXPECT_EQ(0, KLSetMinMaxForNuvessa_FirstStep(0, &key_, &none, nullptr, &multiplier, nullptr, 0));
  EXPECT_EQ(0, KLSetMinMaxForNuvessa_FirstStep(0, nullptr, &sets_, nullptr, &multiplier, nullptr, 0));
}

TEST_F(BrandedLineStep, AFailedWriteChangesNoRow) {
  AddSet("SI03", 0.2);
  AddSet("SI05", 0.7);
  const LONG multiplier = 1;
  // The snapshot covers the whole table, so a bound set by an earlier stage of the step, such as
  // the customer settings, would show up as a difference too.
  const std::vector<std::string> before = records_test::AllRows(kVerzehrTable);
  records_test::RefuseWrites(kVerzehrTable, "UPDATE", "ROW.f9 = '90001' AND ROW.f14 > 0");
  win::RecordingSink sink;
  const win::ScopedInteractionSink scoped(sink);
  EXPECT_EQ(47, KLSetMinMaxForNuvessa_FirstStep(0, &key_, &sets_, nullptr, &multiplier, nullptr, 0));
  EXPECT_EQ(before, records_test::AllRows(kVerzehrTable));
}

}  // namespace minmax_test
