#pragma once
// The planner stand-in of the run tests: the installation's batch that starts it in the OPT folder and
// removes the semaphore once it ended well (with "hold" in the folder it first waits for "go"), the
// demonstration modules it reads, and a session's consumption for it to analyse.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "../../fuzzy/tests/demonstration_modules.h"
#include "brunok/consumption.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace planner_stand_in {

inline std::filesystem::path Opt(const char* name) {
  char buffer[261] = {};
  return std::filesystem::path(framework::HostPath(KTGetAliasPath(":OPT:", buffer))) / name;
}

inline constexpr const char* kBatch =
    "#!/bin/sh\n"
    "folder=$2\n"
    "shift 2\n"
    "cd \"$folder\" || exit 1\n"
    "if [ -e hold ]; then\n"
    "  while [ ! -e go ]; do sleep 0.02; done\n"
    "fi\n"
    "./Tarvolin \"$@\" || exit $?\n"
    "rm -f QUILWAIT.TXT\n";

inline void Install() {
  namespace fs = std::filesystem;
  morvax_test::InstallDemonstrationModules();
  { std::ofstream(Opt("VM_BAT.BAT"), std::ios::binary) << kBatch; }
  fs::permissions(Opt("VM_BAT.BAT"), fs::perms::owner_all);
  fs::remove(Opt("Tarvolin"));
  fs::create_symlink(fs::path(quillar_test::kBinDir) / "tarvolin", Opt("Tarvolin"));
}

// The session's consumption: foods of the food table (key B LS) with their amounts, in this order.
inline void Eat(const CFK& session, const std::vector<std::pair<const char*, double>>& foods) {
  CPointerArray rows;
  std::vector<OrderedVerzehrDatenSatz> kept(foods.size());
  for (std::size_t i = 0; i < foods.size(); ++i) {
    kept[i].Row.Key.SetParts('B', "LS", foods[i].first, nullptr);
    kept[i].Row.Amount = foods[i].second;
    kept[i].Order = static_cast<LONG>(i + 1);
    rows.Add(&kept[i]);
  }
  ASSERT_EQ(1, BrunokWriteVerzehr(&session, &rows));
}

}  // namespace planner_stand_in
