/*
 * Runs the own-food exports through a food's life: adding it empty or from a source, editing it,
 * listing it and its nutrient rows, and working out its energy. Tests run for layouts 1 and 2, and
 * SetUp builds the tables and sets the nutrient list for own foods before each. They change data
 * through the exports and then look in two places: the stored rows, through Rows and the record
 * classes, and the nutrients delivered by Read. For a food added empty, KLSetIngredientAmount
 * enters a value and KLAddBLSExtIList then takes its row into use, which makes the food
 * searchable.
 */
#include "brunok/own_foods.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "brunok/nutrients.h"
#include "common/arrays/growable_arrays.h"
#include "common/lists/shop_list_item.h"
#include "extensions/own_food_tables.h"
#include "nutrient_fixture.h"
#include "nutrients/food_keys.h"
#include "nutrients/nutrient_cache.h"
#include "records/food_extension_recs.h"
#include "records/search_recs.h"
#include "records_support.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

using nutrient_fixture::FoodKey;
using nutrient_fixture::Own;

namespace {

// A bit in the mask that the KNut flag functions take, so 2 | 1 = 3 changes both lists in one
// call.
constexpr DWORD kOwnFoodList = 2;

// The own foods' list, and the displays' list 1 alike.
void SetOwnFoodList(std::initializer_list<const char*> codes, DWORD masks = kOwnFoodList | 1) {
  // Clearing comes first, so that the codes given are the whole list afterwards; an empty list of
  // codes leaves none marked.
  KNutSetFlagGlobal(masks, 0);
  for (const char* code : codes) KNutSetFlagAt(code, masks, 1);
}

// in_use starts at -1, which tells a row not filled from the table apart from one stored as unused
// (0).
struct Row {
  std::string value;
  SHORT in_use = -1, sort = 0;
};

// The test parameter is the table layout. Keys come from Key(), which builds them for that layout,
// so most test bodies serve both.
class OwnFoods : public records_test::RecordTest, public ::testing::WithParamInterface<int> {
 protected:
  // The nutrient list is global and has to be set anew here. It decides which rows a new food
  // gets, so a test needing other nutrients calls SetOwnFoodList again before it adds foods.
  void SetUp() override {
    RecordTest::SetUp();
    win::SetInteractionSink(&boxes_);
    ASSERT_TRUE(nutrient_fixture::Build(layout()));
    SetOwnFoodList({"ZE", "ZK", "GJ"});
  }
  void TearDown() override {
    CloseNutrientCache(1);
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }
  int layout() const { return GetParam(); }
  CFK Key(const char* code) const { return Own(layout(), code); }

  // Goes through the whole table and picks rows by food code alone. The map is keyed by nutrient,
  // so its size counts different nutrients.
  std::map<std::string, Row> Rows(const char* code) {
    std::map<std::string, Row> rows;
    CBlsExtIRec rec(0);
    for (BOOL row = rec.First(); row; row = rec.Next())
      if (rec.Code == code) rows[rec.NutrientCode.c_str()] = {rec.ValueText.c_str(), rec.InUse, rec.SortNumber};
    return rows;
  }
  // Opens its own record on the search table for the lookup, so it can be asked again after an
  // export has changed the food.
  bool Searchable(const CFK& key) {
    CBlsKurzRec table(0);
    return FindByParts(table, table.GetLayoutMode(), PartsOf(key));
  }
  // The caller has to give the record back with KLFoodstuffNewFoodList(record, nullptr); the same
  // function creates it when the first argument is null.
  FoodstuffNutrients* Read(const CFK& key) {
    FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
    KLFoodstuffGetNutrients("", record, nullptr, 0);
    return record;
  }

  win::RecordingSink boxes_;
};

}  // namespace

