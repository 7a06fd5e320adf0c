/*
 * Writes rows straight through the record classes and reads them back the same way, so a test can
 * set up data, run a move or deletion and see which rows remain under the old and the new key.
 * Records are opened with 1 where a helper inserts and with 0 where it only looks. Both fixtures
 * run their base's SetUp first, then drop the cached plan items and route message boxes into their
 * own sink. The sink is taken out again before the base is torn down.
 */
#pragma once
// Recipes, own foods, categories and clients for the tests of moves and deletions: keys of recipes,
// groups and categories, rows counted by what they name, and two fixtures, one on the recipe and plan
// tables with a stored plan, one on the client tables, each recording the boxes shown.

#include <string>
#include <vector>

#include "clients_support.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "nutrients/food_keys.h"
#include "plans/plan_item_cache.h"
#include "plans_support.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "win/interaction.h"

namespace moves_test {

// The session part is four blanks, so the key names a food, recipe or client as a whole and not
// one of its sessions.
inline CFK Key(char type, const char* provider, const char* code) {
  CFK key;
  key.SetParts(type, provider, code, "    ");
  return key;
}
// Five blanks stand for the missing ident. A two-character art_gruppe such as "01" thus fills the
// same seven places that Category leaves entirely blank.
inline CFK Group(char type, const char* provider, const char* art_gruppe) {
  return Key(type, provider, (std::string(art_gruppe) + "     ").c_str());
}
inline CFK Category(char type, const char* provider) { return Key(type, provider, "       "); }

// Calls take with the record standing on each row in turn and counts the rows it accepts; a table
// that cannot be opened or is empty gives 0. Rec is deduced from a function pointer, so a lambda
// needs a leading + or Rec spelled out.
template <typename Rec>
int Count(bool (*take)(Rec&)) {
  Rec rows(0);
  int n = 0;
  for (BOOL row = rows.IsOpen() && !rows.IsEmpty() && rows.First(); row; row = rows.Next()) n += take(rows) ? 1 : 0;
  return n;
}
inline bool HasRecipe(const CFK& key) {
  CRezRezRec rows(0);
  return FindByParts(rows, 2, PartsOf(key));
}
// Ingredient and consumption rows naming the code.
inline int IngredientsNaming(const char* code) {
  // Only the joined ZArt, ZGruppe and ZIdent are compared, so "0100001" is counted whatever the
  // type or provider of the ingredient. A test that moves a recipe to another provider under the
  // same code sees no change here.
  CRezZutRec rows(0);
  int n = 0;
  for (BOOL row = !rows.IsEmpty() && rows.First(); row; row = rows.Next())
    n += rows.ZArt + rows.ZGruppe + rows.ZIdent == code;
  return n;
}
// Like the ingredient count, this ignores type and provider and counts rows of all clients and
// sessions.
inline int ConsumptionNaming(const char* code) {
  CVerzehrRec rows(0);
  int n = 0;
  for (BOOL row = !rows.IsEmpty() && rows.First(); row; row = rows.Next())
    n += rows.Art + rows.Gruppe + rows.Ident == code;
  return n;
}

// The plan cache is dropped before and after each test, so that plan items cached by one test are
// not taken for those of the next.
class Moves : public plans_test::PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    plan_cache::Delete();
    win::SetInteractionSink(&boxes_);
  }
  void TearDown() override {
    // The sink is a member of the fixture and ends with it, so the pointer to it must not stay
    // registered.
    win::SetInteractionSink(nullptr);
    plan_cache::Delete();
    PlanTest::TearDown();
  }
  // Each text is followed by '|' in the order shown, so two boxes "A" and "B" give "A|B|" and no
  // box gives an empty string.
  std::string Boxes() const {
    std::string all;
    for (const auto& box : boxes_.boxes()) all += std::string(box.text.c_str()) + "|";
    return all;
  }
  // Ingredients are numbered from 1 and all name the same flour. A failed ASSERT leaves only this
  // helper and the calling test goes on; that holds for the other helpers with ASSERTs too.
  static void AddRecipe(const CFK& key, const char* name, int ingredients = 1) {
    CRezRezRec recipe(1);
    recipe.SetKey(key);
    recipe.RecipeName = name;
    recipe.PortionAmount = 100, recipe.TotalAmount = 100;
    ASSERT_EQ(1, recipe.Insert());
    for (int i = 1; i <= ingredients; ++i)
      ASSERT_TRUE(portion_fixture::Ingredient(key, SHORT(i), portion_fixture::Flour(), 0, 0));
  }
  // A group has a row in the recipe groups and one in the search table's groups, with the same
  // four key fields. HasGroup looks only at the first.
  static void AddGroupRows(const CFK& group) {
    CRezGrpRec groups(1);
    groups.FKType = CString(group.GetTypeChar()), groups.FKProvider = group.GetProvider();
    groups.Art = group.GetArt(), groups.Gruppe = group.GetGruppe(), groups.GroupName = "Gruppe";
    ASSERT_EQ(1, groups.Insert());
    CGruppenRec search(1);
    search.FKType = groups.FKType, search.FKProvider = groups.FKProvider, search.Art = groups.Art;
    search.Gruppe = groups.Gruppe, search.Name = "Gruppe";
    ASSERT_EQ(1, search.Insert());
  }
  // The category key has a blank Art, so the kind to file under it is passed separately. The two
  // rows can be checked one by one with HasCategory and HasKind.
  static void AddCategoryRows(const CFK& category, const char* art) {
    CProviderRec providers(1);
    providers.FKType = CString(category.GetTypeChar()), providers.FKProvider = category.GetProvider();
    providers.ProviderName = "Kategorie";
    ASSERT_EQ(1, providers.Insert());
    CArtenRec kinds(1);
    kinds.FKType = providers.FKType, kinds.FKProvider = providers.FKProvider, kinds.Art = art, kinds.Name = "Art";
    ASSERT_EQ(1, kinds.Insert());
  }
  static bool HasCategory(const char* type, const char* provider) {
    CProviderRec providers(0);
    return providers.FindKey2(type, provider);
  }
  static bool HasKind(const char* type, const char* provider, const char* art) {
    CArtenRec kinds(0);
    return kinds.FindKey3(type, provider, art);
  }
  static bool HasGroup(const CFK& group) {
    CRezGrpRec groups(0);
    return groups.FindKey4(CString(group.GetTypeChar()).c_str(), group.GetProvider().c_str(), group.GetArt().c_str(),
                           group.GetGruppe().c_str());
  }

  win::RecordingSink boxes_;
};

