#include "templates/demonstration_food_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/search_tables.h"
#include "brunok/shopping.h"
#include "brunok/startup.h"
#include "common/allergy/allergen_table.h"
#include "common/lists/shop_list_item.h"
#include "dbengine/dbengine.h"
#include "framework/host_path.h"
#include "records/food_table_views.h"
#include "records/search_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/delivered_kinds.h"
#include "templates/template_folders.h"
#include "win/folders.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

using records_test::HostPathOf;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string TemplateCopy(const char* name) {
  char folder[261] = {};
  KTGetAliasPath(":VIRGIN2:", folder);
  return framework::HostPath(folder) + name;
}

// The files the search tables' build writes: the three tables and their copies in the template.
std::vector<std::string> SearchTableFiles() {
  std::vector<std::string> files;
  for (LONG id : {103000, 103001, 103002}) files.push_back(Read(HostPathOf(id)));
  for (const char* name : {"ARTEN.DB", "GRUPPEN.DB", "BLSKURZ.DB"}) files.push_back(Read(TemplateCopy(name)));
  return files;
}

class DemonstrationFoodTable : public ::testing::Test {
 protected:
  void SetUp() override {
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, KLBDEInit(1, 1));
  }
  void TearDown() override { KLBDEExit(); }
};

}  // namespace

// A new data root as the first start makes it: the tables, the templates, the shipped food table, the
// data folder and the temporary folder from their templates.
TEST_F(DemonstrationFoodTable, AFreshDataRootBuildsItsSearchTablesFromIt) {
  ASSERT_EQ(1, CreateEveryTable());
  ASSERT_EQ(1, CreateTemplateFolders());
  ASSERT_EQ(1, InstallDemonstrationFoodTable());
  ASSERT_EQ(0, Brunok_SerClearDatabase(0, nullptr));
  ASSERT_EQ(0, Brunok_SerClearDatabase(1, nullptr));
  EXPECT_EQ(5, IsDatabaseAbsendTemp()) << "the search table is empty";

  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  EXPECT_EQ(0, IsDatabaseAbsendTemp());
  CBlsDatVersionRec foods;
  ASSERT_TRUE(foods.IsOpen());
  const LONG food_count = foods.GetRecordCount();
  EXPECT_EQ(542 + 2, food_count) << "the source's foods and the composite foods";
  CBlsKurzRec search(0);
  EXPECT_EQ(food_count, search.GetRecordCount()) << "a row for every food";
  ASSERT_TRUE(search.FindKey5("B", "LS", "D", "0", "77000")) << "the marker food";
  EXPECT_EQ("Kokoswasser", search.ST);
  ASSERT_TRUE(search.FindKey5("B", "LS", "G", "1", "00100"));
  EXPECT_EQ(
      "Wei\xDF"
      "kohl",
      search.ST)
      << "names in code page 850 are read as Windows-1252";

  // Every food's kind and group are delivered, and every delivered one is used.
  std::set<std::string> used;
  for (BOOL more = foods.First(); more; more = foods.Next()) {
    used.insert(foods.Code.Left(1).str());
    used.insert(foods.Code.Left(2).str());
  }
  int count = 0;
  const DeliveredKind* rows = DeliveredKinds(count);
  std::set<std::string> delivered;
  for (int i = 0; i < count; ++i) delivered.insert(std::string(rows[i].art) + rows[i].gruppe);
  EXPECT_EQ(used, delivered);
  CGruppenRec groups(0);
  EXPECT_EQ(count - CArtenRec(0).GetRecordCount(), groups.GetRecordCount());
  ASSERT_TRUE(groups.FindKey4("B", "LS", "F", "3"));
  EXPECT_EQ(
      "Zitrusfr\xFC"
      "chte",
      groups.Name);

  // The data folder's template names the food table's provider, so that the category lists (and the key
  // browser) lead from the type to its kinds.
  CFK providers_of_foods;
  providers_of_foods.SetParts('B', "__", "       ", "    ");
  CategoryListRequest providers;
  providers.mode = 2;
  ASSERT_EQ(1, KLGetLMListFK(&providers_of_foods, &providers));
  const auto& provider = *static_cast<const CategoryListEntry*>(providers.list.GetAt(0));
  EXPECT_EQ("LS", provider.key.GetProvider());
  EXPECT_EQ("Lebensmittel", provider.name);
  KLRemoveLMList(&providers);

  // A second call finds the tables current: nothing is written, nothing copied.
  const std::vector<std::string> before = SearchTableFiles();
  EXPECT_EQ(0, Brunok_Init_BLSKURZ(0));
  EXPECT_TRUE(before == SearchTableFiles());
}

