// The program started as a user starts it (its test switch saves the frame and ends it), on a data root
// with clients, sessions, consumption, own foods and recipes, damaged in turn: every row of every table
// the damage spared is there afterwards, field by field, and the start says what it found.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "brunok/engine.h"
#include "framework/host_path.h"
#include "records_support.h"
#include "startup_support.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/process.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

constexpr LONG kKunde = 10100000, kSitzung = 10100005, kVerzehr = 10100001, kRezRez = 100003;

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path AliasFolder(const char* alias) {
  char folder[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, folder));
}

fs::path PathOf(LONG table_id) { return records_test::HostPathOf(table_id); }

// The program on this root until it ends; its trace.
std::string RunQuillar() {
  const std::string trace = Root() + "/trace.txt";
  fs::remove(trace);
  setenv("QUILLAR_TRACE", trace.c_str(), 1);
  setenv("QUILLAR_SNAPSHOT", (Root() + "/snapshot").c_str(), 1);
  const long child = win::StartChild((fs::path(quillar_test::kBinDir) / "quillar").string(), {});
  unsetenv("QUILLAR_SNAPSHOT");
  unsetenv("QUILLAR_TRACE");
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (child > 0 && waitpid(static_cast<pid_t>(child), &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      win::TerminateChild(child);
      ADD_FAILURE() << "the program did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Read(trace);
}

// An index the table's definition names gone from its file, as a lost index file leaves a table.
void DropIndex(LONG table_id) {
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(PathOf(table_id).c_str(), &db));
  sqlite3_stmt* named = nullptr;
  ASSERT_EQ(SQLITE_OK,
            sqlite3_prepare_v2(db, "SELECT name FROM engine_indexes ORDER BY seq DESC LIMIT 1", -1, &named, nullptr));
  ASSERT_EQ(SQLITE_ROW, sqlite3_step(named));
  const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(named, 0));
  sqlite3_finalize(named);
  const std::string drop = "DELETE FROM engine_indexes WHERE name = '" + name + "'";
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr));
  sqlite3_close(db);
}

size_t Backups() {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(AliasFolder(":SICHERUNG:"))) count += entry.is_regular_file();
  return count;
}

// The data folders as the first start and the user's work left them, kept beside the root.
void KeepFolders(const fs::path& copy) {
  fs::remove_all(copy);
  for (const char* alias : {":DATEN:", ":REZEPTE:", ":TEMPDATEN:", ":SICHERUNG:"}) {
    const fs::path folder = AliasFolder(alias);
    fs::create_directories(copy / folder.lexically_relative(Root()));
    fs::copy(folder, copy / folder.lexically_relative(Root()), fs::copy_options::recursive);
  }
}

void PutFoldersBack(const fs::path& copy) {
  for (const char* alias : {":DATEN:", ":REZEPTE:", ":TEMPDATEN:", ":SICHERUNG:"}) {
    const fs::path folder = AliasFolder(alias);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(copy / folder.lexically_relative(Root()), folder, fs::copy_options::recursive);
  }
}

}  // namespace

TEST(StartsQuillar, ADamagedTableNeverCostsTheOtherTablesARow) {
  startup_test::UserRoot(Root());
  // The nutrients own foods hold, which a restore takes, configured as an installation has them.
  ASSERT_TRUE(KNutSaveOneList(KTGetLocalProfileFile(), 11));
  KLBDEExit();
  const fs::path kept = fs::path(Root()) / "kept";
  KeepFolders(kept);
  const startup_test::Tables before = startup_test::UserTables();

  struct Case {
    const char* name;
    LONG table;  // the damaged one; 0 for every table
    std::function<void(const fs::path&)> damage;
    const char* message;  // what the start says, in its trace
    size_t backups;
  };
  const auto cut = [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); };
  const auto overwrite = [](const fs::path& file) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(fs::file_size(file), '\x5a');
  };
  const Case cases[] = {
      {"the clients cut short", kKunde, cut, "Fehler: 87000100\n\nProgramm beenden?", 0},
      {"the recipes overwritten with other bytes", kRezRez, overwrite, "Fehler: 87000100\n\nProgramm beenden?", 0},
      {"the sessions missing", kSitzung, [](const fs::path& file) { fs::remove(file); },
       "Im Datenverzeichnis fehlten diese Tabellen: SITZUNG.DB.", 1},
      {"an index of the consumption lost", kVerzehr, [](const fs::path&) { DropIndex(kVerzehr); },
       "CDB_MISSING_PARTS_SERIALIZE", 1},
      {"every table missing", 0,
       [](const fs::path&) {
         for (const char* alias : {":DATEN:", ":REZEPTE:"})
           for (const auto& entry : fs::directory_iterator(AliasFolder(alias)))
             if (entry.path().extension() == ".DB") fs::remove(entry.path());
       },
       "BrunokSerInOriginal", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFoldersBack(kept);
    const fs::path file = c.table ? PathOf(c.table) : fs::path();
    c.damage(file);
    const std::string damaged = c.table ? Read(file) : std::string();
    // No start of these counts towards the crash maximum.
    KTIniSetSystemCrashCounter(0);
    const std::string trace = RunQuillar();
    EXPECT_NE(std::string::npos, trace.find(c.message)) << trace;
    EXPECT_NE(std::string::npos, trace.find("Exit Instance end")) << "the program ended normally";
    EXPECT_EQ(c.backups, Backups());
    startup_test::Tables after = startup_test::UserTables();
    if (!c.table) {
      EXPECT_EQ(before.size(), after.size()) << "a new database of every table";
      // Empty but for the delivered row of the food table's provider.
      for (const auto& [name, rows] : after)
        EXPECT_EQ(name == "PROVIDER.DB" ? "B|LS|Lebensmittel|\n" : "", rows) << name;
      continue;
    }
    startup_test::Tables spared = before;
    const std::string name = file.filename().string();
    if (c.table == kSitzung) {
      EXPECT_EQ("", after[name]) << "made anew, empty";
      spared.erase(name), after.erase(name);
    } else if (c.table != kVerzehr) {
      EXPECT_EQ(damaged, Read(file)) << "the damaged table is left as it is";
      spared.erase(name), after.erase(name);
    } else {
      ASSERT_EQ(1, KLBDEInit(1, 1));
      EXPECT_EQ(0, IsDatabaseAbsend()) << "the repair gave the table its index back";
      KLBDEExit();
    }
    EXPECT_TRUE(spared == after) << startup_test::FirstDifference(spared, after);
  }
}
