#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/brunok.h"
#include "frame/status_text.h"
#include "framework/host_path.h"
#include "records/recipe_recs.h"
#include "startup/data_folder_aside.h"
#include "startup/data_restore.h"
#include "startup_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/window_model.h"
#include "zentor/zentor.h"
#include "zip_archive/archiver.h"

namespace {

namespace fs = std::filesystem;

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string>& StatusTexts() {
  static std::vector<std::string> texts;
  return texts;
}

bool Shown(const std::string& start) {
  for (const std::string& text : StatusTexts())
    if (text.starts_with(start)) return true;
  return false;
}

std::vector<std::string> Recipes() {
  std::vector<std::string> rows;
  CRezRezRec recipes;
  for (BOOL ok = recipes.First(); ok; ok = recipes.Next())
    rows.push_back(std::string(recipes.Ident.c_str()) + " " + recipes.RecipeName.c_str());
  return rows;
}

class StartupRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    startup_test::StartEngine();
    startup_test::FirstStartWithRecipes();
    frame_ = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {}},
                                       [](HWND, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
                                         if (message == WM_USER && wparam == KM_STATUS_TEXT)
                                           StatusTexts().push_back(reinterpret_cast<const char*>(lparam));
                                         return 0;
                                       });
    KASetMainFrameWnd(frame_);
    KTSetIniInteger(10181, 0);
  }
  void TearDown() override {
    KASetMainFrameWnd(0);
    DestroyWindow(frame_);
    StatusTexts().clear();
    KLBDEExit();
  }

  // A full backup of the fixture; with a picture it is a zip archive.
  fs::path Backup(const char* name, bool picture) {
    if (picture) {
      CGrafikRec row(1);
      row.FKType = "R", row.FKProvider = "A0", row.Art = "0", row.Gruppe = "1", row.Ident = "00042";
      row.Picture.Append(reinterpret_cast<const BYTE*>("HEADER..BMPDATA"), 15);
      EXPECT_EQ(1, row.Insert());
    }
    const fs::path file = fs::path(Root()) / name;
    CFK all;
    CPointerArray keys;
    keys.Add(&all);
    EXPECT_EQ(0, KLSerOutCFK(0, file.c_str(), -1, &keys, 0));
    keys.RemoveAll();
    if (!picture) return file;
    // Packed as the backup writer packs a backup with pictures: the text part as "~QLS.TMP".
    const fs::path part_folder = fs::path(Root()) / "packing";
    fs::create_directories(part_folder);
    fs::rename(file, part_folder / "~QLS.TMP");
    const zip_archive::RunResult packed =
        zip_archive::Pack(file.string(), (part_folder / "~QLS.TMP").string(), false, [](const auto&) { return true; });
    EXPECT_EQ(0, packed.error);
    fs::remove_all(part_folder);
    return file;
  }

  HWND frame_ = 0;
};

}  // namespace

TEST_F(StartupRestore, ReadsTheVersionFromTheTextPartZippedOrBare) {
  const fs::path bare = Backup("bare.QLS", false);
  const fs::path zipped = Backup("zipped.QLS", true);
  ASSERT_EQ(1, K0IsArchiv(zipped.c_str()));
  const std::string text = Read(bare);
  struct Case {
    const char* name;
    std::string contents;  // empty: the zipped backup
    LONG result, version;
  };
  const Case cases[] = {
      {"current bare", text, 1, 6},
      {"current zipped", "", 1, 6},
      {"without a version line", "KU 1\r\n", 1, 1},
      {"newer", "Version=7\r\n", 0, 7},
      {"version 0", "Version=0\r\n", 0, -5},
  };
  for (const Case& c : cases) {
    fs::path file = zipped;
    if (!c.contents.empty()) {
      file = fs::path(Root()) / "case.QLS";
      std::ofstream(file, std::ios::binary) << c.contents;
    }
    LONG version = -5;
    EXPECT_EQ(c.result, ReadBackupVersion(file.c_str(), &version)) << c.name;
    EXPECT_EQ(c.version, version) << c.name;
  }
  EXPECT_EQ(0, ReadBackupVersion((Root() + "/missing.QLS").c_str(), nullptr));
}

TEST_F(StartupRestore, ACompleteRestoreTakesOverWhatOlderVersionsLackAndGivesTheRowsBack) {
  const std::string text = Read(Backup("current.QLS", false));
  const std::vector<std::string> before = Recipes();
  struct Case {
    LONG version;
    bool portions, names;
  };
  for (const Case& c : {Case{4, true, true}, Case{5, false, true}, Case{6, false, false}}) {
    SCOPED_TRACE(c.version);
    std::string older = text;
    older.replace(older.find("Version=6"), 9, "Version=" + std::to_string(c.version));
    const fs::path file = fs::path(Root()) / "older.QLS";
    std::ofstream(file, std::ios::binary) << older;
    StatusTexts().clear();
    EXPECT_EQ(0, RestoreBackupArchive(0, 0, file.c_str(), true, true));
    EXPECT_EQ(c.portions, Shown("Potionen aus den BLS"));
    EXPECT_EQ(c.names, Shown("Namen\xE4nderungen aus BLS"));
    EXPECT_EQ(before, Recipes());
    EXPECT_FALSE(fs::exists(DataFolderAside::Folder()));
  }
}

TEST_F(StartupRestore, AZippedCurrentBackupRunsNeitherTakeOver) {
  const fs::path zipped = Backup("zipped.QLS", true);
  StatusTexts().clear();
  EXPECT_EQ(0, RestoreBackupArchive(0, 0, zipped.c_str(), true, true));
  EXPECT_TRUE(Shown("BLS-\xC4nderungen \xFC"));
  EXPECT_FALSE(Shown("Potionen"));
  EXPECT_FALSE(Shown("Namen\xE4nderungen"));
  EXPECT_EQ(std::vector<std::string>{"00042 Linsensuppe"}, Recipes());
  char temp[261] = {};
  EXPECT_FALSE(fs::exists(fs::path(framework::HostPath(KTGetAliasPath(":TEMPDATEN:", temp))) / "~QLS.TMP"))
      << "the unpacked part goes";
}

TEST_F(StartupRestore, ABrokenBackupLeavesTheDatabaseAsItWas) {
  const std::string text = Read(Backup("current.QLS", false));
  const fs::path broken = fs::path(Root()) / "broken.QLS";
  std::ofstream(broken, std::ios::binary) << text.substr(0, text.size() * 2 / 3);
  {
    CRezRezRec recipe(1);
    recipe.FKType = "R", recipe.FKProvider = "A0", recipe.Art = "0", recipe.Gruppe = "1", recipe.Ident = "00043";
    recipe.RecipeName = "Tomatensuppe";
    ASSERT_EQ(1, recipe.Insert());
  }
  const std::vector<std::string> before = Recipes();
  EXPECT_NE(0, RestoreBackupArchive(0, 0, broken.c_str(), true, true));
  EXPECT_EQ(before, Recipes()) << "the data folder was put back";
  EXPECT_FALSE(fs::exists(DataFolderAside::Folder()));
  EXPECT_NE(0, RestoreBackupArchive(0, 0, (Root() + "/missing.QLS").c_str(), true, true));
  EXPECT_EQ(before, Recipes());
}

TEST_F(StartupRestore, TheDialogLeftWithoutAChoiceRestoresNothing) {
  const std::vector<std::string> before = Recipes();
  EXPECT_EQ(-1, Data_Restore(0, 0, 0));
  EXPECT_TRUE(Shown(T(19990106)));
  EXPECT_EQ(before, Recipes());
}