// Every food of the source and the two composite foods, per 100 g in the code table's units, with a column
// for every stored code, the mean portion and the energy in kcal; a value the source leaves out is blank.
TEST_F(DemonstrationFoodTable, HoldsEverySourceFoodInTheCodeTablesUnits) {
  ASSERT_EQ(1, InstallDemonstrationFoodTable());
  std::unique_ptr<dbengine::Cursor> cursor;
  ASSERT_EQ(0, dbengine::OpenTable(HostPathOf(103003), "DBASE", {true, false}, cursor));
  std::map<std::string, std::uint16_t> field;
  for (const dbengine::FieldDesc& f : cursor->Fields()) field[f.name] = f.number;
  std::map<std::string, dbengine::Record> foods;
  dbengine::Record record = cursor->NewRecord();
  for (cursor->SetToBegin(); cursor->Next(&record) == 0;) foods[dbengine::GetText(record, 1)] = record;
  EXPECT_EQ(542u + 2u, foods.size());
  const char* table = nullptr;
  const LONG codes = KNutList(&table);
  for (LONG position = 30; position < codes; ++position) EXPECT_TRUE(field.count(table + 5 * position)) << position;
  for (const char* code : {"GP", "GCZB", "GCAL"}) EXPECT_TRUE(field.count(code)) << code;

  // Worked out from the source's grams per 100 g: energy kJ (kcal = kJ / 4.1868), main nutrients and
  // sodium to potassium mg, vitamins and trace elements µg; VA is retinol + carotene / 6 + the other
  // provitamins / 12.
  const double blank = std::numeric_limits<double>::quiet_NaN();
  const char* const nutrients[] = {"GJZB", "GCZB", "ZE", "ZF",  "ZK",  "ZB",  "VA", "VAR",  "VB1",  "VB6",
                                   "VB7",  "VC",   "VD", "MCA", "MFE", "MSE", "FC", "F182", "EILE", "KDS"};
  struct Food {
    const char* code;
    double values[std::size(nutrients)];
  };
  const Food rows[] = {
      {"C100100",  // barley
       {1321, 315.515, 10940, 1300,  61290, 15640, blank, blank, 360,     310,
        2.38, blank,   blank, 28.64, 1560,  18.61, blank, 549,   397.122, blank}},
      {"F300200",  // lemon juice: its carbohydrate stands under insoluble fibre in the source
       {153,  36.543, 410,  750,   6970, blank, 0.437, blank, 40,     30,
        1.92, 48160,  0.39, 22.68, 120,  blank, blank, 270,   11.152, 300}},
      {"G100300",  // spinach
       {102,  24.362, 2140, 640,   2050, 2380, 434.167, blank, 160,    150,
        4.14, 30280,  0.26, 82.29, 2950, 2.09, blank,   75.06, 92.234, blank}},
      {"M100100",  // cow's milk
       {305,  72.848, 3260, 4480, 4940, blank, 2.278, blank, 30,     40,
        1.98, 2010,   1.22, 118,  150,  0.95,  blank, 106,   202.12, 240}},
      {"E100100",  // hen's egg: 198 + 13.6 / 6 + 0.97 / 12 µg retinol equivalent
       {564,   134.709, 13280, 9150,  blank, blank, 200.348, 198,  60,     160,
        18.24, blank,   0.84,  49.44, 1820,  40.44, 366,     1022, 285.52, blank}},
      {"T100100",  // salmon: the source's fish rows give B6 in µg and biotin in ng
       {721,   172.208, 20970, 9860, blank, blank, 15.63, 15.63, 70,       150,
        1.136, blank,   0.94,  24.3, 980,   36.34, 61.27, 119,   1002.366, blank}},
      {"Q101200",  // sunflower oil: no energy in the source, 37 kJ per g fat
       {3700,  883.73, blank, 100000, blank, blank, blank, blank, blank, blank,
        blank, blank,  blank, blank,  blank, blank, blank, 62650, blank, blank}},
      {"V100300",  // chicken leg: the source's 1605 kJ mended to 37 x 12.64 + 17 x 19.44
       {798.16, 190.637, 19440, 12640, blank, blank, 10.95, 10.95, 170,     330,
        4.58,   blank,   1.14,  20.52, 1270,  20.22, 84.25, 627,   536.544, blank}},
      {"N100100",  // walnuts
       {2809,  670.918, 14920, 64270, 10140, 5390, 2,     blank, 400,     800,
        13.05, 880,     46.31, 105,   3210,  6.53, blank, 36205, 707.208, 1760}},
      {"D077000",  // coconut water
       {64,   15.286, 260,   160,   3160, blank, blank, blank, 10,    60,
        0.21, 640,    blank, 27.47, 60,   blank, blank, 3.73,  4.108, blank}},
  };
  const auto check = [&](const char* code, const char* nutrient, double expected) {
    SCOPED_TRACE(std::string(code) + " " + nutrient);
    ASSERT_TRUE(foods.count(code));
    ASSERT_TRUE(field.count(nutrient));
    double value = 0;
    bool is_blank = false;
    ASSERT_EQ(0, foods[code].Get(field[nutrient], &value, &is_blank));
    if (std::isnan(expected))
      EXPECT_TRUE(is_blank) << value;
    else
      EXPECT_DOUBLE_EQ(expected, value);
  };
  for (const Food& food : rows)
    for (std::size_t i = 0; i < std::size(nutrients); ++i) check(food.code, nutrients[i], food.values[i]);

  // The composite foods are the weighted means of their parts; a part without a value adds nothing.
  check("X100001", "GJZB", 154.9);
  check("X100001", "VC", 0.4 * 25270 + 0.2 * 23150 + 0.25 * 6220 + 0.15 * 6690);
  check("Y100001", "VC", (5 * 2010 + 2 * 4760) / 10.0);
  check("Y100001", "FC", blank);
  check("C100100", "GP", 60);
  CBlsRezRec shares(0);
  ASSERT_TRUE(shares.IsOpen());
  double total = 0;
  for (BOOL more = shares.First(); more; more = shares.Next())
    if (shares.CompositeCode == "X100001") total += shares.SharePercent;
  EXPECT_DOUBLE_EQ(100, total);
  CBlkRec amounts(0);
  ASSERT_TRUE(amounts.IsOpen());
  ASSERT_EQ(1, amounts.First());
  EXPECT_EQ("Y100001", amounts.CompositeCode);
  EXPECT_EQ(3, amounts.GetRecordCount());
}

