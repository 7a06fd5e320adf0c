#include "brunok/search_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/startup.h"
#include "food_table_file.h"
#include "framework/ansi_literal.h"
#include "framework/host_path.h"
#include "nutrient_fixture.h"
#include "progress/recording_presenter.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "refused_writes.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/template_folders.h"
#include "test_paths.h"
#include "win/folders.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

using nutrient_fixture::PathOf;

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

namespace {

// The tables the entry of own foods and recipes touches, in the older layout, with the indexes it uses.
bool MakeOlderEntryTables() {
  using nutrient_fixture::Fields;
  using nutrient_fixture::MakeOlder;
  const auto index = [](const char* name, std::vector<std::uint16_t> fields) {
    dbengine::IndexDesc d;
    d.name = name;
    d.fields = std::move(fields);
    return d;
  };
  return MakeOlder(103000, Fields({{3, 7}}), {1}) && MakeOlder(103001, Fields({{3, 8}}), {1, 2}) &&
         MakeOlder(103002, Fields({{3, 7}}), {1, 2, 3}) &&
         MakeOlder(100000, {3, 4, 8, 9, 10, 11}, {1}, {index("AG_Index", {4, 5})}) &&
         MakeOlder(100002, Fields({{3, 7}}), {1, 2}, {index("A_GDirty_Index", {1, 2, 4})}) &&
         MakeOlder(100003, Fields({{3, 14}}), {1, 2, 3}, {index("AG_Z_Index", {1, 2, 12})}) &&
         MakeOlder(100004, Fields({{3, 6}, {9, 12}}), {1, 2, 3, 4}, {nutrient_fixture::IngredientIndex({5, 6, 7})});
}

void AddOwnFood(int layout, const char* code, const char* name) {
  CBlsExtSRec food(1);
  if (layout == 2) food.FKType = "X", food.FKProvider = "A0";
  food.Code = code;
  food.FoodName = name;
  food.Kind = CString(code[0]);
  food.Group = CString(code[1]);
  ASSERT_EQ(1, food.Insert()) << code;
}

void AddRecipeGroup(int layout, const char* group, const char* name) {
  CRezGrpRec rec(1);
  if (layout == 2) rec.FKType = "R", rec.FKProvider = "A0";
  rec.Art = "0";
  rec.Gruppe = group;
  rec.GroupName = name;
  ASSERT_EQ(1, rec.Insert()) << group;
}

// Placeholder rows: their first key column is "-".
template <typename Rec>
void AddPlaceholder(int layout) {
  Rec rec(1);
  if (layout == 2)
    rec.FKType = "-", rec.FKProvider = "A0";
  else
    rec.Art = "-";
  rec.Gruppe = "9";
  ASSERT_EQ(1, rec.Insert());
}

// Own foods of two kinds; recipe group 1 with a recipe with and one without ingredients, group 2 with a
// recipe without, group 3 without recipes; placeholders among the recipes and ingredients.
void WriteUserData(int layout) {
  AddOwnFood(layout, "2000001", "Eiweißpulver"_ansi);
  AddOwnFood(layout, "2000002", "Fruchtmus");
  AddOwnFood(layout, "3100001", "Kräutersalz"_ansi);
  nutrient_fixture::Writer writer(layout);
  writer.Recipe("0100001", "Zuckerteig", 100, 200);
  writer.Ingredient("0100001", 1, 'B', "B100001", 50);
  writer.Recipe("0100002", "Leerer Teig", 100, 100);
  writer.Recipe("0200001", "Nur Name", 100, 100);
  ASSERT_TRUE(writer.ok());
  AddRecipeGroup(layout, "1", "Teige");
  AddRecipeGroup(layout, "2", "Ohne Zutaten");
  AddRecipeGroup(layout, "3", "Leer");
  AddPlaceholder<CRezZutRec>(layout);
  AddPlaceholder<CRezRezRec>(layout);
}

std::string RecipeMarkListing() {
  std::string out;
  CRezGrpRec groups(0);
  for (BOOL more = groups.First(); more; more = groups.Next())
    out += std::string(groups.Gruppe.c_str()) + "=" + groups.Mark.c_str() + " ";
  CRezRezRec recipes(0);
  for (BOOL more = recipes.First(); more; more = recipes.Next())
    out += std::string(recipes.Gruppe.c_str()) + recipes.Ident.c_str() + ":" + std::to_string(recipes.IngredientCount) +
           recipes.Mark1.c_str() + recipes.Mark2.c_str() + " ";
  return out;
}

std::string AllListings() {
  return "BLSKURZ\n" + Listing(103002) + "GRUPPEN\n" + Listing(103001) + "ARTEN\n" + Listing(103000) + "MARKS\n" +
         RecipeMarkListing() + "\n";
}

class UserEntries : public SearchTables, public ::testing::WithParamInterface<int> {
 protected:
  void Build() {
    if (GetParam() == 1) {
      ASSERT_TRUE(MakeOlderEntryTables());
    }
    WriteFoods({{"B100001", "Brot", "Bread", "II.3"}, {"D077000", "Marke", "Mark", "II.3"}});
    WriteDelivered();
    WriteUserData(GetParam());
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    ASSERT_EQ(0, Brunok_Init_Recipes_And_BLS_Extension(0));
  }
};

}  // namespace

