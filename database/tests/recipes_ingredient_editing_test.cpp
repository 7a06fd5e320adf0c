/*
 * Exercises the changes made to ingredients already in a recipe: moving, renumbering measure and
 * name, changing an amount, recomputing the total and deleting. Each test starts with the same
 * five foods, changes them through one of the exported functions, and compares both the output
 * parameters and the rows read back from the database. The order of the rows is reduced to the
 * places the foods had at the start, so an expected order reads as a plain list of numbers. Two
 * tests make the database refuse an update, to check that a half-done change leaves the
 * ingredients as they were.
 */
#include <gtest/gtest.h>

#include "brunok/recipe_editing.h"
#include "recipe_edit_fixture.h"

using namespace recipe_edit_test;

namespace {

class IngredientEditing : public RecipeEditTest {
 protected:
  void SetUp() override {
    RecipeEditTest::SetUp();
    AddFive(kRecipe);
  }

  // Flour 100 g, sugar 50 g, curd 80 g, water 20 g and an own food 10 g for two persons.
  void AddFive(const CFK& recipe) const {
    // The amounts add up to 260 g, which makes 130 g the portion for two persons. The totals
    // expected in the tests are worked out from these two numbers.
    AddRecipeWith(recipe, 130, 2,
                  {{kFoods[0], 100}, {kFoods[1], 50}, {kFoods[2], 80}, {kFoods[3], 20}, {kFoods[4], 10}});
  }

  // The recipe's ingredients as the 1-based places they had in AddFive; 0 for a gap in the positions.
  std::vector<int> Order(const CFK& recipe) const {
    std::vector<int> order;
    SHORT expected = 0;
    for (const IngredientRow& row : Ingredients(recipe)) {
      // Positions must run 1, 2, 3 without a gap or a repeat. The result {0} matches no expected
      // order, so a numbering error fails the comparison even when the foods are in the right
      // sequence.
      if (row.position != ++expected) return {0};
      for (int i = 0; i < 5; ++i)
        if (row.key == Text(kFoods[i])) order.push_back(i + 1);
    }
    return order;
  }

  // These keys are initialised when the fixture object is constructed, so SetUp can already use
  // them.
  const CFK kRecipe = RecipeKey("0300001");
  const CFK kFoods[5] = {Flour(), Sugar(), Curd(), Water(), Own(2, "2000001")};
};

}  // namespace

TEST_F(IngredientEditing, MovesShiftTheIngredientsPassedAndKeepPositionsWithoutGaps) {
  struct Case {
    const char* what;
    int from;  // 1-based
    int direction;
    int places;
    std::vector<int> order;
    int old_index, new_index;
  };
  // Direction 1 moves towards the end and 0 towards position 1. A count of 0 towards the end goes
  // all the way, and a count that is too large stops at the edge. The indexes are 0-based: moving
  // place 2 by two goes from index 1 to index 3, and places 3 and 4 each step up by one.
  const Case cases[] = {
      {"2 towards the end by 2", 2, 1, 2, {1, 3, 4, 2, 5}, 1, 3},
      {"2 towards the end without a count", 2, 1, 0, {1, 3, 4, 5, 2}, 1, 4},
      {"4 towards 1 by more than there are", 4, 0, 10, {4, 1, 2, 3, 5}, 3, 0},
      {"5 towards 1 by 1", 5, 0, 1, {1, 2, 3, 5, 4}, 4, 3},
      {"the first towards 1", 1, 0, 1, {1, 2, 3, 4, 5}, 0, 0},
      {"the last towards the end", 5, 1, 4, {1, 2, 3, 4, 5}, 4, 4},
  };
  int code = 0;
  for (const Case& c : cases) {
    // Every case gets its own recipe, "0300101" to "0300106", so that one move does not change the
    // starting order of the next.
    const CFK recipe = RecipeKey(("030010" + std::to_string(++code)).c_str());
    AddFive(recipe);
    // No index can be -7, so the value reveals whether the outputs were written.
    int old_index = -7, new_index = -7;
    EXPECT_EQ(0, BrunokVerschieben(&recipe, &kFoods[c.from - 1], &old_index, &new_index, c.direction, c.places))
        << c.what;
    EXPECT_EQ(c.order, Order(recipe)) << c.what;
    EXPECT_EQ(c.old_index, old_index) << c.what;
    EXPECT_EQ(c.new_index, new_index) << c.what;
  }
}

TEST_F(IngredientEditing, AMoveOfAMissingIngredientOrWithAFailedWriteChangesNothing) {
  int old_index = -7, new_index = -7;
  const CFK missing = Separator();
  EXPECT_EQ(216, BrunokVerschieben(&kRecipe, &missing, &old_index, &new_index, 1, 1));
  EXPECT_EQ(-7, old_index);
  EXPECT_EQ(-7, new_index);
  EXPECT_EQ(-1, BrunokVerschieben(&kRecipe, nullptr, &old_index, &new_index, 1, 1));

  // The move changes the position of three rows, and the updates that match this condition are
  // refused. The unchanged order afterwards shows that the updates succeed or fail together.
  Refusals::RefuseWrites(kIngredientTable, "UPDATE", "ROW.f6 = 3");
  EXPECT_EQ(212, BrunokVerschieben(&kRecipe, &kFoods[1], &old_index, &new_index, 1, 2));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), Order(kRecipe));
  EXPECT_EQ(-7, old_index);
  EXPECT_EQ(-7, new_index);
}

