/*
 * Checks the version test of the food table and the function that makes and frees a plain pointer
 * list. Each version case writes a table with a single food through WriteTable and then asks
 * BrunokBLSVersionsTest, which also has to pass when there is no table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/startup.h"
#include "food_table_file.h"
#include "nutrient_fixture.h"
#include "records_support.h"

namespace {

class FoodTableVersion : public records_test::RecordTest {
 protected:
  // A food table of the one food with its version field (192).
  static void WriteTable(const char* code, const char* version) {
    std::vector<food_table_test::DbfField> fields = food_table_test::FoodTableFields();
    // Index 191 is field 192. The one-character filler there is widened to 8, since WriteDbase
    // cuts each value to its field and "II.2" would shrink to "I".
    fields[191] = {"VERSION", 'C', 8};
    std::vector<std::string> row(food_table_test::kFoodTableFields);
    row[0] = code;
    row[1] = "B";
    row[2] = row[3] = "Testlebensmittel";
    row[191] = version;
    food_table_test::WriteDbase(nutrient_fixture::PathOf(103003), fields, {row});
  }
};

TEST_F(FoodTableVersion, OnlyTheTestFoodOfAnotherVersionFailsTheTest) {
  struct Case {
    const char* what;
    const char* code;
    const char* version;
    LONG result;
  } const cases[] = {
      {"the expected version", "B601011", "II.2", 1},         {"another version", "B601011", "II.1", 0},
      {"the version in small letters", "B601011", "ii.2", 0}, {"no version", "B601011", "", 0},
      {"without the test food", "B601012", "II.1", 1},
  };
  for (const Case& c : cases) {
    WriteTable(c.code, c.version);
    EXPECT_EQ(c.result, BrunokBLSVersionsTest()) << c.what;
  }
}

TEST_F(FoodTableVersion, WithoutAFoodTableTheTestPasses) { EXPECT_EQ(1, BrunokBLSVersionsTest()); }

TEST(PlainPointerList, IsMadeEmptyAndFreedThroughTheSameAddress) {
  CPointerArray* list = nullptr;
  // The pointer's value selects the work: null gets a new empty list, non-null is freed and set
  // back to null.
  BrunokGetAONumFK(&list);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(0, list->GetCount());
  EXPECT_EQ(0, list->GetCapacity());
  int element = 0;
  list->Add(&element);
  BrunokGetAONumFK(&list);
  EXPECT_EQ(nullptr, list) << "freed; the element stays the caller's";
  BrunokGetAONumFK(nullptr);
}

}  // namespace
