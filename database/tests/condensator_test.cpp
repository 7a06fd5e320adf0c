/*
 * Checks the condensator, which replaces a food on a shopping list by a base food from the search
 * table and keeps the eaten food as a sub key of the result. BrunokOpenBLSCondensator picks the
 * mode by which the amount to buy is converted, BrunokUseBLSCondensator then places one item at a
 * time, and without an open condensator it returns 0. The fixture supplies both sources: nutrient
 * values for the ratio of mode 2 and search rows for the placing rules. Message boxes go to a
 * recording sink, so a test can tell an error that was shown from a food that was merely not
 * placed.
 */
#include <memory>
#include <string>

#include "brunok/nutrients.h"
#include "brunok/shopping.h"
#include "common/lists/shop_list_item.h"
#include "nutrient_fixture.h"
#include "nutrients/nutrient_cache.h"
#include "records/search_recs.h"
#include "records_support.h"
#include "search/search_row.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

using nutrient_fixture::FoodKey;

namespace {

// The flag bit that marks which nutrients belong to the list read for the ratio; SetUp clears it
// everywhere and sets it for ZE alone, so ZE is the list's first value.
constexpr DWORD kRatioList = 512;

class Condensator : public records_test::RecordTest {
 protected:
  // The foods come in pairs for the amount tests. H742050 has ZE 5000 against 10000 in its base
  // H742010, a ratio of 0.5, while the base H743010 has no ZE value at all and so gives no ratio.
  void SetUp() override {
    RecordTest::SetUp();
    win::SetInteractionSink(&boxes_);
    ASSERT_TRUE(nutrient_fixture::Build(2));
    std::vector<nutrient_fixture::Food> foods = nutrient_fixture::Foods();
    foods.push_back({"H742050", "Kohl, gekocht", {{"ZE", 5000}}, "100"});
    foods.push_back({"H742010", "Kohl", {{"ZE", 10000}}, "100"});
    foods.push_back({"H743050", "Ruebe, gekocht", {{"ZE", 5000}}, "100"});
    foods.push_back({"H743010", "Ruebe", {}, "100"});
    nutrient_fixture::WriteFoodTable(foods);
    KNutSetFlagGlobal(kRatioList, 0);
    KNutSetFlagAt("ZE", kRatioList, 1);
    CBlsKurzRec table(1);
    const std::pair<const char*, const char*> entries[] = {
        {"K120114", "Brot, geschnitten"},
        {"M123400", "Milch"},
        {"M123410", "Milch, fettarm"},
        {"E100000", "Ei"},
        {"U681122", "Gemuesebruehe"},
        {"G112300", "Gurke, geschaelt"},
        {"G112345", "Gurke, gekocht"},
        {"F112045", "Feige, Mus"},
        {"F112150", "Feige, gedoerrt"},
        {"F112110", "Feige, frisch"},
        {"P155545", "Pilz, gebraten"},
        {"P155041", "Pilz, frisch gebraten"},
        {"H742010", "Kohl"},
        {"H742050", "Kohl, gekocht"},
        {"H742030", "Kohl, gegart"},
        {"H743010", "Ruebe"},
        {"H743050", "Ruebe, gekocht"},
    };
    for (auto [code, name] : entries) ASSERT_EQ(1, WriteSearchRow(table, FoodKey(2, code), name)) << code;
  }
  // The condensator goes first because in mode 2 it holds the nutrient cache. The sink is unset
  // before the fixture ends, since it points at the member boxes_.
  void TearDown() override {
    BrunokCloseBLSCondensator();
    CloseNutrientCache(1);
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }
  // The two amounts differ on purpose, 200 eaten and 150 to buy, so a result shows which of them a
  // conversion started from or left alone.
  static std::unique_ptr<ShopListItem> Item(const CFK& key, const char* name, double amount = 200) {
    auto item = std::make_unique<ShopListItem>(key, 1, 1, amount, name, 0, nullptr, nullptr, 0, 0, 0, 0);
    item->m_second_name = "kurz";
    item->m_second_amount = 150;
    return item;
  }

