/*
 * Tests how the two variants of an optimisation are read from result tables into lists of nutrient
 * and foodstuff lines. The helpers write a table, the Opt1 function turns its rows into new lines,
 * then the table is written again and the Opt2 function merges the second variant into the same
 * list, so Opt1 has to run first. Nutrients are matched by their code and foods by their key. The
 * read functions return the length of the list, not the number of rows read.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "brunok/results.h"
#include "records/result_recs.h"
#include "records_support.h"

using records_test::MakeFirst;

namespace {

class OptimisationResults : public records_test::RecordTest {
 protected:
  // The read functions allocate the lines but the list does not own them, so they are deleted here
  // through their real type.
  void TearDown() override {
    for (int i = 0; i < nutrients_.GetCount(); ++i) delete static_cast<NutrientResultLine*>(nutrients_.GetAt(i));
    for (int i = 0; i < foods_.GetCount(); ++i) delete static_cast<FoodstuffResultLine*>(foods_.GetAt(i));
    records_test::RecordTest::TearDown();
  }

  // Replaces the table with the given rows. Just the code and the third value vary, the latter
  // being what the second variant puts into D; its mark is set above 10, so 11 gives 1 and 9 gives
  // 0.
  static void Nutrients(std::initializer_list<std::pair<const char*, double>> rows) {
    MakeFirst(10102001, 14);
    CErgStoffRec rec(1);
    for (const auto& [code, third] : rows) {
      rec.NutrientGroup = 2;
      rec.SortKey = 40;
      rec.NutrientCode = code;
      rec.NutrientName = CString("Name ") + code;
      rec.Text1 = "10,0 mg";
      rec.Value1 = 10;
      rec.Text2 = "12,0 mg";
      rec.Value2 = 12;
      rec.Short2 = "0,5000";
      rec.Above2 = 1;
      rec.Text3 = "third";
      rec.Value3 = third;
      rec.Short3 = "1,0000";
      rec.Above3 = third > 10;
      ASSERT_EQ(1, rec.Insert());
    }
  }

  struct Food {
    const char* type;
    const char* provider;
    const char* code;
    double analysed, optimised;
  };
  // Rows get running numbers from 1. The difference is 7 in every row, even where both amounts are
  // 0, so that tests can tell whether it is taken into account.
  static void Foods(std::initializer_list<Food> rows, int fields = 18) {
    MakeFirst(10102002, fields);
    CErgVerzRec rec(1);
    SHORT number = 0;
    for (const Food& food : rows) {
      rec.Wert1 = ++number;
      rec.FKType = food.type;
      rec.FKProvider = food.provider;
      rec.KeyText = food.code;
      rec.FoodName = CString("Lebensmittel ") + food.code;
      rec.AmountText = "a";
      rec.Amount = food.analysed;
      rec.AmountText2 = "o";
      rec.Amount2 = food.optimised;
      rec.AmountText3 = "d";
      rec.Wert15 = 7;
      rec.Text16 = "u";
      ASSERT_EQ(1, rec.Insert());
    }
  }

  NutrientResultLine& N(int i) { return *static_cast<NutrientResultLine*>(nutrients_.GetAt(i)); }
  FoodstuffResultLine& F(int i) { return *static_cast<FoodstuffResultLine*>(foods_.GetAt(i)); }

  CPointerArray nutrients_, foods_;
};

}  // namespace

TEST_F(OptimisationResults, TheSecondVariantJoinsTheNutrientOfTheSameWholeCode) {
  Nutrients({});
  EXPECT_EQ(0, KLReadNutrientResultOpt1(&nutrients_)) << "an empty table adds nothing";
  Nutrients({{"ZE", 11}, {"F182", 9}});
  ASSERT_EQ(2, KLReadNutrientResultOpt1(&nutrients_));
  EXPECT_STREQ("ZE", N(0).code);
  EXPECT_STREQ("Name ZE", N(0).name);
  EXPECT_EQ(2, N(0).group);
  EXPECT_EQ(40, N(0).sortKey);
  EXPECT_STREQ("10,0 mg", N(0).valueAText);
  EXPECT_EQ(12, N(0).valueB);
  EXPECT_STREQ("0,5000", N(0).markB);
  EXPECT_EQ(11, N(0).valueC);
  EXPECT_EQ(1, N(0).flagC);
  EXPECT_STREQ("", N(0).valueDText);

  // A line of a five-character code, as the engine interface may hold one, shares four bytes with F182.
  auto* longer = new NutrientResultLine{};
  std::strcpy(longer->code, "F1823");
  longer->valueD = -1;
  // Standing before F182, this line would be met first by a search that compared four bytes, and
  // its -1 would be overwritten. The insert also moves ZE to place 1 and F182 to place 2.
  nutrients_.InsertAt(0, longer);
  Nutrients({{"F182", 20}, {"VC", 40}});
  ASSERT_EQ(4, KLReadNutrientResultOpt2(&nutrients_)) << "VC is a new line";
  EXPECT_EQ(-1, N(0).valueD) << "four equal code bytes are not the same code";
  EXPECT_EQ(0, N(1).valueD) << "a line without a second row keeps D empty";
  EXPECT_EQ(9, N(2).valueC) << "the first variant stays";
  EXPECT_EQ(20, N(2).valueD);
  EXPECT_STREQ("third", N(2).valueDText);
  EXPECT_STREQ("VC", N(3).code);
  EXPECT_EQ(40, N(3).valueD);
  // A line that begins with the second variant takes A and B from its row and the third value as
  // D, while C stays empty.
  EXPECT_STREQ("", N(3).valueCText);
  EXPECT_EQ(0, N(3).valueC);
  EXPECT_EQ(12, N(3).valueB);
}

TEST_F(OptimisationResults, FoodsTakeTheSecondVariantByKeyAndLoseTheirZeroLines) {
  Foods({{"B", "LS", "B100000", 100, 80}, {"B", "LS", "B200000", 0, 0}, {"R", "A0", "0000001", 0, 0}});
  ASSERT_EQ(3, KLReadFoodstuffResultOpt1(&foods_));
  CFK key;
  key.SetParts('B', "LS", "B100000", nullptr);
  EXPECT_TRUE(F(0).key == key);
  EXPECT_EQ(1, F(0).lineNumber);
  EXPECT_STREQ("Lebensmittel B100000", F(0).name);
  EXPECT_EQ(100, F(0).groups[0].amount);
  EXPECT_EQ(80, F(0).groups[1].amount);
  // Opt1 fills groups 0, 1 and 3 with the analysed amount, the optimised amount and the
  // difference. Opt2 adds its optimised amount as group 2 and its difference as group 4.
  EXPECT_EQ(7, F(0).groups[3].amount);
  EXPECT_STREQ("u", F(0).groups[3].description);
  EXPECT_EQ(0, F(0).groups[2].amount);

  // Unlike a new nutrient code, an unknown food adds no line. The recipe gets 25 from the second
  // variant, which saves it from the removal below.
  Foods({{"B", "LS", "B999999", 50, 50}, {"R", "A0", "0000001", 0, 25}});
  ASSERT_EQ(3, KLReadFoodstuffResultOpt2(&foods_)) << "a row without a line is ignored";
  EXPECT_EQ(25, F(2).groups[2].amount);
  EXPECT_STREQ("o", F(2).groups[2].text);
  EXPECT_EQ(7, F(2).groups[4].amount);
  EXPECT_EQ(7, F(1).groups[3].amount) << "the differences are not looked at";
  // Returns the number of lines left: B200000 goes because its amounts are all 0, although its
  // difference is 7.
  EXPECT_EQ(2, KLRemoveZeroFoodstuffFromResult(&foods_));
  EXPECT_STREQ("Lebensmittel B100000", F(0).name);
  EXPECT_STREQ("Lebensmittel 0000001", F(1).name);
}

TEST_F(OptimisationResults, AnOldOrBlankKeyIsTheCodeAlone) {
  // A table of 13 fields instead of 18 stands for the older layout; its key gets the type 'b' even
  // though the row was given type B.
  Foods({{"B", "LS", "B100000", 1, 1}}, 13);
  ASSERT_EQ(1, KLReadFoodstuffResultOpt1(&foods_));
  EXPECT_EQ('b', F(0).key.GetTypeChar());
  Foods({{" ", "LS", "B200000", 1, 1}});
  // Reading again appends to the list, so the line from the first table is still at place 0.
  ASSERT_EQ(2, KLReadFoodstuffResultOpt1(&foods_));
  EXPECT_EQ('b', F(1).key.GetTypeChar());
  EXPECT_EQ(0, KLReadFoodstuffResultOpt1(nullptr));
}