// The search tables after the build and the entry of own foods and recipes, in both layouts: every own
// food with its kind and group, the recipe with ingredients with its group and the kind of recipes; the
// recipes and groups marked; the placeholders gone.
TEST_P(UserEntries, OwnFoodsAndRecipesWithIngredientsAreEntered) {
  Build();
  const std::string golden = GetParam() == 2 ? "entries_layout2.txt" : "entries_layout1.txt";
  EXPECT_EQ(Golden(golden.c_str()), AllListings());
  CRezZutRec ingredients(0);
  EXPECT_FALSE(ingredients.FindKey1("-")) << "the placeholder went";
  // A second run finds everything entered and changes no listing.
  const std::string before = AllListings();
  EXPECT_EQ(0, Brunok_Init_Recipes_And_BLS_Extension(0));
  EXPECT_EQ(before, AllListings());
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, UserEntries, ::testing::Values(2, 1));

namespace {

// A change after the first entry, then the entry again; what the listings must (not) hold afterwards.
struct EntryCase {
  const char* name;
  std::function<void()> change;
  std::vector<std::string> present, absent;
  std::string marks;  // empty: not checked
};

bool Holds(const std::string& listing, const std::string& line) {
  return ("\n" + listing).find("\n" + line + "\n") != std::string::npos;
}

void DeleteOwnFood(const char* code) {
  CBlsExtSRec foods(1);
  ASSERT_TRUE(foods.FindKey3("X", "A0", code));
  ASSERT_EQ(1, foods.Delete());
}

void AddGroupRow(const char* art, const char* group) {
  CGruppenRec groups(1);
  groups.FKType = "X", groups.FKProvider = "A0", groups.Art = art, groups.Gruppe = group, groups.Name = "alt";
  ASSERT_EQ(1, groups.Insert());
}

}  // namespace

TEST_F(SearchTables, TheEntryOfOwnFoodsAndRecipesFollowsTheirChanges) {
  const std::vector<EntryCase> cases = {
      {"an own food deleted: its entry, group and kind go when no other own food uses them",
       [] { DeleteOwnFood("3100001"); },
       {"X|A0|2|0|00001|3|Eiwei\xDFpulver", "X|A0|2|0|BLS-Erweiterung", "X|A0|2|BLS-Erweiterung"},
       {"X|A0|3|1|00001|3|Kr\xE4utersalz", "X|A0|3|1|BLS-Erweiterung", "X|A0|3|BLS-Erweiterung"},
       ""},
      {"an own food deleted: its group and kind stay for another own food",
       [] { DeleteOwnFood("2000002"); },
       {"X|A0|2|0|00001|3|Eiwei\xDFpulver", "X|A0|2|0|BLS-Erweiterung", "X|A0|2|BLS-Erweiterung"},
       {"X|A0|2|0|00002|3|Fruchtmus"},
       ""},
      {"an own food renamed: its entry takes the name",
       [] {
         CBlsExtSRec foods(1);
         ASSERT_TRUE(foods.FindKey3("X", "A0", "2000002"));
         foods.FoodName = "Apfelmus";
         ASSERT_EQ(1, foods.Modify());
       },
       {"X|A0|2|0|00002|3|Apfelmus"},
       {"X|A0|2|0|00002|3|Fruchtmus"},
       ""},
      {"two stale groups in a row: both go in one run",
       [] {
         AddGroupRow("2", "5");
         AddGroupRow("2", "6");
       },
       {"X|A0|2|0|BLS-Erweiterung"},
       {"X|A0|2|5|alt", "X|A0|2|6|alt"},
       ""},
      {"no recipe with ingredients any more: no recipe entry, group or kind",
       [] {
         CRezZutRec ingredients(1);
         ASSERT_EQ(1, ingredients.DeleteAll());
       },
       {},
       {"R|A0|0|1|00001|3|Zuckerteig", "R|A0|0|1|Teige", "R|A0|0|Rezepte"},
       "1=* 2=* 3=+ 100001:0++ 100002:0++ 200001:0++ "},
      {"a placeholder ingredient: deleted before the counting, the entry answers 0",
       [] { AddPlaceholder<CRezZutRec>(2); },
       {"R|A0|0|1|00001|3|Zuckerteig", "R|A0|0|1|Teige", "R|A0|0|Rezepte"},
       {},
       "1= 2=* 3=+ 100001:1 100002:0++ 200001:0++ "},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    for (const auto& entry : fs::directory_iterator(win::DataRoot())) fs::remove_all(entry.path());
    brunok_test::RenewServerDatabase();
    SetUp();
    WriteFoods({{"B100001", "Brot", "Bread", "II.3"}, {"D077000", "Marke", "Mark", "II.3"}});
    WriteDelivered();
    WriteUserData(2);
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    ASSERT_EQ(0, Brunok_Init_Recipes_And_BLS_Extension(0));
    c.change();
    ASSERT_EQ(0, Brunok_Init_Recipes_And_BLS_Extension(0));
    const std::string listing = Listing(103002) + Listing(103001) + Listing(103000);
    for (const std::string& line : c.present) EXPECT_TRUE(Holds(listing, line)) << line << "\n" << listing;
    for (const std::string& line : c.absent) EXPECT_FALSE(Holds(listing, line)) << line << "\n" << listing;
    if (!c.marks.empty()) {
      EXPECT_EQ(c.marks, RecipeMarkListing());
    }
  }
}