  win::RecordingSink boxes_;
};

}  // namespace

TEST_F(Condensator, EachRulePlacesItsFoods) {
  BrunokOpenBLSCondensator(0, 0);
  struct Case {
    CFK key;
    const char* name;
    LONG result;
    const char* code;  // the key afterwards (its text), or null when unchanged
    const char* shown;
    const char* short_name;
  };
  const CFK own = nutrient_fixture::Own(2, "2000001");
  // Each row aims at one rule. F112099 shows the wider search: F112045 shares more leading digits
  // with it, yet F112110 is expected because its name says "frisch". U681122 is in the table
  // itself and keeps its own name, with the table's name as the short one.
  const Case cases[] = {
      {own, "Eiweisspulver", 1, nullptr, "Eiweisspulver", "kurz"},                             // keep
      {FoodKey(2, "K110300"), "Toast", 1, "K120114", "Brot", "Brot, geschnitten"},             // name cut
      {FoodKey(2, "M123499"), "Milch, warm", 1, "M123400", "Milch", "Milch"},                  // first of family
      {FoodKey(2, "E110100"), "Ei, gekocht", 1, "E100000", "Ei", "Ei"},                        // "00000"
      {FoodKey(2, "U681122"), "Bruehe", 1, "U681122", "Bruehe", "Gemuesebruehe"},              // same food
      {FoodKey(2, "G112399"), "Gurke", 1, "G112300", "Gurke, geschaelt", "Gurke, geschaelt"},  // backwards
      {FoodKey(2, "F112099"), "Feige", 1, "F112110", "Feige,", "kurz"},                        // wider, "frisch"
      {FoodKey(2, "P155599"), "Pilz", 1, "P155545", "Pilz, gebraten", "Pilz, gebraten"},       // the first
      {FoodKey(2, "Q100000"), "Quitte", 0, nullptr, "", ""},                                   // no family
  };
  for (const Case& c : cases) {
    const auto in = Item(c.key, c.name);
    // A fresh result for each case, so that exactly one sub key, the eaten food, can be expected.
    ShopListItem out;
    ASSERT_EQ(c.result, BrunokUseBLSCondensator(in.get(), &out)) << c.name;
    EXPECT_EQ(200, out.m_amount) << c.name;
    if (!c.result) {
      // For a food no rule places, the amount to buy becomes the item's 200 and not its 150.
      EXPECT_EQ(200, out.m_second_amount) << "a food no rule places keeps its amount";
      continue;
    }
    EXPECT_EQ(c.code ? FoodKey(2, c.code) : c.key, out.m_key) << c.name;
    ASSERT_EQ(1, out.SubKeyCount()) << c.name;
    EXPECT_EQ(c.key, *out.SubKey(0)) << c.name;
    EXPECT_EQ(CString(c.shown), out.m_name) << c.name;
    EXPECT_EQ(CString(c.short_name), out.m_second_name) << c.name;
    EXPECT_EQ(150, out.m_second_amount) << c.name << ": no conversion in mode 0";
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(Condensator, RecipesAreAnErrorOnceTheCallerSaysTheyAreResolved) {
  const auto recipe = Item(nutrient_fixture::Recipe(2, "0100001"), "Zuckerteig");
  ShopListItem out;
  // The second argument says that recipes have already been resolved into foods. A recipe then
  // brings up the error box; with 0 it passes through the rules like a food, finds no family and
  // returns 0 silently, so the box count stays at 1.
  BrunokOpenBLSCondensator(0, 1);
  EXPECT_EQ(0, BrunokUseBLSCondensator(recipe.get(), &out));
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ(CString("Fehler, Rezepte sollten aufgel\xF6st sein"), CString(boxes_.boxes()[0].text));
  BrunokOpenBLSCondensator(0, 0);
  EXPECT_EQ(0, BrunokUseBLSCondensator(recipe.get(), &out)) << "the general rule finds no family";
  EXPECT_EQ(1u, boxes_.boxes().size());
}

// The factor applies to the eaten amount: 200 g times 0.25 gives 50, and the item's 150 is not
// used. Where no conversion applies, for a raw food or a family without a factor, the 150 stays.
TEST_F(Condensator, ThirdModeBuysPreparedFoodsByFixedFactors) {
  BrunokOpenBLSCondensator(3, 0);
  const auto cooked = Item(FoodKey(2, "H742050"), "Kohl, gekocht");
  ShopListItem out;
  ASSERT_EQ(1, BrunokUseBLSCondensator(cooked.get(), &out));
  EXPECT_EQ(FoodKey(2, "H742010"), out.m_key);
  EXPECT_DOUBLE_EQ(50, out.m_second_amount) << "a quarter of 200 g";
  const auto raw = Item(FoodKey(2, "H742010"), "Kohl");
  ASSERT_EQ(1, BrunokUseBLSCondensator(raw.get(), &out));
  EXPECT_EQ(150, out.m_second_amount) << "a raw food is bought as eaten";
  const auto beet = Item(FoodKey(2, "H743050"), "Ruebe, gekocht");
  ASSERT_EQ(1, BrunokUseBLSCondensator(beet.get(), &out));
  EXPECT_EQ(150, out.m_second_amount) << "no factor for the family";
}

TEST_F(Condensator, SecondModeBuysByTheNutrientRatioAcrossOtherReads) {
  BrunokOpenBLSCondensator(2, 0);
  ShopListItem out;
  const auto cooked = Item(FoodKey(2, "H742050"), "Kohl, gekocht");
  ASSERT_EQ(1, BrunokUseBLSCondensator(cooked.get(), &out));
  // ZE is 5000 cooked and 10000 raw, so the ratio is 0.5 and 200 g eaten need 200 / 0.5 = 400 g
  // raw.
  EXPECT_DOUBLE_EQ(400, out.m_second_amount) << "the amount divided by the ratio of the first values";

  // A read in between opens and closes the cache on its own.
  const CFK flour = FoodKey(2, "B101001");
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &flour);
  EXPECT_GT(KLFoodstuffGetNutrientList("", record, kRatioList), 0);
  KLFoodstuffNewFoodList(record, nullptr);
  ASSERT_NE(nullptr, CurrentNutrientCache()) << "the condensator still holds the cache";
  ASSERT_EQ(1, BrunokUseBLSCondensator(cooked.get(), &out));
  EXPECT_DOUBLE_EQ(400, out.m_second_amount);

  // Onto a base entry without the value: the amount to buy stays.
  const auto beet = Item(FoodKey(2, "H743050"), "Ruebe, gekocht");
  // The food is still placed on its base entry; only the conversion is left out, because H743010
  // has no ZE value to form a ratio with.
  ASSERT_EQ(1, BrunokUseBLSCondensator(beet.get(), &out));
  EXPECT_EQ(FoodKey(2, "H743010"), out.m_key);
  EXPECT_EQ(150, out.m_second_amount);
  // Closing gives up the last hold on the cache, so no current cache is left.
  BrunokCloseBLSCondensator();
  EXPECT_EQ(nullptr, CurrentNutrientCache());
}

TEST_F(Condensator, EmptyItemsComeAndGoThroughTheLibrary) {
  ShopListItem* item = BrunokGetCondensedNumFK(nullptr);
  ASSERT_NE(nullptr, item);
  EXPECT_EQ('b', item->m_key.GetTypeChar());
  EXPECT_EQ(-1, item->m_index);
  EXPECT_TRUE(item->m_name.IsEmpty());
  // The item gets a sub key before it is handed back, so the return path also runs on an item that
  // is not empty. Passing an item back returns null; passing null makes a new one.
  item->AddSubKey(FoodKey(2, "B101001"));
  EXPECT_EQ(nullptr, BrunokGetCondensedNumFK(item));
  ShopListItem out;
  const auto in = Item(FoodKey(2, "M123499"), "Milch");
  EXPECT_EQ(0, BrunokUseBLSCondensator(in.get(), &out)) << "no condensator open";
}