// Every food carries the allergens of its source group and names as the program reads them: milk in the
// milk products, egg in the eggs, the cereal and the nut with their umbrella, fish, crustaceans and
// molluscs, the oils by what they are pressed from, a composite food its parts'; a food whose source does
// not say what it holds is marked as not known, and the rest are free.
TEST_F(DemonstrationFoodTable, EveryFoodCarriesTheAllergensOfItsSourceGroupAndName) {
  ASSERT_EQ(1, InstallDemonstrationFoodTable());
  std::map<std::string, CAlFlags> foods;
  CBlsDatRec rec;
  ASSERT_TRUE(rec.IsOpen());
  for (BOOL more = rec.First(); more; more = rec.Next()) foods[rec.Code.str()] = rec.Flags;
  ASSERT_EQ(542u + 2u, foods.size());
  const auto contained = [](const CAlFlags& flags) {
    std::set<std::string> names;
    for (const AllergenRow& row : AllergenRows())
      if (row.allergen && flags.Contains(row.allergen)) names.insert(row.name.str());
    return names;
  };
  const std::string cereals = "Glutenh. Getreide", nuts =
                                                       "Schalenfr\xFC"
                                                       "chte";
  struct Case {
    const char* code;
    const char* food;
    std::set<std::string> allergens;
  };
  const Case cases[] = {
      {"M100100", "cow's milk", {"Milch"}},
      {"M200100", "paneer", {"Milch"}},
      {"Q200100", "ghee", {"Milch"}},
      {"E100100", "hen's egg", {"Eier"}},
      {"E200400", "quail's egg", {"Eier"}},
      {"C300100", "wheat flour", {"Weizen", cereals}},
      {"C100100", "barley", {"Gerste", cereals}},
      {"C200100", "rice", {}},
      {"T100100", "salmon", {"Fische"}},
      {"T400100", "catfish roe", {"Fische"}},
      {"T300900", "rohu, a freshwater fish", {"Fische"}},
      {"T200100", "tiger prawns", {"Krebstiere"}},
      {"T201600", "freshwater crab", {"Krebstiere"}},
      {"T200800", "oyster", {"Weichtiere"}},
      {"T201200", "octopus", {"Weichtiere"}},
      {"N101500", "peanuts", {"Erdn\xFCsse"}},
      {"Q100500", "peanut oil", {"Erdn\xFCsse"}},
      {"N100400", "almonds", {"Mandel", nuts}},
      {"N100800", "cashews", {"Cashewnuss", nuts}},
      {"N100300", "sunflower seeds", {}},
      {"H100500", "soybeans", {"Sojabohnen"}},
      {"N101400", "sesame", {"Sesamsamen"}},
      {"N101600", "mustard seeds", {"Senf"}},
      {"G500200", "celery", {"Sellerie"}},
      {"G100300", "spinach", {}},
      {"Y100001", "barley porridge with milk and banana", {"Gerste", cereals, "Milch"}},
      {"X100001", "vegetable soup", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.food);
    ASSERT_TRUE(foods.count(c.code)) << c.code;
    EXPECT_FALSE(foods[c.code].AllergensNotKnown());
    EXPECT_EQ(contained(foods[c.code]), c.allergens);
  }
  for (const char* code : {"Q200200", "Q101000", "R100100"})
    EXPECT_TRUE(foods[code].AllergensNotKnown()) << code << ": vanaspati, a blend of oils, asafoetida";
  std::map<std::string, int> counts;
  for (const auto& [code, flags] : foods)
    for (const std::string& name : contained(flags)) ++counts[name];
  EXPECT_EQ(counts["Milch"], 6);
  EXPECT_EQ(counts["Eier"], 15);
  EXPECT_EQ(counts["Fische"], 98);
  EXPECT_EQ(counts[cereals], 9);
}

