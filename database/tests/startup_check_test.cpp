/*
 * Damages real data folders below QUILLAR_ROOT, runs the start's check Brunok_MakeDatabaseGood on
 * them and compares its result code, the rows, the backups and the files with what was there
 * before. The fixture opens the engine for each test, and CompleteRoot brings the folders to a
 * state in which the check finds nothing to do. Rows reads through the record classes and needs
 * the engine open, while FolderFiles takes the bytes from disk. The kill tests run this same
 * program again as a child, which finds the step to die at in the file kill-step; the parent then
 * makes a normal start on what is left.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "backup/restore_driver.h"
#include "brunok/engine.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "dbengine/dbengine.h"
#include "fcntl.h"
#include "framework/file_descriptor.h"
#include "framework/host_path.h"
#include "records/client_recs.h"
#include "records/recipe_recs.h"
#include "records_support.h"
#include "startup/data_folder_aside.h"
#include "startup_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/process.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

using records_test::HostPathOf;

// Table ids, as FindTableDefinition and HostPathOf take them; the cases use them to pick the table
// they damage, remove or hold.
constexpr LONG kRezGrp = 100002, kRezZut = 100004, kVerzehr = 10100001, kKunde = 10100000, kSitzung = 10100005,
               kBlsKurz = 103002;

// QUILLAR_ROOT must be set: getenv gives null for a missing variable, and a std::string cannot be
// built from that.
std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// Takes an alias with its colons, such as ":DATEN:". The path may end in a separator, which
// BreakBackupFolder has to allow for.
fs::path AliasFolder(const char* alias) {
  char folder[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, folder));
}

// With the error_code a folder that is missing, or replaced by a file, gives an empty list instead
// of an exception; the cases after BreakBackupFolder count on that. The order is the file
// system's, so callers compare counts only.
std::vector<std::string> Backups() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(AliasFolder(":SICHERUNG:"), error))
    names.push_back(entry.path().filename());
  return names;
}

// Makes the table anew from its definition, changed by edit. The edit works on a copy, so the
// program's own definition, against which the check compares, stays whole. An edit that does
// nothing still leaves the table without its rows, which is how the search table is emptied.
void Recreate(LONG table_id, const std::function<void(dbengine::TableDef&)>& edit) {
  dbengine::TableDef def = FindTableDefinition(table_id)->def;
  edit(def);
  ASSERT_EQ(0, dbengine::CreateTable(HostPathOf(table_id), def, true)) << table_id;
}

// The user's rows the repair must bring back: providers, recipe groups and recipes, clients.
std::vector<std::string> Rows() {
  // The order of the blocks is part of the result: providers come first, so a caller can insert an
  // expected category row at index 1 or cut the list down to the providers. Clients enter as one
  // count, such as "K 1", not by name.
  std::vector<std::string> rows;
  {
    CProviderRec providers;
    for (BOOL ok = providers.First(); ok; ok = providers.Next())
      rows.push_back("P " + std::string(providers.ProviderName.c_str()));
  }
  {
    CRezGrpRec groups;
    for (BOOL ok = groups.First(); ok; ok = groups.Next()) rows.push_back("G " + std::string(groups.GroupName.c_str()));
  }
  {
    CRezRezRec recipes;
    for (BOOL ok = recipes.First(); ok; ok = recipes.Next())
      rows.push_back("R " + std::string(recipes.Ident.c_str()) + " " + recipes.RecipeName.c_str());
  }
  {
    CKundeRec clients;
    rows.push_back("K " + std::to_string(clients.GetRecordCount()));
  }
  return rows;
}

// The bytes of every file of the user's data folders, by name: what a check that touches nothing keeps.
std::map<std::string, std::string> FolderFiles() {
  // Keys are bare file names without the folder, so a caller can take a single table out of the
  // map by its name before comparing.
  std::map<std::string, std::string> files;
  for (const char* alias : {":DATEN:", ":REZEPTE:"})
    for (const auto& entry : fs::directory_iterator(AliasFolder(alias))) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  return files;
}

// A plain file takes the folder's place, so nothing can be created below it and writing a backup
// fails.
void BreakBackupFolder() {
  fs::path folder = AliasFolder(":SICHERUNG:");
  // A path that ends in a separator has an empty file name and could not be opened as a file; its
  // parent_path is the same path without the separator, "a/b/" becoming "a/b".
  if (folder.filename().empty()) folder = folder.parent_path();
  fs::remove_all(folder);
  std::ofstream(folder) << "no folder";
}

// The number is padded to eight digits, 7 giving "00000007", so different numbers give different
// keys. The client's category, "C" with "A0", has no row of its own in the fixture; one case below
// depends on this.
void AddClient(int number = 1) {
  CKundeRec client(1);
  char ident[16];
  std::snprintf(ident, sizeof ident, "%08d", number);
  client.InitNew("C", "A0", ident);
  ASSERT_EQ(1, client.Insert());
}

// Every alias folder again, empty, as a new installation has them.
void FreshDataFolders() {
  // As the first call found them: a case may have replaced one by a file.
  static const std::vector<fs::path> folders = [] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(Root() + "/data"))
      if (entry.is_directory()) found.push_back(entry.path());
    return found;
  }();
  // The engine must be closed by now, or its open tables would lose their files; FreshCompleteRoot
  // closes it first.
  fs::remove_all(Root() + "/data");
  for (const fs::path& folder : folders) fs::create_directories(folder);
}

// A test that calls KLBDEExit itself has to open the engine again with KLBDEInit before it touches
// a record or runs the check.
class StartupCheck : public ::testing::Test {
 protected:
  void SetUp() override { startup_test::StartEngine(); }
  void TearDown() override { KLBDEExit(); }

  // A fresh root made usable as the start does it, with a few rows of the user's own.
  void CompleteRoot() {
    // The first start leaves the search table unfilled, so Brunok_Init_BLSKURZ has to follow it
    // before IsDatabaseAbsendTemp can give 0. The two checks at the end prove the starting point,
    // so that a later finding comes from the case's damage alone.
    startup_test::FirstStartWithRecipes();
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    startup_test::AddRecipe("00043", "Tomatensuppe");
    ASSERT_EQ(0, IsDatabaseAbsend());
    ASSERT_EQ(0, IsDatabaseAbsendTemp());
  }

  // The same on data folders made anew, for each case of a table.
  void FreshCompleteRoot() {
    KLBDEExit();
    FreshDataFolders();
    startup_test::StartEngine();
    CompleteRoot();
  }
};

}  // namespace

// Follows two starts. The first returns 87000110 and leaves IsDatabaseAbsendTemp at 5 until
// Brunok_Init_BLSKURZ has run; the second returns 0. The flags swap between them: first-time is 1
// and then 0, auto-save 0 and then 1.
TEST_F(StartupCheck, AFreshRootIsSetUpFromItsTemplatesAndAsksForTheSearchTables) {
  LONG handed_on = 0x7FFFFFFF;
  EXPECT_EQ(87000110, Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on));
  EXPECT_EQ(1, BrunokGetFirstTimeDone());
  EXPECT_EQ(0, BrunokGetDoAutoSave());
  EXPECT_TRUE(Backups().empty()) << "a first start writes no backup";
  EXPECT_EQ(5, IsDatabaseAbsendTemp());
  EXPECT_EQ(0, Brunok_Init_BLSKURZ(0));
  EXPECT_EQ(0, IsDatabaseAbsendTemp());
  ASSERT_EQ(1, BrunokCreateMissingTables());
  EXPECT_EQ(0, Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on)) << "the next start finds it complete";
  EXPECT_EQ(0, BrunokGetFirstTimeDone());
  EXPECT_EQ(1, BrunokGetDoAutoSave());
}

TEST_F(StartupCheck, ChecksAndRepairsACompleteRootByItsState) {
  // The backup column says whether the check itself writes one. In this table do_auto_save is 0 in
  // exactly those rows and 1 in the others.
  struct Case {
    const char* name;
    std::function<void()> damage;
    bool hold_a_table;  // by another program, through the check
    SHORT crash;
    LONG result;
    LONG do_auto_save;
    bool backup;
    const char* category_row = nullptr;  // the category row a repair adds, after the first
  };
  // The crash flag alone brings on backup and repair, even for an undamaged root. Where the backup
  // fails (87000012) or a table does not open (87000100), the same flag must change nothing.
  const Case cases[] = {
      {"complete", [] {}, false, 0, 0, 1, false},
      {"a defined index dropped",
       [] {
         Recreate(kVerzehr, [](dbengine::TableDef& def) { def.indexes.pop_back(); });
         // Shows that the damage is seen at all: with one index fewer than its definition the
         // table makes IsDatabaseAbsend give 1.
         ASSERT_EQ(1, IsDatabaseAbsend());
       },
       false, 0, 0, 0, true},
      {"the search table emptied", [] { Recreate(kBlsKurz, [](dbengine::TableDef&) {}); }, false, 0, 87000110, 1,
       false},
      {"the crash flag", [] {}, false, 1, 0, 0, true},
      {"no backup can be written", BreakBackupFolder, false, 1, 87000012, 1, false},
      {"a client whose category has no row comes back with the row, nameless", [] { AddClient(); }, false, 1, 0, 0,
       true, "P "},
      {"a table that cannot be opened", [] {}, true, 1, 87000100, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCompleteRoot();
    c.damage();
    // Taken after the damage, so that a client added by the case counts among the rows to keep.
    std::vector<std::string> before = Rows();
    std::vector<std::string> backups_before = Backups();
    framework::FileDescriptor held;
    framework::FileLock lock;
    if (c.hold_a_table) {
      held = framework::FileDescriptor::Open(HostPathOf(kRezGrp), O_RDWR);
      // Stands in for another program: an exclusive lock on the table's file through a descriptor
      // of its own, tried once without waiting. The case means nothing unless the lock was got,
      // hence the assertion.
      lock = framework::FileLock(held, framework::LockMode::exclusive, framework::FileLock::try_once);
      ASSERT_TRUE(lock.held());
    }
    LONG handed_on = 0x7FFFFFFF;
    EXPECT_EQ(c.result, Brunok_MakeDatabaseGood(0, c.crash, 0, 0, &handed_on));
    // Must come before Rows below, which reads the very table that was held.
    lock.Release();
    EXPECT_EQ(c.do_auto_save, BrunokGetDoAutoSave());
    EXPECT_EQ(0, BrunokGetFirstTimeDone());
    // The new row sorts second among the providers: "P Lebensmittel", "P Eigene Rezepte" becomes
    // "P Lebensmittel", "P ", "P Eigene Rezepte".
    if (c.category_row) before.insert(before.begin() + 1, c.category_row);
    EXPECT_EQ(before, Rows()) << "nothing lost, nothing changed";
    // Compares counts from before and after, so with the broken folder both are 0 and no backup is
    // reported.
    EXPECT_EQ(c.backup, Backups().size() > backups_before.size());
    EXPECT_FALSE(fs::exists(DataFolderAside::Folder())) << "no set-aside copy stays behind";
  }
}

// A table that does not open is never taken for a missing database: nothing is written, cleared or made,
// with or without the crash flag. A missing table is made anew, empty, after the start's backup, and every
// other file stays as it was.
// Data folders made before the template delivered the food table's provider: the start adds its row,
// whether the table is empty or holds the user's categories only.
TEST_F(StartupCheck, AFoodTableProviderRowMissingIsAddedAtStart) {
  for (bool keep_own : {false, true}) {
    SCOPED_TRACE(keep_own ? "the user's categories kept" : "the table emptied");
    FreshCompleteRoot();
    {
      // The inner block ends this record object before the start's check runs on the same table.
      CProviderRec providers(1);
      if (keep_own) {
        ASSERT_TRUE(providers.FindKey2("B", "LS"));
        ASSERT_EQ(1, providers.Delete());
      } else {
        ASSERT_EQ(1, providers.DeleteAll());
      }
    }
    LONG handed_on = 0;
    EXPECT_EQ(0, Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on));
    std::vector<std::string> expected = {"P Lebensmittel"};
    if (keep_own) expected.push_back("P Eigene Rezepte");
    std::vector<std::string> rows = Rows();
    // Only the leading provider rows are compared, one or two of them. A list that is too short is
    // filled up with empty strings and so still fails the comparison.
    rows.resize(expected.size());
    EXPECT_EQ(expected, rows);
    CProviderRec providers;
    EXPECT_TRUE(providers.FindKey2("B", "LS"));
  }
}

TEST_F(StartupCheck, ADamagedOrMissingTableNeverCostsTheOtherTablesTheirRows) {
  struct Case {
    const char* name;
    LONG table;
    std::function<void(const fs::path&)> damage;
    SHORT crash;
    LONG result;
    bool backup;
  };
  // Cut keeps the first half of the file, overwrite puts 4096 bytes of 'x' in its place and remove
  // takes it away. The first two leave a file that does not open, the third leaves none, and the
  // check must tell these apart.
  const auto cut = [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); };
  const auto overwrite = [](const fs::path& file) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
  };
  const auto remove = [](const fs::path& file) { ASSERT_TRUE(fs::remove(file)); };
  const Case cases[] = {
      {"the clients cut to half their length", kKunde, cut, 0, 87000100, false},
      {"the clients cut short, the crash flag", kKunde, cut, 1, 87000100, false},
      {"the recipes overwritten with other bytes", kRezGrp, overwrite, 0, 87000100, false},
      {"the sessions missing", kSitzung, remove, 0, 87000101, true},
      {"the ingredients missing in the recipe folder", kRezZut, remove, 0, 87000101, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCompleteRoot();
    for (int i = 0; i < 40; ++i) AddClient(i);
    // The damage is done to the file on disk, so the engine is closed first and opened again only
    // after the folder's bytes have been recorded.
    KLBDEExit();
    const fs::path file = HostPathOf(c.table);
    c.damage(file);
    std::map<std::string, std::string> before = FolderFiles();
    ASSERT_EQ(1, KLBDEInit(1, 1));
    LONG handed_on = 0x7FFFFFFF;
    EXPECT_EQ(c.result, Brunok_MakeDatabaseGood(0, c.crash, 0, 0, &handed_on));
    EXPECT_EQ(0, BrunokGetFirstTimeDone());
    EXPECT_EQ(c.backup, !Backups().empty());
    std::map<std::string, std::string> after = FolderFiles();
    if (c.result == 87000101) {
      EXPECT_EQ(0, BrunokGetDoAutoSave()) << "the check wrote the start's backup";
      EXPECT_NE(std::string::npos, std::string(BrunokGetTablesMadeAnew()).find(file.filename().string()))
          << BrunokGetTablesMadeAnew();
      EXPECT_EQ(0, IsDatabaseAbsend());
      // The file was already gone when the folder was recorded, so before has no entry for it;
      // with the new one erased the two maps must be equal.
      EXPECT_EQ(1u, after.erase(file.filename())) << "made anew";
    } else {
      EXPECT_STREQ("", BrunokGetTablesMadeAnew());
      // IsDatabaseAbsend gives 4 for a table that is there but does not open; for a missing one it
      // gives 3, as the next test shows.
      EXPECT_EQ(4, IsDatabaseAbsend());
    }
    // EXPECT_TRUE instead of EXPECT_EQ keeps whole table files out of the failure message.
    EXPECT_TRUE(before == after) << "every other file as it was";
  }
}

// Missing tables stay missing when the backup that must come first cannot be written.
TEST_F(StartupCheck, AMissingTableIsMadeOnlyAfterTheBackup) {
  CompleteRoot();
  ASSERT_TRUE(fs::remove(HostPathOf(kSitzung)));
  // The folder is broken only after CompleteRoot has succeeded, so the backup is the one thing
  // that can stop the check from making the table.
  BreakBackupFolder();
  LONG handed_on = 0x7FFFFFFF;
  EXPECT_EQ(87000012, Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on));
  EXPECT_FALSE(fs::exists(HostPathOf(kSitzung)));
  EXPECT_STREQ("", BrunokGetTablesMadeAnew());
  EXPECT_EQ(3, IsDatabaseAbsend());
}

namespace {

// The child half of the test below: a repair that kills itself at the step the parent names.
class RepairKill : public StartupCheck {};

}  // namespace

TEST_F(RepairKill, Child) {
  const fs::path step_file = fs::path(Root()) / "kill-step";
  // In an ordinary run of all tests the file does not exist and this test is skipped.
  if (!fs::exists(step_file)) GTEST_SKIP() << "runs only as the child of the kill test";
  int step = 0;
  std::ifstream(step_file) >> step;
  // Each run names its backup by a minute of its own, so that none waits for a free name.
  SetBackupNameClock([step] {
    std::tm time{};
    // The step serves as the minute: step 3 names its backup by 17:03, and steps 1 to 5 give five
    // different names.
    time.tm_year = 126, time.tm_mon = 11, time.tm_mday = 15, time.tm_hour = 17, time.tm_min = step;
    return time;
  });
  SetRepairFaultPoint([step](int reached) {
    // SIGKILL cannot be caught, so no destructor or clean-up runs and the folders stay just as the
    // step left them.
    if (reached == step) ::raise(SIGKILL);
  });
  LONG handed_on = 0;
  // The crash flag 1 brings on the repair, although nothing is damaged. The result does not
  // matter, since the process should die before it returns.
  Brunok_MakeDatabaseGood(0, 1, 0, 0, &handed_on);
}

// All five steps run on one root, so each start has to repair fully what the kill left or the next
// step begins from a wrong state.
TEST_F(StartupCheck, ARepairKilledAfterAnyStepLeavesTheDatabaseAsBeforeAndKeepsItsBackup) {
  CompleteRoot();
  const std::vector<std::string> before = Rows();
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE("killed after step " + std::to_string(step));
    std::ofstream(fs::path(Root()) / "kill-step") << step;
    // The child opens the same data folders, so the parent closes its engine first.
    KLBDEExit();
    const long child = win::StartChild(fs::read_symlink("/proc/self/exe"), {"--gtest_filter=RepairKill.Child"});
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(static_cast<pid_t>(child), &status, 0));
    // A child that skipped its test or ran to the end exits normally and fails here, so a fault
    // point that is never reached does not pass unseen.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child reached its fault point";
    fs::remove(fs::path(Root()) / "kill-step");
    ASSERT_EQ(1, KLBDEInit(1, 1));
    LONG handed_on = 0;
    // The crash flag is 0 here: the start has to notice the broken-off repair from what lies on
    // disk.
    EXPECT_EQ(0, Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on));
    EXPECT_EQ(before, Rows());
    EXPECT_EQ(0, IsDatabaseAbsend());
    // After step 3 there are three backups: each killed repair wrote one before its first fault
    // point, and the normal starts between them add none.
    EXPECT_EQ(size_t(step), Backups().size()) << "the killed repair's backup is kept";
    EXPECT_FALSE(fs::exists(DataFolderAside::Folder()));
  }
}

// A repair after a new installation resets a picture table of the old layout with the data folder; killed
// after that, the next start gives the old one back with the rest.
TEST_F(StartupCheck, ARepairKilledAfterItResetAnOldPictureTableGivesItBack) {
  constexpr LONG kGrafik = 100005;
  CompleteRoot();
  records_test::MakeShaped(kGrafik, {3, 4, 5, 6});
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(HostPathOf(kGrafik).c_str(), &db));
  // Puts a mark straight into the table's file. A picture table made anew would not have it, so
  // finding the bytes again proves that the old one came back.
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "CREATE TABLE kept (old TEXT); INSERT INTO kept VALUES ('Bild')", nullptr,
                                    nullptr, nullptr));
  sqlite3_close(db);
  // Compares every file whose name starts with "GRAFIK.", so files that belong to the table under
  // other endings count too.
  const auto picture_table = [] {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(HostPathOf(kGrafik)).parent_path()))
      if (entry.path().filename().string().starts_with("GRAFIK.")) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
      }
    return files;
  };
  const std::map<std::string, std::string> before = picture_table();
  const std::vector<std::string> rows = Rows();
  // Makes the child's repair act as after a new installation. It is set back below before the
  // normal start, which is to give back the old table and not reset it again.
  ASSERT_EQ(1, KTIniWriteSystemAfterSetupYes());
  std::ofstream(fs::path(Root()) / "kill-step") << 3;
  KLBDEExit();
  const long child = win::StartChild(fs::read_symlink("/proc/self/exe"), {"--gtest_filter=RepairKill.Child"});
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(child, ::waitpid(static_cast<pid_t>(child), &status, 0));
  fs::remove(fs::path(Root()) / "kill-step");
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child reached its fault point";
  // Proves that step 3 lies after the reset; without this the test would also pass if the table
  // had never been touched.
  EXPECT_TRUE(before != picture_table()) << "the repair reset the old picture table";
  ASSERT_EQ(1, KLBDEInit(1, 1));
  KTIniWriteSystemAfterSetupNo();
  LONG handed_on = 0;
  EXPECT_EQ(0, Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on));
  EXPECT_TRUE(before == picture_table()) << "the old picture table is back";
  EXPECT_EQ(rows, Rows());
  EXPECT_FALSE(fs::exists(DataFolderAside::Folder()));
}