class Clients : public clients_test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_EQ(1, CreateEveryTable());
    plan_cache::Delete();
    win::SetInteractionSink(&boxes_);
  }
  void TearDown() override {
    win::SetInteractionSink(nullptr);
    ClientTest::TearDown();
  }
  // Clients with their sessions (numbered from 0001), each session with consumption rows.
  static void AddClients(char type, const char* provider, int clients, int sessions, int rows_each) {
    // With 2 clients, 2 sessions and 3 rows each this makes 4 sessions, 12 consumption rows and 2
    // measured values. The number is appended to seven zeros, so idents have eight characters only
    // up to client 9.
    for (int c = 1; c <= clients; ++c) {
      const CFK client = clients_test::Key(type, provider, ("0000000" + std::to_string(c)).c_str());
      AddClient(client, "Muster");
      for (int s = 1; s <= sessions; ++s) {
        const std::string session = "000" + std::to_string(s);
        AddSession(client, session.c_str(), "Sitzung");
        for (int r = 1; r <= rows_each; ++r) AddConsumption(client, session.c_str(), r);
      }
      // One value per client, filed under session 0001 however many sessions there are.
      AddMeasuredValue(client, "0001", "Gewicht", 70);
    }
  }
  static void AddProvider(char type, const char* provider) {
    CProviderRec providers(1);
    providers.FKType = CString(type), providers.FKProvider = provider, providers.ProviderName = "Praxis";
    ASSERT_EQ(1, providers.Insert());
  }
  static LONG RowsUnder(char type, const char* provider) {
    LONG n = 0;
    // Asks for the idents 00000001 to 00000009 only, matching what AddClients makes for up to nine
    // clients.
    for (int c = 1; c <= 9; ++c)
      n += AllRowsOf(clients_test::Key(type, provider, ("0000000" + std::to_string(c)).c_str()));
    return n;
  }

  win::RecordingSink boxes_;
};

}  // namespace moves_test
