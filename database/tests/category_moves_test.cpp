// Recipe groups and categories moved to other keys with everything under them, and the category left in
// place while anything under it could not move.
#include "recipes/category_moves.h"

#include "brunok/recipe_editing.h"
#include "moves_support.h"
#include "progress/recording_presenter.h"

namespace {

using namespace moves_test;

// Every row uses group keys of its own within category A0, so no case meets recipes an earlier one
// moved or left behind. In "another kind" the first character of the group code changes from 0 to
// 1, which is refused, while 05 to 06 changes the second character only.
TEST_F(Moves, AGroupMoveOpensItsBarFromFourRecipesAndRefusesAnotherKind) {
  const struct {
    const char* what;
    const char *from, *to;
    int recipes;
    LONG result;
    bool bar;
  } cases[] = {
      {"three recipes", "05", "06", 3, 1, false},  {"four recipes", "07", "08", 4, 1, true},
      {"an empty group", "09", "03", 0, 1, false}, {"another kind", "0A", "1A", 2, 0, false},
      {"onto itself", "0B", "0B", 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CFK from = Group('R', "A0", c.from), to = Group('R', "A0", c.to);
    AddGroupRows(from);
    // The recipe number is a single digit put behind the group, "05" giving "0500001" to
    // "0500003", so this way of building keys holds for at most nine recipes.
    for (int i = 1; i <= c.recipes; ++i)
      AddRecipe(Key('R', "A0", (std::string(c.from) + "0000" + char('0' + i)).c_str()), "R");
    progress::RecordingPresenter bar;
    EXPECT_EQ(c.result, KLChangeProviderOrGroup(0, &from, &to));
    // The presenter is made anew for each case, and the test for emptiness has to stand before
    // front(), since a move without a bar may record no event.
    EXPECT_EQ(c.bar, !bar.events.empty() && bar.events.front() == "open Gruppe umbenennen|Rezepte:");
    // After a refusal the recipes must still be under the old group, so the count follows the
    // result: "0A" stays and is counted as kind 0, group A, with its 2 recipes.
    const std::string moved = c.result ? c.to : c.from;
    EXPECT_EQ(c.recipes, CountRecipesInCategory("R", "A0", moved.substr(0, 1).c_str(), moved.substr(1, 1).c_str()));
    EXPECT_TRUE(HasGroup(c.result ? to : from));
  }
}

TEST_F(Moves, ARecipeCategoryMovesOnlyWhenEveryGroupMoved) {
  const CFK category = Category('R', "B3"), target = Category('R', "B4");
  AddCategoryRows(category, "0");
  AddGroupRows(Group('R', "B3", "01"));
  AddGroupRows(Group('R', "B3", "02"));
  AddRecipe(Key('R', "B3", "0100001"), "Eins");
  AddRecipe(Key('R', "B3", "0200001"), "Zwei");
  // Takes the key that "Zwei" of group 02 would need under B4, while group 01 finds its place
  // free.
  AddRecipe(Key('R', "B4", "0200001"), "Im Weg");

  // A result of 0 does not mean that nothing happened: group 01 has moved and stays moved.
  EXPECT_EQ(0, KLChangeProviderOrGroup(0, &category, &target));
  EXPECT_TRUE(HasCategory("R", "B3")) << "a recipe is left, so the category stays where it can be found";
  EXPECT_TRUE(HasKind("R", "B3", "0"));
  EXPECT_TRUE(HasRecipe(Key('R', "B3", "0200001")));
  EXPECT_TRUE(HasRecipe(Key('R', "B4", "0100001"))) << "the other group moved";

  CRezRezRec blocker(1);
  ASSERT_TRUE(FindByParts(blocker, 2, PartsOf(Key('R', "B4", "0200001"))));
  ASSERT_EQ(1, blocker.Delete());
  // The same call carries on from the half-done state once the key is free, with only group 02
  // left to move.
  EXPECT_EQ(1, KLChangeProviderOrGroup(0, &category, &target));
  EXPECT_TRUE(HasCategory("R", "B4"));
  EXPECT_FALSE(HasCategory("R", "B3"));
  EXPECT_TRUE(HasKind("R", "B4", "0"));
  EXPECT_TRUE(HasRecipe(Key('R', "B4", "0200001")));

  const struct {
    const char* what;
    CFK from, to;
  } refused[] = {
      {"the same category", target, target},
      {"a standard protocol", Key('S', "B4", "Woche"), Key('S', "B5", "Woche")},
      {"a provider with a blank", target, Category('R', "B ")},
  };
  for (const auto& c : refused) EXPECT_EQ(0, KLChangeProviderOrGroup(0, &c.from, &c.to)) << c.what;
  EXPECT_TRUE(HasCategory("R", "B4"));

  const CString name = "Neuer Name";
  const CFK recipe = Key('R', "B4", "0100001");
  // The key passed is a recipe's, yet the row that changes is that of its category, found by type
  // R and provider B4.
  EXPECT_EQ(1, BrunokCategoryChangeName(&recipe, &name));
  CProviderRec providers(0);
  ASSERT_TRUE(providers.FindKey2("R", "B4"));
  EXPECT_EQ("Neuer Name", providers.ProviderName);
}

TEST_F(Clients, AClientCategoryMovesWithItsMeasuredValuesAndABarFromTwentyOneRecords) {
  const struct {
    const char* what;
    const char *from, *to;
    int clients, sessions, rows;
    bool bar;
  } cases[] = {
      // 5 clients, 10 sessions, 30 consumption records: 45 in all
      {"45 records", "B1", "B2", 5, 2, 3, true},
      // 2 clients, 6 sessions, 12 consumption records: 20 in all
      {"20 records", "B3", "B4", 2, 3, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AddProvider('C', c.from);
    AddClients('C', c.from, c.clients, c.sessions, c.rows);
    // Taken before the move because it also counts the measured values, which the record numbers
    // in the table above leave out.
    const LONG rows = RowsUnder('C', c.from);
    progress::RecordingPresenter bar;
    // A client number of eight blanks makes the key stand for the whole category.
    const CFK from = clients_test::Key('C', c.from, "        "), to = clients_test::Key('C', c.to, "        ");
    EXPECT_EQ(1, KLChangeProviderOrGroup(0, &from, &to));
    EXPECT_EQ(c.bar, !bar.events.empty() && bar.events.front() == "open Kategorie umbenennen|Klienten:");
    EXPECT_EQ(0, RowsUnder('C', c.from));
    EXPECT_EQ(rows, RowsUnder('C', c.to)) << "clients, sessions, consumption and measured values";
    CProviderRec providers(0);
    EXPECT_TRUE(providers.FindKey2("C", c.to));
  }
}

}  // namespace
