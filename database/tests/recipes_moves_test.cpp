// Recipes and own foods moved and copied to other keys: every use follows a move, and a taken key or a
// refused move changes nothing.
#include "brunok/recipe_editing.h"
#include "moves_support.h"
#include "progress/progress.h"
#include "progress/recording_presenter.h"

namespace {

using namespace moves_test;

TEST_F(Moves, ARecipeMovesWithEveryUseAndARefusedMoveChangesNothing) {
  const CFK mash = Key('R', "A0", "0100003");
  Store(session_, {plans_test::Item(mash, 100)});
  const struct {
    const char* what;
    CFK to;
    LONG result;
    const char* box;
    const char* named;  // the code R2's ingredient and the stored plan name afterwards
  } cases[] = {
      {"to the key itself", mash, 0, "Fehler bei folgenden Rezepten:\n\nR A0 0100003\n|", "0100003"},
      {"onto another recipe", Key('R', "A0", "0100001"), 0, "Fehler bei folgenden Rezepten:\n\nR A0 0100003\n|",
       "0100003"},
      {"to a free key", Key('R', "A0", "0200042"), 1, "", "0200042"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The boxes pile up over all cases, so only those added since this point are compared.
    const size_t before = boxes_.boxes().size();
    EXPECT_EQ(c.result, KLChangeRecipe(0, &mash, &c.to, 0, nullptr, nullptr));
    std::string shown;
    for (size_t i = before; i < boxes_.boxes().size(); ++i) shown += std::string(boxes_.boxes()[i].text.c_str()) + "|";
    EXPECT_EQ(c.box, shown);
    EXPECT_EQ(1, IngredientsNaming(c.named));
    // Without this the comparison could be answered from the cached plan instead of the stored
    // one.
    plan_cache::Delete();
    EXPECT_EQ(std::vector<std::string>{std::string(c.named) + ":100"}, plans_test::Shape(*StoredPlan(session_)));
  }
  EXPECT_FALSE(HasRecipe(mash));
  EXPECT_TRUE(HasRecipe(Key('R', "A0", "0200042")));
  EXPECT_TRUE(HasRecipe(Key('R', "A0", "0100001"))) << "the recipe in the way stays as it was";
}

TEST_F(Moves, ACopyTakesTheSourceIdentOrTheGroupsFirstFreeOne) {
  const CFK dough = Key('R', "A0", "0100001");
  const struct {
    const char* what;
    CFK target;
    LONG result;
    const char* made;
  } cases[] = {
      {"into its own group", Group('R', "A0", "01"), 1, "R A0 0100000"},
      {"into another group", Group('R', "A0", "02"), 1, "R A0 0200001"},
      {"a blank kind", Group('R', "A0", " 2"), 0, ""},
      {"an open group", Group('R', "A0", "0_"), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFK out;
    EXPECT_EQ(c.result, BrunokRecipeCopy(0, &dough, &c.target, &out, 0, nullptr, nullptr));
    // A refused copy makes no recipe, so there is nothing to read back.
    if (!c.result) continue;
    EXPECT_STREQ(c.made, out.GetKeyText().c_str());
    CRezRezRec copy(0);
    ASSERT_TRUE(FindByParts(copy, 2, PartsOf(out)));
    EXPECT_EQ("Zuckerteig", copy.RecipeName);
    CRezZutRec ingredients(0);
    ASSERT_TRUE(RangeOverParts(ingredients, 2, PartsOf(out)));
    EXPECT_EQ(1, ingredients.GetRecordCount());
  }
  EXPECT_TRUE(HasRecipe(dough));
}

TEST_F(Moves, ACopyAdvancesTheCallersBarFromItsPosition) {
  const CFK source = Key('R', "A0", "0300001");
  AddRecipe(source, "Zehn Zutaten", 10);
  progress::RecordingPresenter bar;
  const CFK target = Group('R', "A0", "04");
  LONG position = 10;
  CFK out;
  // The caller opens and closes the bar; the copy only moves it.
  KDProgressBarInit(0, 0, "Kopieren", "");
  EXPECT_EQ(1, BrunokRecipeCopy(0, &source, &target, &out, 1, nullptr, &position));
  KDProgressBarDestroy();
  // Ten ingredients give ten positions. They fit five points for each count from the caller's 10
  // onwards: 10 * 5 = 50 for the first ingredient and 19 * 5 = 95 for the last.
  EXPECT_EQ((std::vector<int>{50, 55, 60, 65, 70, 75, 80, 85, 90, 95}), bar.positions);
  EXPECT_EQ(10, position) << "the caller's position is not written back";
}

TEST_F(Moves, ACopyWhoseSecondIngredientCannotBeWrittenLeavesEveryTableAsItWas) {
  const CFK source = Key('R', "A0", "0300001");
  AddRecipe(source, "Zwei Zutaten", 2);
  const LONG tables[] = {100003, 100004, 100005};
  std::vector<std::vector<std::string>> before;
  for (LONG table : tables) before.push_back(records_test::AllRows(table));
  // Only the insert of the second ingredient is refused. The first is accepted, so the copy fails
  // halfway and has to take back what it already wrote; a refusal of the first row would not show
  // that.
  records_test::RefuseWrites(100004, "INSERT", "ROW.f6 = 2");
  const CFK target = Group('R', "A0", "04");
  CFK out;
  EXPECT_EQ(0, BrunokRecipeCopy(0, &source, &target, &out, 0, nullptr, nullptr));
  // The refusal is lifted before the checks, so that it does not outlast this test. Whole rows are
  // compared, so a changed field would show as well as an extra row.
  records_test::AllowWrites(100004);
  for (std::size_t i = 0; i < std::size(tables); ++i)
    EXPECT_EQ(before[i], records_test::AllRows(tables[i])) << tables[i];
  EXPECT_FALSE(HasRecipe(out));
}

TEST_F(Moves, AMoveRenamesEveryUseUnderTheChosenKey) {
  const CFK dough = Key('R', "A0", "0100001");
  const CFK target = Group('R', "A0", "02");
  CFK out;
  // Group 02 has ident 00001 free, so the recipe keeps it and becomes 0200001. Unlike a copy, the
  // move must leave neither the recipe nor an ingredient row under the old key.
  EXPECT_EQ(1, BrunokRecipeMove(0, &dough, &target, &out, 0, nullptr, nullptr));
  EXPECT_STREQ("R A0 0200001", out.GetKeyText().c_str());
  EXPECT_FALSE(HasRecipe(dough));
  EXPECT_EQ(0, IngredientsNaming("0100001"));
  EXPECT_EQ(2, IngredientsNaming("0200001")) << "both rows of the recipe that holds it twice";
}

TEST_F(Moves, AnOwnFoodOntoATakenKeyIsRefusedAndAFreeOneTakesEverything) {
  const CFK mousse = Key('X', "A0", "2000002"), powder = Key('X', "A0", "2000001"), free = Key('X', "A0", "2000009");
  Store(session_, {plans_test::Item(mousse, 50)});
  // The target 2000001 exists, so the move must stop before anything is renamed: consumption,
  // stored plan and both foods are checked for that. The second move starts from this untouched
  // state, and its free key 2000009 must then turn up in the same places.
  EXPECT_EQ(0, KLChangeBLSExt(0, &mousse, &powder, 0, nullptr, nullptr));
  EXPECT_EQ("X A0 2000002 nach X A0 2000001 gibt es schon|", Boxes());
  EXPECT_EQ(1, ConsumptionNaming("2000002"));
  plan_cache::Delete();
  EXPECT_EQ(std::vector<std::string>{"2000002:50"}, plans_test::Shape(*StoredPlan(session_)));
  EXPECT_EQ(1, Count<CBlsExtSRec>([](CBlsExtSRec& r) { return r.Code == "2000002"; }));
  EXPECT_EQ(1, Count<CBlsExtSRec>([](CBlsExtSRec& r) { return r.Code == "2000001"; }));

  EXPECT_EQ(1, KLChangeBLSExt(0, &mousse, &free, 0, nullptr, nullptr));
  EXPECT_EQ(1, ConsumptionNaming("2000009"));
  plan_cache::Delete();
  EXPECT_EQ(std::vector<std::string>{"2000009:50"}, plans_test::Shape(*StoredPlan(session_)));
  EXPECT_EQ(0, Count<CBlsExtSRec>([](CBlsExtSRec& r) { return r.Code == "2000002"; }));
  EXPECT_EQ(2, Count<CBlsExtIRec>([](CBlsExtIRec& r) { return r.Code == "2000009"; })) << "both nutrient rows";
  EXPECT_EQ(0, Count<CBlsExtIRec>([](CBlsExtIRec& r) { return r.Code == "2000002"; }));
}

}  // namespace
