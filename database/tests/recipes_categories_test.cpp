/*
 * Checks how recipe, food and client categories, recipe groups and recipes are created, renamed,
 * counted and given texts, with the outcome read back from the database tables. A fixture test
 * starts from freshly created tables, writes the rows it needs through the small insert helpers,
 * calls the function under test with a packed CFK key, and then looks the rows up again by the
 * separate parts of that key. Return values are compared along with the stored rows, because
 * several calls report 0 and still leave something to check. The merging of amount ranges is
 * tested on its own, without the database fixture.
 */
#include <gtest/gtest.h>

#include "brunok/recipes.h"
#include "framework/ansi_literal.h"
#include "recipes/amount_ranges.h"
#include "records/client_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"

namespace {

// Fills the session part with four blanks, so a key that needs a session has to call SetParts
// itself. The code packs kind, group and number: "0100001" is found again as Art "0", Gruppe "1"
// and Ident "00001", and blanks after the group leave the number unset.
CFK Key(char type, const char* provider, const char* code) {
  CFK key;
  key.SetParts(type, provider, code, "    ");
  return key;
}

// The insert helpers turn a result of 0 into false so that a test can assert its setup. The name
// helpers give "(fehlt)" for a row that is not found, which keeps a missing row apart from a row
// whose name is empty.
class RecipeCategories : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // A fatal failure here makes Google Test skip the test body, so no test runs against tables
    // that were not created.
    ASSERT_TRUE(CreateEveryTable());
  }

  // The 1 passed to the record goes with writing: the records here that insert or modify are built
  // with it, while the name helpers further down use the default constructor.
  static bool Category(const char* type, const char* provider, const char* name) {
    CProviderRec row(1);
    row.FKType = type;
    row.FKProvider = provider;
    row.ProviderName = name;
    return row.Insert() != 0;
  }
  static bool Kind(const char* type, const char* provider, const char* art, const char* name) {
    CArtenRec row(1);
    row.FKType = type;
    row.FKProvider = provider;
    row.Art = art;
    row.Name = name;
    return row.Insert() != 0;
  }
  // Group and SearchGroup write the same four key parts into two separate tables, one naming its
  // text field GroupName and the other Name. A test can therefore set up a group that exists in
  // one table only.
  static bool Group(const char* provider, const char* art, const char* gruppe, const char* name) {
    CRezGrpRec row(1);
    row.FKType = "R";
    row.FKProvider = provider;
    row.Art = art;
    row.Gruppe = gruppe;
    row.GroupName = name;
    return row.Insert() != 0;
  }
  static bool SearchGroup(const char* provider, const char* art, const char* gruppe, const char* name) {
    CGruppenRec row(1);
    row.FKType = "R";
    row.FKProvider = provider;
    row.Art = art;
    row.Gruppe = gruppe;
    row.Name = name;
    return row.Insert() != 0;
  }
  static CString CategoryName(const char* type, const char* provider) {
    CProviderRec row;
    return row.FindKey2(type, provider) ? row.ProviderName : CString("(fehlt)");
  }
  static CString KindName(const char* type, const char* provider, const char* art) {
    CArtenRec row;
    return row.FindKey3(type, provider, art) ? row.Name : CString("(fehlt)");
  }
  static CString GroupName(const char* provider, const char* art, const char* gruppe) {
    CRezGrpRec row;
    return row.FindKey4("R", provider, art, gruppe) ? row.GroupName : CString("(fehlt)");
  }
  static CString SearchGroupName(const char* provider, const char* art, const char* gruppe) {
    CGruppenRec row;
    return row.FindKey4("R", provider, art, gruppe) ? row.Name : CString("(fehlt)");
  }
  // Takes an rvalue reference so that a temporary such as CArtenRec() can be counted without
  // naming a record first.
  static LONG Count(CBDETCursor&& table) { return table.GetRecordCount(); }
};

}  // namespace

