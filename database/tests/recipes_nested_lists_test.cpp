/*
 * Checks how recipes and composite foods are broken down into flat ingredient lists, with amounts
 * scaled through the levels, repeats merged and the nesting depth limited. A plan built in memory
 * goes through ExpandPlanIngredients, while a single key goes through KLGetXYIngredientsList. The
 * helpers Plan and Ingredients turn either result into text lines before releasing it, so most
 * tests compare lists of strings. Set-up has to finish first, because the names and breakdowns
 * come from tables it writes for each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "brunok/recipes.h"
#include "common/lists/shop_list_item.h"
#include "food_table_file.h"
#include "framework/ansi_literal.h"
#include "listed_plan_walk.h"
#include "nutrient_fixture.h"
#include "nutrients/food_keys.h"
#include "recipes/nested_recipes.h"
#include "recipes/portion_tables.h"
#include "records/search_recs.h"
#include "records_support.h"
#include "win/interaction.h"

using nutrient_fixture::FoodKey;
using nutrient_fixture::Recipe;

namespace {

using Listing = std::vector<std::string>;

// One line as "name | key text | amount | count | level".
std::string Line(const ShopListItem& item) {
  char amount[32];
  // %g keeps six significant digits and drops trailing zeros, so 120 prints as "120" and 1023/1024
  // as "0.999023".
  std::snprintf(amount, sizeof amount, "%g", item.m_amount);
  return std::string(item.m_name.c_str()) + " | " + std::string(item.m_key.m_text, strnlen(item.m_key.m_text, 15)) +
         " | " + amount + " | " + std::to_string(item.m_count) + " | " + std::to_string(item.m_level);
}

Listing Lines(const CPointerArray* list) {
  Listing lines;
  // A null list gives an empty listing, so a test that must tell null from an empty list calls the
  // function directly.
  for (int i = 0; list && i < list->GetCount(); ++i) lines.push_back(Line(*static_cast<ShopListItem*>(list->GetAt(i))));
  return lines;
}

// A plan held in memory: Food appends to the items_ of the base class, and fields it does not set
// keep their PlanFoodItem defaults. The tests use kind 2 for food lines and 3 for a headline.
class PlanStub : public ListedPlanWalk {
 public:
  void Food(const CFK& key, double amount, const char* name = "", double portion = 0, LONG kind = 2) {
    PlanFoodItem item;
    item.kind = kind;
    item.key = key;
    item.amount = amount;
    item.portion = portion;
    item.alternative_name = name;
    items_.push_back(item);
  }
};

CFK Composite(const char* code) {
  CFK key;
  key.SetParts('B', "LS", code, "    ");
  return key;
}

// The food table of these tests: a related code in field 5 and field 8, GP in field 6.
void WriteFoodTable() {
  // The indexes count from zero, so fields[4] is field 5 and fields[7] is field 8; the other
  // columns keep the shared layout.
  std::vector<food_table_test::DbfField> fields = food_table_test::FoodTableFields();
  fields[4] = {"VERW5", 'C', 7};
  fields[5] = {"GP", 'N', 8};
  fields[7] = {"VERW8", 'C', 7};
  struct Row {
    const char *code, *name, *related5, *gp, *related8;
  };
  // X900001 and Y900001 have no breakdown rows of their own and reach X100001 and Y100001 through
  // a related code. Y10000n has no breakdown either, so for Y900001 field 5 has to supply the
  // code.
  const Row foods[] = {{"B101001", "Weizenmehl", "", "100", ""},  {"S101001", "Zucker", "", "10", ""},
                       {"M101001", "Quark", "", "125", ""},       {"N101001", "Wasser", "", "", ""},
                       {"X900001", "Mix alt", "", "", "X100001"}, {"Y900001", "Mix neu", "Y100001", "", "Y10000n"}};
  std::vector<std::vector<std::string>> rows;
  for (const Row& f : foods) {
    // Sized to the full field count, so columns not assigned below are written as empty text.
    std::vector<std::string> row(food_table_test::kFoodTableFields);
    row[0] = f.code;
    row[1] = "B";
    row[2] = row[3] = f.name;
    row[4] = f.related5;
    row[5] = f.gp;
    row[7] = f.related8;
    rows.push_back(row);
  }
  food_table_test::WriteDbase(nutrient_fixture::PathOf(103003), fields, rows);
}

// BLSREZ: X100001 is 60 % flour and 40 % sugar; X200001 holds eleven composite foods side by side, each all
// flour; X400001 to X400011 nest in a chain, each half sugar. BLK: Y100001 is 3 parts curd and 1 part water.
void WriteBreakdowns() {
  const std::vector<food_table_test::DbfField> shares = {{"SBLS", 'C', 7}, {"TEXT2", 'C', 4}, {"ANTEIL", 'N', 8},
                                                         {"ZBLS", 'C', 7}, {"T5", 'C', 1},    {"T6", 'C', 1},
                                                         {"T7", 'C', 1},   {"T8", 'C', 1}};
  std::vector<std::vector<std::string>> rows = {{"X100001", "", "60", "B101001"}, {"X100001", "", "40", "S101001"}};
  // Both structures have eleven members but differ in depth. The X200001 rows add up to 110 %,
  // which is why one unit of it gives 1.1 of flour. The last chain row names X400012, which has no
  // rows, but the depth limit stops the walk before that matters.
  for (int i = 1; i <= 11; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "X3%05d", i);
    rows.push_back({"X200001", "", "10", code});
    rows.push_back({code, "", "100", "B101001"});
    char chain[8], next[8];
    std::snprintf(chain, sizeof chain, "X4%05d", i);
    std::snprintf(next, sizeof next, "X4%05d", i + 1);
    rows.push_back({chain, "", "50", "S101001"});
    rows.push_back({chain, "", "50", next});
  }
  food_table_test::WriteDbase(nutrient_fixture::PathOf(103007), shares, rows);
  // MENGE holds parts, not percent: 3 and 1 make 4, so 100 g give 75 g of curd and 25 g of water.
  food_table_test::WriteDbase(nutrient_fixture::PathOf(103009), {{"SBLS", 'C', 7}, {"ZBLS", 'C', 7}, {"MENGE", 'N', 8}},
                              {{"Y100001", "M101001", "3"}, {"Y100001", "N101001", "1"}});
}

bool SearchName(const CFK& key, const char* name) {
  CBlsKurzRec row(1);
  SetKeyColumns(row, PartsOf(key));
  row.ST = name;
  return row.Insert() != 0;
}

class NestedLists : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // Registered before any table is built, so message boxes are recorded in boxes_ from the
    // start.
    win::SetInteractionSink(&boxes_);
    ASSERT_TRUE(nutrient_fixture::Build(2));
    WriteFoodTable();
    WriteBreakdowns();
    // These rows supply names the lists show. Water gets none here and is listed as "Wasser,
    // kurz", not as the "Wasser" of the food table.
    ASSERT_TRUE(SearchName(Flour(), "Weizenmehl") && SearchName(Sugar(), "Zucker") && SearchName(Curd(), "Quark") &&
                SearchName(Recipe(2, "0100003"), "Mehlbrei") && SearchName(Recipe(2, "0100001"), "Zuckerteig") &&
                SearchName(Composite("X100001"), "Mischung"));
  }
  void TearDown() override {
    // boxes_ dies with the fixture, so the sink is withdrawn first; a later box would otherwise
    // reach a destroyed object.
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }

  static CFK Flour() { return FoodKey(2, "B101001"); }
  static CFK Sugar() { return FoodKey(2, "S101001"); }
  static CFK Curd() { return FoodKey(2, "M101001"); }

  // The list holds untyped pointers to items the caller owns. They are turned into text first,
  // then cast back to their type and deleted one by one. The returned count must match the list
  // length.
  static Listing Plan(PlanStub& plan, LONG include_empty = 0, LONG composite_mode = 1) {
    CPointerArray list;
    const LONG count = ExpandPlanIngredients(plan, list, include_empty, composite_mode);
    EXPECT_EQ(count, list.GetCount());
    Listing lines = Lines(&list);
    for (int i = 0; i < list.GetCount(); ++i) delete static_cast<ShopListItem*>(list.GetAt(i));
    return lines;
  }
  // For recipes, value 0 keeps a nested recipe as one entry, 1 expands it between marker lines and
  // 2 expands and merges. The second call hands the list back, so the text has to be taken before
  // it.
  static Listing Ingredients(const CFK& key, LONG value) {
    CPointerArray* list = KLGetXYIngredientsList(&key, nullptr, value);
    Listing lines = Lines(list);
    KLGetXYIngredientsList(nullptr, list, 0);
    return lines;
  }

  win::RecordingSink boxes_;
};

}  // namespace

// Sugar is a quarter of the first recipe, so 100 g give 25. Flour is 0.03 of the second, so 100 g
// give 3, found at level 2. The sugar line of 0 g and the headline of 500 add nothing, and the
// result comes in key order, not plan order.
TEST_F(NestedLists, PlanItemsAreScaledThroughTheLevelsAndMerged) {
  PlanStub plan;
  plan.Food(Recipe(2, "0100001"), 100);
  plan.Food(Recipe(2, "0100002"), 100);
  plan.Food(Curd(), 80, "Magerquark", 40);
  plan.Food(Sugar(), 0);
  plan.Food(Flour(), 500, "", 0, 3);  // a headline
  EXPECT_EQ((Listing{"Weizenmehl | BLS     B101001 | 3 | 1 | 2", "Magerquark | BLS     M101001 | 80 | 1 | 0",
                     "Zucker | BLS     S101001 | 25 | 1 | 1"}),
            Plan(plan));
  // With include_empty set, the same line of 0 g is listed, at level 0 because it stands directly
  // in the plan.
  PlanStub with_empty;
  with_empty.Food(Sugar(), 0);
  EXPECT_EQ((Listing{"Zucker | BLS     S101001 | 0 | 1 | 0"}), Plan(with_empty, 1));
}

TEST_F(NestedLists, RecipeListsWithMarkersOrMerged) {
  // Each nested recipe yields five lines: "@1", its title, its ingredients (one here), an end line
  // and "@0". The four marker lines carry the recipe's key and amount 0.
  EXPECT_EQ((Listing{"@1 | RA0     0100003 | 0 | 1 | 1", "--  Mehlbrei -- | RA0     0100003 | 0 | 1 | 1",
                     "Weizenmehl | BLS     B101001 | 0.03 | 1 | 2", "--- Rezept Ende --- | RA0     0100003 | 0 | 1 | 1",
                     "@0 | RA0     0100003 | 0 | 1 | 1"}),
            Ingredients(Recipe(2, "0100002"), 1));
  EXPECT_EQ((Listing{"Weizenmehl | BLS     B101001 | 0.03 | 1 | 2"}), Ingredients(Recipe(2, "0100002"), 2));
  EXPECT_EQ((Listing{"Mehlbrei | RA0     0100003 | 0.06 | 1 | 1"}), Ingredients(Recipe(2, "0100002"), 0));
  // One nested recipe listed twice: both are expanded, with markers and merged.
  EXPECT_EQ((Listing{"Zucker | BLS     S101001 | 0.25 | 2 | 2"}), Ingredients(Recipe(2, "0100005"), 2));
  // Two expansions of five lines make ten, with the sugar at indexes 2 and 7. Each holds 0.125;
  // merging gives 0.25 with count 2.
  const Listing twice = Ingredients(Recipe(2, "0100005"), 1);
  ASSERT_EQ(10u, twice.size());
  EXPECT_EQ("Zucker | BLS     S101001 | 0.125 | 1 | 2", twice[2]);
  EXPECT_EQ("Zucker | BLS     S101001 | 0.125 | 1 | 2", twice[7]);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(NestedLists, ARecipeWithoutTotalSharesByItsRows) {
  // With a total of 0 the sum of the rows serves as divisor: 50 * 100 / 100 = 50.
  PlanStub plan;
  plan.Food(Recipe(2, "0100004"), 50);  // total 0, 100 g flour
  EXPECT_EQ((Listing{"Weizenmehl | BLS     B101001 | 50 | 1 | 1"}), Plan(plan));
}

TEST_F(NestedLists, ElevenRecipesInAChainStopAtDepthEleven) {
  nutrient_fixture::Writer writer(2);
  for (int i = 1; i <= 11; ++i) {
    char code[8], next[8];
    std::snprintf(code, sizeof code, "02%05d", i);
    std::snprintf(next, sizeof next, "02%05d", i + 1);
    writer.Recipe(code, "Kette", 100, 100);
    writer.Ingredient(code, 1, 'R', next, 50);
    writer.Ingredient(code, 2, 'B', "S101001", 50);
  }
  ASSERT_TRUE(writer.ok());
  // The answer has to be prepared before the call that raises the box.
  boxes_.AnswerBox("Schachteltiefe", IDOK);
  const Listing lines = Ingredients(Recipe(2, "0200001"), 2);
  ASSERT_EQ(1u, lines.size());
  // Sugar halves at each level, so ten levels add up to 1 - 1/1024 = 0.999023 from ten uses. The
  // eleventh recipe adds nothing. Only the start of the line is compared, which leaves the level
  // open.
  EXPECT_EQ(0u, lines[0].find("Zucker | BLS     S101001 | 0.999023 | 10 |"));
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ(CString("Schachteltiefe für Rezepte 11 > 10.\n\nAbbruch."_ansi), boxes_.boxes()[0].text);
}

TEST_F(NestedLists, CompositeFoodsBreakDownByShareOrRelativeAmount) {
  PlanStub plan;
  plan.Food(Composite("X100001"), 200);
  plan.Food(Composite("Y100001"), 100);
  EXPECT_EQ((Listing{"Weizenmehl | BLS     B101001 | 120 | 1 | 1", "Quark | BLS     M101001 | 75 | 1 | 1",
                     "Wasser, kurz | BLS     N101001 | 25 | 1 | 1", "Zucker | BLS     S101001 | 80 | 1 | 1"}),
            Plan(plan));
  // Even a composite food with a breakdown stays a single entry when its amount is 0, and its name
  // is empty although the plan line says "Leer".
  PlanStub nothing;
  nothing.Food(Composite("Y100001"), 0, "Leer");
  EXPECT_EQ((Listing{" | BLS     Y100001 | 0 | 1 | 0"}), Plan(nothing, 1));
  // Composite mode 0 keeps the food whole, at level 0 and with its full 200 g.
  PlanStub unexpanded;
  unexpanded.Food(Composite("X100001"), 200);
  EXPECT_EQ((Listing{"Mischung | BLS     X100001 | 200 | 1 | 0"}), Plan(unexpanded, 0, 0));
  EXPECT_EQ((Listing{"Weizenmehl | BLS     B101001 | 0.6 | 1 | 1", "Zucker | BLS     S101001 | 0.4 | 1 | 1"}),
            Ingredients(Composite("X100001"), 0));
}

TEST_F(NestedLists, RelatedCodesOfTheFoodTableAreExpanded) {
  EXPECT_EQ((Listing{"Weizenmehl | BLS     B101001 | 0.6 | 1 | 1", "Zucker | BLS     S101001 | 0.4 | 1 | 1"}),
            Ingredients(Composite("X900001"), 2));
  EXPECT_EQ((Listing{"Quark | BLS     M101001 | 0.75 | 1 | 1", "Wasser, kurz | BLS     N101001 | 0.25 | 1 | 1"}),
            Ingredients(Composite("Y900001"), 2));
}

TEST_F(NestedLists, CompositeLimitCountsLevelsNotSiblings) {
  // Eleven siblings sit at the same depth, so no box appears; their flour merges to 11 * 0.1 = 1.1
  // with count 11.
  EXPECT_EQ((Listing{"Weizenmehl | BLS     B101001 | 1.1 | 11 | 2"}), Ingredients(Composite("X200001"), 2));
  EXPECT_TRUE(boxes_.boxes().empty());
  boxes_.AnswerBox("Schachteltiefe", IDOK);
  const Listing chain = Ingredients(Composite("X400001"), 2);
  ASSERT_EQ(1u, chain.size());
  EXPECT_EQ(0u, chain[0].find("Zucker | BLS     S101001 | 0.999023 | 10 |"));
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ(CString("Schachteltiefe für XY Rezepte 11 > 10.\n\nAbbruch."_ansi), boxes_.boxes()[0].text);
}

TEST_F(NestedLists, TheTestAndTheListHandling) {
  struct Case {
    const char* what;
    CFK key;
    LONG result;
  };
  const Case cases[] = {
      {"shares", Composite("X100001"), 1},       {"relative amounts", Composite("Y100001"), 1},
      {"related code", Composite("X900001"), 1}, {"no breakdown", Composite("X555555"), 0},
      {"recipe", Recipe(2, "0100001"), 1},       {"plain food", FoodKey(2, "B101001"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, KLTestXYIngredientsList(&c.key)) << c.what;
  EXPECT_EQ(0, KLTestXYIngredientsList(nullptr));

  // A null key without a list creates a new, empty list. In contrast, a plain food or a recipe
  // without rows returns null. After the plain food call, empty must not be used again.
  CPointerArray* empty = KLGetXYIngredientsList(nullptr, nullptr, 0);
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(0, empty->GetCount());
  const CFK plain = FoodKey(2, "B101001");
  EXPECT_EQ(nullptr, KLGetXYIngredientsList(&plain, empty, 1));  // frees the given list
  const CFK no_rows = Recipe(2, "0100099");
  EXPECT_EQ(nullptr, KLGetXYIngredientsList(&no_rows, nullptr, 1));
}