// The own foods' table lacks the index the group step uses: the entry fails with that step's code, and
// what the steps before it changed is rolled back.
TEST_F(SearchTables, AFailedStepOfTheEntryChangesNothing) {
  WriteFoods({{"B100001", "Brot", "Bread", "II.3"}, {"D077000", "Marke", "Mark", "II.3"}});
  WriteDelivered();
  WriteUserData(2);
  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  ASSERT_EQ(0, Brunok_Init_Recipes_And_BLS_Extension(0));
  const std::string before = AllListings();
  ASSERT_TRUE(nutrient_fixture::MakeOlder(100000, nutrient_fixture::Fields({{1, 12}}), {1, 2, 3}));
  AddOwnFood(2, "2000001", "Eiwei\xDFpulver");
  EXPECT_EQ(2401, Brunok_Init_Recipes_And_BLS_Extension(0));
  EXPECT_EQ(before, AllListings()) << "the other own foods' entries are still there";
}

// Stops at the bar and failed writes: the table being built stays as it was, and the user is told.
TEST_F(SearchTables, AStopAtTheBarOrAFailedWriteLeavesTheTablesAsTheyWere) {
  // The build stopped at the bar's position: rolled back, with one notice that begins as told.
  const auto stopped = [](int at, LONG (*build)(HWND), const char* told) {
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    progress::RecordingPresenter bar;
    bar.stop_at = at;
    EXPECT_EQ(88000012, build(0));
    KDProgressBarResetAbort();
    ASSERT_EQ(1u, sink.boxes().size());
    EXPECT_EQ(0u, sink.boxes()[0].text.str().find(told)) << sink.boxes()[0].text.str();
  };
  // The build whose insert of the row of that ident fails: it answers the failure's code.
  const auto refused = [](const char* ident, LONG (*build)(HWND), LONG code) {
    records_test::RefuseWrites(103002, "INSERT", std::string("ROW.f5 = '") + ident + "'");
    EXPECT_EQ(code, build(0));
    records_test::AllowWrites(103002);
  };
  std::vector<FoodLine> foods;
  for (int i = 0; i < 600; ++i) foods.push_back({"B1" + std::to_string(10000 + i), "Brot", "Bread", "II.3"});
  foods.push_back({"D077000", "Marke", "Mark", "II.3"});
  WriteFoods(foods);
  WriteDelivered();
  const std::string before = AllListings();
  stopped(30, Brunok_Init_BLSKURZ, "Der Aufbau der Suchtabellen wurde abgebrochen");
  EXPECT_EQ(before, AllListings());
  refused("10300", Brunok_Init_BLSKURZ, 88000014);
  EXPECT_EQ(before, AllListings());
  EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find(T(103002))) << KTGetLastErrText();

  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  for (int i = 0; i < 130; ++i) AddOwnFood(2, ("20" + std::to_string(10000 + i)).c_str(), "Eigenes");
  const std::string built = AllListings();
  stopped(50, Brunok_Init_Recipes_And_BLS_Extension, "Das Eintragen der eigenen Lebensmittel und Rezepte");
  EXPECT_EQ(built, AllListings());
  refused("10100", Brunok_Init_Recipes_And_BLS_Extension, 2803);
  EXPECT_EQ(built, AllListings());
}