// The shopping list buys a food by the raw entry of its code family: every raw food of the table is bought
// as itself, and each prepared one as a raw food of its own family.
TEST_F(DemonstrationFoodTable, EveryFoodIsBoughtAsItselfOrTheRawFoodOfItsFamily) {
  ASSERT_EQ(1, CreateEveryTable());
  ASSERT_EQ(1, CreateTemplateFolders());
  ASSERT_EQ(1, InstallDemonstrationFoodTable());
  ASSERT_EQ(0, Brunok_SerClearDatabase(1, nullptr));
  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  BrunokOpenBLSCondensator(1, 0);
  // The key and name of what is bought.
  const auto bought = [](const CFK& key, const char* name) {
    const ShopListItem eaten(key, 0, 1, 100, name, 0, nullptr, nullptr, 0, 0, 0, 0);
    ShopListItem out;
    if (!BrunokUseBLSCondensator(&eaten, &out)) return std::make_pair(key, CString(name));
    return std::make_pair(out.m_key, out.m_name);
  };
  struct Case {
    const char *code, *name;
  };
  const Case cases[] = {{"C100100", "Gerste"},
                        {"E100120", "H\xFChnerei, roh"},
                        {"E100830", "H\xFChnerei, Landhuhn, roh"},
                        {"C500120", "Fadennudeln, Weizen"}};
  for (const Case& c : cases) {
    CFK key;
    key.SetParts('B', "LS", c.code, nullptr);
    EXPECT_EQ(c.name, bought(key, "").second.str()) << c.code;
  }
  CBlsKurzRec search(0);
  int foods = 0;
  for (BOOL more = search.First(); more; more = search.Next()) {
    if (search.FKType != "B") continue;
    CFK key;
    key.SetParts('B', "LS", (search.Art + search.Gruppe + search.Ident).c_str(), nullptr);
    const std::string ident = search.Ident.str();
    const CFK raw = bought(key, search.ST.c_str()).first;
    const std::string raw_ident = raw.GetKeyTail().Mid(2).str();
    if (ident[3] < '2') {
      EXPECT_EQ(key, raw) << ident << " " << search.ST.str();
    } else {
      EXPECT_EQ(ident.substr(0, 3), raw_ident.substr(0, 3)) << search.ST.str();
      EXPECT_LT(raw_ident[3], '2') << search.ST.str();
    }
    ++foods;
  }
  BrunokCloseBLSCondensator();
  EXPECT_EQ(542 + 2, foods);
}

