// The entry of the archive writer: the exports, the packing of pictures, and a failed or cancelled run
// that leaves the earlier archive of the name byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "backup/serialize.h"
#include "backup_fixture.h"
#include "brunok/backup.h"
#include "common/arrays/growable_arrays.h"
#include "dbengine/dbengine.h"
#include "progress/progress.h"
#include "records/recipe_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/process.h"
#include "zip_archive/archiver.h"

BOOL KLSerOutDoIt(HWND parent, const char* file_name, BOOL pictures, BOOL messages, LONG mode,
                  const std::vector<CFK>& keys, LONG diary_kind);

namespace {

namespace fs = std::filesystem;

// QUILLAR_ROOT must be set, since a std::string cannot be built from a null pointer. The kill test
// also needs parent and child to see the same value, as they meet through files in this folder.
std::string Root() { return std::getenv("QUILLAR_ROOT"); }

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TempFolder() {
  char folder[261] = {};
  KTGetAliasPath(":TEMPDATEN:", folder);
  return folder;
}

class StoppingBar : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string&, const std::string&) override {}
  // The answer true tells the run to stop, which is how a cancel by the user is played here.
  bool Move(HWND, int, const char*) override { return true; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override {}
};

// Reports its first step by renaming a written file into place, then blocks for ever opening a FIFO
// nobody writes.
class BlockingBar : public StoppingBar {
 public:
  bool Move(HWND, int, const char*) override {
    // The stream is a temporary and closes at the end of this statement, so the content is
    // complete before the rename makes the name visible to the waiting parent.
    std::ofstream(Root() + "/kill-ready.tmp") << "up\n";
    fs::rename(Root() + "/kill-ready.tmp", Root() + "/kill-ready");
    std::ifstream never(Root() + "/kill-never");
    return false;
  }
};

class BackupEntry : public records_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_EQ(1, CreateEveryTable());
    backup_fixture::AddSoupRecipe();
    CGrafikRec picture(1);
    // These key parts tie the picture to the soup recipe 00042. Joined as Art, Gruppe and Ident
    // they give "0100042", the form the export key and the name of the unpacked picture use.
    picture.FKType = "R", picture.FKProvider = "A0", picture.Art = "0", picture.Gruppe = "1";
    picture.Ident = "00042";
    // Eight bytes of header and seven of picture data make the 15. The export drops the header, so
    // the unpacked file is expected to hold just "BMPDATA".
    picture.Picture.Append(reinterpret_cast<const BYTE*>("HEADER..BMPDATA"), 15);
    ASSERT_EQ(1, picture.Insert());
    target_ = fs::path(Root()) / "backups" / "200612151700.QLS";
    fs::create_directories(target_.parent_path());
  }

  // Writes an earlier backup under the target's name.
  void Previous() { std::ofstream(target_, std::ios::binary) << "Version=6\r\nfrueher\r\n"; }
  // Directory iteration also yields names that begin with a dot, so a working file left behind
  // shows up here. The order is unspecified, which does no harm where a single name is expected.
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(target_.parent_path())) names.push_back(entry.path().filename());
    return names;
  }

  fs::path target_;
};

}  // namespace

TEST_F(BackupEntry, ExportsAnswerByKindAndList) {
  // A missing list is answered with 0 like a success, yet nothing is written; the check for the
  // file further down covers this call too.
  EXPECT_EQ(0, KLSerOutCFK(0, target_.c_str(), -1, nullptr, 0));
  // A key with nothing set asks for everything, so a list holding just this one makes a full
  // backup.
  CFK all;
  CPointerArray keys;
  keys.Add(&all);
  EXPECT_EQ(1, KLSerOutCFK(0, target_.c_str(), 6, &keys, 0));
  EXPECT_EQ(1, KLSerOutCFK(0, target_.c_str(), 2, &keys, 0));  // the save dialog is cancelled
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_EQ(0, KLSerOutCFK(0, target_.c_str(), -1, &keys, 0));
  const std::string written = Contents(target_);
  EXPECT_EQ(0u, written.find("Version=6\r\n"));
  EXPECT_NE(std::string::npos, written.find("RR 00042\r\n"));
  EXPECT_EQ(std::vector<std::string>{target_.filename()}, FolderFiles());
}