TEST_F(RecipeCategories, NewCategoriesGetTheirNameAndKindRecord) {
  struct Case {
    const char* what;
    CFK key;
    LONG result;
    const char* type;
    const char* provider;
    const char* name;
    const char* kind_art;  // the kind record expected, or null for none
    const char* kind_name;
  };
  // The placeholder name depends on the key type, and just the 'R' and 'X' rows expect a kind
  // record, named after the first character of the code: "0" gives "Rezepte", "2" gives
  // "BLS-Erweiterung".
  const Case cases[] = {
      {"client category", Key('C', "A1", "00000000"), 1, "C", "A1", "<Neue Kategorie für Klienten>"_ansi, nullptr,
       nullptr},
      {"plan category", Key('F', "A2", "00000000"), 1, "F", "A2", "<Neue Kategorie für Pläne>"_ansi, nullptr, nullptr},
      {"recipe category", Key('R', "A3", "0      "), 1, "R", "A3", "<neue Kategorie>", "0", "Rezepte"},
      {"own-food category", Key('X', "A4", "2      "), 1, "X", "A4", "<neue Kategorie>", "2", "BLS-Erweiterung"},
      {"food category", Key('B', "A5", "1      "), 1, "B", "A5", "<neue Kategorie>", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, KLNewProviderOrGroup(&c.key));
    EXPECT_EQ(CString(c.name), CategoryName(c.type, c.provider));
    if (c.kind_art) {
      EXPECT_EQ(CString(c.kind_name), KindName(c.type, c.provider, c.kind_art));
    }
  }
  // The loop checks kind records only where one is expected. This total covers the rest: two
  // records, from the 'R' and 'X' cases, mean that the client, plan and food categories made none.
  EXPECT_EQ(2, Count(CArtenRec()));
}

