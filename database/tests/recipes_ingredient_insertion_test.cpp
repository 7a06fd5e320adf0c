/*
 * Checks how several ingredients are inserted into a recipe at once: where they go, which amount
 * they get, which are left out, and what remains after a failed write. The fixture prepares a
 * recipe of four foods, turns short item descriptions into the pointer list the function expects,
 * and keeps the two output keys of the call. Those keys begin with a marker value, so a test can
 * tell an output that was left alone from one that was written. Notices go to a recording sink,
 * which answers them and lets the tests compare their texts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "brunok/recipe_editing.h"
#include "framework/ansi_literal.h"
#include "recipe_edit_fixture.h"

using namespace recipe_edit_test;

namespace {

// Has no amount, because the inserted amount comes from the portion of the food or recipe. The
// last two numbers may be left out and are then 0.
struct Item {
  CFK key;
  LONG order;
  LONG svl = 0;
  LONG bez = 0;
};

class IngredientInsertion : public RecipeEditTest {
 protected:
  void SetUp() override {
    RecipeEditTest::SetUp();
    // The notice needs an answer registered before the call that shows it.
    boxes_.AnswerBox("Hinweis", IDOK);
    // 100 + 50 + 80 + 20 = 250 g, so the portion for two persons is 125 g.
    AddRecipeWith(kRecipe, 125, 2, {{Flour(), 100}, {Sugar(), 50}, {Curd(), 80}, {Water(), 20}});
  }

  // The items as the editor hands them over; the last call's list lives until the next.
  const CPointerArray& List(const std::vector<Item>& items) {
    // The list holds raw pointers and storage_ owns the objects, so both are emptied together and
    // the pointers go first.
    list_.RemoveAll();
    storage_.clear();
    for (const Item& item : items) {
      auto detail = std::make_unique<IngredientInsertDetail>();
      detail->SvlNumber = item.svl;
      detail->BezNumber = item.bez;
      auto insert = std::make_unique<IngredientInsertItem>();
      insert->Key = item.key;
      insert->OrderNumber = item.order;
      insert->Detail = detail.get();
      list_.Add(insert.get());
      // Moving a unique_ptr leaves the object where it is, so the pointers already put in list_
      // stay valid, even when the vector grows.
      storage_.push_back({std::move(insert), std::move(detail)});
    }
    return list_;
  }

  LONG Insert(const CFK& position, const std::vector<Item>& items) {
    return BrunokEinigeZutatenEinfuegen(0, &kRecipe, &position, &List(items), &present_, &inserted_, 0);
  }

  // Also checks that the positions run from 1 without gaps, so each comparison of keys covers the
  // numbering as well.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    SHORT position = 0;
    for (const IngredientRow& row : Ingredients(kRecipe)) {
      EXPECT_EQ(++position, row.position);
      keys.push_back(row.key);
    }
    return keys;
  }

  const CFK kRecipe = RecipeKey("0400001");
  const CFK kProtein = Own(2, "2000001");   // portion 30 g
  const CFK kMus = Own(2, "2000002");       // portion 250 g
  const CFK kDough = RecipeKey("0100001");  // portion 100 g
  CFK present_{"unberuehrt", 'b'};
  CFK inserted_{"unberuehrt", 'b'};

 private:
  CPointerArray list_;
  std::vector<std::pair<std::unique_ptr<IngredientInsertItem>, std::unique_ptr<IngredientInsertDetail>>> storage_;
};

}  // namespace

TEST_F(IngredientInsertion, NewIngredientsGoAfterThePositionFirstOrLastInOrderNumberOrder) {
  const CFK blank;
  const CFK unknown = Separator();
  struct Case {
    const char* what;
    CFK position;
    std::vector<CFK> order;
  };
  // The order numbers sort the items, not their place in the list: protein 3, kMus 1 and dough 2
  // arrive as kMus, dough, protein. A blank position puts them first, and one the recipe lacks
  // puts them last.
  const Case cases[] = {
      {"after the second", Sugar(), {Flour(), Sugar(), kMus, kDough, kProtein, Curd(), Water()}},
      {"a blank position", blank, {kMus, kDough, kProtein, Flour(), Sugar(), Curd(), Water()}},
      {"a position the recipe lacks", unknown, {Flour(), Sugar(), Curd(), Water(), kMus, kDough, kProtein}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Clears the ingredient rows left by the case before, so that each case starts again from
      // the same four foods.
      CWriteUnit reset({kIngredientTable});
      CRezZutRec rows(1);
      ASSERT_TRUE(RangeOnIngredients(rows, kRecipe) && rows.DeleteAll());
      ASSERT_TRUE(reset.Commit());
    }
    SHORT position = 0;
    for (const auto& [food, amount] :
         std::vector<std::pair<CFK, double>>{{Flour(), 100}, {Sugar(), 50}, {Curd(), 80}, {Water(), 20}})
      AddIngredient(kRecipe, ++position, food, amount);
    ASSERT_EQ(0, Insert(c.position, {{kProtein, 3, 4, 2}, {kMus, 1}, {kDough, 2}}));
    std::vector<std::string> expected;
    for (const CFK& key : c.order) expected.push_back(Text(key));
    EXPECT_EQ(expected, Keys());
    EXPECT_EQ(kProtein, inserted_) << "the last one inserted";
    EXPECT_EQ(CFK("unberuehrt", 'b'), present_);
    double sum = 0;
    for (const IngredientRow& row : Ingredients(kRecipe)) {
      sum += row.amount;
      if (row.key == Text(kProtein)) {
        EXPECT_EQ((IngredientRow{row.position, row.key, 30, 4, 2}), row);
      } else if (row.key == Text(kMus)) {
        EXPECT_EQ(250, row.amount);
      } else if (row.key == Text(kDough)) {
        EXPECT_EQ(100, row.amount);
      }
    }
    const RecipeRow recipe = Recipe(kRecipe);
    // 250 g already there plus portions of 30, 250 and 100 make 630, and half of that is the
    // portion of 315.
    EXPECT_EQ(630, sum);
    EXPECT_EQ(sum, recipe.total);
    EXPECT_EQ(315, recipe.portion);
    EXPECT_EQ(7, recipe.count) << "the stored ingredient count follows the rows";
    EXPECT_EQ("", recipe.marks) << "and so do the marks of an empty recipe";
  }
}

TEST_F(IngredientInsertion, FoodstuffsTheRecipeHoldsAreNotInsertedAgain) {
  // Nothing is left to insert, which gives 220. Sugar is reported although it comes first in the
  // list, because it stands at position 2 and flour at position 1.
  EXPECT_EQ(220, Insert(Flour(), {{Sugar(), 1}, {Flour(), 2}}));
  EXPECT_EQ(Sugar(), present_) << "the last one met in position order";
  EXPECT_EQ(CFK("unberuehrt", 'b'), inserted_);
  EXPECT_EQ(250, Recipe(kRecipe).total) << "nothing changed";
  EXPECT_EQ(4u, Ingredients(kRecipe).size());

  // The call before wrote this key, so the marker is restored before the next check.
  present_ = CFK("unberuehrt", 'b');
  // One item that can be inserted is enough for a result of 0; curd is skipped and reported
  // through present_.
  EXPECT_EQ(0, Insert(Flour(), {{Curd(), 1}, {kProtein, 2}}));
  EXPECT_EQ(Curd(), present_);
  EXPECT_EQ(kProtein, inserted_);
  EXPECT_EQ((std::vector<std::string>{Text(Flour()), Text(kProtein), Text(Sugar()), Text(Curd()), Text(Water())}),
            Keys());
}

TEST_F(IngredientInsertion, ARecipeNestedTooDeeplyIsLeftOutWithANotice) {
  // A recipe placed in itself would nest without end, so it exceeds the limit of 10 named in the
  // notice. As it was the only item, the result is 203.
  EXPECT_EQ(203, Insert(Flour(), {{kRecipe, 1}}));
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ(CString("Hinweis"), boxes_.boxes()[0].caption);
  EXPECT_EQ(CString("Es dürfen nicht mehr als 10 Rezepte ineinander geschachtelt werden."_ansi),
            boxes_.boxes()[0].text);
  EXPECT_EQ(4u, Ingredients(kRecipe).size());

  EXPECT_EQ(0, Insert(Water(), {{kRecipe, 1}, {kProtein, 2}})) << "only the recipe itself is left out";
  EXPECT_EQ(2u, boxes_.boxes().size());
  EXPECT_EQ(Text(kProtein), Keys().back());

  // An empty list gives the same 203 but shows no notice, so the code alone does not say that
  // something was dropped.
  EXPECT_EQ(203, Insert(Water(), {}));
  EXPECT_EQ(2u, boxes_.boxes().size()) << "an empty list drops nothing";
  EXPECT_TRUE(boxes_.unexpected().empty());
}

TEST_F(IngredientInsertion, OwnSeparatorsGetATenthOfAGram) {
  ASSERT_EQ(0, Insert(Water(), {{Separator(), 1}}));
  const std::vector<IngredientRow> rows = Ingredients(kRecipe);
  ASSERT_EQ(5u, rows.size());
  EXPECT_EQ(Text(Separator()), rows[4].key);
  EXPECT_EQ(0.1, rows[4].amount);
  EXPECT_DOUBLE_EQ(250.1, Recipe(kRecipe).total);
}

// A note the recipe holds already keeps its empty amount through the renumbering an insertion does, and the
// total stays the sum of the foods.
TEST_F(IngredientInsertion, ANoteAlreadyThereKeepsItsEmptyAmount) {
  const CFK recipe = RecipeKey("0400003");
  AddRecipeWith(recipe, 100, 2, {{Flour(), 100}, {Sugar(), 50}});
  {
    CRezZutRec rec(1);
    // First loads an existing ingredient, so the fields that name the recipe are already filled.
    // The lines below replace just the position and the ingredient, and Insert then adds a new
    // row.
    ASSERT_TRUE(RangeOnIngredients(rec, recipe) && rec.First());
    const KeyParts p = PartsOf(Separator());
    rec.Sequence = 3;
    rec.ZFKType = p.type;
    rec.ZFKProvider = p.provider;
    rec.ZArt = p.art;
    rec.ZGruppe = p.gruppe;
    rec.ZIdent = p.ident;
    rec.Amount = 0;
    // An empty amount is kept apart from an amount of 0 by this flag, so both fields are set.
    rec.m_blank_amount = 1;
    rec.SvlNumber = rec.NameNumber = 0;
    ASSERT_TRUE(rec.Insert());
  }
  const CFK flour = Flour();
  ASSERT_EQ(0, BrunokEinigeZutatenEinfuegen(0, &recipe, &flour, &List({{kProtein, 1}}), &present_, &inserted_, 0));
  CRezZutRec rec(0);
  ASSERT_TRUE(RangeOnIngredients(rec, recipe));
  std::vector<std::string> keys;
  double foods = 0;
  for (BOOL row = rec.First(); row; row = rec.Next()) {
    keys.push_back(Text(IngredientKeyOf(rec)));
    if (IngredientKeyOf(rec) == Separator()) {
      EXPECT_TRUE(rec.m_blank_amount) << "the note's amount stays empty";
    } else {
      foods += rec.Amount;
    }
  }
  // The protein goes in at position 2, which moves sugar to 3 and the note from 3 to 4. The note's
  // row is renumbered and must keep its flag; the foods add up to 100 + 30 + 50 = 180.
  EXPECT_EQ((std::vector<std::string>{Text(Flour()), Text(kProtein), Text(Sugar()), Text(Separator())}), keys);
  EXPECT_DOUBLE_EQ(foods, Recipe(recipe).total);
}

TEST_F(IngredientInsertion, ANewRecipesFirstIngredientsTakeItsEmptyMarks) {
  const CFK empty = RecipeKey("0400002");
  AddRecipe(empty, 0, 0, 1);
  ASSERT_EQ("++", Recipe(empty).marks);
  // A blank position, which is also the one to use when the recipe has no ingredient to insert
  // after.
  const CFK first;
  ASSERT_EQ(0, BrunokEinigeZutatenEinfuegen(0, &empty, &first, &List({{Flour(), 1}, {Sugar(), 2}}), &present_,
                                            &inserted_, 0));
  EXPECT_EQ(2, Recipe(empty).count);
  EXPECT_EQ("", Recipe(empty).marks);
}

TEST_F(IngredientInsertion, AFailedRewriteKeepsTheRecipeAsItWas) {
  // The refused insert is one that the rewrite of the ingredient rows needs. The four old rows
  // must all be back afterwards, since a rewrite that broke off halfway would otherwise lose some
  // of them.
  Refusals::RefuseWrites(kIngredientTable, "INSERT", "ROW.f6 = 4");
  boxes_.AnswerBox("Zutateneinf", IDOK);
  EXPECT_EQ(205, Insert(Sugar(), {{kProtein, 1}, {kMus, 2}}));
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ(CString("Fehler beim Zutateneinfügen - 3."_ansi), boxes_.boxes()[0].text);
  EXPECT_EQ(CFK("unberuehrt", 'b'), inserted_);
  EXPECT_EQ((std::vector<std::string>{Text(Flour()), Text(Sugar()), Text(Curd()), Text(Water())}), Keys());
  EXPECT_EQ(250, Recipe(kRecipe).total);
}