TEST_P(OwnFoods, AnEmptyNewFoodIsNamedFlaggedAndHasUnusedRows) {
  const CFK key = Key("2000000");
  double portion = 0;
  char name[82] = {};
  ASSERT_EQ(1, KLAddFoodstuff("", &key, &portion, name, nullptr));
  EXPECT_EQ(10.0, portion);
  EXPECT_STREQ("<Neues Lebensmittel>", name);
  DWORD words[8] = {};
  KLGetFoodAllergy(&key, words);
  for (int k = 0; k < 4; ++k) {
    // The low four bits mark the word by one set bit and the upper 28 stand for allergens, so word
    // 2 is expected as 0xFFFFFFF4.
    EXPECT_EQ(0xFFFFFFF0u | (1u << k), words[k]) << "every allergen contained, word " << k;
    if (layout() == 2) {
      // The trace words carry the same mark without an allergen bit, so word 6 is expected as 4.
      EXPECT_EQ(1u << k, words[4 + k]) << "no trace, word " << k;
    }
  }
  const auto rows = Rows("2000000");
  ASSERT_EQ(3u, rows.size());
  for (const auto& [code, row] : rows) {
    // The start value is "0 g" for the energy row GJ too, although energies are entered in kJ
    // elsewhere.
    EXPECT_EQ("0 g", row.value) << code;
    EXPECT_EQ(0, row.in_use) << code;
    EXPECT_EQ(KNutSort(code.c_str()), row.sort) << code;
  }
  EXPECT_FALSE(Searchable(key)) << "no value entered yet";

  // These values must survive the next call, since a refused add leaves its outputs alone.
  portion = -1;
  std::strcpy(name, "unveraendert");
  EXPECT_EQ(0, KLAddFoodstuff("", &key, &portion, name, nullptr)) << "the key has a row";
  EXPECT_EQ(-1, portion);
  EXPECT_STREQ("unveraendert", name);
}

