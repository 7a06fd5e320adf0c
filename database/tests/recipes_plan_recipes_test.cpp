// The recipes of a plan: direct and nested uses merged per recipe, nested ones listed first, and walks
// that end on recipes listed twice or nested in each other.
#include <string>
#include <vector>

#include "common/lists/shop_list_item.h"
#include "listed_plan_walk.h"
#include "plans/stored_plan.h"
#include "plans_support.h"
#include "recipes/nested_recipes.h"
#include "recipes/plan_recipes.h"

namespace {

class Lines : public ListedPlanWalk {
 public:
  void Recipe(const char* code, double amount, LONG number, double portion, const char* name) {
    PlanFoodItem item;
    item.kind = 2;
    item.key = nutrient_fixture::Recipe(2, code);
    item.amount = amount;
    item.number = number;
    item.portion = portion;
    item.name = name;
    items_.push_back(item);
  }
  void Food(const CFK& key) {
    PlanFoodItem item;
    item.kind = 2;
    item.key = key;
    item.amount = 10;
    items_.push_back(item);
  }
};

// Code, count, total and amount of each entry, in list order.
std::vector<std::string> Listed(CPointerArray& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) {
    const auto& e = *static_cast<ShopListItem*>(list.GetAt(i));
    out.push_back(std::string(e.m_key.RawText() + 8) + " x" + std::to_string(e.m_count) + " " +
                  std::to_string(e.m_total) + " " + std::to_string(int(e.m_amount)));
  }
  return out;
}

class PlanRecipes : public plans_test::PlanTest {
 protected:
  void TearDown() override {
    for (int i = 0; i < list_.GetCount(); ++i) delete static_cast<ShopListItem*>(list_.GetAt(i));
    PlanTest::TearDown();
  }
  CPointerArray list_;
};

TEST_F(PlanRecipes, OneRecipeOnTwoLinesIsOneEntryWithTwoUses) {
  Lines plan;
  plan.Recipe("0100001", 200, 200, 100, "Teig");
  plan.Recipe("0100001", 450, 300, 150, "Teig");
  plan.Food(portion_fixture::Flour());
  plan.Food(nutrient_fixture::Own(2, "2000001"));
  EXPECT_EQ(1, ListPlanRecipes(plan, list_, session_));
  EXPECT_EQ((std::vector<std::string>{"0100001 x2 500 650"}), Listed(list_));
  const auto& entry = *static_cast<ShopListItem*>(list_.GetAt(0));
  EXPECT_EQ(0, entry.m_portion);
  ASSERT_NE(nullptr, entry.m_usage);
  EXPECT_EQ(2, entry.m_usage->m_uses.GetCount());
  EXPECT_EQ(100, entry.m_usage->m_minimum);
  EXPECT_EQ(150, entry.m_usage->m_maximum);
}

TEST_F(PlanRecipes, NestedRecipesComeFirstAndEveryWalkEnds) {
  // R1 now holds R5, which holds R1 twice: a cycle through a recipe listed twice. R5 is used by the plan
  // and once inside each R1, where it is not entered again.
  nutrient_fixture::Writer w(2);
  w.Ingredient("0100001", 2, 'R', "0100005", 10);
  ASSERT_TRUE(w.ok());
  const struct {
    const char* what;
    const char* code;
    std::vector<std::string> listed;
  } cases[] = {
      // R2 has no persons: its row of 30 g of R3 stays unscaled.
      {"a nested recipe", "0100002", {"0100003 x1 0 30", "0100002 x1 0 100"}},
      {"a cycle of recipes listed twice", "0100005", {"0100005 x3 0 120", "0100001 x2 0 200"}},
      {"a plan of no recipe", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines plan;
    if (c.code) plan.Recipe(c.code, 100, 0, 0, "Zeile");
    EXPECT_EQ(LONG(c.listed.size()), ListPlanRecipes(plan, list_, session_));
    EXPECT_EQ(c.listed, Listed(list_));
    for (int i = 0; i < list_.GetCount(); ++i) delete static_cast<ShopListItem*>(list_.GetAt(i));
    list_.RemoveAll();
  }
}

TEST_F(PlanRecipes, TheStoredPlanListsItsRecipes) {
  Store(session_, {plans_test::Headline("Montag"), plans_test::Item(portion_fixture::R1(), 100)});
  EXPECT_EQ(1, StoredPlanOperation(0, session_, &list_, nullptr, 1, 1, 0));
  EXPECT_EQ((std::vector<std::string>{"0100001 x1 0 100"}), Listed(list_));
  EXPECT_EQ(0, StoredPlanOperation(0, session_, &list_, nullptr, 0, 2, 0));
  EXPECT_EQ(0, list_.GetCount());
}

}  // namespace
