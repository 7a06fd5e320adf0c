#pragma once
// The demonstration food table of a new data root with its search table and the provider "B LS": what
// the key dialog and the food filter offer.

#include <gtest/gtest.h>

#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "records/recipe_recs.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"

inline void InstallSearchableFoodTable() {
  ASSERT_EQ(1, CreateTemplateFolders());
  ASSERT_EQ(1, InstallDemonstrationFoodTable());
  ASSERT_EQ(0, Brunok_SerClearDatabase(1, nullptr));
  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  CProviderRec provider(1);
  provider.FKType = "B";
  provider.FKProvider = "LS";
  provider.ProviderName = "Lebensmittel";
  ASSERT_EQ(1, provider.Insert());
}
