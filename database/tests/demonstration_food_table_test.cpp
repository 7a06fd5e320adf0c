#include "templates/demonstration_food_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/brunok.h"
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
// temporary folder from its template.
TEST_F(DemonstrationFoodTable, AFreshDataRootBuildsItsSearchTablesFromIt) {
  ASSERT_EQ(1, CreateEveryTable());
  ASSERT_EQ(1, CreateTemplateFolders());
  ASSERT_EQ(1, InstallDemonstrationFoodTable());
  ASSERT_EQ(0, Brunok_SerClearDatabase(1, nullptr));
  EXPECT_EQ(5, IsDatabaseAbsendTemp()) << "the search table is empty";

  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  EXPECT_EQ(0, IsDatabaseAbsendTemp());
  CBlsDatVersionRec foods;
  ASSERT_TRUE(foods.IsOpen());
  const LONG food_count = foods.GetRecordCount();
  EXPECT_LE(40, food_count) << "a few dozen foods";
  CBlsKurzRec search(0);
  EXPECT_EQ(food_count, search.GetRecordCount()) << "a row for every food";
  ASSERT_TRUE(search.FindKey5("B", "LS", "D", "0", "77000")) << "the marker food";
  EXPECT_EQ("Kokoswasser", search.ST);
  ASSERT_TRUE(search.FindKey5("B", "LS", "G", "1", "00001"));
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

  // A second call finds the tables current: nothing is written, nothing copied.
  const std::vector<std::string> before = SearchTableFiles();
  EXPECT_EQ(0, Brunok_Init_BLSKURZ(0));
  EXPECT_TRUE(before == SearchTableFiles());
}

// Values per 100 g in the code table's units, a column for every stored code and GP; the composite
// foods with their breakdown rows.
TEST_F(DemonstrationFoodTable, HoldsEveryStoredCodeInTheCodeTablesUnits) {
  ASSERT_EQ(1, InstallDemonstrationFoodTable());
  auto foods = OpenFoodTableByCode();
  ASSERT_NE(nullptr, foods);
  const char* table = nullptr;
  const LONG codes = KNutList(&table);
  std::vector<const char*> fields;
  for (LONG position = 30; position < codes; ++position) fields.push_back(table + 5 * position);
  fields.push_back("GP");
  ASSERT_EQ(1, foods->SelectDataFields(static_cast<SHORT>(fields.size()), fields.data()));
  struct Value {
    const char* code;
    const char* field;
    double value;
  };
  // Barley: 9.77 g water, 1321 kJ with 15.64 g fibre (8 kJ/g); the soup the mean of its parts.
  for (const Value& v : {Value{"C100001", "ZW", 9770}, Value{"C100001", "GJZB", 1321}, Value{"C100001", "GJ", 1195.88},
                         Value{"C100001", "GP", 60}, Value{"M100001", "ZE", 3260}, Value{"X100001", "GJZB", 154.9}}) {
    SCOPED_TRACE(std::string(v.code) + " " + v.field);
    ASSERT_TRUE(foods->FindKey1(v.code));
    SHORT index = 0;
    while (std::string(fields[index]) != v.field) ++index;
    EXPECT_NEAR(v.value, foods->GetDataFieldValue(index), 1e-6);
  }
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
