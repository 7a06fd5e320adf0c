// The load of a stored plan of 300 food and recipe rows from its session row, as the plan module opens
// it, with no nutrient reader held: every row reads its nutrients as it is made. The rows are of 300
// keys: 270 foods spread over a food table of 15,000 (made from the tests' fixture, its foods repeated)
// and 30 recipes of three of those foods each. Seven loads; the median is printed as "ms plan_load
// <milliseconds>". Started by brunok_bench_plan, which gives it a data root of its own. (A .cc file, so
// that the library's source glob leaves it out.)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "common/key/foodstuff_key.h"
#include "common/plan/velmo_main.h"
#include "core/bde_database.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "large_food_table.h"
#include "nutrient_fixture.h"
#include "plans/session_key.h"
#include "plans/stored_plan.h"
#include "records/client_recs.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kRows = 300;
constexpr int kRecipes = 30;
constexpr int kRuns = 7;

CFK Session() {
  CFK key;
  key.SetParts('C', "A0", "00000001", "0001");
  return key;
}

// The keys of the plan's rows, every one other: foods spread over the large food table, and recipes
// written of three of its foods each, every tenth row a recipe.
bool PlanKeys(std::vector<CFK>& keys) {
  const std::string food_table = nutrient_fixture::PathOf(103003);
  if (!WriteLargeFoodTable(food_table, kLargeFoodCount)) return false;
  const std::vector<std::string> codes = FoodTableCodes(food_table);
  if (codes.size() != static_cast<std::size_t>(kLargeFoodCount)) return false;
  const auto code = [&](int i) { return codes[static_cast<std::size_t>(i) * 7919 % codes.size()].c_str(); };
  nutrient_fixture::Writer writer(2);
  for (int r = 0; r < kRecipes; ++r) {
    char recipe[16];
    std::snprintf(recipe, sizeof recipe, "05%05d", r);
    writer.Recipe(recipe, ("Rezept " + std::to_string(r)).c_str(), 200, 400);
    for (SHORT i = 1; i <= 3; ++i) writer.Ingredient(recipe, i, 'B', code(kRows + 3 * r + i), 50.0 * i);
  }
  int foods = 0, recipes = 0;
  for (int i = 0; i < kRows; ++i) {
    if (i % (kRows / kRecipes) == kRows / kRecipes - 1) {
      char recipe[16];
      std::snprintf(recipe, sizeof recipe, "05%05d", recipes++);
      keys.push_back(nutrient_fixture::Recipe(2, recipe));
    } else {
      keys.push_back(nutrient_fixture::FoodKey(2, code(foods++)));
    }
  }
  return writer.ok();
}

// A plan of kRows rows of those keys, written into the session row.
bool StorePlan() {
  std::vector<CFK> keys;
  if (!PlanKeys(keys)) {
    std::fprintf(stderr, "plan_load: the foods and recipes of the plan could not be written\n");
    return false;
  }
  CVelmoMain plan;
  for (int i = 0; i < kRows; ++i) {
    auto* item = new CPlanFoodItem(keys[static_cast<std::size_t>(i)]);
    item->m_dAmount = 10 + i % 90;
    plan.AppendChain(item);
  }
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<const CObject*>(&plan);
    ar.Close();
  }
  CSitzungRec session(1);
  if (!SessionPartsOf(Session()).FindSessionIn(session)) return false;
  CMemFile stored(file.Bytes());
  session.Plan.ReadFromFile(stored);
  return session.Modify() == 1;
}

double LoadMs() {
  CSitzungRec session(0);
  if (!SessionPartsOf(Session()).FindSessionIn(session)) return -1;
  const auto start = std::chrono::steady_clock::now();
  CStoredPlan plan(0);
  CVelmoMain* loaded = plan.Load(session);
  const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return loaded && loaded->CountItems(loaded->GetFirst()) == kRows ? took : -1;
}

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  const char* quillar_root = std::getenv("QUILLAR_ROOT");
  if (!root || !quillar_root || std::strcmp(root, quillar_root) != 0) {
    std::fprintf(stderr, "run brunok_bench_plan: it gives the benchmark a data root of its own\n");
    return 2;
  }
  KTSetEndOnBDEError(0);
  CVelmoMain::UsePlanModuleArchive(false);
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !nutrient_fixture::Build(2) || !StorePlan()) return 1;
  std::vector<double> runs;
  LoadMs();
  for (int run = 0; run < kRuns; ++run) {
    const double ms = LoadMs();
    if (ms < 0) {
      std::fprintf(stderr, "plan_load: the plan does not load whole\n");
      return 1;
    }
    runs.push_back(ms);
  }
  std::sort(runs.begin(), runs.end());
  std::printf("ms plan_load %.2f\n", runs[kRuns / 2]);
  KLBDEExit();
  return 0;
}
