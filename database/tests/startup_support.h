#pragma once
// The start-up tests' data root: the engine and templates as the shell's start makes them, the first
// start's check, and a few rows of the user's own (a provider, a recipe group, recipes).

#include <gtest/gtest.h>

#include "brunok/brunok.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace startup_test {

inline void StartEngine() {
  KTSetEndOnBDEError(0);
  win::SetHeadless(true);
  ASSERT_EQ(1, KLBDEInit(1, 1));
  ASSERT_EQ(1, BrunokInstallTemplates());
}

inline void AddRecipe(const char* ident, const char* name) {
  CRezRezRec recipe(1);
  recipe.FKType = "R", recipe.FKProvider = "A0", recipe.Art = "0", recipe.Gruppe = "1", recipe.Ident = ident;
  recipe.RecipeName = name;
  ASSERT_EQ(1, recipe.Insert());
}

// The first start's check on the fresh root, then the user's rows.
inline void FirstStartWithRecipes() {
  LONG handed_on = 0x7FFFFFFF;
  ASSERT_EQ(87000110, Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on));
  ASSERT_EQ(1, BrunokCreateMissingTables());
  CProviderRec provider(1);
  provider.FKType = "R", provider.FKProvider = "A0", provider.ProviderName = "Eigene Rezepte";
  ASSERT_EQ(1, provider.Insert());
  CRezGrpRec group(1);
  group.FKType = "R", group.FKProvider = "A0", group.Art = "0", group.Gruppe = "1", group.GroupName = "Suppen";
  ASSERT_EQ(1, group.Insert());
  AddRecipe("00042", "Linsensuppe");
}

}  // namespace startup_test