TEST_F(DemonstrationFoodTable, AFoodTableInPlaceIsNeverReplaced) {
  fs::create_directories(fs::path(HostPathOf(103003)).parent_path());
  std::ofstream(HostPathOf(103003), std::ios::binary) << "licensed";
  EXPECT_EQ(1, InstallDemonstrationFoodTable());
  EXPECT_EQ("licensed", Read(HostPathOf(103003)));
  EXPECT_FALSE(fs::exists(HostPathOf(103007))) << "nothing added to it";
}

// The shipped logo comes into a new root's ":FORMULARE:"; one the user put there, in any case, stays alone.
TEST_F(DemonstrationFoodTable, TheFormsLogoIsCopiedOnlyWhereNoneIs) {
  char alias[261] = {};
  KTGetAliasPath(":FORMULARE:", alias);
  const fs::path forms = framework::HostPath(alias);
  const std::string shipped = Read(win::ProgramFolder() + "/FORMULARE/logo.bmp");
  ASSERT_EQ("BM", shipped.substr(0, 2)) << "the build writes the logo beside the programs";

  ASSERT_FALSE(fs::exists(forms / "logo.bmp"));
  EXPECT_EQ(1, BrunokInstallTemplates());
  EXPECT_EQ(shipped, Read(forms / "logo.bmp"));

  fs::remove(forms / "logo.bmp");
  std::ofstream(forms / "LOGO.BMP", std::ios::binary) << "own logo";
  EXPECT_EQ(1, InstallFormsLogo());
  EXPECT_EQ("own logo", Read(forms / "LOGO.BMP"));
  EXPECT_FALSE(fs::exists(forms / "logo.bmp")) << "no second logo beside it";
}

// The shipped letters come into the Word folder where none of their name is; a placeholder an earlier
// version shipped gives way to the letter, a document of the counsellor's stays.
TEST_F(DemonstrationFoodTable, TheLettersReplaceOnlyTheirOldPlaceholders) {
  char alias[261] = {};
  KTGetAliasPath(":WORD:", alias);
  const fs::path word = framework::HostPath(alias);
  const std::string shipped = Read(win::ProgramFolder() + "/WORD/K1ANSCH4.DOC");
  ASSERT_EQ("PK", shipped.substr(0, 2)) << "the build writes the letters beside the programs";
  fs::create_directories(word);
  std::ofstream(word / "k1ansch4.doc", std::ios::binary) << "Demonstration: Auswertschreiben.\nPlatzhalter\n";
  std::ofstream(word / "K1ANSCH8.DOC", std::ios::binary) << "Mein eigener Brief";
  EXPECT_EQ(1, InstallWordLetters());
  EXPECT_EQ(shipped, Read(word / "k1ansch4.doc"));
  EXPECT_FALSE(fs::exists(word / "K1ANSCH4.DOC")) << "no second letter beside it";
  EXPECT_EQ("Mein eigener Brief", Read(word / "K1ANSCH8.DOC"));
  EXPECT_EQ(Read(win::ProgramFolder() + "/WORD/K1ANSCH2.DOC"), Read(word / "K1ANSCH2.DOC"));
}