TEST_F(IngredientEditing, MeasureAndNameNumbersChangeOneIngredientOnly) {
  EXPECT_EQ(0, BrunokNeueSVLNummer(&kRecipe, &kFoods[1], 7));
  EXPECT_EQ(0, BrunokNeueBezNummer(&kRecipe, &kFoods[1], 3));
  const CFK missing = Separator();
  // An ingredient the recipe lacks is not reported as an error here, unlike in a move, which gives
  // 216.
  EXPECT_EQ(0, BrunokNeueSVLNummer(&kRecipe, &missing, 9));
  const std::vector<IngredientRow> rows = Ingredients(kRecipe);
  ASSERT_EQ(5u, rows.size());
  EXPECT_EQ((IngredientRow{2, Text(kFoods[1]), 50, 7, 3}), rows[1]);
  for (std::size_t i : {0u, 2u, 3u, 4u}) EXPECT_EQ(0, rows[i].svl + rows[i].bez) << i;
  EXPECT_EQ(-1, BrunokNeueBezNummer(nullptr, &missing, 1));
}

TEST_F(IngredientEditing, ANewAmountMovesTheTotalByItsDifference) {
  double portion = -1, total = -1;
  // The total follows the difference: 260 - 50 + 70 = 280, and 280 / 2 persons = 140.
  EXPECT_EQ(0, BrunokNeueMengeZutat(&kRecipe, &kFoods[1], 70, &portion, &total));
  EXPECT_EQ(280, total);
  EXPECT_EQ(140, portion);
  EXPECT_EQ(280, Recipe(kRecipe).total);
  EXPECT_EQ(70, Ingredients(kRecipe)[1].amount);

  const CFK missing = Separator();
  portion = total = -1;
  EXPECT_EQ(0, BrunokNeueMengeZutat(&kRecipe, &missing, 70, &portion, &total));
  EXPECT_EQ(-1, total) << "an ingredient the recipe lacks changes nothing";
  EXPECT_EQ(280, Recipe(kRecipe).total);

  const CFK nobody = RecipeKey("0300002");
  AddRecipeWith(nobody, 33, 0, {{Flour(), 100}});
  // With 0 persons there is nothing to divide by: the total rises from 100 to 150 while the
  // portion stays at 33.
  EXPECT_EQ(0, BrunokNeueMengeZutat(&nobody, &kFoods[0], 150, &portion, &total));
  EXPECT_EQ(150, total);
  EXPECT_EQ(33, portion) << "a recipe without persons keeps its portion";
}

TEST_F(IngredientEditing, TheRecomputedTotalIsTheSumOfTheIngredients) {
  const CFK stale = RecipeKey("0300003"), empty = RecipeKey("0300004");
  // The stored total of 999 is deliberately wrong. The rows give 100 + 0.1 = 100.1, and for four
  // persons 25.025.
  AddRecipe(stale, 1, 999, 4);
  AddIngredient(stale, 1, Flour(), 100);
  AddIngredient(stale, 2, Separator(), 0.1);
  AddRecipe(empty, 50, 100, 2);
  double portion = -1, total = -1;
  EXPECT_EQ(0, BrunokMengeNachRechnen(&stale, &portion, &total));
  EXPECT_DOUBLE_EQ(100.1, total);
  EXPECT_DOUBLE_EQ(25.025, portion);
  EXPECT_DOUBLE_EQ(100.1, Recipe(stale).total);
  EXPECT_EQ(0, BrunokMengeNachRechnen(&empty, nullptr, nullptr));
  EXPECT_EQ(0, Recipe(empty).total);
}

TEST_F(IngredientEditing, DeletionRenumbersAndLowersTotalAndCountByWhatWasDeleted) {
  const CFK absent = Separator();
  CPointerArray keys;
  // The array holds non-const pointers to the keys, hence the casts; the keys themselves stay
  // owned by the test.
  keys.Add(const_cast<CFK*>(&kFoods[1]));
  keys.Add(const_cast<CFK*>(&absent));
  keys.Add(const_cast<CFK*>(&kFoods[3]));
  double portion = -1, total = -1;
  ASSERT_EQ(0, BrunokDeleteZutat(&kRecipe, &keys, &portion, &total));
  EXPECT_EQ((std::vector<int>{1, 3, 5}), Order(kRecipe));
  // The absent key lowers nothing: 260 - 50 - 20 = 190, and half of that is 95.
  EXPECT_EQ(190, total);
  EXPECT_EQ(95, portion);
  const RecipeRow row = Recipe(kRecipe);
  EXPECT_EQ(190, row.total);
  EXPECT_EQ(3, row.count) << "two of the three keys were deleted";
  EXPECT_EQ("", row.marks);
  keys.RemoveAll();
  for (const int kept : {0, 2, 4}) keys.Add(const_cast<CFK*>(&kFoods[kept]));
  ASSERT_EQ(0, BrunokDeleteZutat(&kRecipe, &keys, &portion, &total));
  EXPECT_EQ(0, Recipe(kRecipe).count);
  EXPECT_EQ("++", Recipe(kRecipe).marks) << "a recipe without ingredients has the marks of a new one";
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(IngredientEditing, AFailedRenumberingKeepsEveryIngredient) {
  // The condition "1" holds for every row, so each update of an ingredient is refused. The
  // deletion before it must be undone too, or the first food would be missing below.
  Refusals::RefuseWrites(kIngredientTable, "UPDATE", "1");
  CPointerArray keys;
  keys.Add(const_cast<CFK*>(&kFoods[0]));
  double total = -1;
  EXPECT_EQ(213, BrunokDeleteZutat(&kRecipe, &keys, nullptr, &total));
  EXPECT_EQ(-1, total);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), Order(kRecipe));
  const RecipeRow row = Recipe(kRecipe);
  EXPECT_EQ(260, row.total);
  EXPECT_EQ(5, row.count);
}
