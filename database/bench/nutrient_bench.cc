// One reader-mode read of a food's nutrients through the export the displays and the plan module call:
// a food of the food table, and a recipe whose cache entry is clean. Each is read 2000 times in a row, five
// times over; the median time of one read is printed as "us <name> <microseconds>" (target: under 50).
// Started by brunok_bench_nutrients, which gives it a data root of its own. (A .cc file, so that the
// library's source glob leaves it out.)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "brunok/engine.h"
#include "brunok/nutrients.h"
#include "core/bde_database.h"
#include "nutrient_fixture.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kReads = 2000;
constexpr int kRuns = 5;

// A display's list: stored and derived codes, energies in both units.
constexpr const char* kListCodes[] = {"GJ",  "GJZB", "GGJJ", "ZE",  "ZF",   "ZK",  "ZB",  "ZW",  "KMD", "FS",
                                      "FU",  "FP",   "FPU",  "PBE", "PBF",  "PBK", "GBE", "MNA", "MK",  "MCA",
                                      "MFE", "VA",   "VC",   "VD",  "VEAT", "VB1", "VB2", "FLL"};

double MedianMicroseconds(const CFK& key) {
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReads; ++i)
      if (KLFoodstuffGetNutrients("", record, nullptr, 0) <= 0) std::fprintf(stderr, "read failed\n");
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    runs.push_back(took.count() / kReads);
  }
  KLFoodstuffNewFoodList(record, nullptr);
  std::sort(runs.begin(), runs.end());
  return runs[kRuns / 2];
}

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  const char* quillar_root = std::getenv("QUILLAR_ROOT");
  if (!root || !quillar_root || std::strcmp(root, quillar_root) != 0) {
    std::fprintf(stderr, "run brunok_bench_nutrients: it gives the benchmark a data root of its own\n");
    return 2;
  }
  KTSetEndOnBDEError(0);
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !nutrient_fixture::Build(2)) return 1;
  KNutSetFlagGlobal(1, 0);
  for (const char* code : kListCodes) KNutSetFlagAt(code, 1, 1);
  KLFoodstuffOpenReader();
  const CFK food = nutrient_fixture::FoodKey(2, "B101001");
  const CFK recipe = nutrient_fixture::Recipe(2, "0100002");
  MedianMicroseconds(recipe);  // builds the entry: the timed reads find it clean
  std::printf("us food_table_read %.2f\n", MedianMicroseconds(food));
  std::printf("us cached_recipe_read %.2f\n", MedianMicroseconds(recipe));
  KLFoodstuffCloseReader();
  KLBDEExit();
  return 0;
}
