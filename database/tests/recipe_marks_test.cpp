/*
 * Runs the two steps that prepare the recipe tables, first removing placeholder rows and then
 * marking groups and recipes by whether they have ingredients, and checks the outcome as one line
 * of text per table. Both table layouts are gone through in a single test, with the data set up
 * again for each round. The same three records serve both steps.
 */
#include "search/recipe_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/engine.h"
#include "core/bde_database.h"
#include "nutrient_fixture.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"

namespace {

void AddGroup(const char* group, const char* name) {
  CRezGrpRec rec(1);
  // Layout 2 puts two more columns in front of the key, and they are filled in that layout alone.
  if (rec.GetLayoutMode() == 2) rec.FKType = "R", rec.FKProvider = "A0";
  rec.Art = "0";
  rec.Gruppe = group;
  rec.GroupName = name;
  ASSERT_EQ(1, rec.Insert());
}

// A placeholder row: its first key column is "-".
template <typename Rec>
void AddPlaceholder() {
  // Which column leads the key depends on the layout. The searches for "-" in the test rely on the
  // mark standing there.
  Rec rec(1);
  if (rec.GetLayoutMode() == 2)
    rec.FKType = "-", rec.FKProvider = "A0";
  else
    rec.Art = "-";
  rec.Gruppe = "9";
  ASSERT_EQ(1, rec.Insert());
}

std::string GroupMarks() {
  std::string out;
  CRezGrpRec rec(0);
  for (BOOL more = rec.First(); more; more = rec.Next())
    out += std::string(rec.Gruppe.c_str()) + "=" + rec.Mark.c_str() + " ";
  return out;
}

std::string RecipeMarks() {
  std::string out;
  CRezRezRec rec(0);
  for (BOOL more = rec.First(); more; more = rec.Next())
    out += std::string(rec.Gruppe.c_str()) + rec.Ident.c_str() + ":" + std::to_string(rec.IngredientCount) +
           rec.Mark1.c_str() + rec.Mark2.c_str() + " ";
  return out;
}

}  // namespace

// Groups with recipes, a group of recipes without ingredients, an empty group, and placeholder rows in
// every table, in both layouts.
TEST(RecipeMarks, PlaceholdersGoAndRecipesAndGroupsAreMarkedByTheirIngredients) {
  KTSetEndOnBDEError(0);
  ASSERT_EQ(1, KLBDEInit(1, 1));
  for (int layout : {2, 1}) {
    SCOPED_TRACE(layout);
    ASSERT_TRUE(nutrient_fixture::Build(layout));
    nutrient_fixture::Writer writer(layout);
    ASSERT_EQ(1, CRezGrpRec(1).DeleteAll()) << "the groups of the round before";
    // Code 0300001 splits into Art 0, Gruppe 3 and Ident 00001, so both recipes fall into group 3,
    // and they get no ingredients.
    writer.Recipe("0300001", "Leer", 100, 100);
    writer.Recipe("0300002", "Auch leer", 100, 100);
    AddGroup("1", "Teige");
    AddGroup("2", "Ohne Rezepte");
    AddGroup("3", "Ohne Zutaten");
    AddPlaceholder<CRezZutRec>();
    AddPlaceholder<CRezRezRec>();
    AddPlaceholder<CRezGrpRec>();
    CRezGrpRec groups(1);
    CRezRezRec recipes(1);
    CRezZutRec ingredients(1);
    ASSERT_EQ(layout, recipes.GetLayoutMode()) << "each table searched by its own layout";
    EXPECT_EQ(0, DelRezFromRez(groups, recipes, ingredients));
    EXPECT_FALSE(ingredients.FindKey1("-"));
    EXPECT_FALSE(recipes.FindKey1("-"));
    EXPECT_FALSE(groups.FindKey1("-"));
    RecipeProgress progress;
    EXPECT_EQ(0, PrepareRez(progress, groups, recipes, ingredients));
    // Three groups, and the fixture's eight recipes plus the two added here. The placeholders are
    // gone by then and take no step.
    EXPECT_EQ(3 + 10, progress.step) << "a step per group and per recipe";
    groups.Close();
    recipes.Close();
    ingredients.Close();
    // Group 1 has recipes with ingredients and stays unmarked, group 2 has no recipes and gets
    // "+", group 3 has recipes without ingredients and gets "*".
    EXPECT_EQ("1= 2=+ 3=* ", GroupMarks());
    EXPECT_EQ("100001:1 100002:1 100003:1 100004:1 100005:2 100006:2 100007:1 100008:2 300001:0++ 300002:0++ ",
              RecipeMarks());
  }
  KLBDEExit();
}