TEST_P(OwnFoods, AFoodFromASourceCopiesItsNameFlagsAndValues) {
  if (layout() == 1) GTEST_SKIP() << "the older layout keeps no source columns";
  const CFK key = Key("2000000"), flour = FoodKey(2, "B101001");
  double portion = 0;
  char name[82] = {};
  ASSERT_EQ(1, KLAddFoodstuff("", &key, &portion, name, &flour));
  EXPECT_EQ(100.0, portion);
  EXPECT_STREQ("Weizenmehl", name);
  CBlsExtSRec food(0);
  ASSERT_EQ(1, food.FindKey3("X", "A0", "2000000"));
  EXPECT_EQ(CString("B"), food.SourceType);
  EXPECT_EQ(CString("LS"), food.SourceProvider);
  EXPECT_EQ(CString("B101001"), food.SourceCode);
  const auto rows = Rows("2000000");
  EXPECT_EQ("10.0 g", rows.at("ZE").value);
  // Rows copied from a source with values are in use at once, unlike those of a food added empty,
  // and so the food is searchable without a further call.
  EXPECT_EQ(1, rows.at("ZE").in_use);
  EXPECT_EQ("70.0 g", rows.at("ZK").value);
  EXPECT_EQ("1450 kJ", rows.at("GJ").value);
  EXPECT_TRUE(Searchable(key));
  EXPECT_EQ(1, KLTestSourceForBLSExt(&key));

  const CFK empty = Key("2000003");
  ASSERT_EQ(1, KLAddFoodstuff("", &empty, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, KLTestSourceForBLSExt(&empty));
  ShopListItem item;
  // KLTestSourceForBLSExt gave 1 for this food because a source is recorded; KLGetBLSExtSource
  // also has to find that source in the search table.
  EXPECT_EQ(0, KLGetBLSExtSource(&key, &item)) << "flour is not in the search table";
  const CFK water = FoodKey(2, "N101001"), watery = Key("2000004");
  ASSERT_EQ(1, KLAddFoodstuff("", &watery, nullptr, nullptr, &water));
  ASSERT_EQ(1, KLGetBLSExtSource(&watery, &item));
  EXPECT_EQ(water, item.m_key);
  EXPECT_EQ(CString("Wasser, kurz"), item.m_name);
  EXPECT_EQ(CString("Wasser, kurz"), item.m_second_name);
  EXPECT_EQ(0, item.m_count);
}

// An own food made while no nutrient was listed for own foods has no nutrient rows; its copy still takes
// its name, portion and allergy flags.
TEST_P(OwnFoods, ACopyOfAnOwnFoodWithoutNutrientRowsKeepsItsNameAndPortion) {
  // With no nutrient listed, the add below creates no rows. The list is filled again before the
  // copy is made, so the copy gets three rows while its source has none to take values from.
  SetOwnFoodList({});
  const CFK bare = Key("2000000"), copy = Key("2000003");
  ASSERT_EQ(1, KLAddFoodstuff("", &bare, nullptr, nullptr, nullptr));
  ASSERT_EQ(1, KLEditFoodName(&bare, "Quark"));
  ASSERT_EQ(1, KLEditFoodPortion(&bare, 150));
  DWORD flags[8] = {};
  KLGetFoodAllergy(&bare, flags);
  // Bit 4 is the lowest allergen bit of word 0, just above the four mark bits: 0xFFFFFFF1 becomes
  // 0xFFFFFFE1. A copy that took the flags of an empty new food would have the bit set again.
  flags[0] &= ~DWORD{0x10};
  ASSERT_EQ(1, KLEditFoodAllergy(&bare, flags));
  ASSERT_TRUE(Rows("2000000").empty());
  SetOwnFoodList({"ZE", "ZK", "GJ"});
  double portion = 0;
  char name[82] = {};
  ASSERT_EQ(1, KLAddFoodstuff("", &copy, &portion, name, &bare));
  EXPECT_STREQ("Quark", name);
  EXPECT_EQ(150.0, portion);
  CBlsExtSRec food(0);
  ASSERT_TRUE(FindOwnFood(food, copy, copy.GetIdentText()));
  EXPECT_EQ(CString("Quark"), food.FoodName);
  EXPECT_EQ(150.0, food.PortionAmount);
  DWORD copied[8] = {};
  KLGetFoodAllergy(&copy, copied);
  EXPECT_EQ(std::vector<DWORD>(flags, flags + 8), std::vector<DWORD>(copied, copied + 8));
  const auto rows = Rows("2000003");
  ASSERT_EQ(3u, rows.size()) << "the copy has the rows of today's list";
  for (const auto& [code, row] : rows) EXPECT_EQ(0, row.in_use) << code;
}

// A copy of an own food works its energy out as its source did, and takes the source's rows of the other
// unit, which hold kJ when energy shows in calories and kcal when it shows in joules, figure and unit alike.
TEST_P(OwnFoods, ACopysEnergyRowsInTheOtherUnitMatchTheirUnit) {
  struct Case {
    LONG calories;
    const char *fat, *protein, *carbohydrate;
    const char *energy, *other_unit;
  };
  // The energies follow from 37 kJ per g of fat and 17 kJ per g of protein or carbohydrate: 10 g
  // of each give 370 + 170 + 170 = 710 kJ. At about 4.18 kJ to the kcal that is just under 170,
  // and the text keeps three figures, as in "40.6 kcal" for 170 kJ.
  const Case cases[] = {{0, "20 g", "0 g", "0 g", "740 kJ", "177 kcal"},  {1, "20 g", "0 g", "0 g", "740 kJ", "740 kJ"},
                        {0, "0 g", "10 g", "0 g", "170 kJ", "40.6 kcal"}, {1, "0 g", "10 g", "0 g", "170 kJ", "170 kJ"},
                        {0, "0 g", "0 g", "50 g", "850 kJ", "203 kcal"},  {1, "0 g", "0 g", "50 g", "850 kJ", "850 kJ"},
                        {0, "10 g", "10 g", "10 g", "710 kJ", "170 kcal"}};
  SetOwnFoodList({"ZF", "ZE", "ZK", "GJ", "GJZB", "GGJJ", "GGZZ"});
  // The setting is global; the destructor puts it back even when an ASSERT leaves the test early.
  struct KeepCalories {
    LONG before = KTGetCalories() & 0xFFFF;
    ~KeepCalories() { KTSetCalories(before); }
  } keep;
  // A case takes two codes, 2000010 and 2000011 for the first, so that no add meets a key that
  // already has a row.
  int number = 2000010;
  for (const Case& c : cases) {
    KTSetCalories(c.calories);
    const std::string food_code = std::to_string(number++), copy_code = std::to_string(number++);
    const CFK food = Key(food_code.c_str()), copy = Key(copy_code.c_str());
    ASSERT_EQ(1, KLAddFoodstuff("", &food, nullptr, nullptr, nullptr)) << food_code;
    for (const auto& [code, amount] : {std::pair{"ZF", c.fat}, {"ZE", c.protein}, {"ZK", c.carbohydrate}}) {
      // The amount is entered first and its row then taken into use; "0 g" is entered this way as
      // well.
      ASSERT_EQ(1, KLSetIngredientAmount(&food, code, amount));
      ASSERT_EQ(1, KLAddBLSExtIList(&food, code));
    }
    ASSERT_EQ(1, KLAddFoodstuff("", &copy, nullptr, nullptr, &food));
    const auto rows = Rows(copy_code.c_str());
    const std::string what = std::string(c.fat) + " fat, " + c.protein + " protein, " + c.carbohydrate +
                             " carbohydrate, calories " + std::to_string(c.calories);
    // Unused energy rows show that the copy has no energy given to it, so the figure read below is
    // worked out from its macronutrients.
    EXPECT_EQ(0, rows.at("GJ").in_use) << what;
    EXPECT_EQ(0, rows.at("GJZB").in_use) << what;
    FoodstuffNutrients* record = Read(copy);
    double energy = -1;
    for (LONG i = 0; i < record->m_count; ++i)
      if (std::strcmp(record->m_entries[i].m_code, "GJ") == 0) energy = record->m_entries[i].m_value;
    KLFoodstuffNewFoodList(record, nullptr);
    // atof stops at the blank, so "740 kJ" reads as 740. The record gives kJ under both calories
    // settings.
    EXPECT_DOUBLE_EQ(std::atof(c.energy), energy) << what;
    EXPECT_EQ(c.other_unit, rows.at("GGJJ").value) << what;
    EXPECT_EQ(c.other_unit, rows.at("GGZZ").value) << what;
  }
}

// A copy of an own food takes the energies given for it; one its source worked out from its macronutrients
// the copy works out from its own, and it follows them when they change.
TEST_P(OwnFoods, ACopyWorksOutTheEnergiesItsSourceWorkedOut) {
  SetOwnFoodList({"ZF", "ZE", "ZK", "GJ", "GJZB"});
  // Reads the food afresh and returns its GJ value; -1 means that the record has no such entry.
  const auto energy = [&](const CFK& key) {
    FoodstuffNutrients* record = Read(key);
    double value = -1;
    for (LONG i = 0; i < record->m_count; ++i)
      if (std::strcmp(record->m_entries[i].m_code, "GJ") == 0) value = record->m_entries[i].m_value;
    KLFoodstuffNewFoodList(record, nullptr);
    return value;
  };
  // At 17 kJ per g, 10 g of protein give 170 kJ and 20 g give 340. With 1500 kJ given, the added
  // protein must not change the energy.
  const struct {
    const char *source, *copy;
    const char* given;  // the energy given for the source, or none
    double energy;      // the copy's, in kJ, with 10 g protein
    SHORT row_in_use;   // the copy's energy row
    double with_more;   // the copy's after its protein became 20 g
  } cases[] = {{"2000020", "2000021", nullptr, 170, 0, 340}, {"2000022", "2000023", "1500 kJ", 1500, 1, 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given ? c.given : "no energy given");
    const CFK source = Key(c.source), copy = Key(c.copy);
    ASSERT_EQ(1, KLAddFoodstuff("", &source, nullptr, nullptr, nullptr));
    ASSERT_EQ(1, KLSetIngredientAmount(&source, "ZE", "10 g"));
    ASSERT_EQ(1, KLAddBLSExtIList(&source, "ZE"));
    if (c.given) {
      ASSERT_EQ(1, KLSetIngredientAmount(&source, "GJ", c.given));
      ASSERT_EQ(1, KLAddBLSExtIList(&source, "GJ"));
    }
    ASSERT_EQ(1, KLAddFoodstuff("", &copy, nullptr, nullptr, &source));
    const auto rows = Rows(c.copy);
    EXPECT_EQ(c.row_in_use, rows.at("GJ").in_use);
    EXPECT_EQ(0, rows.at("GJZB").in_use) << "worked out for the source, so for the copy";
    EXPECT_DOUBLE_EQ(c.energy, energy(copy));
    // The copy took its ZE row over in use, so entering the new amount is enough to change its
    // energy.
    ASSERT_EQ(1, KLSetIngredientAmount(&copy, "ZE", "20 g"));
    EXPECT_DOUBLE_EQ(c.with_more, energy(copy));
  }
}

TEST_P(OwnFoods, ALongSourceNameIsCutToTheFormsBuffer) {
  if (layout() == 1) GTEST_SKIP() << "the older layout keeps no source columns";
  // A food table whose names are wider than the forms' buffer.
  std::vector<food_table_test::DbfField> fields = food_table_test::FoodTableFields({"ZE"});
  // Fields 2 and 3 take the two names set below. At 100 wide they hold all 90 characters, so the
  // cut can only come from filling the form's buffer.
  fields[2].length = fields[3].length = 100;
  std::vector<std::string> row(food_table_test::kFoodTableFields);
  row[0] = "B101002";
  row[1] = "B";
  row[2] = row[3] = std::string(90, 'M');
  row[4] = "50";
  row[5] = "100.000";
  food_table_test::WriteDbase(nutrient_fixture::PathOf(103003), fields, {row});
  const CFK key = Key("2000000"), source = FoodKey(2, "B101002");
  char name[83];
  // The array is one byte longer than the 82 the export may fill, and the filler would reveal a
  // write to that last byte.
  std::memset(name, '#', sizeof name);
  ASSERT_EQ(1, KLAddFoodstuff("", &key, nullptr, name, &source));
  // 82 bytes less the terminating zero leave room for 81 of the 90 characters.
  EXPECT_EQ(81u, std::strlen(name));
  EXPECT_EQ('#', name[82]) << "nothing written past the 82 bytes";
}

TEST_P(OwnFoods, EditsShowInTheNutrientsAtOnce) {
  const CFK key = Key("2000001");
  // This read comes before the edits, so the second one would show old values if an edit left an
  // earlier result in the cache.
  FoodstuffNutrients* before = Read(key);
  ASSERT_EQ(CString("Eiweisspulver"), before->m_name);
  KLFoodstuffNewFoodList(before, nullptr);

  ASSERT_EQ(1, KLEditFoodName(&key, "Molkenpulver"));
  ASSERT_EQ(1, KLEditFoodPortion(&key, 45));
  ASSERT_EQ(1, KLSetIngredientAmount(&key, "ZE", "20 g"));
  for (double bad : {0.0, -5.0}) EXPECT_EQ(0, KLEditFoodPortion(&key, bad)) << bad;
  FoodstuffNutrients* after = Read(key);
  EXPECT_EQ(CString("Molkenpulver"), after->m_name);
  double protein = -1;
  for (LONG i = 0; i < after->m_count; ++i)
    if (std::strcmp(after->m_entries[i].m_code, "ZE") == 0) protein = after->m_entries[i].m_value;
  // ZE comes in thousandths of a gram, so "20 g" reads as 20000, while GJ values are plain kJ.
  EXPECT_EQ(20000, protein);
  EXPECT_EQ(45, after->m_reference_amount);
  KLFoodstuffNewFoodList(after, nullptr);
  CBlsExtSRec food(0);
  ASSERT_TRUE(FindExtension(food, PartsOf(key)));
  EXPECT_EQ(45, food.PortionAmount) << "a portion not above 0 changed nothing";
  EXPECT_EQ(CString("Molkenpulver"), food.FoodName);
}

TEST_P(OwnFoods, AProviderListsItsOwnFoodsWithTheirRowsInUse) {
  const CFK any = Key("2000001");
  // The key serves to select the provider; the list holds that provider's other foods too.
  CPointerArray* list = KLGetBLSExtSList(&any);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(3, list->GetCount());
  const auto* second = static_cast<const BLSExtSEntry*>(list->GetAt(1));
  EXPECT_EQ(Key("2000002"), second->m_key);
  EXPECT_EQ(CString("Fruchtmus"), second->m_name);
  EXPECT_EQ(1, second->m_in_use) << "the unused row does not count";
  EXPECT_EQ('b', second->m_second_key.GetTypeChar());
  // The list is the caller's to remove. The call takes the address of the pointer, sets it to null
  // and also accepts null itself.
  KLRemoveBLSExtSList(&list);
  EXPECT_EQ(nullptr, list);
  KLRemoveBLSExtSList(nullptr);
  if (layout() == 2) {
    CFK other;
    other.SetParts('X', "B7", "2000001", "    ");
    EXPECT_EQ(nullptr, KLGetBLSExtSList(&other)) << "no own foods: no list";
  }
}

TEST_P(OwnFoods, RowExportsShowAndStoreValuesWithTheDecimalCharacter) {
  const CFK key = Key("2000000");
  ASSERT_EQ(1, KLAddFoodstuff("", &key, nullptr, nullptr, nullptr));
  ASSERT_EQ(',', KTGetIniDecimalChar() & 0xFF);
  struct Case {
    const char* code;
    const char* stored;
    const char* shown;
  };
  // A point is replaced by the decimal character without regard to grouping, so "1.234,5 g" shows
  // with two commas. Text without a point shows as stored.
  const Case cases[] = {{"ZE", "1.5 g", "1,5 g"}, {"ZK", "1.234,5 g", "1,234,5 g"}, {"GJ", "12 kJ", "12 kJ"}};
  for (const Case& c : cases) ASSERT_EQ(1, KLSetIngredientAmount(&key, c.code, c.stored)) << c.code;
  ASSERT_EQ(1, KLAddBLSExtIList(&key, "ZE"));
  CPointerArray* list = KLGetBLSExtIList("", &key);
  ASSERT_NE(nullptr, list);
  // ZE alone was taken into use, so a count of three shows that unused rows are listed too.
  ASSERT_EQ(3, list->GetCount());
  LONG last_sort = -1;
  for (int i = 0; i < list->GetCount(); ++i) {
    const auto* entry = static_cast<const BLSExtIEntry*>(list->GetAt(i));
    // Entries come in rising sort order, and equal sort numbers are allowed.
    EXPECT_LE(last_sort, entry->m_sort);
    last_sort = entry->m_sort;
    for (const Case& c : cases)
      if (entry->m_code == c.code) {
        EXPECT_EQ(CString(c.shown), entry->m_value) << c.code;
      }
  }
  // Writing the list back stores what is shown; a code no longer on the list stays but is not listed.
  ASSERT_EQ(1, KLModifyBLSExtIList(&key, list));
  // The text goes back as it was shown: "1.5 g" before, "1,5 g" now.
  EXPECT_EQ("1,5 g", Rows("2000000").at("ZE").value);
  EXPECT_TRUE(Searchable(key)) << "a value in use makes it searchable";
  KLRemoveBLSExtIList(&list);
  // The mask covers the own foods' list alone, so GJ leaves that list but stays marked in list 1.
  SetOwnFoodList({"ZE", "ZK"}, kOwnFoodList);
  list = KLGetBLSExtIList("", &key);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(2, list->GetCount());
  EXPECT_EQ(1u, Rows("2000000").count("GJ"));
  KLRemoveBLSExtIList(&list);

  CPointerArray empty;
  EXPECT_EQ(0, KLModifyBLSExtIList(&key, &empty));
  BLSExtIEntry entry;
  // The marker text shows that a lookup of an unknown nutrient leaves the entry untouched.
  entry.m_code = "kept";
  EXPECT_EQ(0, KLGetBLSExtIEntry(&key, "XYZ", &entry));
  EXPECT_EQ(CString("kept"), entry.m_code);
  // ZE was the one row in use, so taking it out of use has to remove the search entry as well.
  ASSERT_EQ(1, KLDeleteBLSExtIList(&key, "ZE"));
  EXPECT_FALSE(Searchable(key)) << "the last value out of use";
}

TEST_P(OwnFoods, TakingARowWithoutARowStillRefreshesTheSearchEntry) {
  const CFK key = Key("2000001");
  {
    // Confirms that the food starts without a search entry, so the one found later comes from the
    // call in between. The block closes both tables before that call.
    CBlsKurzRec table(1);
    CBlsExtIRec rows(0);
    ASSERT_FALSE(FindByParts(table, table.GetLayoutMode(), PartsOf(key)));
  }
  EXPECT_EQ(0, KLAddBLSExtIList(&key, "XYZ"));
  EXPECT_TRUE(Searchable(key));
}

// The energy given for an own food is its energy, in its recipes and in the protocols that hold it too; one
// of the two energies given, the other follows it by the fibre's energy; neither given, both come from the
// parts (17 kJ per g protein, 8 kJ per g fibre, which only the energy with fibre takes).
TEST_P(OwnFoods, AGivenEnergyIsTheFoodsEnergyEverywhereAndAMissingOneIsWorkedOut) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> rows;
    double without_fibre, with_fibre;  // kJ per 100 g
  };
  // GJ is the energy without fibre and GJZB the one with it; 10 g of fibre put 80 kJ between them.
  // A given GJZB of 1500 makes GJ 1420, and a given GJ of 1500 makes GJZB 1580. In the last case
  // both are given and stand as they are, although no fibre accounts for the 100 kJ between them.
  const Case cases[] = {{{{"ZE", "12 g"}}, 204, 204},
                        {{{"ZE", "12 g"}, {"ZB", "10 g"}}, 204, 284},
                        {{{"GJZB", "1500 kJ"}, {"ZE", "12 g"}}, 1500, 1500},
                        {{{"GJZB", "1500 kJ"}, {"ZE", "12 g"}, {"ZB", "10 g"}}, 1420, 1500},
                        {{{"GJ", "1500 kJ"}, {"ZB", "10 g"}}, 1500, 1580},
                        {{{"GJ", "1400 kJ"}, {"GJZB", "1500 kJ"}, {"ZE", "12 g"}}, 1400, 1500}};
  SetOwnFoodList({"ZE", "ZB", "GJ", "GJZB"});
  const auto value = [this](const CFK& key, const char* code) {
    FoodstuffNutrients* record = Read(key);
    double found = -1;
    for (LONG i = 0; i < record->m_count; ++i)
      if (std::strcmp(record->m_entries[i].m_code, code) == 0) found = record->m_entries[i].m_value;
    KLFoodstuffNewFoodList(record, nullptr);
    return found;
  };
  // Two digits complete the codes: 20 gives food 2000020, recipe 0100020 and client 00000020. A
  // number of another length would make codes of the wrong width.
  int number = 20;
  for (const Case& c : cases) {
    const std::string code = "20000" + std::to_string(number), recipe_code = "01000" + std::to_string(number),
                      client = "000000" + std::to_string(number);
    ++number;
    const CFK food = Key(code.c_str());
    ASSERT_EQ(1, KLAddFoodstuff("", &food, nullptr, nullptr, nullptr)) << code;
    std::string what = code;
    for (const auto& [nutrient, amount] : c.rows) {
      ASSERT_EQ(1, KLSetIngredientAmount(&food, nutrient, amount)) << nutrient;
      ASSERT_EQ(1, KLAddBLSExtIList(&food, nutrient)) << nutrient;
      what += std::string(" ") + nutrient + " " + amount;
    }
    SCOPED_TRACE(what);
    nutrient_fixture::Writer w(layout());
    w.Recipe(recipe_code.c_str(), "Nur Eigenes", 100, 100);
    // The recipe consists of this food alone and the client eats nothing else. The three keys must
    // therefore give the same figures per 100 g, whether 100 g went into the recipe or 250 g were
    // eaten.
    w.Ingredient(recipe_code.c_str(), 1, 'X', code.c_str(), 100);
    w.Client(client.c_str(), "", "Eigen");
    w.Eats(client.c_str(), 1, 'X', code.c_str(), 250);
    ASSERT_TRUE(w.ok());
    for (const CFK& key : {food, nutrient_fixture::Recipe(layout(), recipe_code.c_str()),
                           nutrient_fixture::Client(layout(), client.c_str())}) {
      EXPECT_NEAR(c.without_fibre, value(key, "GJ"), 1e-9) << key.GetText();
      EXPECT_NEAR(c.with_fibre, value(key, "GJZB"), 1e-9) << key.GetText();
    }
  }
}

// The values are the two layouts, which tests read through layout(); without this line the TEST_P
// bodies would not run.
INSTANTIATE_TEST_SUITE_P(BothLayouts, OwnFoods, ::testing::Values(1, 2));
