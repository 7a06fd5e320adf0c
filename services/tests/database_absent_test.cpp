#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "dbengine/cursor.h"
#include "framework/host_path.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;

namespace {

constexpr LONG kKunde = 10100000, kVerzehr = 10100001, kSitzung = 10100005, kRezZut = 100004, kErgVerz = 10102002,
               kLmCache = 102003, kBlsKurz = 103002;

fs::path PathOf(LONG table_id) {
  char path[261] = {};
  return framework::HostPath(KTGetTrueTableName(table_id, path));
}

fs::path AliasFolder(const char* alias) {
  char folder[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, folder));
}

// The table again, empty, with what the edit leaves of its definition.
void Recreate(LONG table_id, const std::function<void(dbengine::TableDef&)>& edit) {
  dbengine::TableDef def = FindTableDefinition(table_id)->def;
  edit(def);
  ASSERT_EQ(0, dbengine::CreateTable(PathOf(table_id), def, true)) << table_id;
}

void DropIndex(LONG table_id, const char* name) {
  Recreate(table_id, [name](dbengine::TableDef& def) {
    std::erase_if(def.indexes, [name](const dbengine::IndexDesc& index) { return index.name == name; });
  });
}

void EmptySearchTable() {
  Recreate(kBlsKurz, [](dbengine::TableDef&) {});
}

void Remove(LONG table_id) { ASSERT_TRUE(fs::remove(PathOf(table_id))) << table_id; }

void OneFoodInTheSearchTable() {
  ASSERT_EQ(0, dbengine::InitEngine());
  {
    std::unique_ptr<dbengine::Cursor> cursor;
    ASSERT_EQ(0, dbengine::OpenTable(PathOf(kBlsKurz), "", {}, cursor));
    dbengine::Record food = cursor->NewRecord();
    for (std::uint16_t field : {1, 2, 3, 4, 5}) food.Put(field, "1");
    food.Put(7, "Apfel roh");
    ASSERT_EQ(0, cursor->Insert(food));
  }
  dbengine::ExitEngine();
}

// Every folder as a first start leaves it, with one food for the search.
class DatabaseFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's tests share one data root, and these damage the tables on purpose: each starts from
    // none, as a first start does.
    std::error_code ignored;
    for (const TableDefinition& d : EveryTableDefinition()) fs::remove(PathOf(d.table_id), ignored);
    fs::remove(PathOf(kKunde).parent_path() / "kunde.db", ignored);
    ASSERT_EQ(1, CreateEveryTable());
    OneFoodInTheSearchTable();
  }
};

}  // namespace

TEST_F(DatabaseFolders, CompleteFoldersAnswerZero) {
  std::ofstream(AliasFolder(":DATEN:") / "NOTIZ.TXT") << "another file changes nothing";
  fs::rename(PathOf(kKunde), PathOf(kKunde).parent_path() / "kunde.db");  // names compare without case
  EXPECT_EQ(0, IsDatabaseAbsend());
  EXPECT_EQ(0, IsDatabaseAbsendTemp());
}

TEST_F(DatabaseFolders, EachGapGivesItsCode) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    SHORT data;
    SHORT temp;
  };
  const Case cases[] = {
      {"client table missing", [] { Remove(kKunde); }, 3, 0},
      {"recipe ingredients missing in the recipe folder", [] { Remove(kRezZut); }, 3, 0},
      {"a file that is no table", [] { std::ofstream(PathOf(kSitzung), std::ios::trunc) << "PARADOX"; }, 4, 0},
      {"a table cut to half its length", [] { fs::resize_file(PathOf(kKunde), fs::file_size(PathOf(kKunde)) / 2); }, 4,
       0},
      {"a damaged table outweighs a missing one",
       [] {
         Remove(kRezZut);
         std::ofstream(PathOf(kSitzung), std::ios::trunc) << "PARADOX";
       },
       4, 0},
      {"the data folder gone, the recipes there", [] { fs::remove_all(AliasFolder(":DATEN:")); }, 3, 0},
      {"no table of the user's left",
       [] {
         for (const char* alias : {":DATEN:", ":REZEPTE:"})
           for (const auto& entry : fs::directory_iterator(AliasFolder(alias))) fs::remove(entry.path());
       },
       2, 0},
      {"consumption lacks a named index", [] { DropIndex(kVerzehr, "AGI_Index"); }, 1, 0},
      {"clients lack the primary index", [] { Recreate(kKunde, [](dbengine::TableDef& def) { def.key.clear(); }); }, 1,
       0},
      {"a missing file outweighs a lacking index",
       [] {
         DropIndex(kVerzehr, "Reihenfolge_Index");
         Remove(kKunde);
       },
       3, 0},
      {"consumption results lack their index", [] { DropIndex(kErgVerz, "SBLS_Key_Index"); }, 0, 3},
      {"food cache missing", [] { Remove(kLmCache); }, 0, 4},
      {"search table missing", [] { Remove(kBlsKurz); }, 0, 4},
      {"search table empty", [] { EmptySearchTable(); }, 0, 5},
      {"a lacking index outweighs the empty search table",
       [] {
         EmptySearchTable();
         DropIndex(kErgVerz, "SBLS_Key_Index");
       },
       0, 3},
      {"the temporary folder gone", [] { fs::remove_all(AliasFolder(":TEMPDATEN:")); }, 0, 4},
      {"a damaged search table", [] { std::ofstream(PathOf(kBlsKurz), std::ios::trunc) << "no table"; }, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const TableDefinition& d : EveryTableDefinition()) CreateTableFromDefinition(d.table_id, true);
    OneFoodInTheSearchTable();
    ASSERT_EQ(0, IsDatabaseAbsend());
    ASSERT_EQ(0, IsDatabaseAbsendTemp());
    c.damage();
    EXPECT_EQ(c.data, IsDatabaseAbsend());
    EXPECT_EQ(c.temp, IsDatabaseAbsendTemp());
  }
}

// The other program may hold a table alone for a while (a rebuild); the file is there all the same.
TEST_F(DatabaseFolders, ATableInExclusiveUseElsewhereCountsAsThere) {
  const int held = ::open(PathOf(kKunde).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_LE(0, held);
  ASSERT_EQ(0, ::flock(held, LOCK_EX));
  EXPECT_EQ(0, IsDatabaseAbsend());
  ::close(held);
}

// The library links a stand-in of the database library; loading it must bring the real one from the
// output folder, so that the check runs there.
TEST(DatabaseCheckLinking, LoadingTheLibraryLoadsTheDatabaseLibraryBesideIt) {
  ASSERT_EQ(nullptr, dlopen("libbrunok.so", RTLD_NOW | RTLD_NOLOAD));
  void* zentor = dlopen((std::string(quillar_test::kBinDir) + "/libzentor.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, zentor) << dlerror();
  void* brunok = dlopen("libbrunok.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(nullptr, brunok);
  Dl_info where = {};
  ASSERT_NE(0, dladdr(dlsym(brunok, "BrunokCheckTableFolder"), &where));
  EXPECT_EQ(fs::path(quillar_test::kBinDir) / "libbrunok.so", fs::path(where.dli_fname).lexically_normal());
  // A new data root holds no tables yet; here earlier tests may have made them, all but the food cache
  // answers the same.
  fs::remove(PathOf(kLmCache));
  const auto check = reinterpret_cast<SHORT (*)()>(dlsym(zentor, "IsDatabaseAbsendTemp"));
  ASSERT_NE(nullptr, check);
  EXPECT_EQ(4, check());
  dlclose(brunok);
  dlclose(zentor);
}
