/*
 * Exercises the backup flags, file deletion, the archive check, alias resolution and file copying
 * through the exported functions. The file tests lay out small files under the data root, make one
 * call and then look at the disk as well as at the result. That root and the flags outlive a
 * single test, so the tests put back or clear what they depend on. Aliases such as :DATEN: are
 * resolved by the library, and one that is not set must yield nothing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <cstring>

#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder(const char* name) {
  // QUILLAR_ROOT has to be set, because a null from getenv cannot be made into a path. Files
  // already in the folder stay there.
  fs::path folder = fs::path(std::getenv("QUILLAR_ROOT")) / name;
  fs::create_directories(folder);
  return folder;
}

// Binary mode keeps the bytes as given. The temporary stream closes at the end of the statement,
// so the file is complete before the next call reads it.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

TEST(BackupFlags, StartValuesAndSixteenBitSetters) {
  EXPECT_EQ(1, get_CompleteRestoreFlag());
  EXPECT_EQ(0, ZentorGetDataBaseRebuild());
  EXPECT_EQ(0, Zentor_get_Service());
  EXPECT_EQ(-1, set_CompleteRestoreFlag(static_cast<SHORT>(0xFFFF)));  // sign-extended
  EXPECT_EQ(-1, get_CompleteRestoreFlag());
  EXPECT_EQ(1, ZentorSetDataBaseRebuild(1));
  EXPECT_EQ(1, ZentorGetDataBaseRebuild());
  EXPECT_EQ(3, Zentor_set_Service(3));
  EXPECT_EQ(3, Zentor_get_Service());
  // Restores the start values checked at the top, since the flags belong to the process. A failed
  // EXPECT does not leave the test, so these calls still run.
  set_CompleteRestoreFlag(1);
  ZentorSetDataBaseRebuild(0);
  Zentor_set_Service(0);
}

TEST(DeleteFiles, KeepsListedPathsInAnyCaseAndSkipsFolders) {
  const fs::path folder = Folder("TEMPDATEN");
  for (const char* name : {"LMCACHE.DB", "LMCACHE.PX", "LMCACHE.MB", "OTHER.DB"}) Write(folder / name, "x");
  fs::create_directories(folder / "LMCACHE.DIR");
  const std::string base = folder.string() + "/";
  // Lower case on purpose: the file on disk is LMCACHE.PX, and it must still be recognised as the
  // one to keep.
  const std::string keep_path = base + "lmcache.px";
  const char* keep[] = {keep_path.c_str()};
  char failed[260] = "untouched";
  // Two files are deleted and the result is still 0, so it is no count of deletions. Of the four
  // names that match, the kept path and the folder remain.
  EXPECT_EQ(0, DeleteFiles(base.c_str(), "LMCACHE.*", failed, keep, 1));
  EXPECT_FALSE(fs::exists(folder / "LMCACHE.DB"));
  EXPECT_FALSE(fs::exists(folder / "LMCACHE.MB"));
  EXPECT_TRUE(fs::exists(folder / "LMCACHE.PX"));
  EXPECT_TRUE(fs::exists(folder / "OTHER.DB"));
  EXPECT_TRUE(fs::exists(folder / "LMCACHE.DIR"));
  EXPECT_STREQ("untouched", failed);
}

TEST(K0IsArchiv, LooksAtTheFirstTwoBytes) {
  const fs::path folder = Folder("archiv");
  struct Case {
    const char* name;
    std::string content;
    SHORT expected;
  };
  // "PKanything" is no real archive and still gives 1, so the two leading bytes decide; one byte
  // alone is too short.
  const Case cases[] = {{"empty.zip", "", 0}, {"one.zip", "P", 0}, {"pk.zip", "PKanything", 1}, {"text.zip", "PX", 0}};
  for (const Case& c : cases) {
    Write(folder / c.name, c.content);
    EXPECT_EQ(c.expected, K0IsArchiv((folder / c.name).string().c_str())) << c.name;
  }
  EXPECT_EQ(0, K0IsArchiv((folder / "missing.zip").string().c_str()));
  EXPECT_EQ(0, K0IsArchiv(nullptr));
}

TEST(TrueFilename, TextsWithoutAnAliasLeaveTheBuffer) {
  // In turn: no leading colon, no second colon twice, and an alias without a name. The earlier
  // content of the buffer must come back each time.
  for (const char* text : {"C:\\DATEN\\A.DB", ":OPT", ":OPTMENPLAN.MPL", "::"}) {
    char out[260] = "old";
    EXPECT_STREQ("old", Zentor_Make_True_Filename(text, out)) << text;
  }
}

// A new data root: the texts library makes the default alias folders under it on first use.
TEST(TrueFilename, AliasBecomesItsFolder) {
  char out[260] = "old";
  const std::string expected = win::DataRoot() + "/OPT/MENPLAN.MPL";
  EXPECT_EQ(expected, std::string(Zentor_Make_True_Filename(":OPT:MENPLAN.MPL", out)));
  // An alias that is not set gives no path at all, never the rest alone.
  EXPECT_STREQ("", Zentor_Make_True_Filename(":NIXDA:MENPLAN.MPL", out));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrTitle(), "Zentor_Make_True_Filename"));
  // The 300 characters cannot fit the 260-byte buffer; the result is an empty text and not a
  // shortened path, which might name another file.
  const std::string long_name = ":OPT:" + std::string(300, 'x');
  EXPECT_STREQ("", Zentor_Make_True_Filename(long_name.c_str(), out));
}

TEST(CopyFiles, CopiesMatchingFilesAndTellsTheInfoWindow) {
  char folder[260];
  const fs::path source = framework::HostPath(KTGetAliasPath(":DATEN:", folder));
  const fs::path target = framework::HostPath(KTGetAliasPath(":SICHERUNG:", folder));
  // Only this test's files, whatever earlier tests in the same data root left there.
  for (const fs::path& empty : {source, target}) fs::remove_all(empty), fs::create_directories(empty);
  Write(source / "KUNDE.DB", "kunde");
  Write(source / "LEER.DB", "");  // an empty file is copied too
  Write(source / "KUNDE.PX", "index");
  fs::create_directories(source / "ALT.DB");
  int notices = 0;
  const HWND info = window::CreateWindowModel({"Info", "", 0, 0, 0, {}}, [&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Counts a message when all three values match, so other messages to the window do not disturb
    // the number.
    if (m == 7374 && w == 8 && l == 1245206) ++notices;
    return 0;
  });
  KTSetInfoHwnd(info);
  // The lower-case pattern finds KUNDE.DB and LEER.DB; the index has another ending and ALT.DB is
  // a folder, which leaves 2.
  EXPECT_EQ(2, CopyFiles(":DATEN:", ":SICHERUNG:", "*.db"));
  // The handle is taken back before the window goes, so later copies do not send to a destroyed
  // window.
  KTSetInfoHwnd(0);
  DestroyWindow(info);
  EXPECT_EQ(2, notices);
  EXPECT_TRUE(fs::exists(target / "KUNDE.DB"));
  EXPECT_TRUE(fs::exists(target / "LEER.DB"));
  EXPECT_FALSE(fs::exists(target / "KUNDE.PX"));
  EXPECT_FALSE(fs::exists(target / "ALT.DB"));
  EXPECT_STREQ("Kopiere Datei: LEER.DB", ZentorGet_Msg_Info());

  Write(source / "KUNDE.DB-journal", "journal");
  Write(source / "KUNDE.DB-mj1A2B3C9D4", "super-journal");
  // Four source files match KUNDE.*, but the two journals are left out, so the table and its index
  // make 2.
  EXPECT_EQ(2, CopyFiles(":DATEN:", ":SICHERUNG:", "KUNDE.*")) << "a table's journals are never copied";
  EXPECT_FALSE(fs::exists(target / "KUNDE.DB-journal"));
  EXPECT_FALSE(fs::exists(target / "KUNDE.DB-mj1A2B3C9D4"));
}

TEST(CopyFiles, AnAliasThatIsNotSetCopiesNothing) {
  EXPECT_EQ(0, CopyFiles(":NIXDA:", ":SICHERUNG:", "*.*"));
  EXPECT_NE(nullptr, std::strstr(KTGetLastErrTitle(), "CopyFiles"));
}
