/*
 * Checks reading backup and exchange files back into the database, along with the naming of
 * backups and the choice of free keys. The fixture starts the engine with a first set of recipes
 * and catches message boxes in a scripted sink. Restore tests typically write a small text or
 * archive under the root folder, pass it to BrunokSerIn with an option word, and compare the
 * result code with the rows, restored keys, boxes and temporary files left behind. The helpers
 * turn tables and key lists into plain strings, so a whole state can be compared at once. Answers
 * to boxes have to be scripted before the restore that raises them.
 */
#include "backup/restore_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/restore.h"
#include "brunok/sessions.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "startup_support.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "zip_archive/archiver.h"

namespace {

namespace fs = std::filesystem;

// QUILLAR_ROOT must be set before this is called, since a std::string cannot be built from a null
// pointer.
std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// The path is built while the local buffer still exists, so callers get a value that no longer
// depends on it.
fs::path AliasFolder(const char* alias) {
  char folder[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, folder));
}

// Gives one line per recipe as provider, group, number and name, such as "A0 1 00042 Linsensuppe".
// The rows keep the order in which First and Next deliver them, and expected lists compared as a
// whole depend on that order.
std::vector<std::string> Recipes() {
  std::vector<std::string> rows;
  CRezRezRec recipes;
  for (BOOL ok = recipes.First(); ok; ok = recipes.Next())
    rows.push_back(std::string(recipes.FKProvider.c_str()) + " " + recipes.Gruppe.c_str() + " " +
                   recipes.Ident.c_str() + " " + recipes.RecipeName.c_str());
  return rows;
}

// Every file below the temporary folder, by its path there.
std::vector<std::string> TempFiles() {
  std::vector<std::string> files;
  const fs::path temp = AliasFolder(":TEMPDATEN:");
  for (const auto& entry : fs::recursive_directory_iterator(temp)) files.push_back(fs::relative(entry.path(), temp));
  // Directory iteration has no fixed order, so two snapshots can only be compared once sorted.
  // Folders are listed too, which means that a leftover empty folder also shows up as a
  // difference.
  std::sort(files.begin(), files.end());
  return files;
}

// ASSERT_EQ in a helper leaves only the helper: after a failed insert the test is marked as failed
// but the calling code runs on.
void AddGroup(const char* provider, const char* group) {
  CRezGrpRec row(1);
  row.FKType = "R", row.FKProvider = provider, row.Art = "0", row.Gruppe = group, row.GroupName = "Gruppe";
  ASSERT_EQ(1, row.Insert());
}

void AddExtension(const char* code) {
  CBlsExtSRec row(1);
  row.FKType = "X", row.FKProvider = "A0", row.Code = code, row.FoodName = "Eigenes";
  ASSERT_EQ(1, row.Insert());
}

// Takes over the keys: each text is copied out before its CFK is deleted, and the array is emptied
// so that no dangling pointers stay in it. A second call on the same array therefore returns an
// empty list.
std::vector<std::string> KeysOf(CPointerArray& keys) {
  std::vector<std::string> texts;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CFK* key = static_cast<CFK*>(keys.GetAt(i));
    texts.push_back(key->GetLogText().c_str());
    delete key;
  }
  keys.RemoveAll();
  return texts;
}

// The version line is 11 characters long including its line end. The version 7 cases cut off
// exactly that much to put another version in front, so a change here has to be carried over
// there.
const std::string kRecipeCategory = "Version=6\r\nPR RA0\r\npr Eigene_Rezepte\r\n@\r\n";

// Each block ends with a line holding only "@". Group("1") gives the lines "RG 1", "rg Suppen" and
// "@".
std::string Group(const char* key) { return std::string("RG ") + key + "\r\nrg Suppen\r\n@\r\n"; }

std::string Recipe(const char* key, const char* name) {
  return std::string("RR ") + key + "\r\nbz 0002 " + name + "\r\nsb 00000000 00000000\r\n@\r\n";
}

class RestoreDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    startup_test::StartEngine();
    startup_test::FirstStartWithRecipes();
    // Boxes go to the recording sink, which answers them by script.
    win::SetHeadless(false);
  }
  // One test installs a clock that refers to a local counter of its own. The clock must be dropped
  // here, because that counter is gone once the test body has ended.
  void TearDown() override {
    SetBackupNameClock(nullptr);
    KLBDEExit();
  }

  // Binary mode keeps the CR LF line ends as they are on any platform. The temporary stream is
  // closed at the end of its statement, so the file is complete before the path is returned. An
  // existing file of that name is replaced.
  fs::path Write(const char* name, const std::string& text) {
    const fs::path file = fs::path(Root()) / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  // Declared before scoped_, which refers to it: members are destroyed in reverse order, so the
  // sink outlives its registration.
  win::RecordingSink sink_;
  win::ScopedInteractionSink scoped_{sink_};
};

}  // namespace

TEST_F(RestoreDriver, NamesBackupFilesByTheMinuteHourDayOrMonth) {
  struct Time {
    int hour, minute;
    const char* stamp;
  };
  // The hour becomes a letter counted from A for 0, so 14 gives O and 23 gives X. The minute
  // follows with two digits.
  const Time times[] = {{14, 7, "20261216.O07"}, {23, 59, "20261216.X59"}, {0, 5, "20261216.A05"}};
  char folder[261] = {};
  const std::string backups = KTGetAliasPath(":SICHERUNG:", folder);
  // Indexed by mode, this is how much of the stamp the name keeps. For "20261216.O07" mode 1 keeps
  // all 12 characters, mode 3 gives "20261216.O", mode 4 "20261216" and mode 6 "202612". Modes 0
  // and 7 give an empty name.
  constexpr size_t kLengths[] = {0, 12, 11, 10, 8, 7, 6, 0};
  for (const Time& t : times) {
    SetBackupNameClock([t] {
      std::tm time{};
      // std::tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026.
      time.tm_year = 126, time.tm_mon = 11, time.tm_mday = 16, time.tm_hour = t.hour, time.tm_min = t.minute;
      return time;
    });
    for (SHORT mode = 0; mode <= 7; ++mode) {
      SCOPED_TRACE(std::string(t.stamp) + " mode " + std::to_string(mode));
      const std::string expected = kLengths[mode] ? backups + std::string(t.stamp).substr(0, kLengths[mode]) : "";
      EXPECT_EQ(expected, BrunokSer_Generate_Save_Filename(mode));
    }
  }
}

TEST_F(RestoreDriver, ABackupNameTakenWaitsForTheNextMinuteOnlyInModeOne) {
  int calls = 0;
  // The clock stands at minute 7 for the first two calls and at minute 8 from the third on. The
  // wait for a free name can thus end without real time passing.
  SetBackupNameClock([&calls] {
    std::tm time{};
    time.tm_year = 126, time.tm_mon = 11, time.tm_mday = 16, time.tm_hour = 14, time.tm_min = calls++ < 2 ? 7 : 8;
    return time;
  });
  fs::create_directories(AliasFolder(":SICHERUNG:"));
  // The first file blocks the mode 1 name of minute 7, the second the mode 4 name of the day. Mode
  // 4 gives up with an empty name, while mode 1 goes on to "20261216.O08".
  std::ofstream(AliasFolder(":SICHERUNG:") / "20261216.O07") << "taken";
  std::ofstream(AliasFolder(":SICHERUNG:") / "20261216") << "taken";
  EXPECT_STREQ("", BrunokSer_Generate_Save_Filename(4)) << "one backup a day";
  // The mode 4 call has used the clock as well, so the counter goes back to 0 to have mode 1 start
  // at minute 7 again.
  calls = 0;
  EXPECT_TRUE(std::string(BrunokSer_Generate_Save_Filename(1)).ends_with("20261216.O08"));
  EXPECT_GE(calls, 3) << "it waited until the minute had passed";
}

