// Recipes, own foods and clients deleted through prepare, ask and do it; empty groups and categories, and
// client categories with everything under them, deleted.
#include "brunok/recipe_editing.h"
#include "core/write_unit.h"
#include "moves_support.h"
#include "recipes/category_moves.h"

namespace {

using namespace moves_test;

// Of the three recipes 0100003 is in use, so Prepare returns the other two and counts one that
// cannot be deleted. Ask then shows two boxes, first the refusal and then the question with the
// deletable ones. After No, KLDeleteRecipeDoIt still returns 0 but deletes nothing.
TEST_F(Moves, TheDeletionProtocolListsWhatIsInUseAndDeletesOnlyAfterYes) {
  const CFK used = Key('R', "A0", "0100003"), free1 = Key('R', "A0", "0100004"), free2 = Key('R', "A0", "0100006");
  CPointerArray keys, names;
  CString name1 = "Mehlbrei", name2 = "Ohne Menge", name3 = "Mit Leerem";
  // The array holds addresses and no copies, so the keys and names must live as long as the array
  // is used.
  for (const CFK* key : {&used, &free1, &free2}) keys.Add(const_cast<CFK*>(key));
  for (CString* name : {&name1, &name2, &name3}) names.Add(name);
  const CPointerArray* deletable = KLDeleteRecipeOrBLSExtPrepare(0, &keys, &names, nullptr);
  ASSERT_NE(nullptr, deletable);
  EXPECT_EQ(2, deletable->GetCount());
  EXPECT_EQ(1, KLGetCouldNotDel());
  boxes_.AnswerBox("Die Rezepte\n", IDNO);
  EXPECT_EQ(IDNO, KLDeleteRecipeOrBLSExtAsk(0));
  ASSERT_EQ(2u, boxes_.boxes().size());
  EXPECT_EQ(0, std::string(boxes_.boxes()[0].text.c_str()).rfind("Folgendes Rezept kann nicht gel\xF6scht werden", 0));
  EXPECT_EQ("Die Rezepte\n\"R A0 0100004 Ohne Menge\"\n\"R A0 0100006 Mit Leerem\"\n l\xF6schen?",
            std::string(boxes_.boxes()[1].text.c_str()));
  EXPECT_EQ(0, KLDeleteRecipeDoIt(0));
  EXPECT_TRUE(HasRecipe(free1) && HasRecipe(free2));

  // A set of nothing deletable asks nothing; the provider clear-up drops a prepared state.
  keys.RemoveAll();
  keys.Add(const_cast<CFK*>(&used));
  KLDeleteRecipeOrBLSExtPrepare(0, &keys, nullptr, nullptr);
  EXPECT_EQ(IDNO, KLDeleteRecipeOrBLSExtAsk(0));
  KLDeleteProviderClearUp();
  // -1 means that nothing is prepared, unlike the 0 above for a prepared deletion that was
  // declined.
  EXPECT_EQ(-1, KLDeleteRecipeDoIt(0));
  EXPECT_TRUE(HasRecipe(used));
}

TEST_F(Moves, SixHundredKeysAreListedUpToTheRoomAndAllDeleted) {
  std::vector<CFK> made;
  // One write unit spans all 600 inserts, which take effect together at Commit; the record is
  // closed before the deletion starts.
  CWriteUnit unit({100003});
  CRezRezRec recipe(1);
  for (int i = 0; i < 600; ++i) {
    char code[8];
    // Seven digits and the end mark fill the 8 bytes exactly. The codes run from 0500000 to
    // 0500599, and their leading 0 and 5 are what the count at the end asks for.
    std::snprintf(code, sizeof code, "05%05d", i);
    made.push_back(Key('R', "A0", code));
    recipe.SetKey(made.back());
    recipe.RecipeName = "Viele";
    ASSERT_EQ(1, recipe.Insert());
  }
  ASSERT_EQ(1, unit.Commit());
  recipe.Close();
  CPointerArray keys;
  // The addresses are taken only now that the vector has stopped growing, because push_back may
  // move its elements.
  for (CFK& key : made) keys.Add(&key);
  KLDeleteRecipeOrBLSExtPrepare(0, &keys, nullptr, nullptr);
  boxes_.AnswerBox("Die Rezepte\n", IDYES);
  EXPECT_EQ(IDYES, KLDeleteRecipeOrBLSExtAsk(0));
  const std::string question = boxes_.boxes().back().text.c_str();
  // The first and last place being equal rules out a second "etc.", but it would also hold if
  // there were none; the next check excludes that. The question is cut short while the deletion
  // still takes all 600.
  EXPECT_EQ(question.find("etc.\n"), question.rfind("etc.\n")) << "one etc.";
  EXPECT_NE(std::string::npos, question.find("etc.\n l\xF6schen?"));
  EXPECT_EQ(0, KLDeleteRecipeDoIt(0));
  EXPECT_EQ(0, CountRecipesInCategory("R", "A0", "0", "5"));
}

TEST_F(Clients, AConfirmedDeletionTakesEverySessionOfTheClient) {
  AddClients('C', "A1", 2, 3, 2);
  // The key names session 0002 only, yet the deletion covers the whole client with all three
  // sessions.
  const CFK client = clients_test::Key('C', "A1", "00000001", "0002");
  CPointerArray keys, names;
  CString name = "Muster";
  keys.Add(const_cast<CFK*>(&client));
  names.Add(&name);
  ASSERT_NE(nullptr, KLDeleteRecipeOrBLSExtPrepare(0, &keys, &names, nullptr));
  EXPECT_EQ(0, KLGetCouldNotDel());
  boxes_.AnswerBox("Den Klienten ", IDYES);
  EXPECT_EQ(IDYES, KLDeleteRecipeOrBLSExtAsk(0));
  EXPECT_EQ(0, KLDeleteRecipeDoIt(0));
  EXPECT_EQ(0, AllRowsOf(clients_test::Key('C', "A1", "00000001")));
  // One client row, 3 sessions, 3 times 2 foods and 2 rows of measured values, 12 in all.
  EXPECT_EQ(1 + 3 + 6 + 2, AllRowsOf(clients_test::Key('C', "A1", "00000002"))) << "the other client stays";
  EXPECT_EQ(-1, KLDeleteRecipeOrBLSExtAsk(0)) << "the state is gone";
}

// The first digit of a group is its kind. Group 01 holds recipes and stays, which keeps kind 0
// although 05 goes; 91 is the only group of kind 9, so that kind's row goes with it.
TEST_F(Moves, EmptyGroupsAndProvidersAreDeletedWithTheirKindRows) {
  AddCategoryRows(Category('R', "A0"), "0");
  AddGroupRows(Group('R', "A0", "01"));
  AddGroupRows(Group('R', "A0", "05"));
  AddGroupRows(Group('R', "A0", "91"));
  {
    CArtenRec kinds(1);
    kinds.FKType = "R", kinds.FKProvider = "A0", kinds.Art = "9", kinds.Name = "Neun";
    ASSERT_EQ(1, kinds.Insert());
  }
  const CFK g01 = Group('R', "A0", "01"), g05 = Group('R', "A0", "05"), g91 = Group('R', "A0", "91");
  CPointerArray keys;
  for (const CFK* key : {&g01, &g05, &g91}) keys.Add(const_cast<CFK*>(key));
  // The result lists the keys that were deleted, in the order given. It is read before the
  // clear-up call, which ends its use.
  const CPointerArray* deleted = KLDeleteGroups(&keys);
  ASSERT_NE(nullptr, deleted);
  ASSERT_EQ(2, deleted->GetCount());
  EXPECT_TRUE(g05 == *static_cast<const CFK*>(deleted->GetAt(0)));
  EXPECT_TRUE(g91 == *static_cast<const CFK*>(deleted->GetAt(1)));
  EXPECT_TRUE(HasGroup(g01));
  EXPECT_TRUE(HasKind("R", "A0", "0")) << "group 01 still lists the kind";
  EXPECT_FALSE(HasKind("R", "A0", "9"));
  KLDeleteGroupsClearUp();

  const CFK owner = Category('R', "A0"), empty = Category('R', "B7");
  AddCategoryRows(empty, "0");
  AddGroupRows(Group('R', "B7", "01"));
  keys.RemoveAll();
  keys.Add(const_cast<CFK*>(&owner));
  keys.Add(const_cast<CFK*>(&empty));
  deleted = KLDeleteProvider(0, &keys);
  // A0 still holds recipes and is left out of the result. B7 has a group and a kind but no recipe,
  // so it counts as empty and both go with it.
  ASSERT_EQ(1, deleted->GetCount()) << "the provider holding recipes stays";
  EXPECT_TRUE(empty == *static_cast<const CFK*>(deleted->GetAt(0)));
  EXPECT_TRUE(HasCategory("R", "A0"));
  EXPECT_FALSE(HasCategory("R", "B7"));
  EXPECT_FALSE(HasKind("R", "B7", "0"));
  EXPECT_FALSE(HasGroup(Group('R', "B7", "01")));
  KLDeleteProviderClearUp();
}

// If the first key's type were used for both, the C clients under P2 would go and the F rows would
// stay. Unlike a provider with recipes, a client category is deleted together with the clients in
// it.
TEST_F(Clients, AProviderDeletionUsesEachKeysOwnType) {
  AddProvider('C', "P1");
  AddProvider('F', "P2");
  AddClients('C', "P1", 3, 2, 1);
  AddClients('F', "P2", 1, 1, 1);
  AddClients('C', "P2", 1, 1, 1);
  // Eight blanks as the number make a key that names the category and no single client.
  const CFK clients = clients_test::Key('C', "P1", "        "), plans = clients_test::Key('F', "P2", "        ");
  CPointerArray keys;
  keys.Add(const_cast<CFK*>(&clients));
  keys.Add(const_cast<CFK*>(&plans));
  const CPointerArray* deleted = KLDeleteProvider(0, &keys);
  ASSERT_NE(nullptr, deleted);
  ASSERT_EQ(2, deleted->GetCount());
  EXPECT_TRUE(clients == *static_cast<const CFK*>(deleted->GetAt(0)));
  EXPECT_TRUE(plans == *static_cast<const CFK*>(deleted->GetAt(1)));
  EXPECT_EQ(0, RowsUnder('C', "P1"));
  EXPECT_EQ(0, RowsUnder('F', "P2"));
  EXPECT_EQ(1 + 1 + 1 + 2, RowsUnder('C', "P2")) << "clients of another type under the same provider stay";
  KLDeleteProviderClearUp();
}

}  // namespace
