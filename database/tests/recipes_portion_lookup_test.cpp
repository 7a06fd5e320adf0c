/*
 * Checks the read side of servings: their grams and unit, the names of kitchen units, the
 * alternative names of a food, and the serving and name numbers stored in rows that refer to a
 * food. Each test starts from the tables Build writes, and some add rows first. Out arguments are
 * mostly preset to a marker value, so the tests also show when a failed lookup leaves them alone.
 */
#include <gtest/gtest.h>

#include "brunok/portions.h"
#include "portion_fixture.h"
#include "recipes/portion_lookup.h"
#include "records_support.h"

using namespace portion_fixture;

namespace {

class PortionLookup : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(Build());
  }
};

}  // namespace

TEST_F(PortionLookup, ServingsGiveTheirGramsAndUnitOnlyWhenTheyExist) {
  struct Case {
    const char* what;
    CFK key;
    LONG serving;
    double grams;
    LONG unit;
  };
  // A return of 0 is ambiguous: flour's serving 4 exists and weighs 0 g, while sugar has no
  // serving 2. Only the unit tells them apart, since it becomes 5 in the first case and keeps its
  // -9 in the second.
  const Case cases[] = {
      {"flour cup", Flour(), 2, 25, 2},
      {"flour piece of 0 g", Flour(), 4, 0, 5},
      {"sugar's third", Sugar(), 3, 20, 2},
      {"sugar has no second", Sugar(), 2, 0, -9},
      {"curd on a mass unit", Curd(), 1, 80, 20},
      {"water has none", Water(), 1, 0, -9},
      {"number 0", Flour(), 0, 0, -9},
  };
  for (const Case& c : cases) {
    LONG unit = -9;
    EXPECT_EQ(c.grams, KLGetHelpingFromServingList(&c.key, c.serving, &unit)) << c.what;
    EXPECT_EQ(c.unit, unit) << c.what;
    // The unit argument is optional; without it the grams must be the same.
    EXPECT_EQ(c.grams, KLGetHelpingFromServingList(&c.key, c.serving, nullptr)) << c.what;
  }
  EXPECT_EQ(0.0, KLGetHelpingFromServingList(nullptr, 1, nullptr));
}

TEST_F(PortionLookup, ServingGramsBringTheKitchenUnitNamesButNotAMassUnits) {
  struct Case {
    const char* what;
    CFK key;
    LONG serving;
    double grams;
    const char* singular;
    const char* plural;
  };
  // Curd's serving is found and returns 80 g, yet the texts stay as they were because its unit is
  // a mass unit. A missing serving also leaves them unchanged but returns 0.
  const Case cases[] = {
      {"flour slice", Flour(), 1, 50, "Scheibe", "Scheiben"},
      {"sugar cup", Sugar(), 3, 20, "Tasse", "Tassen"},
      {"curd on a mass unit keeps the texts", Curd(), 1, 80, "alt", "alte"},
      {"missing serving", Sugar(), 2, 0, "alt", "alte"},
      {"number 0", Flour(), 0, 0, "alt", "alte"},
      {"negative number", Flour(), -1, 0, "alt", "alte"},
  };
  for (const Case& c : cases) {
    // The function takes the key as separate C strings, which point into p, so p has to stay alive
    // during the call.
    const KeyParts p = PartsOf(c.key);
    CString singular = "alt", plural = "alte";
    EXPECT_EQ(c.grams, GetServingGramsAndUnitNames(p.type.c_str(), p.provider.c_str(), p.art.c_str(), p.gruppe.c_str(),
                                                   p.ident.c_str(), c.serving, &singular, &plural))
        << c.what;
    EXPECT_EQ(CString(c.singular), singular) << c.what;
    EXPECT_EQ(CString(c.plural), plural) << c.what;
  }
}

TEST_F(PortionLookup, KitchenUnitNamesNeedTheirOutTexts) {
  CString singular, plural;
  EXPECT_EQ(1, KLGetKUPortion(7, &singular, &plural));
  EXPECT_EQ(CString("Löffel"_ansi), singular);
  EXPECT_EQ(CString("Löffel"_ansi), plural);
  EXPECT_EQ(0, KLGetKUPortion(8, &singular, &plural));
  // The two functions differ in what they require: KLGetKUPortion needs both texts, while
  // KLGetHelpingNames needs the singular and accepts a null plural.
  EXPECT_EQ(0, KLGetKUPortion(1, &singular, nullptr)) << "both texts are required";
  EXPECT_EQ(0, KLGetHelpingNames(1, nullptr, &plural));

  // Cleared so that the "Löffel" read above cannot pass for a new result.
  singular = plural = "";
  EXPECT_EQ(1, KLGetHelpingNames(6, &singular, nullptr)) << "the plural may be left out";
  EXPECT_EQ(CString("Glas"), singular);
  EXPECT_EQ(1, KLGetHelpingNames(6, &singular, &plural));
  EXPECT_EQ(CString("Gläser"_ansi), plural);
  // The result reports that the unit row exists, not that it has a name. The singular still held
  // "Glas", so finding it empty proves that it was overwritten.
  EXPECT_EQ(1, KitchenUnitNames(3, &singular, &plural)) << "a unit with an empty singular exists";
  EXPECT_EQ(CString(), singular);
}

