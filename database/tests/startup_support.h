#pragma once
// The start-up tests' data root: the engine and templates as the shell's start makes them, the first
// start's check, and a few rows of the user's own (a provider, a recipe group, recipes).

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backup/restore_driver.h"
#include "backup_fixture.h"
#include "brunok/engine.h"
#include "brunok/recipe_editing.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "framework/host_path.h"
#include "records/recipe_recs.h"
#include "table_rows.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace startup_test {

// Each backup name a minute of its own, so that no test waits for a free name.
inline void TickingBackupClock() {
  SetBackupNameClock([minute = 0]() mutable {
    std::tm time{};
    time.tm_year = 126, time.tm_mon = 11, time.tm_mday = 15, time.tm_hour = minute / 60 % 24, time.tm_min = minute % 60;
    ++minute;
    return time;
  });
}

inline void StartEngine() {
  KTSetEndOnBDEError(0);
  win::SetHeadless(true);
  TickingBackupClock();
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

// A data root as a user's work leaves it: the first start with its search tables, then clients, sessions,
// consumption, own foods and recipes within what a backup carries exactly, their derived values as the
// editing keeps them. scratch takes the fixture's filter file.
inline void UserRoot(const std::string& scratch) {
  StartEngine();
  LONG handed_on = 0x7FFFFFFF;
  ASSERT_EQ(87000110, Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on));
  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  backup_fixture::FillRoundTripDatabase(scratch);
  ASSERT_EQ(1, BrunokCreateMissingTables());
  for (const char* ident : {"00042", "00043"}) {
    CFK recipe;
    recipe.SetPartsChecked("R", "A0", (std::string("01") + ident).c_str(), nullptr);
    double portion = 0, total = 0;
    ASSERT_EQ(0, BrunokMengeNachRechnen(&recipe, &portion, &total)) << ident;
  }
  ASSERT_EQ(0, Brunok_Init_Recipes_And_BLS_Extension(0));
}

// Every row of every table of the user's data folders, each field as stored, the rows sorted, by file name:
// what a repair or a restore must give back field by field.
using Tables = std::map<std::string, std::string>;

inline std::string TableRows(const std::filesystem::path& file) { return table_rows::TableRows(file.string()); }

inline Tables UserTables() {
  Tables tables;
  for (const char* alias : {":DATEN:", ":REZEPTE:"}) {
    char folder[261] = {};
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(framework::HostPath(KTGetAliasPath(alias, folder)), error)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 3 && name.ends_with(".DB")) tables[name] = TableRows(entry.path());
    }
  }
  return tables;
}

// The first table whose rows differ, with both dumps; empty when none.
inline std::string FirstDifference(const Tables& before, const Tables& after) {
  for (const auto& [name, rows] : before) {
    const auto found = after.find(name);
    if (found == after.end()) return name + " is gone";
    if (found->second != rows) return name + ":\nbefore:\n" + rows + "after:\n" + found->second;
  }
  return after.size() == before.size() ? std::string() : "another set of tables";
}

}  // namespace startup_test
