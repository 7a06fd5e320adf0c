/*
 * Tests KLGetLMListFK, which fills a request with the entries one level below a key. How far the
 * key is filled picks the level: a blank key gives sources, then come providers, kinds, groups and
 * foods, while keys of types C and F give clients and plans. The own_tables flag picks the tables
 * that are read. List() empties the request, makes the call and joins the names, and Entry() then
 * reads keys and marks of that same call until the next one replaces them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "brunok/search_tables.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "search_fixture.h"

using search_test::AddShortRow;

namespace {

class CategoryListTest : public search_test::SearchTest {
 protected:
  void TearDown() override {
    KLRemoveLMList(&request_);
    SearchTest::TearDown();
  }

  // The entries' names joined by ";", after a call with the key and the own-tables flag.
  std::string List(const CFK& key, LONG own_tables = 0) {
    // The entries of the last call have to go first, as the return value counts those added and is
    // compared with the size of the whole list.
    KLRemoveLMList(&request_);
    request_.mode = 2;
    request_.own_tables = own_tables;
    const LONG added = KLGetLMListFK(&key, &request_);
    EXPECT_EQ(request_.list.GetCount(), added);
    std::string names;
    // The semicolon follows each name, the last one too, so one entry reads "Mehl;" and an empty
    // list gives an empty string.
    for (int i = 0; i < request_.list.GetCount(); ++i) names += Entry(i).name.c_str() + std::string(";");
    return names;
  }
  // The index is not checked here, so it must be below the count of the latest list.
  const CategoryListEntry& Entry(int i) const { return *static_cast<const CategoryListEntry*>(request_.list.GetAt(i)); }

  // A food's ident has seven characters: the kind, the group and five of the ident proper. B112001
  // is kind B, group 1, ident 12001; blanks at the end leave the lower levels open. Clients and
  // groups of type F use eight digits instead.
  static CFK Key(char type, const char* provider, const char* ident) {
    CFK key;
    key.SetParts(type, provider, ident, "    ");
    return key;
  }
  // In this helper and the two after it a failed ASSERT leaves just the helper and the test goes
  // on, so a row that was not stored shows up again in the list compared later.
  static void AddKind(const char* type, const char* provider, const char* art, const char* name) {
    CArtenRec kind(1);
    kind.FKType = type;
    kind.FKProvider = provider;
    kind.Art = art;
    kind.Name = name;
    ASSERT_TRUE(kind.Insert());
  }
  static void AddGroup(const char* type, const char* provider, const char* art, const char* gruppe, const char* name) {
    CGruppenRec group(1);
    group.FKType = type;
    group.FKProvider = provider;
    group.Art = art;
    group.Gruppe = gruppe;
    group.Name = name;
    ASSERT_TRUE(group.Insert());
  }
  static void AddProvider(const char* type, const char* code, const char* name) {
    CProviderRec provider(1);
    provider.FKType = type;
    provider.FKProvider = code;
    provider.ProviderName = name;
    ASSERT_TRUE(provider.Insert());
  }

  CategoryListRequest request_;
};

TEST_F(CategoryListTest, TheSourceLevelListsTheSourcesThatHaveRows) {
  CFK blank;
  blank.SetFromText("", 'b');
  EXPECT_EQ("Lebensmittel (u. a. BLS);", List(blank));
  EXPECT_EQ('B', Entry(0).key.RawText()[0]);
  ASSERT_TRUE(AddShortRow('R', "0100001", "Zuckerteig", 0, true));
  ASSERT_TRUE(AddShortRow('X', "2000001", "Eiweisspulver", 0, true));
  // The recipe was added before the food of type X but is listed after it, so the order of adding
  // does not count.
  EXPECT_EQ("Lebensmittel (u. a. BLS);BLS Erweiterung;Rezepte;", List(blank));
  EXPECT_EQ('X', Entry(1).key.RawText()[0]);
  EXPECT_EQ('R', Entry(2).key.RawText()[0]);
}

TEST_F(CategoryListTest, TheProviderLevelTestsForKindsUnlessOwnTablesAreRead) {
  AddProvider("B", "LS", "Lebensmittel");
  AddProvider("B", "K1", "Kantine");
  AddProvider("R", "A0", "Rezepte");
  // Two underscores in place of the provider ask for the providers of the type.
  const CFK open = Key('B', "__", "       ");
  EXPECT_EQ("Kantine;Lebensmittel;", List(open, 1));
  EXPECT_STREQ(Key('B', "K1", "       ").RawText(), Entry(0).key.RawText());
  // Without kinds no provider passes; the key's type then asks for the kinds, which are none.
  EXPECT_EQ("", List(open));
  AddKind("B", "LS", "B", "Backwaren");
  // Kantine still has no kind and stays out, although the call with own tables listed it.
  EXPECT_EQ("Lebensmittel;", List(open));
  // A recipe provider shows only with ingredient rows stored under it.
  AddKind("R", "A0", "0", "Rezepte");
  EXPECT_EQ("Rezepte;", List(Key('R', "__", "       ")));
}

TEST_F(CategoryListTest, ClientKeysListClientsAndRefuseANumberedKey) {
  // The blank before Beispiel belongs to the entry's name, because List puts nothing but a
  // semicolon between entries.
  EXPECT_EQ("Anna Muster; Beispiel;", List(Key('C', "A0", "")));
  const CFK numbered = Key('C', "A0", "00000001");
  // A key that already names one client has no level below it: the list stays empty and a box
  // shows the raw key.
  EXPECT_EQ("", List(numbered));
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_STREQ((std::string("Klientenlisten erstellen, Fehler ") + numbered.RawText()).c_str(),
               boxes_.boxes()[0].text.c_str());
}

TEST_F(CategoryListTest, KeysWithoutAListNameTheirKindInABox) {
  const struct {
    char type;
    const char* box;
  } cases[] = {{'D', "NEW_ConsumptionCode"}, {'E', "NEW_QPlanCode"}, {'S', "NEW_StandardRecordCode"}};
  for (const auto& c : cases) {
    EXPECT_EQ("", List(Key(c.type, "A0", "00000001"))) << c.box;
    ASSERT_FALSE(boxes_.boxes().empty());
    // The boxes pile up over the loop, so the last one belongs to the key just asked for.
    EXPECT_STREQ(c.box, boxes_.boxes().back().text.c_str());
  }
}

TEST_F(CategoryListTest, PlanKeysListThePlansOfTheProvidersGroups) {
  CKundeRec group(1);
  group.InitNew("F", "A0", "00000009");
  ASSERT_TRUE(group.Insert());
  for (const char* number : {"0001", "0002"}) {
    CSitzungRec plan(1);
    // The group's key ties the plan to its group, and the number set after it tells the two plans
    // apart.
    plan.InitNew(Key('F', "A0", "00000009"));
    plan.Sitzungs_Nr = number;
    plan.Planname = CString("Plan ") + number;
    ASSERT_TRUE(plan.Insert());
  }
  // The key names the provider and no group, so the plans are reached through the groups stored
  // under it. An entry's key then holds the plan number as its fourth part, and such a key is
  // refused in the same way as a numbered client.
  EXPECT_EQ("Plan 0001;Plan 0002;", List(Key('F', "A0", "")));
  CFK second;
  second.SetParts('F', "A0", "00000009", "0002");
  EXPECT_STREQ(second.RawText(), Entry(1).key.RawText());
  EXPECT_EQ("", List(second));
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_STREQ((std::string("Planliste erstellen, Fehler ") + second.RawText()).c_str(),
               boxes_.boxes()[0].text.c_str());
}

// A kind or group shows when at least one food of the current version lies under it. Backwaren
// passes through B101001 alone, since B201001 has version 1; Eier has a group, but that is not
// enough.
TEST_F(CategoryListTest, KindsAndGroupsWithoutShownFoodsAreLeftOut) {
  AddKind("B", "LS", "B", "Backwaren");
  AddKind("B", "LS", "E", "Eier");
  AddKind("B", "LS", "M", "Milch");
  AddGroup("B", "LS", "B", "1", "Mehl");
  AddGroup("B", "LS", "B", "2", "Brot");
  AddGroup("B", "LS", "E", "1", "Huehnerei");
  AddGroup("B", "LS", "M", "1", "Quark");
  ASSERT_TRUE(AddShortRow('B', "B101001", "Weizenmehl"));
  ASSERT_TRUE(AddShortRow('B', "B201001", "Altbrot", 1));  // an older food table version
  ASSERT_TRUE(AddShortRow('B', "M101001", "Quark"));
  EXPECT_EQ("Backwaren;Milch;", List(Key('B', "LS", "       "))) << "Eier has no food rows";
  // The request's mode comes back from the call as it was set.
  EXPECT_EQ(2, request_.mode);
  // An entry's key is the request for the next level: B with six blanks, listed here, is what the
  // following call uses to get the groups.
  EXPECT_STREQ(Key('B', "LS", "B      ").RawText(), Entry(0).key.RawText());
  EXPECT_EQ("Mehl;", List(Key('B', "LS", "B      "))) << "Brot holds only an older version";
  EXPECT_STREQ(Key('B', "LS", "B1     ").RawText(), Entry(0).key.RawText());
}

TEST_F(CategoryListTest, FoodLevelsListPassingFoodsWithIngredientRowsAndPictures) {
  ASSERT_TRUE(AddShortRow('B', "B112001", "Mehl 1"));
  ASSERT_TRUE(AddShortRow('B', "B112002", "Mehl 2", 1));
  ASSERT_TRUE(AddShortRow('B', "B113001", "Mehl 3"));
  ASSERT_TRUE(AddShortRow('B', "B121001", "Mehl 4"));
  // Group 1 holds the idents 12001, 12002, 13001 and 21001, and 12002 drops out for its version.
  // The prefix 12 then leaves 12001, and no ident begins with 9.
  EXPECT_EQ("Mehl 1;Mehl 3;Mehl 4;", List(Key('B', "LS", "B1     ")));
  EXPECT_EQ("Mehl 1;", List(Key('B', "LS", "B112   "))) << "the ident prefix 12 drops trailing blanks";
  EXPECT_EQ("", List(Key('B', "LS", "B19    ")));

  ASSERT_TRUE(AddShortRow('R', "0100005", "Doppelt", 0, true));
  ASSERT_TRUE(AddShortRow('R', "0100001", "Zuckerteig", 0, true));
  CGrafikRec picture(1);
  picture.FKType = "R";
  picture.FKProvider = "A0";
  picture.Art = "0";
  picture.Gruppe = "1";
  picture.Ident = "00001";
  ASSERT_TRUE(picture.Insert());
  // Marks of the same idents in the neighbouring group belong to other foods.
  picture.Gruppe = "2";
  picture.Ident = "00005";
  ASSERT_TRUE(picture.Insert());
  CRezZutRec ingredient(1);
  ingredient.FKType = "R";
  ingredient.FKProvider = "A0";
  ingredient.Art = "0";
  ingredient.Gruppe = "2";
  ingredient.Ident = "00001";
  ingredient.Sequence = 1;
  ingredient.ZFKType = "B";
  ingredient.ZFKProvider = "LS";
  ingredient.ZArt = "B";
  ingredient.ZGruppe = "1";
  ingredient.ZIdent = "12001";
  ingredient.Amount = 100;
  ASSERT_TRUE(ingredient.Insert());
  // The recipes come by ident, 00001 before 00005, neither by name nor in the order they were
  // added.
  EXPECT_EQ("Zuckerteig;Doppelt;", List(Key('R', "A0", "01     ")));
  // The one ingredient row added above lies in group 2, so it must not raise the count of recipe
  // 00001 to 2. In the same way the picture of ident 00005 in group 2 must not mark Doppelt.
  EXPECT_EQ(1, Entry(0).ingredient_rows);
  EXPECT_EQ(1, Entry(0).picture);
  EXPECT_EQ(2, Entry(1).ingredient_rows);
  EXPECT_EQ(0, Entry(1).picture);
}

// Typing a food's ident asks for the group again with a longer prefix each time: every write to the
// search table between the two requests shows in the second.
TEST_F(CategoryListTest, ALongerIdentPrefixShowsEveryWriteSinceTheGroupWasListed) {
  // Finds the row by its five key fields and hands it over loaded, so that a write changes or
  // deletes the stored row.
  const auto change = [](const char* ident, const std::function<void(CBlsKurzRec&)>& write) {
    CBlsKurzRec row(1);
    ASSERT_TRUE(row.FindKey5("B", "LS", "B", "1", ident)) << ident;
    write(row);
  };
  // Ident 11500 sorts between 11001 and 12002 and also begins with 11, so the added food comes
  // second in both lists. Mehl 4 has ident 21001 and appears in neither.
  const struct {
    const char* write;
    std::function<void()> run;
    const char* listed;   // ident prefix "1"
    const char* narrower;  // ident prefix "11"
  } cases[] = {
      {"none", [] {}, "Mehl 1;Mehl 2;Mehl 3;", "Mehl 1;"},
      {"a food added", [] { ASSERT_TRUE(AddShortRow('B', "B111500", "Mehl neu")); },
       "Mehl 1;Mehl neu;Mehl 2;Mehl 3;", "Mehl 1;Mehl neu;"},
      {"a name changed",
       [&] {
         change("12002", [](CBlsKurzRec& row) {
           row.ST = "Mehl zwei";
           ASSERT_TRUE(row.Modify());
         });
       },
       "Mehl 1;Mehl zwei;Mehl 3;", "Mehl 1;"},
      {"a food removed", [&] { change("13001", [](CBlsKurzRec& row) { ASSERT_TRUE(row.Delete()); }); },
       "Mehl 1;Mehl 2;", "Mehl 1;"},
      {"an older version",
       [&] {
         // The row stays in the table with version 1, so it is the version that drops it and not a
         // missing row.
         change("11001", [](CBlsKurzRec& row) {
           row.Version = 1;
           ASSERT_TRUE(row.Modify());
         });
       },
       "Mehl 2;Mehl 3;", ""},
  };
  for (const auto& c : cases) {
    // Clears what the round before added, renamed or changed, so each round starts from the same
    // four foods. Ident 21001 is missing here because every round deletes it at its end.
    for (const char* ident : {"11001", "12002", "13001", "11500"}) {
      CBlsKurzRec row(1);
      if (row.FindKey5("B", "LS", "B", "1", ident)) {
        ASSERT_TRUE(row.Delete());
      }
    }
    ASSERT_TRUE(AddShortRow('B', "B111001", "Mehl 1"));
    ASSERT_TRUE(AddShortRow('B', "B112002", "Mehl 2"));
    ASSERT_TRUE(AddShortRow('B', "B113001", "Mehl 3"));
    ASSERT_TRUE(AddShortRow('B', "B121001", "Mehl 4"));
    // This listing must come before the write: an answer to the narrower prefix taken from what
    // was read here would miss the change.
    EXPECT_EQ("Mehl 1;Mehl 2;Mehl 3;Mehl 4;", List(Key('B', "LS", "B1     "))) << c.write;
    c.run();
    EXPECT_EQ(c.listed, List(Key('B', "LS", "B11    "))) << c.write;
    EXPECT_EQ(c.narrower, List(Key('B', "LS", "B111   "))) << c.write << ", the prefix longer still";
    CBlsKurzRec row(1);
    ASSERT_TRUE(row.FindKey5("B", "LS", "B", "1", "21001"));
    ASSERT_TRUE(row.Delete());
  }
}

TEST_F(CategoryListTest, OwnTablesListOwnFoodKindsRecipeGroupsAndRecipes) {
  CBlsExtSRec food(1);
  food.FKType = "X";
  food.FKProvider = "B1";
  food.Kind = "2";
  food.Group = "0";
  for (const char* code : {"2000001", "2000002", "2000003", "2000004", "2000005"}) {
    food.Code = code;
    food.FoodName = code;
    ASSERT_TRUE(food.Insert());
  }
  // The five foods share kind 2 and group 0 and give one entry, which bears the name of the first
  // and a key cut to those two characters.
  EXPECT_EQ("2000001;", List(Key('X', "B1", "       "), 1)) << "one run of a kind and group";
  EXPECT_STREQ(Key('X', "B1", "20     ").RawText(), Entry(0).key.RawText());
  EXPECT_EQ("", List(Key('B', "LS", "       "), 1));

  CRezGrpRec group(1);
  group.FKType = "R";
  group.FKProvider = "A0";
  group.Art = "0";
  group.Gruppe = "1";
  group.GroupName = "Teige";
  ASSERT_TRUE(group.Insert());
  EXPECT_EQ("Teige;", List(Key('R', "A0", "0      "), 1));
  // This test adds no search row for the recipe, so its name and its ingredient count come from
  // the recipe's own tables. Other recipes may stand in the list too.
  const std::string recipes = List(Key('R', "A0", "01     "), 1);
  EXPECT_NE(std::string::npos, recipes.find("Doppelt;"));
  // The loop checks nothing if the name is absent, which is why the name is looked for first.
  for (int i = 0; i < request_.list.GetCount(); ++i) {
    if (Entry(i).name == "Doppelt") {
      EXPECT_EQ(2, Entry(i).ingredient_rows);
    }
  }
}

TEST_F(CategoryListTest, NullArgumentsAddNothingAndRemovingEmptiesTheList) {
  const CFK key = Key('B', "LS", "       ");
  EXPECT_EQ(0, KLGetLMListFK(nullptr, &request_));
  EXPECT_EQ(0, KLGetLMListFK(&key, nullptr));
  KLRemoveLMList(nullptr);
  CFK blank;
  blank.SetFromText("", 'b');
  // The names are not needed; the call fills the list so that there is something to remove.
  List(blank);
  KLRemoveLMList(&request_);
  EXPECT_EQ(0, request_.list.GetCount());
  // A capacity of 0 shows that the list gave up its storage and not just its entries.
  EXPECT_EQ(0, request_.list.GetCapacity());
}

}  // namespace