// The program folder's modules are linked into the module folder; a module of the user's name stays.
TEST(CalculationModules, AreLinkedWhereNoneOfTheirNameIs) {
  const fs::path root = fs::path(std::getenv("QUILLAR_ROOT"));
  const fs::path program = root / "program";
  const fs::path modules = root / "modules" / "GMO";
  fs::create_directories(program / "folder.n32");
  fs::create_directories(modules);
  for (const char* name : {"basis.n32", "pool.N32", "own.n32", "other.so"}) std::ofstream(program / name) << name;
  std::ofstream(modules / "OWN.N32") << "the user's";
  EXPECT_EQ(2, LinkCalculationModules(program.string(), modules.string() + "\\"));
  EXPECT_EQ(fs::path(program / "basis.n32"), fs::read_symlink(modules / "basis.n32"));
  EXPECT_EQ(fs::path(program / "pool.N32"), fs::read_symlink(modules / "pool.N32"));
  EXPECT_FALSE(fs::exists(modules / "own.n32"));
  EXPECT_FALSE(fs::exists(modules / "other.so"));
  EXPECT_FALSE(fs::exists(modules / "folder.n32"));
  EXPECT_EQ(0, LinkCalculationModules(program.string(), modules.string())) << "a second start links nothing";
}

// A link that an earlier start made to another installation's module, or to a build that is gone, is
// pointed at the program's module; a module file of the user's stays.
TEST(CalculationModules, LinksToModulesElsewhereArePointedAtTheProgramsOwn) {
  const fs::path root = fs::path(std::getenv("QUILLAR_ROOT"));
  const fs::path program = root / "usr" / "lib" / "quillar";
  const fs::path modules = root / "modules" / "GMO";
  fs::create_directories(program);
  fs::create_directories(root / "build" / "bin");
  fs::create_directories(modules);
  for (const char* name : {"basis.n32", "pool.n32", "last.n32"}) std::ofstream(program / name) << name;
  std::ofstream(root / "build" / "bin" / "basis.n32") << "the build's";
  fs::create_symlink(root / "build" / "bin" / "basis.n32", modules / "basis.n32");
  fs::create_symlink(root / "gone" / "pool.n32", modules / "pool.n32");
  std::ofstream(modules / "LAST.N32") << "the user's";

  EXPECT_EQ(2, LinkCalculationModules(program.string(), modules.string()));
  EXPECT_EQ(program / "basis.n32", fs::read_symlink(modules / "basis.n32"));
  EXPECT_EQ(program / "pool.n32", fs::read_symlink(modules / "pool.n32"));
  EXPECT_EQ("the user's", Read(modules / "LAST.N32"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(modules / "last.n32")));
  EXPECT_EQ("the build's", Read(root / "build" / "bin" / "basis.n32")) << "only the link changes";
}

// The demonstration definition file is copied where the module folder holds none; the user's stays.
TEST(CalculationModules, GetTheDemonstrationDefinitionWhereNoneIs) {
  const fs::path root = fs::path(std::getenv("QUILLAR_ROOT"));
  const fs::path program = root / "program";
  const fs::path modules = root / "modules" / "GMO";
  fs::create_directories(program / "GMO");
  std::ofstream(program / "GMO" / "BASIS.F") << "' demonstration\r\n";
  EXPECT_EQ(1, CopyDemonstrationDefinition(program.string(), modules.string() + "\\"));
  EXPECT_EQ("' demonstration\r\n", Read(modules / "BASIS.F"));
  EXPECT_FALSE(fs::exists(modules / "BASIS.F.part"));

  fs::remove(modules / "BASIS.F");
  std::ofstream(modules / "basis.f") << "the user's";
  EXPECT_EQ(1, CopyDemonstrationDefinition(program.string(), modules.string()));
  EXPECT_EQ("the user's", Read(modules / "basis.f"));
  EXPECT_FALSE(fs::exists(modules / "BASIS.F")) << "no second file beside it";

  fs::remove(modules / "basis.f");
  fs::remove(program / "GMO" / "BASIS.F");
  EXPECT_EQ(0, CopyDemonstrationDefinition(program.string(), modules.string())) << "nothing shipped";
}
