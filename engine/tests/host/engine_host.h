#pragma once
// The test host: loads the engine interface by name with dlopen, as an outside host does, and finds its
// exports by name. The data root is prepared through the database and diet libraries the host links: the
// tables, the templates, the food table, the test diet module and the sport module in ":GMO:".

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "brunok/clients.h"
#include "brunok/engine.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "framework/host_path.h"
#include "orvenal/orvenal.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace engine_host {

namespace fs = std::filesystem;

constexpr LONG kHeadlessSetting = 10181;

inline fs::path AliasFolder(const char* alias) {
  char buffer[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, buffer));
}

// ":GMO:" with the test diet module (groups 20000 and 20001, diets 20021 to 90001) and the sport module.
inline void InstallModules() {
  const fs::path folder = AliasFolder(":GMO:");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path bin(quillar_test::kBinDir);
  fs::create_symlink(bin / "test-modules" / "test_diet.n32", folder / "diet.n32");
  fs::create_symlink(bin / "sport.n32", folder / "sport.n32");
  fs::copy_file(bin / "GMO" / "SPORT.S", folder / "SPORT.S", fs::copy_options::overwrite_existing);
}

class Library {
 public:
  Library() { handle_ = dlopen("liborvenal.so", RTLD_NOW | RTLD_LOCAL); }
  ~Library() { Unload(); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  int Unload() {
    if (!handle_) return 0;
    const int result = dlclose(handle_);
    handle_ = nullptr;
    return result;
  }
  // The export of the name as a function of the signature; a missing one fails the test.
  template <typename Signature>
  Signature* Get(const char* name) const {
    void* symbol = handle_ ? dlsym(handle_, name) : nullptr;
    EXPECT_NE(nullptr, symbol) << name;
    return reinterpret_cast<Signature*>(symbol);
  }

 private:
  void* handle_ = nullptr;
};

#define ORVENAL(library, name) (library).Get<decltype(name)>(#name)

// The library opens and closes the database around each of its accesses (its bracket), as its host opens
// none: the host's own accesses take a bracket of their own likewise.
struct Db {
  Db() { KLBDEInit(1, 1); }
  ~Db() { KLBDEExit(); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
};
#define DB(expression)   \
  ([&] {                 \
    const Db db_bracket; \
    return (expression); \
  }())

// ":GMO:" with the basis module and the demonstration definition file, as a new data root has them.
inline void InstallBasisModule() {
  const fs::path folder = AliasFolder(":GMO:");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path bin(quillar_test::kBinDir);
  fs::create_symlink(bin / "basis.n32", folder / "basis.n32");
  fs::copy_file(bin / "GMO" / "BASIS.F", folder / "BASIS.F", fs::copy_options::overwrite_existing);
}

// A fresh database with the engine interface loaded, headless unless a test says otherwise.
class EngineHost : public ::testing::Test {
 protected:
  void SetUp() override {
    const Db db;
    ASSERT_EQ(1, BrunokCreateMissingTables());
    KTSetIniInteger(kHeadlessSetting, 1);
    Modules();
    library_ = std::make_unique<Library>();
    ASSERT_TRUE(library_->Loaded()) << dlerror();
  }
  void TearDown() override {
    library_.reset();
    KTSetIniInteger(kHeadlessSetting, 0);
    KLBDEInit(1, 1);
    BrunokShutdown();
    KLBDEExit();
  }

  // A client of the engine's category in the database with one session and the person data.
  CFK StoreClient(double height, double weight, SHORT age, LONG sex = 0) {
    const Db db;
    CFK key;
    key.SetParts('C', "38", nullptr, nullptr);
    EXPECT_EQ(1, BrunokNewClient(&key, 1));
    ClientDataRecord record;
    record.Surname = "Muster";
    record.SurnameChanged = 1;
    record.Sex = record.SessionSex = sex;
    record.SexChanged = record.SessionSexChanged = 1;
    record.AgeMonths = age;
    record.AgeMonthsChanged = 1;
    record.Height = height;
    record.HeightChanged = 1;
    record.Weight = weight;
    record.WeightChanged = 1;
    record.PlanningDays = 7;
    record.PlanningDaysChanged = 1;
    record.Persons = 1;
    record.PersonsChanged = 1;
    EXPECT_EQ(1, BrunokClientPutData(&key, &record, 3));
    return key;
  }

  static ClientDataRecord Stored(const CFK& key) {
    const Db db;
    ClientDataRecord record;
    BrunokClientGetData(&key, &record);
    return record;
  }

  virtual void Modules() { InstallModules(); }
  Library& Lib() { return *library_; }
  std::unique_ptr<Library> library_;
};

}  // namespace engine_host
