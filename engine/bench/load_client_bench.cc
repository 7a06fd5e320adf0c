// The time of loading one stored client into the engine interface's store as a host does: the client's
// records read, its groups built and its diets computed (KZAddClientFromDBToMem), then released again.
// Prints "ms orvenal_load_client <median>". Runs on a data root of its own (cmake/bench_root.c).
// (A .cc file, so that the library's source glob leaves it out.)

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "brunok/clients.h"
#include "brunok/engine.h"
#include "brunok/startup.h"
#include "framework/host_path.h"
#include "orvenal/orvenal.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLoads = 30;
constexpr LONG kHeadlessSetting = 10181;

template <typename Signature>
Signature* Export(void* library, const char* name) {
  return reinterpret_cast<Signature*>(dlsym(library, name));
}

}  // namespace

int main() {
  KTSetIniInteger(kHeadlessSetting, 1);
  CFK key;
  {
    KLBDEInit(1, 1);
    BrunokCreateMissingTables();
    key.SetParts('C', "38", nullptr, nullptr);
    if (BrunokNewClient(&key, 1) != 1) return 1;
    ClientDataRecord record;
    record.AgeMonths = 420;
    record.AgeMonthsChanged = 1;
    record.Height = 1.65;
    record.HeightChanged = 1;
    record.Weight = 60;
    record.WeightChanged = 1;
    BrunokClientPutData(&key, &record, 3);
    KLBDEExit();
  }
  char folder[261] = {};
  const fs::path modules = framework::HostPath(KTGetAliasPath(":GMO:", folder));
  const fs::path bin = win::LibraryFolder();
  fs::create_directories(modules);
  for (const char* name : {"basis.n32", "sport.n32", "pool.n32", "last.n32"})
    if (fs::exists(bin / name)) fs::create_symlink(bin / name, modules / name);
  for (const char* name : {"BASIS.F", "SPORT.S"})
    if (fs::exists(bin / "GMO" / name)) fs::copy_file(bin / "GMO" / name, modules / name);

  void* library = dlopen("liborvenal.so", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto* add = Export<decltype(KZAddClientFromDBToMem)>(library, "KZAddClientFromDBToMem");
  auto* remove = Export<decltype(KZGMORemoveClientData)>(library, "KZGMORemoveClientData");
  const LONG id = std::atoi(key.GetIdentTrimmed().c_str());
  // The first load also loads the calculation modules.
  add(&key);
  remove(id, 0);
  auto* free_entry = Export<decltype(KZGMORemoveAllClients)>(library, "KZGMORemoveAllClients");
  free_entry();
  std::vector<double> times;
  for (int i = 0; i < kLoads; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    if (add(&key) != 1) return 1;
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    free_entry();
  }
  dlclose(library);
  std::sort(times.begin(), times.end());
  std::printf("ms orvenal_load_client %.2f\n", times[times.size() / 2]);
  return 0;
}
