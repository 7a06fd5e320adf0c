// The time of one engine session of 200 foods in ten classes optimised through the automation engine
// stand-in as a host drives it: the session opened for a person, the foods with their values for every
// nutrient the engine got, the classes with two clusters of ten foods each, the optimisation, the results
// read and the session ended. Prints "ms engine_optimisation_200 <median>". Runs on a data root of its own
// (cmake/bench_root.c). (A .cc file, so that the library's source glob leaves it out.)

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "brunok/startup.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "orvenal/orvenal.h"
#include "planning_engine/planning_engine.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"

namespace fs = std::filesystem;

namespace {

// An odd count, so the sorted times have one middle element: index 5 / 2 = 2.
constexpr int kRuns = 5;
// 10 * 2 * 10 gives the 200 foods named in the printed metric, so a change here calls for a new
// label.
constexpr int kClasses = 10, kClusters = 2, kFoodsPerCluster = 10;
constexpr LONG kHeadlessSetting = 10181;

// The cast is unchecked: the signature has to match what the loaded library really exports.
template <typename Signature>
Signature* Export(void* library, const char* name) {
  return reinterpret_cast<Signature*>(dlsym(library, name));
}
// Takes the type and the symbol string from one identifier, so the two cannot drift apart.
#define EXPORT(library, name) Export<decltype(name)>(library, #name)

}  // namespace

int main() {
  KTSetIniInteger(kHeadlessSetting, 1);
  char folder[261] = {};
  const fs::path modules = framework::HostPath(KTGetAliasPath(":GMO:", folder));
  const fs::path bin = win::LibraryFolder();
  fs::create_directories(modules);
  // Creating a link or copying onto an existing target throws, so the modules folder must not hold
  // these files yet.
  for (const char* name : {"basis.n32"})
    if (fs::exists(bin / name)) fs::create_symlink(bin / name, modules / name);
  if (fs::exists(bin / "GMO" / "BASIS.F")) fs::copy_file(bin / "GMO" / "BASIS.F", modules / "BASIS.F");
  if (!planning_engine::Register()) return 1;

  // RTLD_NOW resolves the library's symbols at load, which keeps binding work out of the timed
  // runs.
  void* library = dlopen("liborvenal.so", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto* init = EXPORT(library, KZAOMInit);
  auto* end = EXPORT(library, KZAOMEnd);
  auto* in_session = EXPORT(library, KZAOMTestNutrientsInFSpsz);
  auto* begin_food = EXPORT(library, KZAOMSendFoodStuffBegin2);
  auto* food_value = EXPORT(library, KZAOMSendFoodNutrient2);
  auto* end_food = EXPORT(library, KZAOMSendFoodStuffEnd);
  auto* begin_classes = EXPORT(library, KZAOMBeginClasses);
  auto* add_class = EXPORT(library, KZAOMAddClass);
  auto* add_cluster = EXPORT(library, KZAOMAddCluster);
  auto* add_food = EXPORT(library, KZAOMAddFoodstuffToCluster);
  auto* add_quantity = EXPORT(library, KZAOMAddQuantitiesToFood);
  auto* days = EXPORT(library, KZAOMOzmPlanningDays);
  auto* optimise = EXPORT(library, KZAOMOzmOptimization);
  auto* begin_results = EXPORT(library, KZAOMBeginResultClasses);
  auto* read_class = EXPORT(library, KZAOMReadResultClass);
  auto* read_cluster = EXPORT(library, KZAOMReadResultCluster);
  auto* read_food = EXPORT(library, KZAOMReadResultFood);

  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    // The clock covers the whole session from init to end, including the building of the strings
    // passed in.
    const auto begin = std::chrono::steady_clock::now();
    const LONG handle = init(0, 0, 420, 170, 70, 0, 0, 0);
    if (handle < 0) {
      std::fprintf(stderr, "KZAOMInit %d\n", handle);
      return 1;
    }
    // The table is packed in cells of 5 bytes with up to 4 characters each: code 3 starts at byte
    // 15, and strnlen stops at 4 even without a terminator.
    const char* table = nullptr;
    const LONG count = KNutList(&table);
    std::vector<std::string> codes;
    for (LONG i = 0; i < count; ++i) {
      const std::string code(table + 5 * i, strnlen(table + 5 * i, 4));
      // Only codes this session accepts are kept, so food_value is never called with one it
      // refused.
      if (!code.empty() && in_session(handle, code.c_str())) codes.push_back(code);
    }
    const int foods = kClasses * kClusters * kFoodsPerCluster;
    for (int f = 0; f < foods; ++f) {
      const std::string name = "Lebensmittel " + std::to_string(f);
      begin_food(handle, name.c_str());
      // The values are fixed by the indices and lie in 0 to 49, which gives every run the same
      // input: f = 3, c = 2 yields (21 + 26) % 50 = 47.
      for (std::size_t c = 0; c < codes.size(); ++c)
        food_value(handle, codes[c].c_str(), std::to_string((f * 7 + static_cast<int>(c) * 13) % 50).c_str());
      end_food(handle);
    }
    begin_classes(handle);
    // Runs on across classes and clusters without a reset, so the names match those sent above:
    // class 1, cluster 0 starts at "Lebensmittel 20".
    int f = 0;
    for (int k = 0; k < kClasses; ++k) {
      add_class(handle, ("Klasse " + std::to_string(k)).c_str(), 1, 2);
      for (int c = 0; c < kClusters; ++c) {
        add_cluster(handle, ("Gruppe " + std::to_string(c)).c_str(), static_cast<SHORT>(c));
        for (int i = 0; i < kFoodsPerCluster; ++i, ++f) {
          add_food(handle, ("Lebensmittel " + std::to_string(f)).c_str(), 50);
          add_quantity(handle, "Portion", 50, 10, 0, 300, 2);
        }
      }
    }
    days(handle, 7);
    // A failed optimisation leaves before the median is printed, so no figure comes from a partial
    // set of runs.
    if (optimise(handle) != 0) {
      std::fprintf(stderr, "KZAOMOzmOptimization failed\n");
      return 1;
    }
    begin_results(handle);
    ResultClassRecord result_class;
    ResultClusterRecord cluster;
    ResultFoodRecord food;
    for (int k = 0; k < kClasses; ++k) {
      read_class(handle, k, &result_class);
      // The bounds come from the records just read, not from the constants, since the result may
      // hold fewer entries than were sent. The cluster and food reads pass only their own index,
      // so they must stay nested under the read of their parent.
      for (int c = 0; c < result_class.m_count; ++c) {
        read_cluster(handle, c, &cluster);
        for (int i = 0; i < cluster.m_count; ++i) read_food(handle, i, &food);
      }
    }
    // Ended before the clock is read, so the release counts towards the time and each run starts
    // with a new session.
    end(handle);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  // The function pointers taken above are invalid from here on.
  dlclose(library);
  std::sort(times.begin(), times.end());
  std::printf("ms engine_optimisation_200 %.2f\n", times[times.size() / 2]);
  return 0;
}
