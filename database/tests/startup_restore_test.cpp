/*
 * Writes backups of a small database, restores them and checks which rows come back. It covers the
 * version read from a backup, the complete restore by RestoreBackupArchive, and Data_Restore,
 * where a driver plays the user in the dialog. The fixture sets up a frame window that collects
 * the status texts, and from these the tests tell which steps of a restore ran. A typical test
 * takes the text of a backup, changes it or the database, restores, and compares Recipes with a
 * list taken earlier.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/backup.h"
#include "brunok/engine.h"
#include "brunok/restore.h"
#include "frame/status_text.h"
#include "framework/host_path.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "kulbra/kulbra.h"
#include "records/recipe_recs.h"
#include "startup/data_folder_aside.h"
#include "startup/data_restore.h"
#include "startup_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "window/window_model.h"
#include "zentor/zentor.h"
#include "zip_archive/archiver.h"

namespace {

namespace fs = std::filesystem;

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// A file that is missing reads as an empty string, since the stream fails without throwing.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One list for the whole process, because the window procedure that fills it captures nothing.
// TearDown clears it, and a test clears it again before the restore whose texts it checks.
std::vector<std::string>& StatusTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// Compares only the beginning, so a text may go on with details the test does not know.
bool Shown(const std::string& start) {
  for (const std::string& text : StatusTexts())
    if (text.starts_with(start)) return true;
  return false;
}

// The filter pool as the filter library writes it.
std::string PoolText() {
  const fs::path path = fs::path(Root()) / "pool.QLF";
  // Opening the stream empties the file first: the filter library appends, so a second call would
  // otherwise return the earlier pool along with the new one.
  std::ofstream(path, std::ios::binary).flush();
  KDFoodStuffFilterAppendToAscFile(path.c_str());
  return Read(path);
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
    // Receives the status texts of a restore. Each is copied at once into the list, so nothing
    // depends on how long the sender keeps its buffer.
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
    // The frame is signed off before it is destroyed, so that no status text is sent to a window
    // that is gone.
    KASetMainFrameWnd(0);
    DestroyWindow(frame_);
    StatusTexts().clear();
    KLBDEExit();
  }

  // A full backup of the fixture; with a picture it is a zip archive.
  fs::path Backup(const char* name, bool picture) {
    if (picture) {
      CGrafikRec row(1);
      // The picture belongs to the fixture's recipe 00042. Its 15 bytes are the literal without
      // the closing zero.
      row.FKType = "R", row.FKProvider = "A0", row.Art = "0", row.Gruppe = "1", row.Ident = "00042";
      row.Picture.Append(reinterpret_cast<const BYTE*>("HEADER..BMPDATA"), 15);
      EXPECT_EQ(1, row.Insert());
    }
    const fs::path file = fs::path(Root()) / name;
    CFK all;
    CPointerArray keys;
    // The array holds the address of a local key; RemoveAll below takes it out again before either
    // goes out of scope.
    keys.Add(&all);
    EXPECT_EQ(0, KLSerOutCFK(0, file.c_str(), -1, &keys, 0));
    keys.RemoveAll();
    if (!picture) return file;
    // Packed as the backup writer packs a backup with pictures: the text part as "~QLS.TMP".
    const fs::path part_folder = fs::path(Root()) / "packing";
    fs::create_directories(part_folder);
    // Moved rather than copied, which frees the name for the archive: the caller gets the same
    // path with or without a picture.
    fs::rename(file, part_folder / "~QLS.TMP");
    const zip_archive::RunResult packed =
        zip_archive::Pack(file.string(), (part_folder / "~QLS.TMP").string(), false, [](const auto&) { return true; });
    EXPECT_EQ(0, packed.error);
    fs::remove_all(part_folder);
    return file;
  }

  HWND frame_ = 0;
};

// The restore as the menu runs it: the user answers the real backup dialog.
class StartupRestoreDialog : public StartupRestore {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    StartupRestore::SetUp();
    // Headless boxes would bypass the driver; its dialogs are never shown on screen either way.
    win::SetHeadless(false);
    char folder[261] = {};
    backups_ = framework::HostPath(KTGetAliasPath(":SICHERUNG:", folder));
    fs::create_directories(backups_);
  }
  void TearDown() override {
    // The driver must have met no dialog or box it was not told of, and below that, must have used
    // up all it was told. The front() in the message is evaluated only on failure, when the list
    // has an entry.
    EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front();
    EXPECT_TRUE(driver_.Unused().empty());
    StartupRestore::TearDown();
  }

  fs::path backups_;
  gui::DialogDriver driver_;
  // Declared after the driver it refers to, so it is built later and destroyed earlier.
  win::ScopedInteractionSink scoped_{driver_};
};

// The dialog's resource id and the ids of the controls in it that the driver works on.
constexpr int kBackupDialog = 102;
constexpr int kFileList = 1002;
constexpr int kReinsertButton = 1234;

}  // namespace

TEST_F(StartupRestore, ReadsTheVersionFromTheTextPartZippedOrBare) {
  const fs::path bare = Backup("bare.QLS", false);
  const fs::path zipped = Backup("zipped.QLS", true);
  // Makes sure the second file really is an archive; otherwise the zipped case would only repeat
  // the bare one.
  ASSERT_EQ(1, K0IsArchiv(zipped.c_str()));
  const std::string text = Read(bare);
  struct Case {
    const char* name;
    std::string contents;  // empty: the zipped backup
    LONG result, version;
  };
  // A text without a version line counts as version 1. Version 7 is refused but still reported, so
  // that a caller can name it; version 0 is refused and leaves the caller's variable alone, which
  // the start value -5 makes visible.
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
  // Also shows that the version pointer may be null when the file is missing.
  EXPECT_EQ(0, ReadBackupVersion((Root() + "/missing.QLS").c_str(), nullptr));
}

TEST_F(StartupRestore, ACompleteRestoreTakesOverWhatOlderVersionsLackAndGivesTheRowsBack) {
  const std::string text = Read(Backup("current.QLS", false));
  const std::vector<std::string> before = Recipes();
  struct Case {
    LONG version;
    bool portions, names;
  };
  // Version 4 needs both take-overs, version 5 only the names and version 6 neither.
  for (const Case& c : {Case{4, true, true}, Case{5, false, true}, Case{6, false, false}}) {
    SCOPED_TRACE(c.version);
    std::string older = text;
    // Replaces the nine characters of "Version=6" and nothing else, so the rows in the archive
    // stay the same and only the number decides which take-overs run.
    older.replace(older.find("Version=6"), 9, "Version=" + std::to_string(c.version));
    const fs::path file = fs::path(Root()) / "older.QLS";
    std::ofstream(file, std::ios::binary) << older;
    StatusTexts().clear();
    EXPECT_EQ(0, RestoreBackupArchive(0, 0, file.c_str(), true, true));
    EXPECT_EQ(c.portions, Shown("Potionen aus den BLS"));
    // The status texts use a one-byte character set, in which \xE4 is the small a umlaut.
    EXPECT_EQ(c.names, Shown("Namen\xE4nderungen aus BLS"));
    EXPECT_EQ(before, Recipes());
    EXPECT_FALSE(fs::exists(DataFolderAside::Folder()));
  }
}

TEST_F(StartupRestore, AZippedCurrentBackupRunsNeitherTakeOver) {
  const fs::path zipped = Backup("zipped.QLS", true);
  StatusTexts().clear();
  EXPECT_EQ(0, RestoreBackupArchive(0, 0, zipped.c_str(), true, true));
  // This text comes even with a current backup, so the two checks that follow do not pass merely
  // because no status text arrived.
  EXPECT_TRUE(Shown("BLS-\xC4nderungen \xFC"));
  EXPECT_FALSE(Shown("Potionen"));
  EXPECT_FALSE(Shown("Namen\xE4nderungen"));
  EXPECT_EQ(std::vector<std::string>{"00042 Linsensuppe"}, Recipes());
  char temp[261] = {};
  EXPECT_FALSE(fs::exists(fs::path(framework::HostPath(KTGetAliasPath(":TEMPDATEN:", temp))) / "~QLS.TMP"))
      << "the unpacked part goes";
}

TEST_F(StartupRestore, ACompleteRestoreReplacesTheRecipesAddedAfterTheBackupAndKeepsThemInABackup) {
  const fs::path backup = Backup("current.QLS", false);
  const std::vector<std::string> backed_up = Recipes();
  // Added after the backup was written, so the restore has to remove it from the database, and the
  // only place left for it is the backup the restore makes first.
  startup_test::AddRecipe("00043", "Tomatensuppe");
  EXPECT_EQ(0, RestoreBackupArchive(0, 0, backup.c_str(), true, true));
  EXPECT_EQ(backed_up, Recipes());
  EXPECT_FALSE(fs::exists(DataFolderAside::Folder()));
  char folder[261] = {};
  std::vector<fs::path> written;
  for (const auto& entry : fs::directory_iterator(framework::HostPath(KTGetAliasPath(":SICHERUNG:", folder))))
    written.push_back(entry.path());
  // The test's own backup lies in the root folder, not here, so the single file can only come from
  // the restore.
  ASSERT_EQ(1u, written.size()) << "the data it replaced went into a backup first";
  EXPECT_NE(std::string::npos, Read(written.front()).find("Tomatensuppe"));
}

TEST_F(StartupRestore, ABrokenBackupLeavesTheDatabaseAsItWas) {
  const std::string text = Read(Backup("current.QLS", false));
  const fs::path broken = fs::path(Root()) / "broken.QLS";
  // Two thirds of the text: the restore starts well and breaks off on the way, after it has begun
  // to replace data.
  std::ofstream(broken, std::ios::binary) << text.substr(0, text.size() * 2 / 3);
  {
    // This recipe is not in the backup, so finding it afterwards shows that the old data was put
    // back and not merely read in again from the archive.
    CRezRezRec recipe(1);
    recipe.FKType = "R", recipe.FKProvider = "A0", recipe.Art = "0", recipe.Gruppe = "1", recipe.Ident = "00043";
    recipe.RecipeName = "Tomatensuppe";
    ASSERT_EQ(1, recipe.Insert());
  }
  const std::vector<std::string> before = Recipes();
  const fs::path filters = fs::path(Root()) / "filters.QLF";
  // Gives the filter pool a content of its own, since the restore has to put the pool back as well
  // as the tables.
  std::ofstream(filters, std::ios::binary) << "F0 Wenig_Fett\r\nfp Apfel\r\nf9 Wenig_Fett\r\n@\r\n";
  ASSERT_EQ(0, KDFoodStuffFilterReadFromAscFile(filters.c_str(), 0));
  const std::string pool = PoolText();
  EXPECT_NE(0, RestoreBackupArchive(0, 0, broken.c_str(), true, true));
  LONG line = 0;
  const std::string failure = BrunokSer_get_Error_Info(&line);
  // The line number handed out and the one in the message must agree, as "Zeile 12" with 12.
  EXPECT_NE(std::string::npos, failure.find("Zeile " + std::to_string(line))) << failure;
  EXPECT_GT(line, 1) << "the failure names the line where the archive broke off";
  EXPECT_EQ(before, Recipes()) << "the data folder was put back";
  EXPECT_EQ(pool, PoolText()) << "and the filter pool";
  EXPECT_FALSE(fs::exists(DataFolderAside::Folder()));
  EXPECT_NE(0, RestoreBackupArchive(0, 0, (Root() + "/missing.QLS").c_str(), true, true));
  EXPECT_EQ(before, Recipes());
}

// No driver answers the dialog here, so it ends without a choice; Data_Restore reports that as -1
// and with a status text.
TEST_F(StartupRestore, TheDialogLeftWithoutAChoiceRestoresNothing) {
  const std::vector<std::string> before = Recipes();
  EXPECT_EQ(-1, Data_Restore(0, 0, 0));
  EXPECT_TRUE(Shown(T(19990106)));
  EXPECT_EQ(before, Recipes());
}

TEST_F(StartupRestoreDialog, TheDialogsAnswerDecidesWhatIsRestored) {
  const std::string current = Read(Backup("current.QLS", false));
  const std::vector<std::string> backed_up = Recipes();
  {
    CRezRezRec recipes(1);
    ASSERT_EQ(1, recipes.FindKey5("R", "A0", "0", "1", "00042"));
    // Makes the database differ from the backup, so that the rows after each case show whether a
    // restore took place.
    ASSERT_EQ(1, recipes.Delete());
  }
  const std::vector<std::string> changed = Recipes();
  ASSERT_NE(backed_up, changed);
  enum class Answer { kReinsert, kChooseFirst };
  struct Case {
    const char* name;
    std::string contents;  // the one backup in the folder
    Answer answer;
    LONG result;
    const char* box;  // the end of the box's text, or none
    std::vector<std::string> rows;
    bool restored;
  };
  // The order matters: the case that really restores comes last, because the two before it expect
  // the database still without the deleted recipe.
  const Case cases[] = {
      {"re-insert the delivered data", current, Answer::kReinsert, 3, nullptr, changed, false},
      {"a backup of a newer version", "Version=7\r\nKU 1\r\n", Answer::kChooseFirst, 111, "Erkannte QLS-Version: 7",
       changed, false},
      {"a chosen backup", current, Answer::kChooseFirst, 0, nullptr, backed_up, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A time-stamp name is what the dialog lists as a full backup.
    const fs::path file = backups_ / "20261216.A07";
    std::ofstream(file, std::ios::binary) << c.contents;
    // The driver keeps its boxes over all cases, so each case counts only those added from here
    // on.
    const size_t boxes = driver_.boxes().size();
    // The answers are laid down in advance, because Data_Restore returns only when the dialog is
    // closed.
    gui::DialogScript& script = driver_.Expect(kBackupDialog);
    if (c.box) driver_.AnswerBox(c.box, IDOK);
    if (c.answer == Answer::kReinsert) {
      // The re-insert button asks for a confirmation first; this box is counted below as
      // reinsert_box.
      driver_.AnswerBox("Originaldaten (Pl", IDOK);
      script.Click(kReinsertButton);
    } else {
      script.Select(kFileList, 0);
      if (c.restored) script.Screenshot(std::string(quillar_test::kArtifacts) + "/startup_restore_dialog.png");
      script.Click(IDOK);
    }
    StatusTexts().clear();
    EXPECT_EQ(c.result, Data_Restore(frame_, frame_, 0));
    EXPECT_EQ(c.rows, Recipes());
    EXPECT_EQ(c.restored, Shown(T(19990105)));
    EXPECT_EQ(c.restored, Shown(T(19990103))) << "the archive is read only when restored";
    EXPECT_FALSE(fs::exists(DataFolderAside::Folder()));
    const size_t reinsert_box = c.answer == Answer::kReinsert ? 1 : 0;
    // Re-inserting brings its one confirmation, the newer version its one message, and the chosen
    // backup no box at all.
    ASSERT_EQ(boxes + reinsert_box + (c.box ? 1 : 0), driver_.boxes().size());
    if (c.box) {
      const win::MessageBoxRequest& box = driver_.boxes().back();
      EXPECT_TRUE(box.text.str().ends_with(c.box)) << box.text.str();
      EXPECT_EQ(std::string(T(9100000)), box.caption.str());
      EXPECT_EQ(static_cast<UINT>(MB_OK), box.style);
      EXPECT_EQ(frame_, box.owner);
    }
    // Leaves the folder empty for the next case, whose script picks the first entry of the list
    // and must find its own backup there.
    fs::remove(file);
  }
}