TEST_F(PortionLookup, AlternativeNamesAreFoundByTheirNumber) {
  const CFK recipe = R1(), flour = Flour();
  CString name = "vorher";
  EXPECT_EQ(1, KLGetBezFromBezList(&recipe, 5, &name));
  EXPECT_EQ(CString("Teig"), name);
  EXPECT_EQ(1, AlternateName(recipe, 2, name));
  EXPECT_EQ(CString("Mürbteig"_ansi), name);
  // The first element spells out the pair type, which the braces after it need. The cases are a
  // number the recipe lacks, number 0, and a food without alternative names.
  for (auto [key, number] : {std::pair{recipe, LONG{3}}, {recipe, LONG{0}}, {flour, LONG{1}}}) {
    name = "vorher";
    EXPECT_EQ(0, KLGetBezFromBezList(&key, number, &name)) << number;
    EXPECT_EQ(CString("vorher"), name) << number;
  }
  EXPECT_EQ(0, KLGetBezFromBezList(nullptr, 1, &name));
  EXPECT_EQ(0, KLGetBezFromBezList(&recipe, 1, nullptr));
}

// The serving and name numbers in each row differ, so a lookup that read the wrong column would
// fail. For example, the consumption row holds serving 2 and name 5.
TEST_F(PortionLookup, ReferringRowsGiveTheirServingAndNameNumbers) {
  CFK client = nutrient_fixture::Client(2, "00000001"), other = nutrient_fixture::Client(2, "00000002");
  CFK protocol;
  protocol.SetParts('S', "A0", "Woche", "    ");
  const CFK flour = Flour(), sugar = Sugar(), recipe = R1(), r3 = Recipe(2, "0100003");
  ASSERT_TRUE(Eats("00000001", 7, flour, 2, 5));
  ASSERT_TRUE(Position("A0", "Woche", 1, sugar, 3, 1));
  ASSERT_TRUE(Ingredient(recipe, 9, flour, 4, 2));
  ASSERT_TRUE(ResultRow(sugar, 1, 5));
  CFK unknown;  // a key type the protocols carry without knowing it
  unknown.SetParts('A', "LS", "B601011", nullptr);
  {
    // This row is filled by hand with a key of type 'A' and serving 6. The lookup must find it by
    // its key, as it does for the usual types.
    CVerzehrRec row(1);
    row.OwnerType = "C", row.OwnerProvider = "A0", row.OwnerNumber = "00000001", row.OwnerSession = "0001";
    row.SetFoodKey(unknown);
    row.Position = 8;
    row.SvlNumber = 6;
    ASSERT_EQ(1, row.Insert());
  }
  // The function pointer lets one loop run the lookups that share the owner and food signature.
  // Those for result rows and plans take other arguments and are called after it.
  struct Case {
    const char* what;
    LONG (*run)(const CFK*, const CFK*);
    const CFK* owner;
    const CFK* key;
    LONG number;
  };
  const Case cases[] = {
      {"consumption serving", KLGetSVLNummerFromVerzehr, &client, &flour, 2},
      {"consumption name", KLGetBezNummerFromVerzehr, &client, &flour, 5},
      {"other client", KLGetSVLNummerFromVerzehr, &other, &flour, 0},
      {"a row of another key type", KLGetSVLNummerFromVerzehr, &client, &unknown, 6},
      {"no owner", KLGetSVLNummerFromVerzehr, nullptr, &flour, 0},
      {"position serving", KLGetSVLNummerFromStdd, &protocol, &sugar, 3},
      {"position name", KLGetBezNummerFromStdd, &protocol, &sugar, 1},
      {"position of another food", KLGetSVLNummerFromStdd, &protocol, &flour, 0},
      {"ingredient serving", KLGetSVLNummerFromRez, &recipe, &flour, 4},
      {"ingredient name", KLGetBezNummerFromRez, &recipe, &flour, 2},
      {"other recipe", KLGetSVLNummerFromRez, &r3, &flour, 0},
      {"no food", KLGetBezNummerFromRez, &recipe, nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.number, c.run(c.owner, c.key)) << c.what;
  EXPECT_EQ(1, KLGetSVLNummerFromErgVerz(&sugar));
  EXPECT_EQ(5, KLGetBezNummerFromErgVerz(&sugar));
  EXPECT_EQ(0, KLGetSVLNummerFromErgVerz(&flour));
  EXPECT_EQ(0, KLGetBezNummerFromErgVerz(nullptr));
  // The plan lookups give 0 even for the client and flour whose consumption row holds serving 2.
  EXPECT_EQ(0, KLGetSVLNummerFromPlan(&client, &flour, 1));
  EXPECT_EQ(0, KLBezSVLNummerFromPlan(&client, &flour, 1));
  EXPECT_EQ(0, KLGetSVLNummerFromPlan(nullptr, nullptr, 0));
}