TEST_F(RecipeCategories, ExistingRecordsAndRefusedKeysGiveZero) {
  // Three half-finished states: a category without its kind record, a kind record without its
  // category, and a group that is missing from the search groups.
  ASSERT_TRUE(Category("R", "A1", "Meine Rezepte"));
  ASSERT_TRUE(Kind("R", "A2", "0", "Alte Art"));
  ASSERT_TRUE(Group("A3", "0", "1", "Nur hier"));
  struct Case {
    const char* what;
    const CFK* key;
    LONG result;
  };
  const CFK existing = Key('R', "A1", "0      ");
  const CFK kind_exists = Key('R', "A2", "0      ");
  const CFK blank_provider = Key('R', "A ", "0      ");
  const CFK standard = Key('S', "A6", "PLAN1");
  const CFK group_half = Key('R', "A3", "01     ");
  const CFK new_group = Key('R', "A3", "02     ");
  // The result tells whether the main record was new, not whether anything was written. A kind
  // record that exists already still gives 1 because category A2 is created, while the group found
  // in REZ_GRP gives 0 although its search group is added.
  const Case cases[] = {
      {"existing category", &existing, 0},
      {"kind record exists", &kind_exists, 1},
      {"provider with a blank", &blank_provider, 0},
      {"null key", nullptr, 0},
      {"standard protocol", &standard, 0},
      {"group only in REZ_GRP", &group_half, 0},
      {"new group", &new_group, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, KLNewProviderOrGroup(c.key)) << c.what;

  EXPECT_EQ(CString("Meine Rezepte"), CategoryName("R", "A1"));
  // An existing category ends the work early: its absent kind record is not added afterwards.
  EXPECT_EQ(CString("(fehlt)"), KindName("R", "A1", "0"));
  EXPECT_EQ(CString("Alte Art"), KindName("R", "A2", "0"));
  EXPECT_EQ(CString("(fehlt)"), CategoryName("R", "A "));
  EXPECT_EQ(CString("(fehlt)"), CategoryName("S", "A6"));
  EXPECT_EQ(CString("Nur hier"), GroupName("A3", "0", "1"));
  // The search group that was filled in carries the placeholder and not "Nur hier", so the name is
  // not copied from the existing group.
  EXPECT_EQ(CString("<Neue Rezeptgruppe>"), SearchGroupName("A3", "0", "1"));
  EXPECT_EQ(CString("<Neue Rezeptgruppe>"), GroupName("A3", "0", "2"));
  EXPECT_EQ(CString("<Neue Rezeptgruppe>"), SearchGroupName("A3", "0", "2"));
  EXPECT_EQ(2, Count(CProviderRec()));  // A1 and A2
}

TEST_F(RecipeCategories, NewRecipeIsEmptyAndNeverReplacesOne) {
  const CFK key = Key('R', "A0", "0100001");
  ASSERT_EQ(1, KLNewRecipe(&key));
  {
    // The record lives in an inner block and is gone before KLNewRecipe runs again on the same
    // key.
    CRezRezRec recipe(1);
    ASSERT_TRUE(recipe.FindKey5("R", "A0", "0", "1", "00001"));
    EXPECT_EQ(CString("<Neues Rezept>"), recipe.RecipeName);
    EXPECT_EQ(0.0, recipe.PortionAmount);
    EXPECT_EQ(0.0, recipe.TotalAmount);
    EXPECT_EQ(1, recipe.Wert9);
    EXPECT_EQ(CString("+"), recipe.Mark1);
    EXPECT_EQ(CString("+"), recipe.Mark2);
    EXPECT_EQ(0, recipe.IngredientCount);
    // The new name marks the row. If the second call replaced the recipe, the final lookup would
    // find "<Neues Rezept>" instead of "Kuchen".
    recipe.RecipeName = "Kuchen";
    ASSERT_TRUE(recipe.Modify());
  }
  EXPECT_EQ(0, KLNewRecipe(&key));
  EXPECT_EQ(0, KLNewRecipe(nullptr));
  CRezRezRec recipe;
  ASSERT_TRUE(recipe.FindKey5("R", "A0", "0", "1", "00001"));
  EXPECT_EQ(CString("Kuchen"), recipe.RecipeName);
}

TEST(AmountRanges, MergeKeepsTheExtremesWithTheirTexts) {
  AmountRangeMap map;
  // The middle amount comes first, so both later ones must replace an extreme: 50 starts as both,
  // 20 becomes the smallest and 80 the largest. The text "Scheibe" then belongs to neither end.
  const std::pair<double, const char*> amounts[] = {{50, "Scheibe"}, {20, "Stück"}, {80, "Becher"}};
  LONG added = 0;
  for (auto [amount, name] : amounts) {
    AmountRange entry;
    entry.Init("B", "LS", "B101001", amount, name, CString(name) + "n");
    added += map.Add(entry);
  }
  // Add gives 1 for a new key and 0 for a merge, so three calls with one key add up to 1.
  EXPECT_EQ(1, added);
  AmountRange found;
  // The map key is type, provider and code joined by single blanks.
  ASSERT_EQ(1, map.Lookup("B LS B101001", found));
  EXPECT_EQ(20, found.m_smallest);
  EXPECT_EQ(80, found.m_largest);
  EXPECT_EQ(2, found.m_count);
  EXPECT_EQ(CString("Stück"), found.m_smallest_a);
  EXPECT_EQ(CString("Stückn"), found.m_smallest_b);
  EXPECT_EQ(CString("Becher"), found.m_largest_a);
  EXPECT_EQ(CString("Bechern"), found.m_largest_b);

  // With an empty type, an empty provider or a type that begins with a blank, the key is the code
  // alone.
  for (auto [type, provider] : {std::pair{"", "LS"}, std::pair{"B", ""}, std::pair{" B", "LS"}}) {
    AmountRange entry;
    entry.Init(type, provider, "S101001", 10, "", "");
    EXPECT_EQ(CString("S101001"), entry.m_key) << type << "/" << provider;
  }
}

TEST_F(RecipeCategories, CountsPerLevelSkipNullOutValues) {
  // Three recipes belong to A0, two of them in group 1 and one in group 2, and one belongs to A1.
  // That gives the levels used below: 4 in all, 3 for provider A0, 2 for its group 1.
  for (auto [provider, code] : {std::pair{"A0", "0100001"}, std::pair{"A0", "0100002"}, std::pair{"A0", "0200001"},
                                std::pair{"A1", "0100001"}}) {
    const CFK key = Key('R', provider, code);
    ASSERT_EQ(1, KLNewRecipe(&key));
  }
  for (auto [client, session] :
       {std::pair{"00000001", "0001"}, std::pair{"00000001", "0002"}, std::pair{"00000002", "0001"},
        std::pair{"00000002", "0002"}, std::pair{"00000003", "0001"}, std::pair{"00000003", "0002"}}) {
    CSitzungRec row(1);
    row.FKType = "C";
    row.FKProvider = "A0";
    row.Kunden_Nr = client;
    row.Sitzungs_Nr = session;
    ASSERT_TRUE(row.Insert());
  }
  struct Case {
    const char* what;
    CFK key;
    int expected[3];
  };
  // The levels narrow from left to right: all recipes, those of the provider, those of the group.
  // A group without recipes changes just the last number.
  const Case recipe_cases[] = {
      {"group with recipes", Key('R', "A0", "01     "), {4, 3, 2}},
      {"group without recipes", Key('R', "A0", "03     "), {4, 3, 0}},
      {"other provider", Key('R', "A1", "01     "), {4, 1, 1}},
  };
  for (const Case& c : recipe_cases) {
    // Starting at -1 shows that the function wrote each number, since 0 is a valid count.
    int counts[3] = {-1, -1, -1};
    EXPECT_EQ(1, BrunokGetRecipeNumbers(&c.key, &counts[0], &counts[1], &counts[2])) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.expected[i], counts[i]) << c.what << " level " << i + 1;
  }
  int middle = -1;
  // A null output is skipped and the call still succeeds, so a caller may ask for a single level.
  EXPECT_EQ(1, BrunokGetRecipeNumbers(&recipe_cases[0].key, nullptr, &middle, nullptr));
  EXPECT_EQ(3, middle);
  EXPECT_EQ(0, BrunokGetRecipeNumbers(nullptr, &middle, &middle, &middle));

  CFK client;
  // Built with SetParts because Key would leave the session blank.
  client.SetParts('C', "A0", "00000001", "0001");
  CFK without_sessions;
  without_sessions.SetParts('C', "A0", "00000009", "0001");
  int sessions[3] = {-1, -1, -1};
  EXPECT_EQ(1, BrunokGetClientMenuNumbers(&client, &sessions[0], &sessions[1], &sessions[2]));
  EXPECT_EQ(6, sessions[0]);
  EXPECT_EQ(6, sessions[1]);
  EXPECT_EQ(2, sessions[2]);
  // A client without sessions is no error: the result is 1 and the count 0.
  EXPECT_EQ(1, BrunokGetClientMenuNumbers(&without_sessions, nullptr, nullptr, &sessions[2]));
  EXPECT_EQ(0, sessions[2]);

  const CFK exists = Key('R', "A0", "0100002");
  const CFK missing = Key('R', "A0", "0100009");
  EXPECT_EQ(1, BrunokDoesRecipeExist(&exists));
  EXPECT_EQ(0, BrunokDoesRecipeExist(&missing));
  EXPECT_EQ(0, BrunokDoesRecipeExist(nullptr));
}

