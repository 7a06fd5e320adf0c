/*
 * Exercises the repair that fills the F182 and F183 rows of own foods, once for each of the two
 * database layouts. SetUp builds the database and adds foods that differ in code length, FP amount
 * and the rows they already have. The tests check the repair's return value, and two of them read
 * the stored rows back through Rows.
 */
#include <map>
#include <string>

#include "brunok/own_foods.h"
#include "nutrient_fixture.h"
#include "records/food_extension_recs.h"
#include "records_support.h"
#include "tamsil/tamsil.h"

namespace {

struct Row {
  std::string value;
  SHORT in_use = -1, sort = 0;
  bool operator==(const Row&) const = default;
};

class FattyAcidRepair : public records_test::RecordTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(nutrient_fixture::Build(GetParam()));
    nutrient_fixture::Writer writer(GetParam());
    writer.OwnFood("12345", "Kurzer Code", 100, {{"FP", "1,5 g"}});
    writer.OwnFood("2100001", "Mit FP", 100, {{"FP", "1,5 g"}});
    writer.OwnFood("2100002", "Mit Linolsaeure", 100, {{"FP", "1,5 g"}, {"F182", "2 g"}});
    writer.OwnFood("2100003", "Ohne FP", 100, {{"ZE", "1 g"}});
    writer.OwnFood("2100004", "FP null", 100, {{"FP", "0 g"}});
    ASSERT_TRUE(writer.ok());
  }
  std::map<std::string, Row> Rows(const char* code) {
    std::map<std::string, Row> rows;
    CBlsExtIRec rec(0);
    for (BOOL row = rec.First(); row; row = rec.Next())
      if (rec.Code == code) rows[rec.NutrientCode.c_str()] = {rec.ValueText.c_str(), rec.InUse, rec.SortNumber};
    return rows;
  }
};

Row Estimated(const char* value, const char* code) { return {value, 1, static_cast<SHORT>(KNutSort(code))}; }
// An empty row is not a missing one: it is stored with no text and InUse 0, which is what a food
// without FP, or with 0 g of it, gets.
Row Empty(const char* code) { return {"", 0, static_cast<SHORT>(KNutSort(code))}; }

}  // namespace

TEST_P(FattyAcidRepair, EveryOwnFoodGetsBothRowsEstimatedFromFp) {
  EXPECT_EQ(0, KLBLSExtRepairF182F183("X", "A0", "")) << "the food with a short code is not repaired";
  struct Case {
    const char* code;
    Row f182, f183;
  };
  // From 1,5 g of FP, which is 1500 mg, the expected 918 mg is 61.2 % and the expected 80,7 mg is
  // 5.38 %. The food that already has F182 keeps its 2 g and gains only F183.
  const Case cases[] = {
      {"2100001", Estimated("918 mg", "F182"), Estimated("80,7 mg", "F183")},
      {"2100002", {"2 g", 1, 2}, Estimated("80,7 mg", "F183")},
      {"2100003", Empty("F182"), Empty("F183")},
      {"2100004", Empty("F182"), Empty("F183")},
      {"2000001", Empty("F182"), Empty("F183")},  // a food after the failing one is repaired too
  };
  for (const Case& c : cases) {
    const auto rows = Rows(c.code);
    ASSERT_EQ(1u, rows.count("F182")) << c.code;
    ASSERT_EQ(1u, rows.count("F183")) << c.code;
    EXPECT_EQ(c.f182.value, rows.at("F182").value) << c.code;
    EXPECT_EQ(c.f182.in_use, rows.at("F182").in_use) << c.code;
    // A sort of 2 in the table means "not compared": that F182 row was written by the fixture,
    // while a row added by the repair must carry KNutSort's number.
    if (c.f182.sort != 2) {
      EXPECT_EQ(c.f182.sort, rows.at("F182").sort) << c.code;
    }
    EXPECT_EQ(c.f183, rows.at("F183")) << c.code;
  }
  EXPECT_EQ(0u, Rows("12345").count("F182"));
}

TEST_P(FattyAcidRepair, OneFoodIsRepairedByItsCodeOfSevenCharacters) {
  EXPECT_EQ(0, KLBLSExtRepairF182F183("X", "A0", "210000")) << "six characters: nothing";
  EXPECT_EQ(0u, Rows("2100001").count("F182"));
  EXPECT_EQ(1, KLBLSExtRepairF182F183("X", "A0", "2100001"));
  EXPECT_EQ("918 mg", Rows("2100001").at("F182").value);
  EXPECT_EQ(0u, Rows("2100002").count("F183")) << "only the one food";
  EXPECT_EQ(1, KLBLSExtRepairF182F183("X", "A0", "2100001")) << "a second repair changes nothing";
  // The three are FP, F182 and F183.
  EXPECT_EQ(3u, Rows("2100001").size());
}

TEST_P(FattyAcidRepair, ARunWithoutFailureSaysSo) {
  {
    CBlsExtSRec food(1);
    // Layout 2 finds the food by three key parts, layout 1 by its code alone. The block ends the
    // record object before the repair runs.
    ASSERT_EQ(1, GetParam() == 2 ? food.FindKey3("X", "A0", "12345") : food.FindKey1("12345"));
    ASSERT_EQ(1, food.Delete());
  }
  EXPECT_EQ(1, KLBLSExtRepairF182F183(nullptr, nullptr, nullptr));
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, FattyAcidRepair, ::testing::Values(1, 2));