TEST_F(BackupEntry, FailedOrCancelledRunsKeepThePreviousBackup) {
  CFK all;
  CPointerArray keys;
  keys.Add(&all);
  Previous();
  const std::string before = Contents(target_);
  {
    StoppingBar bar;
    // The presenter is global and the bar lives on the stack, so the earlier one must be back in
    // place before this block ends. The progress bar is opened and closed while the stopping one
    // is in force.
    progress::Presenter* previous = progress::SetPresenter(&bar);
    KDProgressBarInit(0, 0, "Test", nullptr);
    EXPECT_EQ(1, KLSerOutCFK(0, target_.c_str(), -1, &keys, 0));
    KDProgressBarDestroy();
    progress::SetPresenter(previous);
  }
  EXPECT_EQ(before, Contents(target_));
  // A part table that cannot be opened fails the run.
  CBDEDatabase::Instance().Close();
  // The table is removed while the database is closed. Opening it again still succeeds; the loss
  // shows only in the export and in the check at the end, which answers 0.
  records_test::RemoveTable(100002);
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  EXPECT_EQ(1, KLSerOutCFK(0, target_.c_str(), -1, &keys, 0));
  EXPECT_EQ(before, Contents(target_));
  // A failed run must clear away its own working file as well as spare the old archive.
  EXPECT_EQ(std::vector<std::string>{target_.filename()}, FolderFiles());
  EXPECT_EQ(0, KLCanOpenDatabasePARADOX());
}

// Every table has been made by SetUp, so the answer is 1; the test above gets 0 from the same call
// with one table missing.
TEST_F(BackupEntry, CanOpenDatabaseOnAFreshRoot) { EXPECT_EQ(1, KLCanOpenDatabasePARADOX()); }

TEST_F(BackupEntry, TheTestFlagIsAlwaysSet) { EXPECT_EQ(1, KLTestFlag()); }

TEST_F(BackupEntry, RecipeExportWithPicturesPacksTextPartAndPicture) {
  CFK recipe;
  recipe.SetParts('R', "A0", "0100042", "    ");
  const fs::path archive = fs::path(Root()) / "export.QL2";
  // The third argument asks for the pictures, which turns the result from plain text into a zip
  // archive; hence the "PK" at its start.
  ASSERT_EQ(1, KLSerOutDoIt(0, archive.c_str(), 1, 0, kModeKeys, {recipe}, 0));
  EXPECT_EQ("PK", Contents(archive).substr(0, 2));
  const fs::path unpacked = fs::path(Root()) / "unpacked";
  fs::create_directories(unpacked);
  ASSERT_EQ(0, zip_archive::Unpack(archive, unpacked, true, [](const std::string&) { return true; }).error);
  // The text part is packed as ~QLS.TMP, and a picture lies in a folder named after its provider,
  // under the recipe's joined key.
  EXPECT_NE(std::string::npos, Contents(unpacked / "~QLS.TMP").find("RR 00042\r\n"));
  EXPECT_EQ("BMPDATA", Contents(unpacked / "A0" / "0100042.BMP"));
  // The parts are gathered in the temporary folder before packing, and none of them may be left
  // there afterwards.
  for (const auto& entry : fs::recursive_directory_iterator(TempFolder())) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name != "~QLS.TMP" && name != "A0" && entry.path().extension() != ".BMP") << entry.path();
  }
}

// Working files of runs that were killed go with the next run to that target; those of running
// processes, of other targets and of other shapes stay.
TEST_F(BackupEntry, NextRunRemovesWorkingFilesOfProcessesGone) {
  // A working file is named after target and process, for example
  // ".~200612151700.QLS.4194305.part".
  const std::string stem = ".~" + target_.filename().string() + ".";
  const fs::path folder = target_.parent_path();
  // Only the first name may go. The parent's process is still running, "12x" is no process number,
  // ".keep" is no ending of a working file, and the last name belongs to another target.
  struct Case {
    std::string name;
    bool stays;
  } const cases[] = {
      {stem + "4194305.part", false},  // above any pid_max: no such process
      {stem + std::to_string(getppid()) + ".part", true},
      {stem + "12x.part", true},
      {stem + "4194305.part.keep", true},
      {".~other.QLS.4194305.part", true},
  };
  for (const Case& c : cases) std::ofstream(folder / c.name) << "teilweise";
  CFK all;
  CPointerArray keys;
  keys.Add(&all);
  ASSERT_EQ(0, KLSerOutCFK(0, target_.c_str(), -1, &keys, 0));
  for (const Case& c : cases) EXPECT_EQ(c.stays, fs::exists(folder / c.name)) << c.name;
  EXPECT_TRUE(fs::exists(target_));
}

