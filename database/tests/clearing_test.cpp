/*
 * Exercises the clearing of the data folders from their templates: which files go, which are
 * copied, what code and flag come back, and how a temporary table that is gone returns when it is
 * opened. The fixture starts the engine, creates the tables, builds the template folders from them
 * and last puts a marker file into ":VIRGIN3:". The tests then add or remove files by folder
 * alias, run Brunok_SerClearDatabase and look where the files ended up. Looking goes through Has
 * and Count, which also see tables kept on a server, so the same tests hold for both kinds of
 * installation.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "brunok/engine.h"
#include "brunok/startup.h"
#include "dbengine/server.h"
#include "framework/file_descriptor.h"
#include "framework/host_path.h"
#include "records/client_recs.h"
#include "records/lm_cache_rec.h"
#include "records/search_recs.h"
#include "records_support.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/template_folders.h"

namespace {

namespace fs = std::filesystem;

// The buffer is zeroed first, so an alias that writes nothing to it gives an empty string and not
// stray bytes.
std::string Folder(const char* alias) {
  char folder[261] = {};
  KTGetAliasPath(alias, folder);
  return framework::HostPath(folder);
}

// A file of the folder, or on a server installation a table of the folder there.
bool Has(const char* alias, const char* name) {
  const fs::path path = fs::path(Folder(alias)) / name;
  return fs::exists(path) || (dbengine::OnServer(path.string()) && TableExists(path.string()));
}

// The content is a single letter, so even a name ending in .DB is no usable table; only its
// presence counts. The folder is made first because a file stream does not create one, and the
// temporary stream is closed when the statement ends.
void Put(const char* alias, const char* name) {
  fs::create_directories(Folder(alias));
  std::ofstream(fs::path(Folder(alias)) / name) << "x";
}

// Adds the plain files of the folder and the server tables that belong there. On a server
// installation a table with a file copy beside it therefore counts twice.
int Count(const char* alias) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(Folder(alias))) n += entry.is_regular_file() ? 1 : 0;
  for (const TableDefinition& table : EveryTableDefinition()) {
    const std::string path = records_test::HostPathOf(table.table_id);
    // Both sides are normalised before they are compared, so a different spelling of the same
    // folder still matches, and the weak form accepts a path that does not exist on disk.
    if (fs::weakly_canonical(fs::path(path).parent_path()) == fs::weakly_canonical(Folder(alias)) &&
        dbengine::OnServer(path) && TableExists(path))
      ++n;
  }
  return n;
}

class Clearing : public ::testing::Test {
 protected:
  // A fatal failure in here makes the test framework skip the test body but still run TearDown, so
  // KLBDEExit is called even when the start did not succeed.
  void SetUp() override {
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, CreateEveryTable());
    ASSERT_EQ(1, CreateTemplateFolders());
    // A file only the delivered template has shows whether ":VIRGIN2:" was refilled from it.
    Put(":VIRGIN3:", "GELIEFERT.TXT");
  }
  void TearDown() override { KLBDEExit(); }
};

}  // namespace

TEST_F(Clearing, EachTypeWithAndWithoutAFlagRefillsItsTargetFromACompleteTemplate) {
  struct Case {
    SHORT type;
    bool with_flag;
    LONG result;
    SHORT flag_after;  // -7: untouched
    const char* target;
    const char* source;
  };
  const Case cases[] = {
      {0, false, 0, -7, ":DATEN:", ":VIRGIN:"},      {0, true, 0, -7, ":DATEN:", ":VIRGIN:"},
      {1, false, 0, -7, ":TEMPDATEN:", ":VIRGIN2:"}, {1, true, kClearDoneWithFlag, 0, ":TEMPDATEN:", ":VIRGIN2:"},
      {2, false, 0, -7, ":TEMPDATEN:", ":VIRGIN2:"}, {2, true, 0, -7, ":TEMPDATEN:", ":VIRGIN2:"},
      {3, false, 0, -7, ":GRAFIK:", ":VIRGIN4:"},    {3, true, 0, -7, ":GRAFIK:", ":VIRGIN4:"},
      {5, false, 0, -7, ":SEMAPHORE:", ":VIRGIN4:"}, {5, true, 0, -7, ":SEMAPHORE:", ":VIRGIN4:"},
  };
  // The cases run one after another on the same folders. Type 4 is left out of the table because
  // it copies the marker into ":VIRGIN2:", where the loop demands its absence; it is run after the
  // loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.with_flag ? " with flag" : " without flag"));
    Put(c.target, "ALT.DB");
    SHORT flag = -7;
    EXPECT_EQ(c.result, Brunok_SerClearDatabase(c.type, c.with_flag ? &flag : nullptr));
    // The variable keeps -7 when its address is not passed and also when the type ignores the
    // flag; only type 1 writes it, with 0 for a template that needed no refill.
    EXPECT_EQ(c.flag_after, flag);
    // ALT.DB is in no template, so it shows what was deleted: types 0 and 1 remove it, while types
    // 2, 3 and 5 leave it.
    EXPECT_EQ(c.type == 2 || c.type == 3 || c.type == 5, Has(c.target, "ALT.DB")) << "only the mask's files go";
    EXPECT_FALSE(Has(":VIRGIN2:", "GELIEFERT.TXT")) << "a complete template is never refilled";
  }
  EXPECT_TRUE(Has(":TEMPDATEN:", "BLSKURZ.DB"));
  EXPECT_TRUE(Has(":GRAFIK:", "GRAFIK.DB"));
  EXPECT_TRUE(Has(":SEMAPHORE:", "DATAINST.SEM"));
  EXPECT_EQ(0, Brunok_Temp_All_Data_Restore());
  EXPECT_TRUE(Has(":VIRGIN2:", "GELIEFERT.TXT")) << "type 4 copies the delivered template";
  EXPECT_EQ(0, Grafik_Data_Restore());
  EXPECT_EQ(0, Brunok_Temp_Data_Restore(nullptr));
}

TEST_F(Clearing, ATemplateLackingATableIsRefilledFromTheDeliveredOne) {
  for (const SHORT type : {SHORT{1}, SHORT{2}}) {
    SCOPED_TRACE(type);
    // Each type misses a table that it needs itself: type 1 copies the whole template and lacks
    // ARTEN, type 2 copies the cache alone and lacks LMCACHE.
    fs::remove(fs::path(Folder(":VIRGIN2:")) / (type == 1 ? "ARTEN.DB" : "LMCACHE.DB"));
    // Removed from the target too, so that finding it afterwards proves the copy.
    fs::remove(fs::path(Folder(":TEMPDATEN:")) / "LMCACHE.DB");
    SHORT flag = 0;
    EXPECT_EQ(type == 1 ? kClearDoneWithFlag : 0, Brunok_SerClearDatabase(type, &flag));
    // The flag went in as 0, so the 1 was written by the call and reports the refill, for type 2
    // as well.
    EXPECT_EQ(1, flag);
    EXPECT_TRUE(Has(":VIRGIN2:", "GELIEFERT.TXT"));
    EXPECT_TRUE(Has(":TEMPDATEN:", "LMCACHE.DB"));
    EXPECT_EQ(type == 1, Has(":TEMPDATEN:", "GELIEFERT.TXT")) << "type 2 copies the cache only";
    EXPECT_TRUE(Has(":TEMPDATEN:", "ARTEN.DB"));
    // Both markers must go before the next round, or the one type 1 copied into ":TEMPDATEN:"
    // would look like a copy made by type 2.
    fs::remove(fs::path(Folder(":VIRGIN2:")) / "GELIEFERT.TXT");
    fs::remove(fs::path(Folder(":TEMPDATEN:")) / "GELIEFERT.TXT");
  }
}

TEST_F(Clearing, AnIncompleteTemplateFailsWithACodeOfItsOwn) {
  fs::remove(fs::path(Folder(":VIRGIN:")) / "BLSEXTS.DB");
  EXPECT_EQ(kClearTemplateIncomplete, Brunok_SerClearDatabase(0, nullptr));
  // The error text names the folder at fault, which the code alone does not tell.
  EXPECT_NE(std::string(KTGetLastErrText()).find(":VIRGIN:"), std::string::npos);

  // Nothing delivered either: the refill has nothing to give, also when the caller passed a flag.
  fs::remove(fs::path(Folder(":VIRGIN2:")) / "ARTEN.DB");
  for (const auto& entry : fs::directory_iterator(Folder(":VIRGIN3:"))) fs::remove(entry.path());
  SHORT flag = 0;
  EXPECT_EQ(kClearNoDeliveredTemplate, Brunok_SerClearDatabase(1, &flag));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(kClearNoDeliveredTemplate, Brunok_SerClearDatabase(1, nullptr));

  // A delivered template that lacks the table as well.
  Put(":VIRGIN3:", "GELIEFERT.TXT");
  // The marker makes the delivered folder no longer empty, yet ARTEN is still missing after the
  // refill, so the code changes from "no delivered template" to "template incomplete".
  EXPECT_EQ(kClearTemplateIncomplete, Brunok_SerClearDatabase(1, &flag));
  EXPECT_EQ(kClearUnknownType, Brunok_SerClearDatabase(6, nullptr));
}

TEST_F(Clearing, TypeZeroKeepsTheLockFilesOfTheDataFolder) {
  Put(":DATEN:", "Datalock.flk");
  Put(":DATEN:", "PDOXUSRS.NET");
  Put(":DATEN:", "ALT.DB");
  EXPECT_EQ(0, Brunok_SerClearDatabase(0, nullptr));
  EXPECT_TRUE(Has(":DATEN:", "Datalock.flk"));
  EXPECT_TRUE(Has(":DATEN:", "PDOXUSRS.NET"));
  EXPECT_FALSE(Has(":DATEN:", "ALT.DB"));
  // The template's files plus the two lock files: this also proves that nothing else survived and
  // that no template file was left out.
  EXPECT_EQ(static_cast<int>(TemplateFileNames(":VIRGIN:").size()) + 2, Count(":DATEN:"));
}

// Type 0 empties the practice's tables wherever they live. On a server installation a table file in the
// data folder is a stale copy of the workstation's: it goes as a file, and the server's table stays.
TEST_F(Clearing, TypeZeroEmptiesTheClientTableAlsoBesideAStaleCopyOfIt) {
  {
    // Lives in a scope of its own, so the object is gone before the clearing starts and its open
    // table cannot stand in the way.
    CKundeRec client(1);
    client.InitNew("C", "A0", "00000001");
    ASSERT_EQ(1, client.Insert());
  }
  const fs::path table = records_test::HostPathOf(10100000);
  // Plays the stale copy, which exists on a server installation only.
  if (dbengine::OnServer(table.string())) fs::copy_file(fs::path(Folder(":VIRGIN:")) / table.filename(), table);
  EXPECT_EQ(0, Brunok_SerClearDatabase(0, nullptr));
  CKundeRec clients;
  ASSERT_TRUE(clients.IsOpen());
  EXPECT_TRUE(clients.IsEmpty());
  // Without a server the template's empty table is back as a file; with one the copy has gone and
  // must not be replaced.
  EXPECT_EQ(!dbengine::OnServer(table.string()), fs::exists(table)) << "no stale copy comes back";
}

// A table the other program holds open stops the clearing before anything is copied.
TEST_F(Clearing, ATableHeldOpenElsewhereStopsTheClearingBeforeAnyCopy) {
  // In the template only, so its absence from the target shows that the copying never began.
  Put(":VIRGIN2:", "NEU.TXT");
  const framework::FileDescriptor held =
      framework::FileDescriptor::Open((fs::path(Folder(":TEMPDATEN:")) / "LMCACHE.DB").string(), O_RDONLY);
  ASSERT_TRUE(held.valid());
  // A shared lock is enough to stop the deletion. It is declared after the descriptor it uses, so
  // it is released before that is closed.
  const framework::FileLock lock(held, framework::LockMode::shared, framework::FileLock::try_once);
  ASSERT_TRUE(lock.held());
  SHORT flag = -1;
  EXPECT_EQ(kClearDeleteFailed, Brunok_SerClearDatabase(1, &flag));
  EXPECT_FALSE(Has(":TEMPDATEN:", "NEU.TXT"));
  EXPECT_TRUE(Has(":TEMPDATEN:", "LMCACHE.DB"));
  EXPECT_NE(std::string(KTGetLastErrText()).find("LMCACHE.DB"), std::string::npos);
}

// A table of the temporary folder that is gone is made when it is opened: the template's copy as it was
// last built where ":VIRGIN2:" holds one (here an emptied ARTEN), else empty from its definition with its
// delivered rows (GRUPPEN). A missing table of another folder is not made.
TEST_F(Clearing, AMissingTemporaryTableIsMadeWhenItOpens) {
  {
    std::unique_ptr<dbengine::Cursor> kinds;
    ASSERT_EQ(dbengine::code::ok,
              dbengine::OpenTable((fs::path(Folder(":VIRGIN2:")) / "ARTEN.DB").string(), "PARADOX", {}, kinds));
    // Starting again from the first row after each deletion keeps the loop independent of where
    // the cursor stands once a row is gone. It ends when Next finds no row.
    dbengine::Record row = kinds->NewRecord();
    while (kinds->SetToBegin() == dbengine::code::ok && kinds->Next(&row) == dbengine::code::ok) kinds->Delete();
  }
  // Read before the template's table is removed below. The cursor belongs to the lambda, so it is
  // closed by then, and a table that cannot be opened counts as 0 and fails the next assertion.
  const LONG delivered_groups = [] {
    std::unique_ptr<dbengine::Cursor> groups;
    std::uint32_t count = 0;
    if (dbengine::OpenTable((fs::path(Folder(":VIRGIN2:")) / "GRUPPEN.DB").string(), "PARADOX", {true, false},
                            groups) == dbengine::code::ok)
      groups->RecordCount(count);
    return static_cast<LONG>(count);
  }();
  ASSERT_GT(delivered_groups, 0);
  // With no template copy left, GRUPPEN can only come from its definition, while ARTEN and LMCACHE
  // still have one.
  fs::remove(fs::path(Folder(":VIRGIN2:")) / "GRUPPEN.DB");
  for (const auto& entry : fs::directory_iterator(Folder(":TEMPDATEN:"))) fs::remove(entry.path());

  CLmCacheRec cache(1);
  EXPECT_TRUE(cache.IsOpen());
  EXPECT_TRUE(cache.IsEmpty());
  CArtenRec kinds;
  EXPECT_TRUE(kinds.IsOpen());
  EXPECT_EQ(0, kinds.GetRecordCount()) << "the template's copy, not the delivered rows";
  CGruppenRec groups;
  EXPECT_TRUE(groups.IsOpen());
  EXPECT_EQ(delivered_groups, groups.GetRecordCount());
  EXPECT_TRUE(Has(":TEMPDATEN:", "LMCACHE.DB"));
  // LMCACHE, ARTEN and GRUPPEN.
  EXPECT_EQ(3, Count(":TEMPDATEN:")) << "only the tables opened, no copy left behind";

  const fs::path clients = records_test::HostPathOf(10100000);
  if (!dbengine::OnServer(clients.string())) {
    fs::remove(clients);
    // Asked directly the function refuses the client table, and opening the table below must not
    // create it either.
    EXPECT_FALSE(MakeMissingTemporaryTable(10100000));
    CKundeRec gone;
    EXPECT_FALSE(gone.IsOpen());
    EXPECT_FALSE(fs::exists(clients));
  }
}
