/*
 * Converts portions of foods and recipes to grams and back to unit texts, and checks the weights,
 * names, error codes and message boxes that come out. The fixture writes its rows before each
 * test; its helpers open fresh tables for each call, split the key into parts and return what the
 * conversion wrote. A unit number leads to a mass unit, a serving or the item's own portion, and a
 * plan portion list handed in takes precedence. The last two tests use the fixture for client data
 * and recommendation days.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "brunok/planner.h"
#include "clients/gram_tables.h"
#include "clients/item_grams.h"
#include "framework/ansi_literal.h"
#include "portion_fixture.h"
#include "recipes/amount_ranges.h"
#include "records/client_recs.h"
#include "records_support.h"
#include "win/interaction.h"

using namespace portion_fixture;

namespace {

// The lowest number read as a mass unit; one below it is still looked up as a serving, so the two
// constants hold the border from both sides.
constexpr LONG kMassUnitNumber = 20000000;
constexpr LONG kLastServingNumber = 19999999;

class ItemGrams : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    win::SetInteractionSink(&boxes_);
    ASSERT_TRUE(Build());
    CBlsMuRec kilo(1);
    kilo.UnitId = kMassUnitNumber;
    kilo.Singular = kilo.Plural = "Kilo";
    kilo.Grams = 1000;
    ASSERT_TRUE(kilo.Insert());
    ASSERT_TRUE(Serving(Flour(), kLastServingNumber, 1, 40));
    ASSERT_TRUE(Serving(Sugar(), 5, 1, 250));
    nutrient_fixture::Writer writer(2);
    writer.Recipe("0100009", "Ohne Portion", 0, 100);
    ASSERT_TRUE(writer.ok());
  }
  void TearDown() override {
    // The sink is a member of the fixture and dies with it, so the pointer has to be withdrawn
    // here.
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }

  struct Result {
    double grams;
    LONG error;
    CString first, second;
  };
  Result Item(const CFK& key, LONG unit, const AmountRangeMap* plan = nullptr) {
    GramTables t;
    EXPECT_TRUE(t.Ready());
    const KeyParts p = PartsOf(key);
    // The error starts at -1, which no test expects, so a 0 in the result proves that the
    // conversion wrote it.
    Result r{0, -1, {}, {}};
    r.grams = ItemAmountToGrams(&t.master, &t.own_foods, &t.recipes, &t.servings, &t.units, &t.mass_units, unit, p.type,
                                p.provider, p.art, p.gruppe, p.ident, 0, r.first, r.second, r.error, plan);
    return r;
  }
  Result Ingredient(const CFK& key, LONG ignore, const AmountRangeMap* plan = nullptr) {
    GramTables t;
    EXPECT_TRUE(t.Ready());
    const KeyParts p = PartsOf(key);
    Result r{0, -1, {}, {}};
    r.grams = IngredientAmountToGrams(&t.master, &t.changes, &t.own_foods, &t.recipes, p.type, p.provider, p.art,
                                      p.gruppe, p.ident, ignore, r.first, r.second, r.error, plan);
    return r;
  }
  CString InUnits(const CFK& key, LONG unit, double grams) {
    GramTables t;
    EXPECT_TRUE(t.Ready());
    const KeyParts p = PartsOf(key);
    LONG error = -1;
    return AmountInUnitsText(&t.master, &t.own_foods, &t.recipes, &t.servings, &t.units, &t.mass_units, unit, p.type,
                             p.provider, p.art, p.gruppe, p.ident, grams, error);
  }

  win::RecordingSink boxes_;
};

}  // namespace

TEST_F(ItemGrams, UnitNumbersChooseMassUnitServingOrOwnPortion) {
  boxes_.AnswerBox("Bitte ", IDOK);
  struct Case {
    const char* what;
    CFK key;
    LONG unit;
    double grams;
    LONG error;
    const char* first;
    const char* second;
  };
  // Serving 77 has no row and falls back to the flour's own 100 g with empty names; a key found
  // nowhere still yields 10 g and error 0. The one failure is the recipe: its portion 0 lies below
  // the limit of 0.1, so the grams are 0 and the error is set.
  const Case cases[] = {
      {"mass unit from 20000000", Flour(), kMassUnitNumber, 1000, 0, "Kilo", "Kilo"},
      {"serving below it", Flour(), kLastServingNumber, 40, 0, "Scheibe", "Scheiben"},
      {"unknown serving: the food's GP", Flour(), 77, 100, 0, "", ""},
      {"recipe of portion 0", nutrient_fixture::Recipe(2, "0100009"), 0, 0, kPortionOutOfRange, "", ""},
      {"recipe portion", R1(), 0, 100, 0, "", ""},
      {"own food portion", nutrient_fixture::Own(2, "2000001"), 0, 30, 0, "", ""},
      {"known to nothing", FoodKey(2, "Q999999"), 0, 10.0, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Item(c.key, c.unit);
    EXPECT_DOUBLE_EQ(c.grams, r.grams);
    EXPECT_EQ(c.error, r.error);
    EXPECT_EQ(CString(c.first), r.first);
    EXPECT_EQ(CString(c.second), r.second);
  }
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ(CString("Portionsgröße"_ansi), boxes_.boxes()[0].caption);
  EXPECT_EQ(CString("Bitte überprüfen Sie beim Rezept\n\n0100009 Ohne Portion\n\ndie Portionsgröße für eine Person. "
                    "Zulässiger Bereich in [g]: \n\n0.10000000 <= 0.00000000 <= 99999.90000000"_ansi),
            boxes_.boxes()[0].text);
  EXPECT_TRUE(boxes_.unexpected().empty());
}

// Without serving rows even 20000000 yields the flour's 100 g and not the kilo's 1000 g: an empty
// list outranks the unit number.
TEST_F(ItemGrams, AnEmptyServingListIgnoresTheUnitNumber) {
  ASSERT_TRUE(CBlsSrvlRec(1).DeleteAll());
  for (LONG unit : {kMassUnitNumber, kLastServingNumber}) {
    const Result r = Item(Flour(), unit);
    EXPECT_DOUBLE_EQ(100, r.grams) << unit;
    EXPECT_EQ(CString(""), r.first);
  }
}

TEST_F(ItemGrams, OnlyAGivenPlanPortionListOverridesTheUnit) {
  AmountRangeMap plan;
  AmountRange range;
  range.Init("B", "LS", "B101001", 33, "Happen", "Happen");
  plan.Add(range);
  const Result with_plan = Item(Flour(), kLastServingNumber, &plan);
  EXPECT_DOUBLE_EQ(33, with_plan.grams);
  EXPECT_EQ(CString("Happen"), with_plan.first);
  // A list the planner left alive does not reach the editors' conversions.
  CreatePlanPortionList().Add(range);
  EXPECT_DOUBLE_EQ(40, Item(Flour(), kLastServingNumber).grams);
  EXPECT_DOUBLE_EQ(100, Ingredient(Flour(), 0).grams);
  EXPECT_DOUBLE_EQ(33, Ingredient(Flour(), 0, &plan).grams);
  // The list is shared state behind free functions and would outlive this test.
  FreePlanPortionList();
}

TEST_F(ItemGrams, IngredientsTakeTheChangedPortionUnlessIgnored) {
  ASSERT_TRUE(ChangeRow(Flour(), 0, "", 1, 60, "Handvoll", "Handvoll"));
  ASSERT_TRUE(ChangeRow(Sugar(), 0, "", 0, 60, "Prise", "Prisen"));
  struct Case {
    const char* what;
    CFK key;
    LONG ignore;
    double grams;
    const char* first;
  };
  // The names come from the change row wherever there is one, but its 60 g count only if the row
  // is marked changed and not ignored. Otherwise flour, sugar and curd give their own 100, 10 and
  // 125 g.
  const Case cases[] = {
      {"changed portion", Flour(), 0, 60, "Handvoll"},
      {"changed portion ignored", Flour(), 1, 100, "Handvoll"},
      {"portion not marked changed", Sugar(), 0, 10, "Prise"},
      {"no change row", Curd(), 0, 125, ""},
  };
  for (const Case& c : cases) {
    const Result r = Ingredient(c.key, c.ignore);
    EXPECT_DOUBLE_EQ(c.grams, r.grams) << c.what;
    EXPECT_EQ(CString(c.first), r.first) << c.what;
    EXPECT_EQ(0, r.error) << c.what;
  }
}

TEST_F(ItemGrams, AmountsInUnitsUseTheNameForOneOrForMore) {
  // 250 g in servings of 250 g is exactly one and takes the singular; 375 g gives 1.5, takes the
  // plural and is written with a decimal comma.
  EXPECT_EQ(CString("1 Scheibe"), InUnits(Sugar(), 5, 250));
  EXPECT_EQ(CString("1,5 Scheiben"), InUnits(Sugar(), 5, 375));
  EXPECT_EQ(CString("2"), InUnits(Curd(), 0, 250));  // the GP of 125 g has no names
}

TEST_F(ItemGrams, ClientDataPassesTheAgeInMonths) {
  CSitzungRec session(1);
  session.FKType = "C";
  session.FKProvider = "A0";
  session.Kunden_Nr = "00000001";
  session.Sitzungs_Nr = "0001";
  ASSERT_TRUE(session.FindKey4("C", "A0", "00000001", "0001"));
  session.Wert7 = 420;
  // 1.755 m is 175.5 cm and is rounded up to 176; the weight of 0 below is reported as -1.
  session.Groesse = 1.755;
  session.Gewicht = 0;
  session.Wert24 = 1;
  session.Diet = "Diabetes";
  ASSERT_TRUE(session.Modify());

  const CFK key = nutrient_fixture::Client(2, "00000001");
  BOPersonData person;
  char diet[16] = "xxxxxxxxxxxxxx";
  KLGetClientData(&key, diet, &person);
  EXPECT_EQ(1, person.Sex);
  EXPECT_EQ(420, person.Age);
  EXPECT_EQ(176, person.Height);
  EXPECT_EQ(-1, person.Weight);
  EXPECT_STREQ("Diabetes", diet);

  boxes_.AnswerBox("Zu wenig Speicher", IDOK);
  // No buffer size is passed, so the room is judged by the text already in the buffer: eight
  // filler letters do not suffice for the eight of "Diabetes", and a box appears while the buffer
  // stays as it was.
  char small[9] = "xxxxxxxx";
  KLGetClientData(&key, small, nullptr);
  EXPECT_STREQ("xxxxxxxx", small);
  EXPECT_EQ(1u, boxes_.boxes().size());

  const CFK missing = nutrient_fixture::Client(2, "00000099");
  BOPersonData untouched;
  untouched.Age = 7;
  KLGetClientData(&missing, diet, &untouched);
  EXPECT_EQ(7, untouched.Age);
  EXPECT_STREQ("Diabetes", diet);
  KLGetClientData(nullptr, diet, &untouched);
}

TEST_F(ItemGrams, RecommendationDaysFollowTheHeadlineLevel) {
  EXPECT_EQ(1, KLGetRecoDaysForActualPlan());
  SetPlanHeadlineLevel(7);
  EXPECT_EQ(7, KLGetRecoDaysForActualPlan());
  // The level is held outside the fixture, so it goes back to 0 for the tests that follow.
  SetPlanHeadlineLevel(0);
}
