/*
 * Checks how a session's eaten foods, or its stored plan, become the planner's input files
 * MENU.MEN, REZEPT.REZ and SPEISEN.EXT in the :OPT: directory. The fixture fills the food, recipe
 * and consumption tables and sets the client's allergy flags, then a test runs the writer and
 * compares result code and file bytes with stored samples. The variation mode, the allergy pointer
 * and the plan portion list are shared state outside the fixture, so they are set before a run and
 * put back after it. The last tests need no tables and check the parts alone: aliases, number and
 * name forms, unit conversion and the summing food list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/planner_writers.h"
#include "brunok/allergy.h"
#include "brunok/planner.h"
#include "brunok/plot_values.h"
#include "clients/planner_aliases.h"
#include "common/plan/plan_items.h"
#include "common/plan/velmo_main.h"
#include "plans_support.h"
#include "recipes/amount_ranges.h"
#include "search_fixture.h"
#include "test_paths.h"
#include "win/trace.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each \r\n as it is on disk, which the byte comparisons need. A file that can't
// be opened gives an empty string, and ExpectFiles builds on that.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path OptFile(const char* name) {
  char buffer[261] = {};
  // The alias call may hand back a pointer into the local buffer, so the text is copied into an
  // fs::path before the buffer goes out of scope.
  return fs::path(KTGetAliasPath(":OPT:", buffer)) / name;
}

std::string Expected(const std::string& name) { return Read(fs::path(quillar_test::kFixtures) / "handoff" / name); }

// Set in word 1 of both M101001's flags and the client's, so that this one food meets the client's
// exclusion.
constexpr DWORD kNutBit = 0x100;

// Here the client number varies and the session is fixed at 0001, the same session that Eats
// writes into its rows.
CFK Session(const char* number) {
  CFK key;
  key.SetParts('C', "A0", number, "0001");
  return key;
}

// One consumption row; a negative limit is none, a type of 0 gives the older b key columns.
struct Row {
  char type;
  // Art, Gruppe and Ident in one string; Eats cuts it after the first and the second character.
  const char* code;
  double amount;
  double minimum = -1;
  double maximum = -1;
  SHORT popularity = 3;
};

class IntermediateFiles : public search_test::SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    // The mode is written first and the ini files are read after it. The pair is repeated wherever
    // the mode changes, so a mode left from elsewhere doesn't alter the expected files.
    KTWriteAllowFSVariationMode(0);
    KTReadIniFiles();
    CAlFlags nuts;
    nuts.m_contains[1] |= kNutBit;
    // Must follow the setting of the bits, because the food table below is given the text form and
    // not the bits.
    nuts.UpdateTexts();
    std::vector<nutrient_fixture::Food> foods = nutrient_fixture::Foods();
    foods.push_back({"Q101001", "Quelle", {}, "50"});  // without a short name
    nutrient_fixture::WriteFoodTable(foods, {}, {{"M101001", nuts.m_contains_text.c_str()}});
    for (auto [code, name] : {std::pair{"B101001", "Weizenmehl"}, {"S101001", "Zucker"}, {"M101001", "Quark"}})
      ASSERT_TRUE(search_test::AddShortRow('B', code, name));
    nutrient_fixture::Writer w(2);
    // The line break in the name and the mix of g, \xB5g, ng, a zero and a number without a unit
    // take a whole run through the rules that the PlannerName and FormatValue cases check one by
    // one.
    w.OwnFood("2000003", "Misch\r\nKost A", 40,
              {{"ZE", "1,5 g"},
               {"VB12", "2 \xB5g"},
               {"VD", "500 ng"},
               {"F182", "2 g"},
               {"F183", "1 g"},
               {"GKB", "3 g"},
               {"ZK", "0 g"},
               {"MJ", "12"}});
    // A changed food-table food: its own portion and a second weight, the distance step.
    CBlsAendRec change(1);
    change.FKType = "B";
    change.FKProvider = "LS";
    // The key of B101001 in the same three pieces that Eats makes: B, 1 and 01001.
    change.Art = "B";
    change.Gruppe = "1";
    change.Ident = "01001";
    change.NameChanged = 1;
    change.UserName = "Mehl, hell";
    change.PortionChanged = 1;
    change.PortionAmount = 40;
    change.ThirdFlag = 1;
    change.ThirdValue = 25;
    ASSERT_TRUE(change.Insert());
    w.Client("00000009", "Eva", "Planer");
    ASSERT_TRUE(w.ok());
    // Nine rows, the number KLGetNumberOfConsumEntries is expected to give. Among them are a range
    // whose minimum 10 lies above its maximum 5, a zero amount with only an upper limit, and
    // M101001 with the excluded flag.
    Eats("00000009", {{'B', "B101001", 100, 50, 300},
                      {'B', "S101001", 50, -1, -1, 0},
                      {'R', "0100005", 150},
                      {'R', "0100001", 60},
                      {'X', "2000003", 30, 10, 5},
                      {'X', "4900001", 20},
                      {0, "N101001", 10},
                      {'B', "M101001", 80, 40, 200},
                      {'B', "N101001", 0, -1, 80}});
    CAlFlags client;
    client.m_contains[1] |= kNutBit;
    // The address handed on is that of the member, not of the local object, so it stays valid
    // until TearDown sets the pointer to null.
    flags_ = client;
    BrunokSetClientAllergie(&flags_);
  }
  void TearDown() override {
    // Taken back before the fixture and its flags_ are destroyed; otherwise the pointer would
    // outlive its target.
    BrunokSetClientAllergie(nullptr);
    KTWriteAllowFSVariationMode(0);
    KTReadIniFiles();
    SearchTest::TearDown();
  }

  // Inserts the rows in the given order with positions from 1. The ASSERT inside leaves only this
  // function, so a caller goes on after a failed insert, with the test marked as failed.
  static void Eats(const char* number, std::vector<Row> rows) {
    SHORT position = 0;
    for (const Row& r : rows) {
      CVerzehrRec row(1);
      row.OwnerType = "C";
      row.OwnerProvider = "A0";
      row.OwnerNumber = number;
      row.OwnerSession = "0001";
      // With type 0 the type and provider columns stay as the new record has them, and only the
      // code columns name the food.
      if (r.type) {
        row.FKType = CString(r.type);
        row.FKProvider = r.type == 'B' ? "LS" : "A0";
      }
      row.Art = CString(r.code[0]);
      row.Gruppe = CString(r.code[1]);
      row.Ident = r.code + 2;
      row.Amount = r.amount;
      row.Code = r.popularity;
      // LimitB takes the minimum and LimitA the maximum. The blank flag, not the 0 stored with it,
      // says that there is no limit, so 0 itself can still be given as a limit.
      row.m_blankB = r.minimum < 0;
      row.LimitB = r.minimum < 0 ? 0 : r.minimum;
      row.m_blankA = r.maximum < 0;
      row.LimitA = r.maximum < 0 ? 0 : r.maximum;
      row.Position = ++position;
      ASSERT_TRUE(row.Insert()) << r.code;
    }
  }

  static LONG Write(const CFK& session, SHORT limits, LONG exclusion, LONG write_all = 0) {
    return KLWriteIntermediateFilesForTarvolinModul(0, &session, limits, exclusion, write_all);
  }

  // The three files as written, the missing ones as "-".
  static std::vector<std::string> Files() {
    std::vector<std::string> files;
    for (const char* name : {"MENU.MEN", "REZEPT.REZ", "SPEISEN.EXT"})
      files.push_back(fs::exists(OptFile(name)) ? Read(OptFile(name)) : "-");
    return files;
  }
  static void ExpectFiles(const std::string& prefix) {
    const std::vector<std::string> files = Files();
    const char* names[] = {"MENU.MEN", "REZEPT.REZ", "SPEISEN.EXT"};
    for (int i = 0; i < 3; ++i) {
      // A sample that is missing or empty stands for a file that must not exist. Files gives "-"
      // only for a missing file, so an empty file written by mistake still fails.
      const std::string expected = Expected(prefix + "." + names[i]);
      EXPECT_EQ(expected.empty() ? "-" : expected, files[i]) << prefix << " " << names[i];
    }
  }

  CAlFlags flags_;
  const CFK session_ = Session("00000009");
};

}  // namespace

TEST_F(IntermediateFiles, WithLimitsAndExclusionTheThreeFilesMatchTheirBytes) {
  // An answer is ready in case a box opens, so the run could go on; the check below then shows
  // that none did.
  boxes_.AnswerBox("", IDOK);
  EXPECT_EQ(0, Write(session_, 1, 1));
  ExpectFiles("limits");
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_EQ(nullptr, BrunokAlGetBadFlaggedFoodStuffList()) << "the bad lists are cleared after the walk";
}

TEST_F(IntermediateFiles, WithoutLimitsOnlyFoodsWithAnAmountAreWritten) {
  // Without limits the last fixture row, N101001 with amount 0 and a maximum of 80, has nothing
  // left that would bring it into the files.
  EXPECT_EQ(0, Write(session_, 0, 1));
  ExpectFiles("plain");
}

TEST_F(IntermediateFiles, InVariationModeBlocksCarryTheirNamesAndMarkedFoodsTheirRanges) {
  KTWriteAllowFSVariationMode(1);
  KTReadIniFiles();
  // The returned entry is changed in place through the pointer, so its range has to be set before
  // the run that reads it.
  AOVDZPEClientMenu* menu = BrunokGetSetAOVDZPEClientMenu(&session_);
  ASSERT_NE(nullptr, menu);
  menu->Start = 10;
  menu->End = 250;
  menu->Steps = 4;
  const CFK flour = nutrient_fixture::FoodKey(2, "B101001");
  const CFK sugar = nutrient_fixture::FoodKey(2, "S101001");
  const CFK own = nutrient_fixture::Own(2, "2000003");
  // The first argument may be null, as for flour and the own food, or point to a filled range, as
  // for sugar with 5 to 45.
  ASSERT_NE(nullptr, BrunokSetAOVDZPEClientMenu(nullptr, &flour, 1, 1));
  AOVDZPEFoodstuff ranged;
  ranged.Key = sugar;
  ranged.Start = 5;
  ranged.End = 45;
  ranged.Steps = 0;
  ASSERT_NE(nullptr, BrunokSetAOVDZPEClientMenu(&ranged, &sugar, 0, 1));
  ASSERT_NE(nullptr, BrunokSetAOVDZPEClientMenu(nullptr, &own, 1, 0));
  // Each stream is a temporary that closes at the end of its statement, so both old files are on
  // disk before the run that has to remove them.
  for (const char* name : {"ESSER2D.DAT", "ESSER3D.DAT"}) std::ofstream(OptFile(name)) << "alt";
  EXPECT_EQ(0, Write(session_, 0, 0));
  ExpectFiles("variation");
  EXPECT_FALSE(fs::exists(OptFile("ESSER2D.DAT")));
  EXPECT_FALSE(fs::exists(OptFile("ESSER3D.DAT")));
}

TEST_F(IntermediateFiles, AStoredPlanGivesItsPortionsAsStepsAndLeavesItsPortionList) {
  CVelmoMain plan;
  plan.AppendChain(plans_test::Headline("Tag", 0, 1));
  nutrient_fixture::Writer(2).OwnFood("2000004", "Prise", 0.05, {});
  plan.AppendChain(plans_test::Item(nutrient_fixture::Own(2, "2000004"), 5));
  CPlanFoodItem* water = plans_test::Item(nutrient_fixture::FoodKey(2, "N101001"), 120);
  water->m_dPortion = 0.05;
  plan.AppendChain(water);
  plan.AppendChain(plans_test::Headline("Mittag", 0, 3));
  CPlanFoodItem* recipe = plans_test::Item(nutrient_fixture::Recipe(2, "0100002"), 250);
  // With the portion at 0 the item's only size is its base portion, 125 here and 0.01 for the own
  // food below.
  recipe->m_dPortion = 0;
  recipe->m_dBasePortion = 125;
  plan.AppendChain(recipe);
  plan.AppendChain(plans_test::Item(nutrient_fixture::FoodKey(2, "B101001"), 30));
  plan.AppendChain(plans_test::Item(nutrient_fixture::FoodKey(2, "B101001"), 20));
  CPlanFoodItem* own = plans_test::Item(nutrient_fixture::Own(2, "2000003"), 0);
  own->m_dPortion = 0;
  own->m_dBasePortion = 0.01;
  plan.AppendChain(own);
  {
    // The plan goes into the session's own row, and the writer is given just the session key, so
    // it has to load the plan from there. The block ends the record object before that run starts.
    CSitzungRec row(1);
    ASSERT_TRUE(ClientParts::Of(session_).FindSessionIn(row));
    CMemFile file(plans_test::Archived(plan));
    row.Plan.ReadFromFile(file);
    ASSERT_EQ(1, row.Modify());
  }
  EXPECT_EQ(0, KLWriteIntermediateFilesForPLANModul(0, &session_, 1, 0));
  ExpectFiles("plan");
  ASSERT_NE(nullptr, PlanPortionList());
  // Six items give five entries because B101001 stands in the plan twice, with 30 and with 20.
  EXPECT_EQ(5, PlanPortionList()->GetCount()) << "one entry a food";
  EXPECT_EQ(3, KLGetRecoDaysForActualPlan()) << "the deepest headline level";
  // The list is still there after the run, and the caller has to release it once it has been read.
  FreePlanPortionList();
}

// The planner gets an own food's energy as its nutrient display has it, in kJ: the one given, or the one its
// parts give; a food given only an energy, eaten alone or in a recipe, gets its block too.
TEST_F(IntermediateFiles, AnOwnFoodsEnergyGoesToThePlannerAsGivenOrWorkedOut) {
  nutrient_fixture::Writer w(2);
  w.OwnFood("2000010", "Hausquark", 100, {{"GJZB", "1500 kJ"}, {"ZE", "12 g"}});
  w.OwnFood("2000011", "Bruehe", 100, {{"GJ", "80 kJ"}});
  w.Recipe("0100020", "Suppe", 250, 250);
  w.Ingredient("0100020", 1, 'X', "2000011", 250);
  w.Client("00000010", "", "Eigen");
  Eats("00000010", {{'X', "2000010", 250}, {'R', "0100020", 250}, {'X', "2000003", 30}});
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(0, Write(Session("00000010"), 0, 0));
  // The recipe gets the first recipe alias, 0000000. Its ingredient 2000011 is the second own food
  // met, after 2000010, and so appears as 2000001.
  EXPECT_EQ("RZ 0000000 .\r\nRK 2000001 250 .\r\n", Read(OptFile("REZEPT.REZ")));
  const std::string own = Read(OptFile("SPEISEN.EXT"));
  // A find result of 0 means that the file begins with this text; what follows is left open.
  // Blocks stand in alias order. 2000003 has no energy given with a unit, and its 25.5 kJ equals
  // 1.5 g of ZE times 17 kJ a gram.
  EXPECT_EQ(0u, own.find("BLSE 2000000 .\r\nGJZB 1500 kJ\r\nGJ 1500 kJ\r\nZE 12000 mg\r\n"
                         "BLSE 2000001 .\r\nGJZB 80 kJ\r\nGJ 80 kJ\r\n"
                         "BLSE 2000002 .\r\nGJZB 25.5 kJ\r\nGJ 25.5 kJ\r\nZE 1500 mg\r\n"))
      << own;
}

TEST_F(IntermediateFiles, TheRunsResultsFollowTheSessionsFoods) {
  nutrient_fixture::Writer w(2);
  w.Client("00000010", "", "Leer");
  Eats("00000010", {{'B', "B101001", 0}});
  w.Client("00000011", "", "Einzeln");
  Eats("00000011", {{'B', "B101001", 10}, {'B', "S101001", 0}});
  w.Client("00000012", "", "Ohne Rezept");
  Eats("00000012", {{'B', "B101001", 10}, {'R', "0199999", 10}});
  w.Client("00000013", "", "Ohne Eigenes");
  Eats("00000013", {{'B', "B101001", 10}, {'X', "2999999", 10}});
  w.Client("00000014", "", "Ohne Kurzname");
  Eats("00000014", {{'B', "Q101001", 10}});
  // Z999999 gets a short name but no food row, so the lookup that fails is the one in BLSDAT and
  // not the one in BLSKURZ.
  ASSERT_TRUE(search_test::AddShortRow('B', "Z999999", "Fehlt"));
  w.Client("00000015", "", "Ohne Stamm");
  Eats("00000015", {{'B', "Z999999", 10}});
  ASSERT_TRUE(w.ok());
  struct Case {
    const char* number;
    LONG result;
    bool menu;
    const char* box;
  };
  // A missing recipe or own food (11, 12) still leaves a menu file, while a missing short name or
  // food row (13, 14) leaves none. Just these four cases open a box, which names the key and the
  // table.
  const Case cases[] = {
      {"00000009", 0, true, nullptr},
      {"00000010", 1, false, nullptr},
      {"00000011", 5, true, nullptr},
      {"00000012", 11, true, "R A0 0199999 in Tabelle REZ_REZ"},
      {"00000013", 12, true, "X A0 2999999 in Tabelle BLSEXTS"},
      {"00000014", 13, false, "B LS Q101001 in Tabelle BLSKURZ"},
      {"00000015", 14, false, "B LS Z999999 in Tabelle BLSDAT"},
  };
  for (const Case& c : cases) {
    // A new sink for each case keeps the box count to that run alone.
    win::RecordingSink boxes;
    const win::ScopedInteractionSink scope(boxes);
    // The menu of the case before must go first, or the existence check would find the old file.
    fs::remove(OptFile("MENU.MEN"));
    EXPECT_EQ(c.result, Write(Session(c.number), 1, 0)) << c.number;
    EXPECT_EQ(c.menu, fs::exists(OptFile("MENU.MEN"))) << c.number;
    ASSERT_EQ(c.box ? 1u : 0u, boxes.boxes().size()) << c.number;
    if (c.box) {
      EXPECT_NE(std::string::npos, boxes.boxes()[0].text.str().find(c.box)) << boxes.boxes()[0].text.str();
    }
  }
  // The food before the missing key stays written; the walk ends at it.
  Write(Session("00000012"), 1, 0);
  // STEP 40 and HDS 25.0 equal PortionAmount 40 and ThirdValue 25 of the change record made in
  // SetUp. The row has no upper limit, and MAX is written as 100000.
  EXPECT_EQ("ME 1 .\r\nSP B101001 0 .\r\nIST 10\r\nSTEP 40\r\nHDS 25.0\r\nMAX 100000\r\n", Read(OptFile("MENU.MEN")));
  EXPECT_EQ(9, KLGetNumberOfConsumEntries(&session_));
  EXPECT_EQ(0, KLGetNumberOfConsumEntries(nullptr));
}

TEST_F(IntermediateFiles, AMenuFileInTheWayGivesThreeAndNoFiles) {
  // A directory under the file's name can't be opened for writing, which forces the failure. Being
  // empty, it can be taken away with fs::remove afterwards.
  fs::create_directories(OptFile("MENU.MEN"));
  EXPECT_EQ(3, Write(session_, 1, 0));
  EXPECT_FALSE(fs::exists(OptFile("REZEPT.REZ")));
  EXPECT_FALSE(fs::exists(OptFile("SPEISEN.EXT")));
  fs::remove(OptFile("MENU.MEN"));
  // Both writers without their files: 3 as well.
  fs::create_directories(OptFile("REZEPT.REZ"));
  fs::create_directories(OptFile("SPEISEN.EXT"));
  EXPECT_EQ(3, Write(session_, 1, 0));
  // The menu could be opened this time, yet it must not remain without the other two files.
  EXPECT_FALSE(fs::exists(OptFile("MENU.MEN")));
}

TEST_F(IntermediateFiles, AProtocolTableWithoutItsOrderIndexGivesFour) {
  const TableDefinition* definition = FindTableDefinition(10100001);
  ASSERT_NE(nullptr, definition);
  // Works on a copy, so clearing the indexes leaves the shared definition as it is for other
  // tests.
  dbengine::TableDef def = definition->def;
  def.indexes.clear();
  ASSERT_EQ(0, dbengine::CreateTable(nutrient_fixture::PathOf(10100001), def, true));
  std::ofstream(OptFile("MENU.MEN")) << "alt";
  EXPECT_EQ(4, Write(session_, 1, 0));
  EXPECT_FALSE(fs::exists(OptFile("MENU.MEN"))) << "an earlier run's file goes";
  EXPECT_EQ(0, KLGetNumberOfConsumEntries(&session_));
}

TEST(PlannerAliases, FoodsKeepTheirCodeRecipesAndOwnFoodsCountEachFromItsStart) {
  PlannerAliasMap map;
  struct Case {
    char type;
    const char* code;
    const char* alias;
  };
  // Recipes count from 0000000 and own foods from 2000000, each on its own counter. A code asked
  // for again keeps its alias, and the types b and U get an empty one.
  const Case cases[] = {
      {'B', "B101001", "B101001"}, {'R', "0100001", "0000000"}, {'X', "2000001", "2000000"},
      {'R', "0100002", "0000001"}, {'R', "0100001", "0000000"}, {'X', "2000009", "2000001"},
      {'b', "B101001", ""},        {'U', "B101001", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.alias, map.GetAlias(nutrient_fixture::Code(2, c.type, c.code)).str()) << c.type << c.code;
  // Adds nine new recipes, 0100012 to 0100020, to the two known ones. Aliases 0 to 10 are then
  // taken, and the next is 11, where a hexadecimal count would give b.
  for (int i = 2; i < 11; ++i) map.GetAlias(nutrient_fixture::Code(2, 'R', ("01000" + std::to_string(10 + i)).c_str()));
  EXPECT_EQ("0000011", map.GetAlias(nutrient_fixture::Code(2, 'R', "0100099")).str()) << "counted in decimal";
  map.Reset();
  EXPECT_EQ("0000000", map.GetAlias(nutrient_fixture::Code(2, 'R', "0100002")).str());
  // AliasOf only looks up and assigns nothing, so after Reset a recipe not asked for again has no
  // alias.
  EXPECT_EQ(nullptr, map.AliasOf(nutrient_fixture::Code(2, 'R', "0100001")));
}

TEST(PlannerAliases, NumbersAndNamesTakeThePlannersForm) {
  struct Case {
    double value;
    const char* text;
  };
  // At most eight decimals, with trailing zeros and a bare point dropped; 2e-9 is too small for
  // the eighth place and becomes 0.
  const Case cases[] = {{1500, "1500"}, {0.5, "0.5"}, {-2.25, "-2.25"}, {1.0 / 3, "0.33333333"}, {0, "0"}, {2e-9, "0"}};
  for (const Case& c : cases) EXPECT_EQ(c.text, FormatDouble8(c.value).str()) << c.value;
  // Each character is replaced singly, so \r\n gives two underscores and the space one. The
  // character 0x7F passes unchanged.
  EXPECT_EQ("Misch__Kost_A", PlannerName("Misch\r\nKost A").str());
  EXPECT_EQ("Tab_und\x7F", PlannerName("Tab\tund\x7F").str());
}

TEST(PlannerWriters, ValuesTakeThePlannersUnitsAndCountInMicrograms) {
  struct Case {
    const char* text;
    const char* written;
    double micrograms;
  };
  // Grams become mg and ng become myg, while mg and myg stay: 1,5 g is 1500 mg or 1500000
  // micrograms, and 500 ng is 0.5 myg. Comma and point both serve as decimal sign. A zero, a
  // missing unit or an energy unit gives no text and 0 micrograms.
  const Case cases[] = {
      {"1,5 g", "1500 mg", 1500000},
      {" 1.5g\r\n", "1500 mg", 1500000},
      {"2 \xB5g", "2 myg", 2},
      {"500 ng", "0.5 myg", 0.5},
      {"12 mg", "12 mg", 12000},
      {"3 myg", "3 myg", 3},
      {"0 g", "", 0},
      {"abc", "", 0},
      {"12", "", 0},
      {"", "", 0},
      {"7 kJ", "", 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that an expected 0 proves the call has set it.
    double micrograms = -1;
    EXPECT_EQ(c.written, CKLWriteBLSExtensions::FormatValue(c.text, &micrograms).str()) << c.text;
    EXPECT_EQ(c.micrograms, micrograms) << c.text;
  }
}

TEST(PlannerWriters, TheFoodListSumsAFoodsAmountsAndCountsTheAddition) {
  CPlannerFoodList list;
  IntermediateEntry entry;
  entry.key = nutrient_fixture::FoodKey(2, "B101001");
  entry.amount = 10;
  entry.minimum = 1;
  entry.maximum = 100;
  entry.step = 5;
  entry.serving = 7;
  // Add returns 1 for a new key and 0 when it merges into an entry already there.
  EXPECT_EQ(1, list.Add(entry));
  entry.step = 9;
  entry.serving = 8;
  EXPECT_EQ(0, list.Add(entry));
  entry.key = nutrient_fixture::Code(2, 'R', "0100001");
  EXPECT_EQ(1, list.Add(entry));
  IntermediateEntry* first = nullptr;
  ASSERT_EQ(1, list.Next(&first));
  // Amount and both limits are added up, 10 + 10, 1 + 1 and 100 + 100, while step and serving keep
  // the first row's 5 and 7 and ignore the later 9 and 8.
  EXPECT_EQ(20, first->amount);
  EXPECT_EQ(2, first->minimum);
  EXPECT_EQ(200, first->maximum);
  EXPECT_EQ(5, first->step) << "the fourth value is the first row's";
  EXPECT_EQ(7, first->serving);
  // Counts the merges and not the rows: two rows of one food make 1.
  EXPECT_EQ(1, first->merge_count);
  IntermediateEntry* second = nullptr;
  EXPECT_EQ(1, list.Next(&second));
  // After the last entry Next returns 0, which is how a walk over the list ends.
  EXPECT_EQ(0, list.Next(&second));
}
