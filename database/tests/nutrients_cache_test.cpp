/*
 * Exercises the nutrient cache through its exported functions, on the small food database of the
 * fixture. A read by key takes a food straight from the food table, while recipes, own foods and
 * protocols are computed from their rows, stored as entries and reused until they are marked
 * dirty. The tests follow that path: values and names, dirty marks climbing to containing recipes
 * and protocols, the lifetime of the shared cache object, record sizes, formatted lists and
 * nesting limits. The nutrient list flags, the cache mode and the message sink are shared by the
 * whole process, so each test sets its list and the teardown resets the mode and the sink.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "brunok/nutrients.h"
#include "brunok/plans.h"
#include "common/plan/velmo_main.h"
#include "nutrient_fixture.h"
#include "nutrients/nutrient_cache.h"
#include "records/lm_cache_rec.h"
#include "records_support.h"
#include "win/interaction.h"
#include "win/profile.h"

using nutrient_fixture::Client;
using nutrient_fixture::FoodKey;
using nutrient_fixture::Own;
using nutrient_fixture::Recipe;

namespace {

// Bits of the nutrient flags: a code belongs to a list when its flag has that list's bit. Reads
// under the second bit weigh energy shares, as the share list test shows.
constexpr DWORD kList = 1;
constexpr DWORD kShares = 16;
// Kilocalories per kilojoule, 1 / 4.1868; the 425 kJ of R1 become about 101.5 kcal.
constexpr double kToKcal = 0.23884589662749595;

// Clears the bit on all codes first, so codes from an earlier list do not remain. Other bits keep
// their flags.
void SetList(DWORD mask, std::initializer_list<const char*> codes) {
  KNutSetFlagGlobal(mask, 0);
  for (const char* code : codes) KNutSetFlagAt(code, mask, 1);
}

// The setting goes through the profile file, so the files must be read again before it takes
// effect.
void SetCalories(bool on) {
  WritePrivateProfileString("output options", "calories", on ? "yes" : "no", KTGetLocalProfileFile());
  KTReadIniFiles();
}

// Builds the key from the bare code, without type and provider parts, as the older layout does.
CFK BKey(const char* code) {
  CFK key;
  key.SetFromText(code, 'b');
  return key;
}

struct Read {
  LONG count = 0;
  std::map<std::string, double> values;
  double reference = 0;
  std::string name, extra;
  LONG computed = 0, days = 0, persons = 0;

  // A code that was not read gives -1, which keeps it apart from a nutrient that is present with
  // value 0.
  double operator[](const std::string& code) const {
    auto found = values.find(code);
    return found == values.end() ? -1 : found->second;
  }
};

// Does one whole read as a caller would: make a record for the key, fill it under the mask, copy
// out what the tests need, release it. With no reader open, the cache object lives just for this
// call.
Read ReadKey(const CFK& key, DWORD mask = kList) {
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
  Read read;
  read.count = KLFoodstuffGetNutrientList("", record, mask);
  for (LONG i = 0; i < read.count; ++i) read.values[record->m_entries[i].m_code] = record->m_entries[i].m_value;
  read.reference = record->m_reference_amount;
  read.name = record->m_name.c_str();
  read.extra = record->m_extra_text.c_str();
  read.computed = record->m_computed;
  read.days = record->m_days;
  read.persons = record->m_persons;
  // All strings and entries were copied above, as the record is gone after this.
  KLFoodstuffNewFoodList(record, nullptr);
  return read;
}

struct Entry {
  bool found = false;
  LONG dirty = 0;
  std::string name;
  NutrientVector values{};
};

// Looks the entry up in the table itself. Unlike a read by key this neither builds nor cleans an
// entry, so it can show the state a previous step left behind.
Entry EntryOf(const CFK& key) {
  CLmCacheRec rec;
  Entry entry;
  entry.found = rec.Find(key);
  if (entry.found) {
    entry.dirty = rec.Dirty;
    entry.name = rec.Name.c_str();
    entry.values = rec.Werte;
  }
  return entry;
}

LONG CacheCount() {
  CLmCacheRec rec;
  return rec.GetRecordCount();
}

// Common ground of the tests: a sink that records message boxes and a list of four codes, which is
// why a full read counts 4.
class NutrientCache : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    win::SetInteractionSink(&boxes_);
    SetList(kList, {"ZE", "ZK", "GJ", "GGJJ"});
  }
  void TearDown() override {
    // The forced close comes first, so that an opening left by a failed test does not outlive the
    // database of this one.
    CloseNutrientCache(1);
    KLFoodstuffSetCacheMode(1);
    // The sink is a member of this fixture and must be taken out before the fixture is destroyed.
    win::SetInteractionSink(nullptr);
    RecordTest::TearDown();
  }
  void Build(int layout) { ASSERT_TRUE(nutrient_fixture::Build(layout)); }

  win::RecordingSink boxes_;
};

// Builds the fixture database in the layout given as parameter, so each of these tests runs once
// on the older tables and once on the newer ones.
class NutrientCacheLayouts : public NutrientCache, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    NutrientCache::SetUp();
    Build(GetParam());
  }
  int layout() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(BothLayouts, NutrientCacheLayouts, ::testing::Values(1, 2));

}  // namespace

TEST_P(NutrientCacheLayouts, RecipesOwnFoodsAndProtocolsReadFromTheEntriesTheyGet) {
  // With calories off GJ stays in kJ and GGJJ carries the kcal.
  SetCalories(false);
  struct Case {
    const char* what;
    CFK key;
    std::map<std::string, double> values;
    double reference;
    const char* name;
  };
  const int l = layout();
  // Recipe values are per 100 g of the total. R1: 50 g sugar bring 50000 mg ZK into 200 g, so
  // 25000. R2: 30 g of R3 at 35000 bring 10500 into 500 g, so 2100. R3's energy is half of flour's
  // 1450 in the newer layout, and (5 + 35) g times 17 kJ = 680 in the older. The first protocol
  // has 20000 mg ZE in 250 g, so 8000.
  const Case cases[] = {
      {"R1: 50 g sugar in 200 g", Recipe(l, "0100001"), {{"ZK", 25000}, {"ZE", 0}, {"GJ", 425}}, 100, "Zuckerteig"},
      {"R2: 30 g of R3 in 500 g", Recipe(l, "0100002"), {{"ZK", 2100}, {"ZE", 300}}, 250, "Auflauf"},
      // Without energy with fibre (the older layout adds none) a recipe's energy is the sum of its parts.
      {"R3, built inside R2",
       Recipe(l, "0100003"),
       {{"ZK", 35000}, {"ZE", 5000}, {"GJ", l == 2 ? 725.0 : 680.0}},
       150,
       "Mehlbrei"},
      {"R5: R1 twice", Recipe(l, "0100005"), {{"ZK", 25000}}, 100, "Doppelt"},
      {"R6: the 49 food adds nothing", Recipe(l, "0100006"), {{"ZK", 35000}, {"ZE", 5000}}, 100, "Mit Leerem"},
      {"R7: all own food", Recipe(l, "0100007"), {{"ZE", 12500}, {"GJ", 212.5}}, 100, "Eiweissreich"},
      {"own food: 12,5 g of ZE in mg, energy from it",
       Own(l, "2000001"),
       {{"ZE", 12500}, {"GJ", 212.5}},
       30,
       "Eiweisspulver"},
      {"protocol: 200 g curd and 50 g without protein",
       Client(l, "00000001"),
       {{"ZE", 8000}, {"ZK", 1600}},
       250,
       "Anna Muster"},
      {"protocol of R2", Client(l, "00000002"), {{"ZK", 2100}, {"ZE", 300}}, 100, "Beispiel"},
  };
  for (const Case& c : cases) {
    const Read read = ReadKey(c.key);
    EXPECT_EQ(4, read.count) << c.what;
    for (const auto& [code, value] : c.values) EXPECT_NEAR(value, read[code], 1e-9) << c.what << " " << code;
    EXPECT_DOUBLE_EQ(c.reference, read.reference) << c.what;
    EXPECT_EQ(c.name, read.name) << c.what;
    EXPECT_TRUE(EntryOf(c.key).found) << c.what;
  }
  EXPECT_NEAR(425 * kToKcal, ReadKey(Recipe(l, "0100001"))["GGJJ"], 1e-9) << "the other unit wherever GGJJ stands";
  // Both recipes are worked on, which sets the computed flag, but they end without values. No
  // entry may remain, or a later read would take the failure for a result.
  for (const char* failing : {"0100004", "0100008"}) {
    EXPECT_EQ(1, ReadKey(Recipe(l, failing)).computed) << failing;
    EXPECT_EQ(0, ReadKey(Recipe(l, failing)).count) << failing << ": total 0, or a missing own food of 0 g";
    EXPECT_FALSE(EntryOf(Recipe(l, failing)).found) << failing;
  }
  // Looks at the error left by the failing recipes, so it has to come before any read that could
  // set another one.
  EXPECT_NE(std::string::npos, std::string(KTGetLastErrTitle()).find("NutrientsFromOneRecipe"));
  EXPECT_EQ(0, ReadKey(Recipe(l, "0100001")).computed) << "a clean entry is used as it is";

  const Read protocol = ReadKey(Client(l, "00000001"));
  EXPECT_EQ(l == 2 ? 14 : 7, protocol.days) << "the older client layout has no session to say";
  EXPECT_EQ(l == 2 ? 2 : 1, protocol.persons);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(NutrientCache, FoodTableFoodsAreReadFromTheFoodTableByTheirKind) {
  Build(2);
  std::vector<nutrient_fixture::Food> foods = nutrient_fixture::Foods();
  // The first character of the code decides: foods with 5 and Z give no nutrients, those with 6
  // and Y are read like ordinary ones, though all four have the same row contents.
  for (const char* code : {"5101001", "6101001", "Y101001", "Z101001"})
    foods.push_back({code, code, {{"ZE", 600}}, "80"});
  nutrient_fixture::WriteFoodTable(foods);
  {
    // A change row laid over the food table: curd gets another name and its portion goes from 125
    // to 250. The food table itself is not touched.
    CBlsAendRec change(1);
    change.FKType = "B";
    change.FKProvider = "LS";
    change.Art = "M";
    change.Gruppe = "1";
    change.Ident = "01001";
    change.NameChanged = change.PortionChanged = 1;
    change.UserName = "Magerquark";
    change.PortionAmount = 250;
    change.UnitSingular = "Becher";
    change.UnitPlural = "Becher (gross)";
    ASSERT_EQ(1, change.Insert());
  }
  struct Case {
    CFK key;
    LONG count;
    double protein;
  };
  const Case kinds[] = {{BKey("5101001"), 0, -1},
                        {BKey("6101001"), 4, 600},
                        {BKey("Y101001"), 4, 600},
                        {BKey("Z101001"), 0, -1},
                        {FoodKey(2, "B101001"), 4, 10000}};
  for (const Case& c : kinds) {
    const Read read = ReadKey(c.key);
    EXPECT_EQ(c.count, read.count) << c.key.RawText();
    EXPECT_EQ(c.protein, read["ZE"]) << c.key.RawText();
  }
  {
    CBlsUetrRec heading(1);
    heading.FKType = "U";
    heading.FKProvider = "A0";
    heading.Art = "1";
    heading.Gruppe = "0";
    heading.Ident = "00001";
    heading.HeadingText = "Fruehstueck";
    ASSERT_EQ(1, heading.Insert());
  }
  const Read heading = ReadKey(nutrient_fixture::Code(2, 'U', "1000001"));
  EXPECT_EQ(0, heading.count) << "a heading has its text alone";
  EXPECT_EQ("Fruehstueck", heading.name);
  const Read water = ReadKey(FoodKey(2, "N101001"));
  EXPECT_EQ(100, water.reference) << "no GP gives 100";
  EXPECT_EQ("Wasser, kurz", water.name) << "the short name";
  const Read curd = ReadKey(FoodKey(2, "M101001"));
  EXPECT_EQ("Quark", curd.name) << "a changed name goes to the extra text";
  EXPECT_EQ("Magerquark", curd.extra);
  EXPECT_EQ(250, curd.reference);
  EXPECT_EQ(0, curd.computed);
  const CFK curd_key = FoodKey(2, "M101001");
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &curd_key);
  // New records take the changes into account, so the flag has to be cleared between making the
  // record and reading it; ReadKey offers no place for that.
  record->m_with_changes = 0;
  KLFoodstuffGetNutrientList("", record, kList);
  EXPECT_EQ(125, record->m_reference_amount) << "without the changes";
  KLFoodstuffNewFoodList(record, nullptr);
}

TEST_F(NutrientCache, AFoodTableLackingAFieldKeepsTheOthersInTheirPlaces) {
  Build(2);
  std::vector<nutrient_fixture::Food> foods = {
      {"K101001", "Kandis", {{"KMKD", 5000}, {"GMKO", 7}, {"ZE", 100}}, "100"}};
  // Without the GJZB column the columns behind it move up by one. Values must therefore be found
  // by the field's code; a fixed position would read the neighbour's value.
  nutrient_fixture::WriteFoodTable(foods, {"GJZB"});
  nutrient_fixture::Writer w(2);
  w.Recipe("0100010", "Kandisbrei", 100, 100);
  // 100 g in a recipe of 100 g, so the recipe must show the same numbers as the food: 100 mg
  // protein are 0.1 g, times 17 kJ gives 1.7.
  w.Ingredient("0100010", 1, 'B', "K101001", 100);
  ASSERT_TRUE(w.ok());
  SetList(kList, {"GJZB", "KMKD", "GMKO"});
  for (const CFK& key : {FoodKey(2, "K101001"), Recipe(2, "0100010")}) {
    const Read read = ReadKey(key);
    EXPECT_EQ(5000, read["KMKD"]) << key.RawText();
    EXPECT_EQ(7, read["GMKO"]) << key.RawText();
    EXPECT_NEAR(1.7, read["GJZB"], 1e-9) << key.RawText() << ": from the protein, as the food table gives none";
  }
}

TEST_F(NutrientCache, AProtocolStopsAtARecipeThatIsGoneUnlessItsEntryIsClean) {
  Build(2);
  const CFK eater = Client(2, "00000002"), r2 = Recipe(2, "0100002");
  // Creates the entries of the protocol and of R2, on which the following steps rest.
  ASSERT_EQ(4, ReadKey(eater).count);
  {
    CRezRezRec recipes(1);
    ASSERT_EQ(1, recipes.FindKey5("R", "A0", "0", "1", "00002"));
    // The row is deleted directly, so the cache hears nothing of it and R2's entry stays clean.
    ASSERT_EQ(1, recipes.Delete());
  }
  KLFoodstuffDirtyFK(&eater);
  EXPECT_EQ(4, ReadKey(eater).count) << "R2's entry is clean";
  // The read above built the protocol's entry again, so it needs a new mark. With R2 dirty as
  // well, the missing recipe row is now needed and the read ends with a message.
  KLFoodstuffDirtyFK(&eater);
  KLFoodstuffDirtyFK(&r2);
  EXPECT_EQ(0, ReadKey(eater).count);
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ("0100002 nicht gefunden", std::string(boxes_.boxes()[0].text.c_str()));
}

TEST_F(NutrientCache, AProtocolWithoutSessionTotalsEverySessionOfItsClient) {
  Build(2);
  // A second session for the first client, 100 g curd beside the 250 g of session 0001.
  CVerzehrRec later(1);
  later.OwnerType = "C";
  later.OwnerProvider = "A0";
  later.OwnerNumber = "00000001";
  later.OwnerSession = "0002";
  later.FKType = "B";
  later.FKProvider = "LS";
  later.Art = "M";
  later.Gruppe = "1";
  later.Ident = "01001";
  later.Amount = 100;
  ASSERT_EQ(1, later.Insert());
  // Keeps the cache object open for this scope, as the totals are asked of the object itself and
  // not through an export.
  NutrientCacheOpening cache;
  CKundeRec client;
  CVerzehrRec rows;
  CRezRezRec recipes;
  CRezZutRec ingredients;
  CBlsExtSRec names;
  CBlsExtIRec values;
  ASSERT_EQ(1, client.FindKey3("C", "A0", "00000001"));
  ASSERT_EQ(1, cache->ConsumptionTotals(client, rows, recipes, ingredients, names, values, nullptr));
  CFK owner;
  // The entry for all sessions is filed under a key with a blank session.
  owner.SetParts('C', "A0", "00000001", "    ");
  const Entry entry = EntryOf(owner);
  ASSERT_TRUE(entry.found);
  EXPECT_EQ(350, entry.values[206]) << "both sessions";
  // Curd adds up to 300 g at 10000 mg per 100 g, spread over 350 g: about 8571 mg.
  EXPECT_NEAR(300.0 / 350 * 10000, entry.values[KNutIndex("ZE")], 1e-9);
}

TEST_F(NutrientCache, CacheModeZeroComputesForTheObjectsLifeAndStoresNothing) {
  Build(2);
  // In this mode results are held by the cache object and not in the table. Each ReadKey without
  // an open reader makes a new object, hence the repeated computing.
  KLFoodstuffSetCacheMode(0);
  for (int round = 0; round < 2; ++round) {
    const Read read = ReadKey(Recipe(2, "0100002"));
    EXPECT_EQ(2100, read["ZK"]) << round;
    EXPECT_EQ(1, read.computed) << "each new object computes again " << round;
  }
  EXPECT_EQ(0, CacheCount());
  // An open reader keeps one object across the reads, so the second read of R2 finds the first
  // one's result.
  KLFoodstuffOpenReader();
  ReadKey(Recipe(2, "0100002"));
  EXPECT_EQ(0, ReadKey(Recipe(2, "0100002")).computed) << "kept while the object lives";
  EXPECT_EQ(35000, ReadKey(Recipe(2, "0100003"))["ZK"]) << "the nested recipe too";
  KLFoodstuffCloseReader();

  KLFoodstuffSetCacheMode(1);
  // Back in mode 1, this read stores the one entry that the refused emptying must leave in place.
  ReadKey(Recipe(2, "0100001"));
  KLFoodstuffCacheReadOnly();
  EXPECT_EQ(1, KLFoodstuffEmptyCacheTable()) << "nothing can be deleted";
  EXPECT_EQ(1, CacheCount());
}

// Walks one sequence of opens and closes, each step starting from the state the one before left,
// so the steps cannot be reordered. The reader holds at most one opening however often it is
// opened, while outside openings keep the object alive on their own. A forced close ends both.
TEST_F(NutrientCache, TheObjectLivesUntilTheLastOpeningCloses) {
  Build(2);
  struct Step {
    const char* what;
    void (*run)();
    bool alive;
  };
  const Step steps[] = {
      {"a reader close without an open", [] { EXPECT_EQ(0, KLFoodstuffCloseReader()); }, false},
      {"the reader opens", [] { EXPECT_EQ(0, KLFoodstuffOpenReader()); }, true},
      {"an export in between", [] { ReadKey(Recipe(2, "0100001")); }, true},
      {"a second open of the reader", [] { KLFoodstuffOpenReader(); }, true},
      {"the reader closes", [] { KLFoodstuffCloseReader(); }, false},
      {"an outside opening (the condensator)", [] { OpenNutrientCache(); }, true},
      {"an export with its own open and close", [] { KLFoodstuffDirtyFK(nullptr); }, true},
      {"a reader close it does not hold", [] { KLFoodstuffCloseReader(); }, true},
      {"the outside close", [] { CloseNutrientCache(0); }, false},
      {"the reader and an outside opening", [] { KLFoodstuffOpenReader(), OpenNutrientCache(); }, true},
      {"the forced close", [] { CloseNutrientCache(1); }, false},
      {"the client-nutrient setting", [] { KLFoodstuffFilterSetKundeNut("ZE"); }, true},
      {"the next export closes it", [] { KLFoodstuffDeleteFK(nullptr); }, false},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(step.alive, CurrentNutrientCache() != nullptr) << step.what;
  }
}

// The open reader keeps the list it selected last: a list changed between two reads is selected anew,
// each value read under its own code, stored or derived, as a reader opened for that list reads it.
TEST_F(NutrientCache, AListChangedWhileTheReaderStaysOpenReadsAsAFreshReader) {
  Build(2);
  const CFK flour = FoodKey(2, "B101001");
  // The first list returns as the third, after another one, so going back to known codes is tested
  // too. GBE is derived from protein; ZE, ZK and ZB are stored.
  const std::vector<std::vector<const char*>> lists = {
      {"ZE", "ZK", "GJ"}, {"GBE", "GBK", "ZE"}, {"ZE", "ZK", "GJ"}, {"PBE", "GJZB", "FUPS", "ZB"}};
  auto select = [](const std::vector<const char*>& codes) {
    KNutSetFlagGlobal(kList, 0);
    for (const char* code : codes) KNutSetFlagAt(code, kList, 1);
  };
  // The expected values: each list read by a reader opened after the list was set.
  std::vector<std::map<std::string, double>> fresh;
  for (const auto& codes : lists) {
    select(codes);
    KLFoodstuffOpenReader();
    fresh.push_back(ReadKey(flour).values);
    KLFoodstuffCloseReader();
  }
  EXPECT_EQ(10000, fresh[0]["ZE"]);
  EXPECT_NEAR(170, fresh[1]["GBE"], 1e-9) << "10 g protein at 17 kJ";
  EXPECT_EQ(4000, fresh[3]["ZB"]);
  // Now one reader stays open over all the lists, and a selection left from the previous list
  // would show up as a difference.
  KLFoodstuffOpenReader();
  for (std::size_t i = 0; i < lists.size(); ++i) {
    select(lists[i]);
    EXPECT_EQ(fresh[i], ReadKey(flour).values) << "list " << i;
  }
  KLFoodstuffCloseReader();
}

// Changes flour in three starting states and compares the marks. Flour stands directly in R3 and
// R6; R2 is reached through R3, and the second client through R2. R4 and R8 hold flour too but
// have no entry to mark.
TEST_P(NutrientCacheLayouts, ChangingAFoodMarksEverythingThatContainsIt) {
  const int l = layout();
  ASSERT_EQ(1, KLFoodstuffRebuildAll());
  const CFK flour = l == 2 ? FoodKey(2, "B101001") : BKey("B101001");
  const CFK r2 = Recipe(l, "0100002"), r3 = Recipe(l, "0100003");
  // The mended cases: a containing recipe without an entry, or with one dirty already, is passed through.
  const auto remove = [](const CFK& key) { KLFoodstuffDeleteFK(&key); };
  // Sets the mark on this entry alone, without climbing to R2 and the protocol. The case can then
  // show that the climb does not stop at R3.
  const auto mark = [](const CFK& key) {
    CLmCacheRec rec(1);
    ASSERT_TRUE(rec.Find(key));
    rec.Dirty = 1;
    ASSERT_TRUE(rec.Modify());
  };
  struct Case {
    const char* what;
    std::function<void()> before;
    std::vector<CFK> dirty;
  };
  const Case cases[] = {
      {"every entry clean", [] {}, {r3, r2, Recipe(l, "0100006"), Client(l, "00000002")}},
      {"R3 without entry", [&] { remove(r3); }, {r2, Recipe(l, "0100006"), Client(l, "00000002")}},
      {"R3 dirty already", [&] { mark(r3); }, {r3, r2, Recipe(l, "0100006"), Client(l, "00000002")}},
  };
  const std::vector<CFK> all = {Recipe(l, "0100001"),
                                r2,
                                r3,
                                Recipe(l, "0100005"),
                                Recipe(l, "0100006"),
                                Recipe(l, "0100007"),
                                Own(l, "2000001"),
                                Own(l, "2000002"),
                                Client(l, "00000001"),
                                Client(l, "00000002")};
  for (const Case& c : cases) {
    // Builds all entries again, so the marks and deletions of the previous case do not carry over.
    ASSERT_EQ(1, KLFoodstuffRebuildAll()) << c.what;
    c.before();
    EXPECT_EQ(1, KLFoodstuffDirtyFK(&flour)) << c.what;
    for (const CFK& key : all) {
      const bool expected = std::find(c.dirty.begin(), c.dirty.end(), key) != c.dirty.end();
      const Entry entry = EntryOf(key);
      // A removed entry has no mark to compare, as with R3 in the second case.
      if (entry.found) {
        EXPECT_EQ(expected ? 1 : 0, entry.dirty) << c.what << " " << key.RawText();
      }
    }
    // The comparison above passes over missing entries, so this makes sure that R2 was really
    // compared.
    EXPECT_TRUE(EntryOf(r2).found) << c.what;
  }

  ASSERT_EQ(1, KLFoodstuffRebuildAll());
  const CFK own = Own(l, "2000001"), r7 = Recipe(l, "0100007");
  // An own food has an entry of its own, unlike a food of the food table, so it is marked along
  // with R7.
  EXPECT_EQ(1, KLFoodstuffDirtyFK(&own));
  EXPECT_EQ(1, EntryOf(own).dirty);
  EXPECT_EQ(1, EntryOf(r7).dirty);
  EXPECT_EQ(0, EntryOf(Recipe(l, "0100001")).dirty);

  const CFK eater = Client(l, "00000001");
  EXPECT_EQ(1, KLFoodstuffDirtyFK(&eater));
  // A protocol is contained in nothing, so a second mark has nothing to do and the result is 0.
  EXPECT_EQ(0, KLFoodstuffDirtyFK(&eater)) << "a protocol dirty already";
  EXPECT_EQ(1, EntryOf(eater).dirty);
  EXPECT_EQ(1, ReadKey(eater).computed);
  EXPECT_EQ(0, EntryOf(eater).dirty) << "the read built it again";
}

TEST_F(NutrientCache, NamesKeysAndTheWholeTableAreKept) {
  Build(2);
  ASSERT_EQ(1, KLFoodstuffRebuildAll());
  // R4 and R8 cannot be computed and get no entry, yet the rebuild reports success: six recipes,
  // three own foods and two protocols.
  EXPECT_EQ(11, CacheCount()) << "R1 to R7 without R4, three own foods, two protocols";
  const CFK r1 = Recipe(2, "0100001"), missing = Recipe(2, "0199999");
  const std::string long_name(61, 'x');
  struct Case {
    const char* what;
    LONG result;
    LONG expected;
  };
  CFK renamed = Recipe(2, "0100099");
  // The calls run here, in this order, while the table is filled. The null name comes after the
  // long one and must leave the 60 characters it kept; keys without an entry are no error.
  const Case cases[] = {
      {"61 characters", KLFoodstuffChangeNameFK(&r1, long_name.c_str()), 1},
      {"no name", KLFoodstuffChangeNameFK(&r1, nullptr), 1},
      {"no entry", KLFoodstuffChangeNameFK(&missing, "x"), 1},
      {"new key of no entry", KLFoodstuffChangeFK(&missing, &renamed), 1},
      {"delete of no entry", KLFoodstuffDeleteFK(&missing), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.result) << c.what;
  EXPECT_EQ(std::string(60, 'x'), EntryOf(r1).name);
  // The entry moves to the new key with its values and is not computed again, as no recipe exists
  // under that key.
  EXPECT_EQ(1, KLFoodstuffChangeFK(&r1, &renamed));
  EXPECT_FALSE(EntryOf(r1).found);
  EXPECT_EQ(25000, EntryOf(renamed).values[KNutIndex("ZK")]);
  EXPECT_EQ(1, KLFoodstuffDeleteFK(&renamed));
  EXPECT_FALSE(EntryOf(renamed).found);
  EXPECT_EQ(0, KLFoodstuffEmptyCacheTable());
  EXPECT_EQ(0, CacheCount());
}

TEST_F(NutrientCache, RecordsAreSizedReleasedAndNeverWrittenBeyondTheirEntries) {
  Build(2);
  const CFK key = Recipe(2, "0100001");
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
  // The same function makes a record from a key and releases one when the key is null; with
  // neither there is nothing to return.
  EXPECT_EQ(nullptr, KLFoodstuffNewFoodList(nullptr, nullptr));
  EXPECT_EQ(1, record->m_with_changes);
  EXPECT_EQ(1, record->m_sized_by_reader);
  EXPECT_EQ(nullptr, record->m_entries);
  KLFoodstuffPrepareNutList(record);
  EXPECT_EQ(207, record->m_count);
  struct Case {
    LONG count;
    LONG expected;
  };
  // A release cuts the list to the count given, if that lies between 1 and 207. With 0 or 208 it
  // keeps its 207 entries. The list is prepared to full size again before the next case.
  for (const Case& c : {Case{0, 207}, Case{208, 207}, Case{5, 5}, Case{207, 207}}) {
    KLFoodstuffReleaseNutList(record, c.count);
    EXPECT_EQ(c.expected, record->m_count) << c.count;
    KLFoodstuffPrepareNutList(record);
  }
  KLFoodstuffReleaseNutList(record, 2);
  // From here the caller owns the size: the reader may fill the two entries but not enlarge the
  // list.
  record->m_sized_by_reader = 0;
  // A mark in the last entry, to show that the read fills up to the end of the list.
  std::strcpy(record->m_entries[1].m_code, "XX");
  EXPECT_EQ(2, KLFoodstuffGetNutrientList("", record, kList)) << "a list of four codes into two entries";
  EXPECT_EQ(2, record->m_count);
  EXPECT_STRNE("XX", record->m_entries[1].m_code);
  KLFoodstuffNewFoodList(record, nullptr);
}

TEST_F(NutrientCache, TheShareListWeighsSharesByTheFoodsOwnEnergyWhereverItStands) {
  Build(2);
  SetList(kShares, {"PBE", "FXS"});
  // Protein's energy share times the energy with fibre is protein's energy times 100.
  struct Case {
    CFK key;
    double weighed;
  };
  // Flour: 10 g protein at 17 kJ are 170 kJ, times 100 gives 17000. R3 is half flour, so 8500. The
  // energy needed for the weighing has to be fetched although the list does not ask for it.
  for (const Case& c : {Case{FoodKey(2, "B101001"), 17000}, Case{Recipe(2, "0100003"), 8500}}) {
    const Read read = ReadKey(c.key, kShares);
    EXPECT_NEAR(c.weighed, read["PBE"], 1e-6) << c.key.RawText() << ": GJZB is not in the list";
    EXPECT_EQ(0, read["FXS"]) << c.key.RawText();
  }
}

TEST_F(NutrientCache, ARecipesNutrientListIsSortedFormattedAndNamed) {
  Build(2);
  SetCalories(false);
  // The formatted recipe list takes its codes from the list with bit 4, apart from the lists the
  // other tests use.
  SetList(4, {"VB1", "ZK", "ZE", "GJ", "PBE"});
  const CFK r7 = Recipe(2, "0100007");
  // Creates the entry first, since changing the name of a missing entry does nothing.
  ReadKey(r7);
  const std::string long_name(70, 'n');
  KLFoodstuffChangeNameFK(&r7, long_name.c_str());
  char name[64];
  // The filler shows how far the name is written: 60 characters and the closing zero end at index
  // 60, so index 61 must still hold it.
  std::memset(name, '#', sizeof name);
  double reference = 0;
  CPointerArray* list = KLFoodstuffNutrientListForRecipe(&r7, 200, &reference, name);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(5, list->GetCount());
  EXPECT_EQ(100, reference);
  EXPECT_EQ(std::string(60, 'n'), std::string(name)) << "a 61-byte buffer is enough";
  EXPECT_EQ('#', name[61]);
  std::map<std::string, RecipeNutrientLine*> lines;
  LONG sort = 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* line = static_cast<RecipeNutrientLine*>(list->GetAt(i));
    // The lines come ordered by sort number, whatever the order in which the codes were flagged.
    EXPECT_LE(sort, line->m_sort);
    sort = line->m_sort;
    lines[line->m_code.c_str()] = line;
  }
  EXPECT_EQ("25,0 g", std::string(lines["ZE"]->m_value.c_str())) << "200 g of 12,5 g per 100 g";
  EXPECT_EQ("-", std::string(lines["ZK"]->m_value.c_str()));
  EXPECT_EQ("Vitamin\nB1 (Thiamin)", std::string(lines["VB1"]->m_name.c_str()));
  EXPECT_EQ(std::string(KNutName("ZE")), std::string(lines["ZE"]->m_name.c_str()));
  EXPECT_EQ("100 %", std::string(lines["PBE"]->m_value.c_str())) << "a share is not scaled by the amount";
  // Releases the list together with its lines; the pointers collected in the map are not used
  // after this.
  EXPECT_EQ(0, KLFoodstuffNutrientListForRecipeDelete(list));
  EXPECT_EQ(0, KLFoodstuffNutrientListForRecipeDelete(nullptr));

  CPointerArray* none = KLFoodstuffNutrientListForRecipe(&r7, 100, nullptr, nullptr);
  ASSERT_NE(nullptr, none);
  EXPECT_EQ(5, none->GetCount()) << "without name buffer and amount pointer";
  KLFoodstuffNutrientListForRecipeDelete(none);
}

TEST_F(NutrientCache, FormattedHeadingsOfTheGermanTables) {
  FoodstuffNutrients record;
  // Values are per 100 g in mg: 2000 mg at an amount of 50 give 1 g. A zero is shown as a dash.
  FoodstuffNutrientEntry entries[3] = {{"VEAT", 0}, {"ZB", 2000}, {"VB2", 0}};
  record.m_entries = entries;
  record.m_count = 3;
  struct Case {
    int index;
    const char* name;
    const char* value;
  };
  // Index 9 lies beyond the three entries and gives the last one, not an error.
  const Case cases[] = {{0, "Alpha-Tocopherol", "-"},
                        {1, "Ballast-\nstoffe", "1,00 g"},
                        {2, "Vitamin B2\n(Riboflavin)", "-"},
                        {9, "Vitamin B2\n(Riboflavin)", "-"}};
  for (const Case& c : cases) {
    CString value, name, code;
    const LONG sort = CFSFDNutrientCache::FormatNutrientEntry(&record, c.index, 50, value, name, code);
    EXPECT_EQ(c.name, std::string(name.c_str())) << c.index;
    EXPECT_EQ(c.value, std::string(value.c_str())) << c.index;
    EXPECT_EQ(KNutSort(code.c_str()), sort) << c.index;
  }
  // The entries are a local array, so the record must let go of them before it is destroyed.
  record.m_entries = nullptr;
}

TEST_P(NutrientCacheLayouts, RecipesThatWouldContainThemselves) {
  const int l = layout();
  // No cache object is open, so the calls below have to open one for themselves.
  EXPECT_EQ(nullptr, CurrentNutrientCache());
  struct Case {
    const char* what;
    CFK a, b;
    LONG expected;
  };
  // 11 is the answer when the second recipe is or contains the first. Otherwise the references of
  // both are added, 2 of R5 and 1 of R2 giving 3. If either key is no recipe the result is 0.
  const Case cases[] = {
      {"B contains A", Recipe(l, "0100003"), Recipe(l, "0100002"), 11},
      {"A into A", Recipe(l, "0100002"), Recipe(l, "0100002"), 11},
      {"a food into A", Recipe(l, "0100002"), l == 2 ? FoodKey(2, "B101001") : BKey("B101001"), 0},
      {"A with two references, B with one", Recipe(l, "0100005"), Recipe(l, "0100002"), 3},
      {"A is no recipe", Own(l, "2000001"), Recipe(l, "0100002"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, KLFoodstuffRecipeDeepFK(&c.a, &c.b)) << c.what;
  EXPECT_EQ(0, KLFoodstuffRecipeDeepFK(nullptr, &cases[0].b));
}

TEST_F(NutrientCache, NestingCountsLevelsAndARecipeInItselfFailsAtOnce) {
  Build(2);
  nutrient_fixture::Writer w(2);
  char code[8];
  // A chain of 22 recipes, each holding the next; the last holds flour.
  for (int i = 1; i <= 22; ++i) {
    // Codes run from 0100101 to 0100122, so the recipe at level n ends in 100 + n.
    std::snprintf(code, sizeof code, "01%05d", 100 + i);
    w.Recipe(code, code, 100, 100);
    char next[8];
    std::snprintf(next, sizeof next, "01%05d", 101 + i);
    if (i < 22)
      w.Ingredient(code, 1, 'R', next, 100);
    else
      w.Ingredient(code, 1, 'B', "B101001", 100);
  }
  // 21 recipes side by side, none cached.
  w.Recipe("0100200", "Breit", 100, 2100);
  for (int i = 1; i <= 21; ++i) {
    std::snprintf(code, sizeof code, "01%05d", 200 + i);
    w.Recipe(code, code, 100, 100);
    w.Ingredient(code, 1, 'B', "B101001", 100);
    // 21 parts of 100 g make up the total of 2100 g, and each is half of nothing but flour, so ZK
    // per 100 g remains 70000.
    w.Ingredient("0100200", static_cast<SHORT>(i), 'R', code, 100);
  }
  w.Recipe("0100300", "Selbst", 100, 200);
  w.Ingredient("0100300", 1, 'B', "B101001", 100);
  w.Ingredient("0100300", 2, 'R', "0100300", 100);
  ASSERT_TRUE(w.ok());

  EXPECT_NEAR(70000, ReadKey(Recipe(2, "0100200"))["ZK"], 1e-6) << "21 nested side by side are two levels";
  EXPECT_TRUE(boxes_.boxes().empty());

  // Reading the first recipe goes down the chain until the limit of 20 levels. The read still
  // returns its four values, and the single message comes from the level that was refused.
  EXPECT_EQ(4, ReadKey(Recipe(2, "0100101")).count);
  ASSERT_EQ(1u, boxes_.boxes().size()) << "the 21st level";
  EXPECT_NE(std::string::npos, std::string(boxes_.boxes()[0].text.c_str()).find("Tiefe > Erlaubt: 21 > 20 = 2 * 10"));
  EXPECT_TRUE(EntryOf(Recipe(2, "0100120")).found) << "the 20th level is written";
  EXPECT_FALSE(EntryOf(Recipe(2, "0100121")).found) << "the 21st is not";

  // The recipe is recognised as its own ingredient before the depth counts up, so the number of
  // boxes stays as the chain left it.
  EXPECT_EQ(0, ReadKey(Recipe(2, "0100300")).count) << "a recipe in itself has no nutrients";
  EXPECT_FALSE(EntryOf(Recipe(2, "0100300")).found);
  EXPECT_EQ(1u, boxes_.boxes().size()) << "and no depth message";
}

TEST_F(NutrientCache, PlanRowsTakeTheirNamePortionAndValuesFromTheDatabase) {
  Build(2);
  // Plan rows take their nutrients from the list with bit 16; the two codes set here give the two
  // values expected below.
  SetList(kShares, {"ZE", "GJ"});
  EXPECT_EQ(2, BrunokGetDBVersion());
  const CRuntimeClass* plan_class = CRuntimeClass::FromName("CVelmoMain");
  ASSERT_NE(nullptr, plan_class) << "the library registers the plan class at load";
  EXPECT_EQ(3u, plan_class->m_wSchema);

  CFK curd;
  curd.SetParts('B', "LS", "M101001", nullptr);
  // The constructor alone reads name, portion and nutrients by the key; no session part is needed
  // for a food.
  CPlanFoodItem row(curd);
  EXPECT_EQ("Quark", row.Text(1).str());
  EXPECT_EQ(125, row.m_dBasePortion);
  ASSERT_EQ(2, row.m_nutrients.GetCount());
  EXPECT_EQ(10000, row.m_nutrients.GetAt(0));

  CFK unknown;
  // A well-formed key whose code is not in the food table: the row is made without nutrients and
  // without a message.
  unknown.SetParts('B', "LS", "Q999999", nullptr);
  CPlanFoodItem missing(unknown);
  EXPECT_EQ(0, missing.m_nutrients.GetCount());
  EXPECT_TRUE(boxes_.boxes().empty());
}
