#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/brunok.h"
#include "food_table_file.h"
#include "framework/host_path.h"
#include "records/search_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/template_folders.h"
#include "test_paths.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

std::string PathOf(LONG id) {
  char path[261] = {};
  KTGetTrueTableName(id, path);
  return framework::HostPath(path);
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Code, German name, other name, version text.
using FoodLine = std::vector<std::string>;

// The food table with the version text at field 192, ordered by code as the index SBLS orders it.
void WriteFoods(const std::vector<FoodLine>& foods) {
  std::vector<food_table_test::DbfField> fields = food_table_test::FoodTableFields();
  fields[191] = {"VERSION", 'C', 6};
  std::vector<std::vector<std::string>> rows;
  for (const FoodLine& food : foods) {
    std::vector<std::string> row(fields.size());
    row[0] = food[0];
    row[1] = "B";
    row[2] = food[1];
    row[3] = food[2];
    row[191] = food[3];
    rows.push_back(row);
  }
  fs::create_directories(fs::path(PathOf(103003)).parent_path());
  food_table_test::WriteDbase(PathOf(103003), fields, rows);
}

// Every search row as a line of its columns.
std::string Listing(LONG id) {
  std::string out;
  auto add = [&](std::initializer_list<std::string> columns) {
    std::string line;
    for (const std::string& c : columns) line += c + "|";
    line.pop_back();
    out += line + "\n";
  };
  if (id == 103002) {
    CBlsKurzRec rec(0);
    for (BOOL more = rec.First(); more; more = rec.Next())
      add({rec.FKType.c_str(), rec.FKProvider.c_str(), rec.Art.c_str(), rec.Gruppe.c_str(), rec.Ident.c_str(),
           std::to_string(rec.Version), rec.ST.c_str()});
  } else if (id == 103001) {
    CGruppenRec rec(0);
    for (BOOL more = rec.First(); more; more = rec.Next())
      add({rec.FKType.c_str(), rec.FKProvider.c_str(), rec.Art.c_str(), rec.Gruppe.c_str(), rec.Name.c_str()});
  } else {
    CArtenRec rec(0);
    for (BOOL more = rec.First(); more; more = rec.Next())
      add({rec.FKType.c_str(), rec.FKProvider.c_str(), rec.Art.c_str(), rec.Name.c_str()});
  }
  return out;
}

std::string Golden(const char* name) { return Read(std::string(quillar_test::kFixtures) + "/search_tables/" + name); }

class SearchTables : public ::testing::Test {
 protected:
  void SetUp() override {
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, CreateEveryTable());
    ASSERT_EQ(1, CreateTemplateFolders());
  }
  void TearDown() override { KLBDEExit(); }

  // Delivered groups and kinds, with the user's own entries of an earlier build among them.
  static void WriteDelivered() {
    CGruppenRec groups(1);
    const std::vector<std::vector<const char*>> group_rows = {
        {"X", "A0", "2", "1", "BLS-Erweiterung", "", "", ""},
        {"R", "A0", "0", "1", "Rezepte", "", "", ""},
        {"B", "LS", "A", "B", "alt", "Buchstabe", "Letter", ""},
        {"B", "LS", "A", "1", "alt", "  Alkoholfrei", "Soft drinks", ""},
        {"B", "LS", "B", "1", "alt", "Brot ", "Bread", ""},
    };
    for (const auto& r : group_rows) {
      groups.FKType = r[0], groups.FKProvider = r[1], groups.Art = r[2], groups.Gruppe = r[3];
      groups.Name = r[4], groups.NameGerman = r[5], groups.NameOther = r[6], groups.NameSwedish = r[7];
      ASSERT_EQ(1, groups.Insert());
    }
    CArtenRec kinds(1);
    const std::vector<std::vector<const char*>> kind_rows = {
        {"X", "A0", "2", "BLS-Erweiterung", ""}, {"B", "LS", "A", "alt", "Getr\xE4nke"},
        {"B", "LS", "B", "alt", "Brot"},         {"B", "LS", "I", "alt", "Eier"},
        {"B", "LS", "J", "alt", "Fette"},
    };
    for (const auto& r : kind_rows) {
      kinds.FKType = r[0], kinds.FKProvider = r[1], kinds.Art = r[2], kinds.Name = r[3], kinds.NameGerman = r[4];
      ASSERT_EQ(1, kinds.Insert());
    }
  }
};

}  // namespace

// The cases of the build in one food table: codes "AA" to "AZ" skipped in German, a blank name, the
// trimmed name, "siehe " for codes 6 to 9, versions by edition, and the last food of the edition that
// lacks four kinds.
TEST_F(SearchTables, BuildsTheSearchRowsGroupsAndKindsOfAGermanInstallation) {
  WriteFoods({
      {"6100001", "Brot", "Bread", "II.3"},
      {"AA00001", "Abk\xFCrzung", "Short", "II.3"},
      {"B100001", "  Brot#* ", "Bread", "II.3"},
      {"B100002", "   ", "Blank", "II.3"},
      {"D077000", "Marke", "Mark", "II.3"},
      {"F100001", "Apfel", "Apple", "II.1"},
      {"G100001", "Birne", "Pear", "II.3z"},
      {"Y999242", "Ende", "End", "II.3"},
  });
  WriteDelivered();
  EXPECT_EQ(5, IsDatabaseAbsendTemp()) << "the search table is empty";
  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  EXPECT_EQ(Golden("blskurz.txt"), Listing(103002));
  EXPECT_EQ(Golden("gruppen.txt"), Listing(103001));
  EXPECT_EQ(Golden("arten.txt"), Listing(103000));
  EXPECT_EQ(0, IsDatabaseAbsendTemp());
  // The template holds them now: a restore of the temporary folder brings them back as built.
  ASSERT_EQ(0, Brunok_SerClearDatabase(1, nullptr));
  EXPECT_EQ(Golden("blskurz.txt"), Listing(103002));
  EXPECT_EQ(Golden("gruppen.txt"), Listing(103001));
  EXPECT_EQ(Golden("arten.txt"), Listing(103000));
  char template_folder[261] = {};
  KTGetAliasPath(":VIRGIN2:", template_folder);

  // A second call finds all three current and writes nothing.
  const std::string before[] = {Read(PathOf(103002)), Read(PathOf(103001)), Read(PathOf(103000))};
  fs::remove(framework::HostPath(template_folder) + "BLSKURZ.DB");
  EXPECT_EQ(0, Brunok_Init_BLSKURZ(0));
  EXPECT_TRUE(before[0] == Read(PathOf(103002)));
  EXPECT_TRUE(before[1] == Read(PathOf(103001)));
  EXPECT_TRUE(before[2] == Read(PathOf(103000)));
  EXPECT_FALSE(fs::exists(framework::HostPath(template_folder) + "BLSKURZ.DB")) << "nothing copied";
}

TEST_F(SearchTables, AnEmptyFoodTableFailsAndBuildsNothing) {
  WriteFoods({});
  EXPECT_EQ(88000011, Brunok_Init_BLSKURZ(0));
  EXPECT_EQ("", Listing(103002));
  fs::remove(PathOf(103003));
  EXPECT_EQ(88000011, Brunok_Init_BLSKURZ(0)) << "a missing food table as well";
}