TEST_F(RecipeCategories, RenameChoosesCategoryGroupOrRecipeByTheSetParts) {
  ASSERT_TRUE(Category("R", "A0", "Rezepte A0"));
  ASSERT_TRUE(Category("C", "A1", "Klienten A1"));
  ASSERT_TRUE(Group("A0", "0", "1", "Gruppe"));
  ASSERT_TRUE(SearchGroup("A0", "0", "1", "Gruppe"));
  const CFK recipe = Key('R', "A0", "0100001");
  ASSERT_EQ(1, KLNewRecipe(&recipe));
  {
    // A searchable recipe keeps its group in the search groups through the refresh after a rename.
    CRezRezRec row(1);
    ASSERT_TRUE(row.FindKey5("R", "A0", "0", "1", "00001"));
    row.TotalAmount = 100;
    ASSERT_TRUE(row.Modify());
    CRezZutRec ingredient(1);
    ingredient.FKType = "R";
    ingredient.FKProvider = "A0";
    ingredient.Art = "0";
    ingredient.Gruppe = "1";
    ingredient.Ident = "00001";
    ingredient.Sequence = 1;
    ingredient.SetFoodKey(Key('B', "LS", "B101001"));
    ingredient.Amount = 100;
    ASSERT_TRUE(ingredient.Insert());
  }
  struct Case {
    const char* what;
    CFK key;
    const char* name;
    LONG result;
  };
  // Here the code is empty rather than filled with a kind, so type and provider alone select the
  // category.
  CFK client_category;
  client_category.SetParts('C', "A1", "", "    ");
  // The key decides what is renamed: a blank ident means the group, a kind of "_" or no code at
  // all means the category, and a full code means the recipe. An empty name is accepted and
  // stored, as the recipe case shows.
  const Case cases[] = {
      {"group by a recipe key with a blank ident", Key('R', "A0", "01     "), "Neue Gruppe", 1},
      {"client category", client_category, "Meine Klienten", 1},
      {"category with kind _", Key('R', "A0", "_      "), "Alle Rezepte", 1},
      {"recipe", Key('R', "A0", "0100001"), "", 1},
      {"missing recipe", Key('R', "A0", "0100009"), "X", 0},
  };
  for (const Case& c : cases) {
    CString name(c.name);
    EXPECT_EQ(c.result, BrunokRecipeChangeName(&c.key, &name)) << c.what;
  }
  EXPECT_EQ(0, BrunokRecipeChangeName(&recipe, nullptr));
  EXPECT_EQ(CString("Neue Gruppe"), GroupName("A0", "0", "1"));
  // Renaming a group has to reach both tables, or the group list and the search would show
  // different names.
  EXPECT_EQ(CString("Neue Gruppe"), SearchGroupName("A0", "0", "1"));
  EXPECT_EQ(CString("Meine Klienten"), CategoryName("C", "A1"));
  EXPECT_EQ(CString("Alle Rezepte"), CategoryName("R", "A0"));
  CRezRezRec row;
  ASSERT_TRUE(row.FindKey5("R", "A0", "0", "1", "00001"));
  EXPECT_EQ(CString(""), row.RecipeName);
}

TEST_F(RecipeCategories, TextsWriteOnlyWhatIsGiven) {
  const CFK recipe = Key('R', "A0", "0100001");
  const CFK missing = Key('R', "A0", "0100009");
  ASSERT_EQ(1, KLNewRecipe(&recipe));
  EXPECT_EQ(0, BrunokRecipeTexteAendern(&recipe, "Ein Kuchen", "Backen."));
  // A null text leaves the stored one alone, so "Ein Kuchen" from the call before must survive
  // while the preparation is overwritten.
  EXPECT_EQ(0, BrunokRecipeTexteAendern(&recipe, nullptr, "Länger backen."));
  // A missing recipe gives 0, the same as a successful change; a null key gives -1. The result
  // therefore does not tell a caller that the recipe was found.
  EXPECT_EQ(0, BrunokRecipeTexteAendern(&missing, "x", "y"));
  EXPECT_EQ(-1, BrunokRecipeTexteAendern(nullptr, "x", "y"));
  CRezRezRec row;
  ASSERT_TRUE(row.FindKey5("R", "A0", "0", "1", "00001"));
  EXPECT_EQ(CString("Ein Kuchen"), row.Text10);
  EXPECT_EQ(CString("Länger backen."), row.Preparation);
}