// The child half of the test below: a full backup that blocks at its first step until it is killed.
class KilledRun : public records_test::RecordTest {};

TEST_F(KilledRun, Child) {
  // The FIFO is the sign that the kill test is waiting. In an ordinary run it does not exist and
  // this test is skipped.
  if (!fs::exists(Root() + "/kill-never")) GTEST_SKIP() << "runs only as the child of the kill test";
  BlockingBar bar;
  // Not put back afterwards, because the process is meant to be killed inside the export below.
  progress::SetPresenter(&bar);
  KDProgressBarInit(0, 0, "Test", nullptr);
  CFK all;
  CPointerArray keys;
  keys.Add(&all);
  // The path has to be the same as the parent's target_, or the parent would look for the working
  // file and the old archive in the wrong place.
  KLSerOutCFK(0, (fs::path(Root()) / "backups" / "200612151700.QLS").c_str(), -1, &keys, 0);
}

TEST_F(BackupEntry, ARunKilledMidWriteKeepsThePreviousBackup) {
  Previous();
  const std::string before = Contents(target_);
  const std::string ready = Root() + "/kill-ready", never = Root() + "/kill-never";
  // Must exist before the child starts, which would otherwise skip its test and never report.
  ASSERT_EQ(0, mkfifo(never.c_str(), 0600));
  // The child works on the same root, so the parent lets go of the database first and opens it
  // again once the child is gone.
  CBDEDatabase::Instance().Close();
  // The test program starts itself again, with a filter that leaves just the child's test.
  const long child = win::StartChild(fs::read_symlink("/proc/self/exe"), {"--gtest_filter=KilledRun.Child"});
  ASSERT_GT(child, 0);
  // A child that fails before its first step must fail the test, not hang it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // FAIL returns from the test at once, so the child and the FIFO have to be cleared away before
  // it.
  if (!fs::exists(ready)) {
    win::TerminateChild(child);
    fs::remove(never);
    FAIL() << "the backup child never reached its first step";
  }
  // Shows that the kill really comes in the middle of writing: the child's working file, which
  // carries its process number, is there.
  EXPECT_TRUE(
      fs::exists(target_.parent_path() / (".~" + target_.filename().string() + "." + std::to_string(child) + ".part")));
  ASSERT_TRUE(win::TerminateChild(child));
  // Without the FIFO, KilledRun.Child skips again instead of blocking for ever.
  fs::remove(never);
  EXPECT_EQ(before, Contents(target_));
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  CFK all;
  CPointerArray keys;
  keys.Add(&all);
  // The killed child could not clean up after itself. Its process number no longer belongs to a
  // running process, so this run removes the file.
  ASSERT_EQ(0, KLSerOutCFK(0, target_.c_str(), -1, &keys, 0));
  EXPECT_EQ(std::vector<std::string>{target_.filename()}, FolderFiles()) << "the killed run's file is gone";
}

// A recipe whose identifier counts on in capitals (0000Z after 00009) goes into a full backup and into a
// recipe's exchange file, both of which read back.
TEST_F(BackupEntry, RecipeIdentifiersWithLettersAreBackedUpAndExchanged) {
  CRezRezRec recipe(1);
  recipe.FKType = "R", recipe.FKProvider = "A0", recipe.Art = "0", recipe.Gruppe = "1", recipe.Ident = "0000Z";
  recipe.RecipeName = "Resteessen";
  ASSERT_EQ(1, recipe.Insert());
  CFK all;
  CPointerArray keys;
  keys.Add(&all);
  ASSERT_EQ(0, KLSerOutCFK(0, target_.c_str(), -1, &keys, 0)) << KTGetLastErrText();
  EXPECT_NE(std::string::npos, Contents(target_).find("RR 0000Z\r\n"));
  CFK one;
  // Joined like the key of the soup recipe: "0", "1" and "0000Z" give "010000Z". The letter must
  // survive as a capital in both exports.
  one.SetParts('R', "A0", "010000Z", "    ");
  CPointerArray only;
  only.Add(&one);
  const fs::path exchange = fs::path(Root()) / "Resteessen.QL2";
  ASSERT_EQ(0, KLSerOutCFK(0, exchange.c_str(), -1, &only, 0)) << KTGetLastErrText();
  EXPECT_NE(std::string::npos, Contents(exchange).find("RR 0000Z\r\n"));
}
