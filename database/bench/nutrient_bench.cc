// The read of one food's nutrients as the plan module reads the food a counsellor inserts into a plan:
// a plan row made of the key reads its names, portion and the plan's nutrient list, with no reader held
// open around it, so that the nutrient cache opens and closes for the read as it does in the program.
// Two kinds of key: 200 foods spread over a food table of 15,000 (made from the tests' fixture, its foods
// repeated), each read once a run, and a recipe whose cache entry is clean, read 200 times. Five runs
// of each; the median time of one read is printed as "ms <name> <milliseconds>" (target: under 5, a third
// of a frame). Started by brunok_bench_nutrients, which gives it a data root of its own. (A .cc file, so
// that the library's source glob leaves it out.)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/nutrients.h"
#include "common/plan/plan_items.h"
#include "core/bde_database.h"
#include "large_food_table.h"
#include "nutrient_fixture.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kReads = 200;
constexpr int kRuns = 5;
constexpr DWORD kPlanList = 16;

// The plan module's list: stored and derived codes, energies in both units.
constexpr const char* kListCodes[] = {"GJ",  "GJZB", "GGJJ", "ZE",  "ZF",   "ZK",  "ZB",  "ZW",  "KMD", "FS",
                                      "FU",  "FP",   "FPU",  "PBE", "PBF",  "PBK", "GBE", "MNA", "MK",  "MCA",
                                      "MFE", "VA",   "VC",   "VD",  "VEAT", "VB1", "VB2", "FLL"};

// A row that read nothing keeps no nutrients and no name.
bool ReadWhole(const CPlanFoodItem& row) { return row.m_nutrients.GetSize() > 0 && !row.Text(1).IsEmpty(); }

// The median over the runs of one read's time, the keys read in turn; -1 when a read came back empty.
double MedianMilliseconds(const std::vector<CFK>& keys) {
  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReads; ++i)
      if (!ReadWhole(CPlanFoodItem(keys[static_cast<std::size_t>(i) % keys.size()]))) {
        std::fprintf(stderr, "the read of %s came back empty\n",
                     keys[static_cast<std::size_t>(i) % keys.size()].RawText());
        return -1;
      }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    runs.push_back(took.count() / kReads);
  }
  std::sort(runs.begin(), runs.end());
  return runs[kRuns / 2];
}

// kReads keys spread evenly over the food table's codes.
std::vector<CFK> SpreadFoodKeys(const std::vector<std::string>& codes) {
  std::vector<CFK> keys;
  for (int i = 0; i < kReads && !codes.empty(); ++i)
    keys.push_back(nutrient_fixture::FoodKey(2, codes[static_cast<std::size_t>(i) * codes.size() / kReads].c_str()));
  return keys;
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
  KNutSetFlagGlobal(kPlanList, 0);
  for (const char* code : kListCodes) KNutSetFlagAt(code, kPlanList, 1);
  const CFK recipe = nutrient_fixture::Recipe(2, "0100002");
  // The first read builds the recipe's entry: the timed reads find it clean.
  if (!ReadWhole(CPlanFoodItem(recipe))) return 1;
  const double recipe_ms = MedianMilliseconds({recipe});
  // Then the foods of a practice's food table.
  const std::string food_table = nutrient_fixture::PathOf(103003);
  if (!WriteLargeFoodTable(food_table, kLargeFoodCount)) {
    std::fprintf(stderr, "the food table of %d foods could not be written\n", kLargeFoodCount);
    return 1;
  }
  const std::vector<CFK> foods = SpreadFoodKeys(FoodTableCodes(food_table));
  if (foods.size() != static_cast<std::size_t>(kReads)) return 1;
  const double food_ms = MedianMilliseconds(foods);
  if (food_ms < 0 || recipe_ms < 0) return 1;
  std::printf("ms food_table_read %.3f\n", food_ms);
  std::printf("ms cached_recipe_read %.3f\n", recipe_ms);
  KLBDEExit();
  return 0;
}
