// The display items: which keys the comparison list takes, what an item reads from the database library
// for foods, recipes, own foods and protocols, the rows' values per reference amount, and that reading an
// item list never grows it.

#include <gtest/gtest.h>

#include <string>

#include "brunok/nutrients.h"
#include "display_fixture.h"
#include "pelgra/pelgra.h"

namespace {

using namespace display_test;

// Builds a key in the layout its type needs: b and d take the identifier alone, C and F get a
// fixed "A0" before it and "0001" behind it, and other types end in four blanks, with "LS" in
// front for B and "A0" otherwise. The refused types c, e and h also land in that last branch.
CFK KeyOf(char type, const char* ident) {
  CFK key;
  if (type == 'b') {
    key.SetFromText(ident, 'b');
  } else if (type == 'C' || type == 'F') {
    key.SetParts(type, "A0", ident, "0001");
  } else if (type == 'd') {
    key.SetFromText(ident, 'd');
  } else {
    key.SetParts(type, type == 'B' ? "LS" : "A0", ident, "    ");
  }
  return key;
}

TEST(ItemKeys, TheComparisonListTakesCodedAndNumberedKeysOfTheirShapeOnly) {
  struct Case {
    char type;
    const char* ident;
    bool accepted;
  };
  // The c, e and h rows reuse C100100, which B accepts, so the identifier's characters alone
  // cannot explain their refusal. For d the pair of eight and nine digits marks the length limit.
  const Case cases[] = {
      {'b', "0a12345", true},   // a lower-case second character after "0"
      {'b', "2a12345", false},  // ... but not after another
      {'b', "A1B2345", false},  // the third must be a digit for b
      {'B', "A1B2345", true},   // ... and may be a capital for B
      {'B', "C100100", true},   // the demonstration table's codes
      {'B', "C10001", false},   // six characters
      {'R', "0100001", true},   {'X', "2000001", true},  {'X', "20000x1", false}, {'C', "00000001", true},
      {'C', "", false},         {'F', "0000012A", true}, {'d', "12345678", true}, {'d', "123456789", false},
      {'d', "1234-678", false}, {'c', "C100100", false}, {'e', "C100100", false}, {'h', "C100100", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsKeyAcceptedForList(KeyOf(c.type, c.ident)), c.accepted) << c.type << " " << c.ident;
}

TEST(ItemRows, ValuesPerAmountAndConsumedFollowTheCodeSoThatUnderscoreCodesKeepTheirValue) {
  FoodstuffNutrients record;
  FoodstuffNutrientEntry entries[2] = {{"ZE", 10000}, {"_FPS", 2.5}};
  record.m_entries = entries;
  CPointerArray rows;
  // The arguments are two entries, an amount of 50 g and a consumed amount of 200 g. ZE holds
  // 10000 per 100 g, so it gives 10000 * 50 / 100 = 5000 and 10000 * 200 / 100 = 20000.
  FillRows(rows, record, 2, 50, 200);
  ASSERT_EQ(rows.GetCount(), 2);
  const auto* protein = static_cast<CKDNutRow*>(rows.GetAt(0));
  const auto* ratio = static_cast<CKDNutRow*>(rows.GetAt(1));
  EXPECT_DOUBLE_EQ(protein->m_per_amount, 5000);
  EXPECT_DOUBLE_EQ(protein->m_per_consumed, 20000);
  // The underscore code skips the scaling by the amount but not by the consumed amount: 2.5 stays
  // 2.5, while 2.5 * 200 / 100 = 5.
  EXPECT_DOUBLE_EQ(ratio->m_per_amount, 2.5) << "no amount changes it";
  EXPECT_DOUBLE_EQ(ratio->m_per_consumed, 5) << "the consumed amount still scales it";
  EXPECT_EQ(ratio->Code(), CString("_FPS"));
  EXPECT_EQ(protein->m_sort, KNutSort("ZE"));
  // The array holds bare pointers and the test has to delete the rows itself; the cast gives
  // delete their real type.
  for (int i = 0; i < rows.GetCount(); ++i) delete static_cast<CKDNutRow*>(rows.GetAt(i));
}

// Modes 1, 2 and 3 pick the value per 100 g, per amount and per consumed amount. Modes 4 to 6
// divide the per-amount value, as in 150 / 3 = 50 for mode 5, and mode 7 multiplies the value per
// 100 g, as in 100 * 0.5 = 50. The modes 0 and 8 lie outside the range and give 0.
TEST(ItemRows, SharesIgnoreTheAmountInEveryModeAndDivisorsOfZeroLeaveValuesAsTheyAre) {
  struct Case {
    const char* code;
    int mode;
    double divisor;
    double value;
  };
  // 100 per 100 g, 150 per amount, 300 per consumed amount.
  const Case cases[] =
      {
          {"ZE", 1, 0, 100},  {"ZE", 2, 0, 150},         {"ZE", 3, 0, 300},  {"ZE", 4, 7, 150.0 / 7},
          {"ZE", 5, 3, 50},   {"ZE", 6, 21, 150.0 / 21}, {"ZE", 6, 0, 150},  {"ZE", 7, 0.5, 50},
          {"ZE", 7, 0, 100},  {"ZE", 8, 1, 0},           {"ZE", 0, 1, 0},    {"PBF", 2, 0, 100},
          {"PBF", 5, 3, 100}, {"PBF", 7, 0.5, 100},      {"FXS", 3, 0, 100}, {"FXS", 6, 21, 100},
          {"FAS", 4, 7, 100}, {"FAS", 7, 0.5, 100},      {"FZ", 2, 0, 150},  // F without X or A is an amount
      };
  for (const Case& c : cases) {
    CKDNutRow row;
    row.m_nutrient_id = static_cast<LONG>(KNutMakeId(c.code));
    // Three different values let the result show which field a mode has read; a share must come
    // back as 100 whatever the mode.
    row.m_per_100g = 100;
    row.m_per_amount = 150;
    row.m_per_consumed = 300;
    EXPECT_DOUBLE_EQ(row.GetValue(c.mode, c.divisor), c.value) << c.code << " mode " << c.mode;
  }
}

TEST(ItemLists, AReadOutsideAListGivesItsLastItemAndNeverGrowsIt) {
  // This is the shared list itself, not a copy. The test counts on finding it empty, since index 1
  // is the last item only then.
  CPointerArray& items = FoodstuffItems();
  items.Add(NewItem());
  items.Add(NewItem());
  // Index -1 lies below the list and 2 is the first one past its end; both must end at item 1,
  // just like the far larger ones.
  for (const int index : {-1, 2, 7, 1000}) EXPECT_EQ(ItemAt(index), items.GetAt(1)) << index;
  EXPECT_EQ(ItemAt(0), items.GetAt(0));
  EXPECT_EQ(items.GetCount(), 2);
  ResetItemList();
  EXPECT_EQ(items.GetCount(), 1);
  EXPECT_EQ(ItemAt(0)->m_amount, nullptr) << "a fresh item 0 is empty";
  // With no items left there is no last one to fall back on, so the read gives null and the
  // bounded index -1. Callers must be ready for both.
  FreeItems(items);
  EXPECT_EQ(ItemAt(-1), nullptr);
  EXPECT_EQ(BoundedIndex(3), -1);
}

class LoadedItems : public DatabaseDisplayTest {};

TEST_F(LoadedItems, FoodsRecipesOwnFoodsAndProtocolsLoadWithTheirAmountsNamesListsAndSources) {
  struct Case {
    CFK key;
    LONG serving;
    double consumed;
    const char* name;
    double amount;
    LONG days;
    LONG persons;
    bool ingredients;
    bool source;
  };
  // A serving of 0 takes the food's default amount, 60 g for Gerste, and serving 1 replaces it
  // with 40 g. A null name marks the protocol, whose name is not compared.
  const Case cases[] = {
      {Food("C100100"), 0, 0, "Gerste", 60, 0, 1, false, false},
      {Food("C100100"), 1, 124.5, "Gerste", 40, 0, 1, false, false},      // the serving's grams
      {Recipe("0100001"), 0, 0, "Gerstensuppe", 250, 0, 1, true, false},  // the portion
      {Own("2000001"), 0, 0, "Eiweisspulver", 30, 0, 1, false, false},
      {Own("2000002"), 0, 0, "Quinoa", 60, 0, 1, false, true},  // name and portion of its source
      {Own("2000003"), 0, 0, "Leer", 0.1, 0, 1, false, false},  // an amount below 0.1 g counts as 0.1 g
      {Client("00000001"), 0, 0, nullptr, 250, 7, 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.GetKeyText().str());
    CKDNutItem item;
    CString title;
    // The title is filled through the pointer, while the consumed amount must arrive unchanged in
    // m_amount.
    item.Load(c.key, c.serving, 1, &title, c.consumed);
    ASSERT_NE(item.m_amount, nullptr);
    if (c.name) {
      EXPECT_EQ(item.m_amount->m_name, CString(c.name));
    }
    EXPECT_NEAR(item.m_amount->m_amount, c.amount, 1e-9);
    EXPECT_EQ(item.m_amount->m_days, c.days);
    EXPECT_EQ(item.m_amount->m_persons, c.persons);
    EXPECT_EQ(item.m_amount->m_consumed, c.consumed);
    EXPECT_EQ(item.m_ingredients[0] != nullptr, c.ingredients);
    EXPECT_EQ(item.m_source != nullptr, c.source);
    EXPECT_EQ(item.m_serving_name, CString(c.serving ? "Scheibe" : ""));
    EXPECT_EQ(item.RowCount(), static_cast<int>(DisplayCodes().size()));
    // The escape \xFC is the u umlaut in the one-byte Western code page. It ends before the r,
    // because r is no hexadecimal digit.
    EXPECT_EQ(title, CString(" f\xFCr ") + c.key.GetDisplayTextWithIdent() + " - " + item.m_amount->m_name);
    // Word k must have bit k set, so the masks are 1, 2, 4 and 8; other bits in the words are
    // ignored.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(item.m_flags.m_contains[k] & (1u << k), 1u << k);
    // The rows' per-amount values follow the amount.
    const CKDNutRow* row = item.Row(0);
    ASSERT_NE(row, nullptr);
    // Codes with a leading underscore are not scaled by the amount, so the formula holds for the
    // others only: at 250 g the factor is 250 * 0.01 = 2.5.
    if (row->Code().Left(1) != "_") {
      EXPECT_NEAR(row->m_per_amount, row->m_per_100g * item.m_amount->m_amount * 0.01, 1e-9);
    }
  }
}

TEST_F(LoadedItems, AKeyJoinsTheCurrentListOnceAndARefusedKeyChangesNothing) {
  ResetItemList();
  ItemAt(0)->Load(Food("C100100"), 0, 1, nullptr, 0);
  // A result of 1 means the key is in the list afterwards, not that the list has grown; the count
  // tells the two apart.
  EXPECT_EQ(AddItemToList(Food("C100100"), 0, 1, 0), 1);
  EXPECT_EQ(ItemCount(), 1) << "already there";
  EXPECT_EQ(AddItemToList(Food("C100200"), 0, 1, 30), 1);
  EXPECT_EQ(ItemCount(), 2);
  EXPECT_EQ(ItemAt(1)->m_amount->m_consumed, 30);
  // Type c is one the list refuses, so the call answers 0 and must leave the count at 2.
  CFK usda;
  usda.SetFromText("C100300", 'c');
  EXPECT_EQ(AddItemToList(usda, 0, 1, 0), 0);
  EXPECT_EQ(ItemCount(), 2);
}

TEST_F(LoadedItems, TheExistenceTestsAskTheListsItemsOrTheKeyWhenTheListIsEmpty) {
  struct Case {
    const char* listed;  // null: the list is empty
    CFK key;
    LONG source;
    LONG ingredients;
  };
  CFK b_key;
  b_key.SetFromText("0100001", 'b');
  const Case cases[] = {
      {nullptr, b_key, 0, 1},  // a recipe in the older key form, of type b: only the XY test
      {nullptr, Own("2000002"), 1, 0},
      {nullptr, Own("2000001"), 0, 0},
      {nullptr, Recipe("0100001"), 0, 1},
      {"2000002", Food("C100100"), 1, 0},  // the list's own food, whatever the key
      {"0100001", Own("2000002"), 0, 1},
  };
  for (const Case& c : cases) {
    // The list outlives each case, and an item left over would answer in place of the key.
    FreeItems(FoodstuffItems());
    if (c.listed) {
      ResetItemList();
      // The first digit picks the key's kind: identifiers starting with 2 are own foods, the
      // remaining one is a recipe.
      ItemAt(0)->Load(c.listed[0] == '2' ? Own(c.listed) : Recipe(c.listed), 0, 1, nullptr, 0);
    }
    EXPECT_EQ(PelgraIsThereASourceForOneBLSExt(&c.key), c.source) << c.key.GetKeyText().str();
    EXPECT_EQ(PelgraIsThereAIngredientListForOneXYRecipe(&c.key), c.ingredients) << c.key.GetKeyText().str();
  }
  // The list is emptied first, so that the null key is really what gets asked and no listed item
  // can answer for it.
  FreeItems(FoodstuffItems());
  EXPECT_EQ(PelgraIsThereASourceForOneBLSExt(nullptr), 0);
}

}  // namespace