TEST_F(RestoreDriver, RestoresRecordsUnderNewKeysByTheConflictWordAndTheAnswers) {
  AddGroup("LS", "1");
  const std::string own = "A0 1 00042 Linsensuppe", delivered = "LS 1 00042 Lieferrezept";
  // One conflict and its outcome: rows is the whole recipe table afterwards, restored the keys
  // handed back to the caller. A cancelled question returns 30099, leaves the table alone and
  // lists no key.
  struct Case {
    const char* name;
    LONG recipe_field;  // 0 overwrite, 1 new entry, 2 ask
    const char* provider;
    int answer;  // to the question, when one is due
    LONG result;
    std::vector<std::string> rows;
    std::vector<std::string> restored;
    bool asked;
  };
  // In the listed keys the group is padded to two places, so group 1 with number 00042 reads
  // "0100042". For provider LS the recipe is overwritten without a question, whatever the conflict
  // field says.
  const Case cases[] = {
      {"overwrite", 0, "A0", 0, 0, {"A0 1 00042 Neu", delivered}, {"R A0 0100042"}, false},
      {"new entry", 1, "A0", 0, 0, {own, "A0 1 00043 Neu", delivered}, {"R A0 0100043"}, false},
      {"asked, yes", 2, "A0", IDYES, 0, {"A0 1 00042 Neu", delivered}, {"R A0 0100042"}, true},
      {"asked, no", 2, "A0", IDNO, 0, {own, "A0 1 00043 Neu", delivered}, {"R A0 0100043"}, true},
      {"asked, cancelled", 2, "A0", IDCANCEL, 30099, {own, delivered}, {}, true},
      {"delivered data, new entry", 1, "LS", 0, 0, {own, "LS 1 00042 Neu"}, {"R LS 0100042"}, false},
      {"delivered data, asked", 2, "LS", IDNO, 0, {own, "LS 1 00042 Neu"}, {"R LS 0100042"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Recipe 00042 of group 1 is there already, in the own category A0 and in the delivered LS.
    {
      CRezRezRec recipes(1);
      recipes.DeleteAll();
    }
    startup_test::AddRecipe("00042", "Linsensuppe");
    {
      CRezRezRec recipe(1);
      recipe.FKType = "R", recipe.FKProvider = "LS", recipe.Art = "0", recipe.Gruppe = "1", recipe.Ident = "00042";
      recipe.RecipeName = "Lieferrezept";
      ASSERT_EQ(1, recipe.Insert());
    }
    const std::string text =
        std::string("Version=6\r\nPR R") + c.provider + "\r\npr Rezepte\r\n@\r\n" + Group("1") + Recipe("00042", "Neu");
    const fs::path file = Write("exchange.QL2", text);
    // A new sink for each case starts with no boxes, so the count checked below is 0 or 1 for this
    // case alone.
    win::RecordingSink sink;
    win::ScopedInteractionSink scoped{sink};
    // The answer is scripted even where no question is due. The box count then shows whether one
    // was asked.
    sink.AnswerBox("Das Rezept \"RA0 0100042\" ist schon vorhanden!", c.answer);
    CPointerArray keys;
    LONG version = 0;
    // The recipe conflict choice sits in the option word from bit 2 up: 1 for a new entry is
    // passed as 4, 2 for asking as 8.
    EXPECT_EQ(c.result, BrunokSerIn(0, 1, file.c_str(), 0, c.recipe_field << 2, 0, &version, &keys));
    EXPECT_EQ(6, version);
    EXPECT_EQ(c.restored, KeysOf(keys));
    ASSERT_EQ(c.asked ? 1u : 0u, sink.boxes().size());
    if (c.asked) {
      // The question already names the number that a No would lead to, so 00043 appears in it even
      // when the answer is Yes or Cancel.
      EXPECT_TRUE(sink.boxes()[0].text.str().ends_with("\"RA0 0100043\" gespeichert.")) << sink.boxes()[0].text.str();
    }
    EXPECT_EQ(c.rows, Recipes());
  }
}

// The file holds group 3 twice, each time with one recipe behind it. With groups 3 to 6 taken, the
// answer No moves the group to 7, and both recipes must land there with their own numbers kept:
// 00042 becomes "0700042" and 00050 becomes "0700050".
TEST_F(RestoreDriver, AMovedGroupTakesItsRecipesAlongAndIsAskedAboutOnce) {
  for (const char* group : {"3", "4", "5", "6"}) AddGroup("A0", group);
  const std::string text =
      kRecipeCategory + Group("3") + Recipe("00042", "Erste") + Group("3") + Recipe("00050", "Zweite");
  const fs::path file = Write("groups.QL2", text);
  sink_.AnswerBox("Die Rezeptgruppe \"RA0 03\"", IDNO);
  CPointerArray keys;
  // The choice for groups starts at bit 4, so 2 << 4 asks about groups while the recipe field
  // stays 0.
  EXPECT_EQ(0, BrunokSerIn(0, 1, file.c_str(), 0, 2 << 4, 0, nullptr, &keys));
  ASSERT_EQ(1u, sink_.boxes().size()) << "the second record of group 3 follows the first";
  EXPECT_TRUE(sink_.boxes()[0].text.str().ends_with("\"RA0 07\" gespeichert.")) << sink_.boxes()[0].text.str();
  EXPECT_EQ((std::vector<std::string>{"R A0 0700042", "R A0 0700050"}), KeysOf(keys));
  const std::vector<std::string> recipes = Recipes();
  EXPECT_NE(recipes.end(), std::find(recipes.begin(), recipes.end(), "A0 7 00042 Erste"));
  EXPECT_NE(recipes.end(), std::find(recipes.begin(), recipes.end(), "A0 1 00042 Linsensuppe"));
}

TEST_F(RestoreDriver, KeyGeneratorsCountUpWithinTheCategoryAndEndWhenItIsFull) {
  const std::string all = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Group keys are a single character out of these 36. Group 1 exists from the start and M is left
  // out, which makes M the only free key although higher ones are taken.
  for (char g : all)
    if (g != 'M' && g != '1') AddGroup("A0", std::string(1, g).c_str());
  CSerIn driver;
  EXPECT_EQ(CString("M"), driver.NewRecipeGroupKey("R", "A0"));
  EXPECT_EQ(CString("0"), driver.NewRecipeGroupKey("R", "B0")) << "another category starts at 0";
  AddGroup("A0", "M");
  // An empty key is the sign that all 36 are used up.
  EXPECT_EQ(CString(""), driver.NewRecipeGroupKey("R", "A0"));
  EXPECT_EQ(CString("00043"), driver.NewRecipeKey("R", "A0", "0", "1"));

  struct Extension {
    std::vector<const char*> existing;
    bool upper;
    const char* expected;
  };
  // Two number ranges are counted separately, one from 2000000 and, with upper set, one from
  // 4900000. An existing 4900000 does not move the lower range, and 2000001 does not move the
  // upper one.
  const Extension extensions[] = {
      {{}, false, "2000000"},          {{"2000001"}, false, "2000002"}, {{"4900000"}, true, "4900001"},
      {{"4900000"}, false, "2000000"}, {{"2000001"}, true, "4900000"},
  };
  for (const Extension& e : extensions) {
    SCOPED_TRACE(e.expected);
    {
      CBlsExtSRec rows(1);
      rows.DeleteAll();
    }
    for (const char* code : e.existing) AddExtension(code);
    CSerIn fresh;
    EXPECT_EQ(CString(e.expected), fresh.NewExtensionKey("X", "A0", e.upper));
  }
  // Only a provider of exactly two letters counts: a digit, a single letter or a third letter
  // makes the answer false.
  EXPECT_TRUE(IsLetterProvider("LS"));
  EXPECT_FALSE(IsLetterProvider("A0"));
  EXPECT_FALSE(IsLetterProvider("L"));
  EXPECT_FALSE(IsLetterProvider("LSX"));
}

TEST_F(RestoreDriver, AFullGroupSpaceStopsWithTheRetryMessage) {
  // These 35 keys and the group 1 that is already there fill the category. Restoring group 1 as a
  // new entry (1 << 4) then finds no key and ends with 30015.
  for (char g : std::string("023456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) AddGroup("A0", std::string(1, g).c_str());
  const fs::path file = Write("full.QL2", kRecipeCategory + Group("1") + Recipe("00042", "Neu"));
  EXPECT_EQ(30015, BrunokSerIn(0, 1, file.c_str(), 0, 1 << 4, 0, nullptr, nullptr));
  // The detail text holds the umlaut as the single byte FC, not as UTF-8.
  EXPECT_TRUE(std::string(BrunokSer_get_Error_Info(nullptr)).starts_with("F\xFCr die Kategorie 'RA0'"));
  const fs::path good = Write("good.QL2", kRecipeCategory);
  EXPECT_EQ(0, BrunokSerIn(0, 1, good.c_str(), 0, 0, 0, nullptr, nullptr));
  EXPECT_STREQ("", BrunokSer_get_Error_Info(nullptr)) << "a new restore clears the detail";
}

TEST_F(RestoreDriver, RefusesWhatItCannotReadAndLeavesEverythingAsItWas) {
  const std::string fixtures = std::string(quillar_test::kFixtures) + "/restore/";
  const std::string good = kRecipeCategory + Group("1") + Recipe("00042", "Neu") + Recipe("00043", "Neu");
  struct Case {
    const char* name;
    std::string file;
    LONG full;
    LONG result;
    const char* detail;  // a piece of the failure detail
    const char* box;     // the end of the box's text
  };
  // Cutting 8 characters from the good text removes the closing "@" and ends inside the "sb" line
  // of the second recipe. The first recipe is still whole, so the check for unchanged rows also
  // covers data that came before the break.
  const Case cases[] = {
      {"a name leaving the folder", fixtures + "dotdot.zip", 1, 89000022, "\"../x\"", nullptr},
      {"an absolute name", fixtures + "absolute.zip", 0, 89000022, "\"/tmp/x.BMP\"", nullptr},
      {"a file nobody reads", fixtures + "stray.zip", 1, 89000022, "\"A0/notes.txt\"", nullptr},
      {"no text part", fixtures + "nopart.zip", 1, 89000022, "~QLS.TMP", nullptr},
      {"a truncated text part, whole", Write("cut1.QLS", good.substr(0, good.size() - 8)).string(), 1, 89000011, "",
       nullptr},
      {"a truncated text part, new keys", Write("cut2.QLS", good.substr(0, good.size() - 8)).string(), 0, 89000011, "",
       nullptr},
      {"version 7, whole", Write("v7a.QLS", "Version=7\r\n" + good.substr(11)).string(), 1, 111, "",
       "Erkannte QLS-Version: 7"},
      {"version 7, new keys", Write("v7b.QLS", "Version=7\r\n" + good.substr(11)).string(), 0, 111, "",
       "Erkannte QLS-Version: 7"},
  };
  // Both snapshots are taken once, before the loop, so anything left by one case also fails the
  // cases after it.
  const std::vector<std::string> recipes = Recipes();
  const std::vector<std::string> temp = TempFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t boxes = sink_.boxes().size();
    if (c.box) sink_.AnswerBox(c.box, IDOK);
    EXPECT_EQ(c.result, BrunokSerIn(0, 1, c.file.c_str(), c.full, 1 << 2, 0, nullptr, nullptr));
    // An empty detail is found in any text, so for those cases this line asks nothing and the
    // result code carries the check.
    EXPECT_NE(std::string::npos, std::string(BrunokSer_get_Error_Info(nullptr)).find(c.detail))
        << BrunokSer_get_Error_Info(nullptr);
    LONG line = 0;
    BrunokSer_get_Error_Info(&line);
    if (c.result == 89000011) {
      EXPECT_GT(line, 3) << "the line the text part broke at";
    }
    EXPECT_EQ(recipes, Recipes());
    EXPECT_EQ(temp, TempFiles());
    // The sink is shared by all cases here, so boxes are counted from where this case began.
    EXPECT_EQ(boxes + (c.box ? 1 : 0), sink_.boxes().size());
    if (c.box && sink_.boxes().size() > boxes) {
      EXPECT_EQ(0u, sink_.boxes().back().text.str().find(
                        "Diese Pemdra Version kann nur Sicherungen der Version 1, 2, 3, 4, 5 und 6 lesen."))
          << "the versions it reads";
    }
  }
  EXPECT_TRUE(sink_.unexpected().empty());
}

TEST_F(RestoreDriver, AZippedRestoreRemovesWhatItUnpackedGoodOrFailed) {
  // A zipped exchange file as the writer packs it: the text part and a picture of the provider.
  const fs::path packing = fs::path(Root()) / "packing";
  fs::create_directories(packing / "A0");
  const std::string text = kRecipeCategory + Group("1") + Recipe("00042", "Neu");
  struct Case {
    const char* name;
    std::string part;
    LONG result;
  };
  const std::vector<std::string> temp = TempFiles();
  // Cutting 4 characters takes away the closing "@" of the recipe, which makes the text part
  // incomplete and gives 89000011.
  for (const Case& c : {Case{"restored", text, 0}, Case{"failed", text.substr(0, text.size() - 4), 89000011}}) {
    SCOPED_TRACE(c.name);
    std::ofstream(packing / "~QLS.TMP", std::ios::binary) << c.part;
    std::ofstream(packing / "A0" / "0100042.BMP", std::ios::binary) << "BMPICTURE";
    const fs::path archive = fs::path(Root()) / (std::string(c.name) + ".QL2");
    // Both calls name the same archive, so it ends up with the text part and the picture. The
    // archive is named after the case, which keeps the two cases apart.
    ASSERT_EQ(0, zip_archive::Pack(archive.string(), (packing / "~QLS.TMP").string(), false, {}).error);
    ASSERT_EQ(0, zip_archive::Pack(archive.string(), (packing / "*.BMP").string(), true, {}).error);
    EXPECT_EQ(c.result, BrunokSerIn(0, 1, archive.c_str(), 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(temp, TempFiles()) << "neither text part, pictures nor filter file stay";
  }
  CGrafikRec pictures;
  EXPECT_EQ(1, pictures.GetRecordCount()) << "the picture of the restore that succeeded";
}

TEST_F(RestoreDriver, TheDeliveredFiltersAndDataComeFromTheOriginalFolder) {
  const std::string path = AliasFolder(":ORIGINAL:").string();
  // The first call finds no filter file in the original folder and reports this in a box with its
  // own caption, besides returning 30907.
  sink_.AnswerBox("mit den Auslieferungsfiltern konnte nicht gefunden werden.", IDOK);
  EXPECT_EQ(30907, BrunokSerInOrgFilter(0));
  ASSERT_EQ(1u, sink_.boxes().size());
  EXPECT_EQ(std::string("Filter reparieren"), sink_.boxes()[0].caption.str());
  EXPECT_TRUE(sink_.boxes()[0].text.str().starts_with("Die Datei \" ")) << sink_.boxes()[0].text.str();
  EXPECT_TRUE(sink_.boxes()[0].text.str().find("org.qlf \" mit") != std::string::npos);

  for (const auto& entry : fs::directory_iterator(path)) fs::remove_all(entry.path());
  // A value no restore would report, so that the check below can tell an untouched variable from
  // one that was written.
  LONG version = -3;
  EXPECT_EQ(0, BrunokSerInOriginal(0, 1, &version));
  EXPECT_EQ(-3, version) << "an empty folder reads nothing";
  // Read in name order: the later file's recipe name stays.
  std::ofstream(fs::path(path) / "b.QLS", std::ios::binary) << kRecipeCategory + Group("1") + Recipe("00042", "Zwei");
  // Written after b.QLS, so the order of creation would leave "Eins". Only reading a.QLS first
  // gives "Zwei", and since both carry the key of the starting recipe, one row remains.
  std::ofstream(fs::path(path) / "a.QLS", std::ios::binary) << kRecipeCategory + Group("1") + Recipe("00042", "Eins");
  EXPECT_EQ(0, BrunokSerInOriginal(0, 1, &version));
  EXPECT_EQ(6, version);
  EXPECT_EQ(std::vector<std::string>{"A0 1 00042 Zwei"}, Recipes());
  LONG line = -1;
  BrunokSer_get_Error_Info(&line);
  EXPECT_GT(line, 0);
}

TEST_F(RestoreDriver, TheCollectedFiltersGoIntoThePoolAndTheirFileGoes) {
  char path[261] = {};
  const fs::path filter_file = framework::HostPath(KTGetTrueTableName(1300098, path));
  const fs::path pool = AliasFolder(":DATEN:") / "FILTER.BIN";
  // A missing pool counts as size 0, so the comparison below holds whether or not a pool existed
  // before the import.
  const auto pool_size = [&] { return fs::exists(pool) ? fs::file_size(pool) : 0; };
  EXPECT_EQ(0, ImportCollectedFilters(0)) << "without a filter file there is nothing to import";
  fs::copy_file(std::string(quillar_test::kFixtures) + "/restore/OBSTARM.QLF", filter_file);
  const auto before = pool_size();
  EXPECT_EQ(0, ImportCollectedFilters(1 << 10));
  EXPECT_GT(pool_size(), before) << "the pool was saved with the filter";
  EXPECT_FALSE(fs::exists(filter_file));
  // The successful import has removed its file, so this puts a new one in its place, with a line
  // that cannot be read as a filter. The import then returns 89000201.
  std::ofstream(filter_file, std::ios::binary) << "F0 Kaputt\r\nzz\r\n";
  EXPECT_EQ(89000201, ImportCollectedFilters(0));
}

TEST_F(RestoreDriver, ANewClientNumberCountsUpFromTheCategorysHighest) {
  // The gap from 2 to 4 is left unused: the next number is the highest plus one. A category
  // without clients starts at 00000000.
  for (const char* number : {"00000001", "00000005"}) {
    CKundeRec client(1);
    client.InitNew("C", "A0", number);
    ASSERT_EQ(1, client.Insert());
  }
  CSerIn driver;
  EXPECT_EQ(CString("00000006"), driver.NewClientKey("C", "A0"));
  EXPECT_EQ(CString("00000000"), driver.NewClientKey("C", "B0"));
}

// A client of the exchange file whose number is taken comes in under the next free number, with its
// session, and is listed among the restored keys.
TEST_F(RestoreDriver, AClientUnderANewNumberKeepsItsSessions) {
  {
    CKundeRec client(1);
    client.InitNew("C", "A0", "00000042");
    ASSERT_EQ(1, client.Insert());
  }
  // The session is nested in the client: it opens with "SZ", closes with "S@", and the client's
  // own "@" follows after it.
  const std::string text =
      "Version=6\r\nPR CA0\r\npr Klienten\r\n@\r\nKD 00000042\r\nna Neu\r\nSZ 0001\r\n"
      "so N J 420 J 1,75 J 70,5 _ 7 3 ___ ________ N J 0\r\nS@\r\n@\r\n";
  const fs::path file = Write("clients.QL2", text);
  CPointerArray keys;
  LONG version = 0;
  // The choice for clients starts at bit 8, and 1 there means a new entry, so the taken number
  // 00000042 becomes 00000043.
  EXPECT_EQ(0, BrunokSerIn(0, 1, file.c_str(), 0, 1L << 8, 0, &version, &keys));
  const std::vector<std::string> restored = KeysOf(keys);
  ASSERT_FALSE(restored.empty());
  EXPECT_NE(std::string::npos, restored[0].find("00000043")) << restored[0];
  // Looks up session 0001 under the given client number. The client inserted above has no session,
  // so finding one under 00000042 would mean it was attached to the wrong client.
  const auto session = [](const char* number) {
    CFK key;
    key.SetParts('C', "A0", number, "0001");
    return BrunokSessionExist(&key);
  };
  EXPECT_TRUE(session("00000043"));
  EXPECT_FALSE(session("00000042")) << "the client that was there keeps what it had";
}
