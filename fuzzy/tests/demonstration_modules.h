#pragma once
// What a run of the planner needs of ":GMO:" and of the client to build its eater profile: the basis module
// with its demonstration definition file, as a new data root has them, and a person its first group takes.

#include <filesystem>
#include <string>

#include "brunok/clients.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace morvax_test {

inline std::filesystem::path ModuleFolder() {
  char buffer[261] = {};
  return framework::HostPath(KTGetAliasPath(":GMO:", buffer));
}

inline void InstallDemonstrationModules() {
  namespace fs = std::filesystem;
  const fs::path folder = ModuleFolder();
  const fs::path bin(quillar_test::kBinDir);
  fs::create_directories(folder);
  if (!fs::exists(folder / "basis.n32")) fs::create_symlink(bin / "basis.n32", folder / "basis.n32");
  fs::copy_file(bin / "GMO" / "BASIS.F", folder / "BASIS.F", fs::copy_options::overwrite_existing);
}

// The basis module with the tests' definition file that rates energy, the main nutrients and every other
// nutrient of the food table with made-up values that no change of the published intakes moves: for the
// tests of the modules that change energy and the main nutrients (energy change, sport, nutrient relation).
inline void InstallModulesRatingEnergy() {
  namespace fs = std::filesystem;
  InstallDemonstrationModules();
  fs::copy_file(fs::path(quillar_test::kBinDir) / "test-modules" / "ENERGY.F", ModuleFolder() / "BASIS.F",
                fs::copy_options::overwrite_existing);
}

// The test module whose first group builds a profile of two nutrients (VC, ZE) for a woman of 35: a profile
// whose every unit the result reader takes.
inline void InstallTestProfileModule() {
  namespace fs = std::filesystem;
  const fs::path folder = ModuleFolder();
  fs::create_directories(folder);
  fs::create_symlink(fs::path(quillar_test::kBinDir) / "test-modules" / "test_profiles.n32", folder / "profiles.n32");
}

// ":GMO:" holding one test plug-in alone (test-modules/<file> linked as <name>), nothing else.
inline void InstallOnlyTestModule(const char* file, const char* name) {
  namespace fs = std::filesystem;
  const fs::path folder = ModuleFolder();
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::create_symlink(fs::path(quillar_test::kBinDir) / "test-modules" / file, folder / name);
}

// A woman of 35, 165 cm and 60 kg with the default selection.
inline void SetDemonstrationPerson(ClientDataRecord& record, SHORT age_months = 35 * 12) {
  record.Sex = 0;
  record.SexChanged = 1;
  record.AgeMonths = age_months;
  record.AgeMonthsChanged = 1;
  record.Height = 1.65;
  record.HeightChanged = 1;
  record.Weight = 60;
  record.WeightChanged = 1;
}

}  // namespace morvax_test
