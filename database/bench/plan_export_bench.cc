// The plan text export of a year: a client's stored plan of 365 days of five meals of four foods each,
// exported with its foods and list 8's nutrients into a new export file and turned into its .TXT table. The
// median of five runs is printed as "ms plan_export_year <milliseconds>" (target: under 3000). Then a recipe
// of 30 ingredients with a plan entry of 12 uses to its five work files, "ms recipe_to_word" (the median of
// five; target: under 300). Started by
// brunok_bench_plan_export, which gives it a data root of its own. (A .cc file, so that the library's source
// glob leaves it out.)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/exports.h"
#include "common/lists/shop_list_item.h"
#include "common/plan/velmo_main.h"
#include "core/bde_database.h"
#include "export/plan_text_export.h"
#include "framework/ansi_literal.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "nutrient_fixture.h"
#include "plans/session_key.h"
#include "records/client_recs.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kDays = 365;
constexpr int kMeals = 5;
constexpr int kFoods = 4;
constexpr int kRuns = 5;

bool StoreYear(const CFK& session_key) {
  const char* const foods[] = {"B101001", "S101001", "M101001", "N101001"};
  const char* const meals[] = {"Frühstück"_ansi, "Zwischendurch", "Mittagessen", "Nachmittags", "Abendessen"};
  CVelmoMain plan;
  for (int day = 0; day < kDays; ++day) {
    char title[32];
    std::snprintf(title, sizeof title, "Tag %d", day + 1);
    plan.AppendChain(new CPlanHeadlineItem(4, title, 0, 1));
    for (int meal = 0; meal < kMeals; ++meal) {
      plan.AppendChain(new CPlanHeadlineItem(5, meals[meal], 0, 0));
      for (int food = 0; food < kFoods; ++food) {
        auto* item = CPlanFoodItem::WithoutData(nutrient_fixture::FoodKey(2, foods[food]));
        item->m_dAmount = 20.0 + 10 * food + day % 7;
        plan.AppendChain(item);
      }
    }
  }
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<const CObject*>(&plan);
    ar.Close();
  }
  CSitzungRec session(1);
  if (!SessionPartsOf(session_key).FindSessionIn(session)) return false;
  file.SeekToBegin();
  session.Plan.ReadFromFile(file);
  return session.Modify() == 1;
}

// A recipe of 30 ingredients, every fifth a separator.
void StoreRecipe() {
  const char* const foods[] = {"B101001", "S101001", "M101001", "N101001"};
  nutrient_fixture::Writer w(2);
  w.Recipe("0100099", "Eintopf", 300, 3000);
  for (int i = 0; i < 30; ++i)
    w.Ingredient("0100099", static_cast<SHORT>(i + 1), i % 5 == 4 ? 'X' : 'B', i % 5 == 4 ? "4900001" : foods[i % 4],
                 10.0 + 7 * i);
}

double RecipeToWord() {
  const CFK recipe = nutrient_fixture::Recipe(2, "0100099");
  ShopListItem entry;
  entry.m_key = recipe;
  entry.m_usage = new ShopListUsage();
  CFK plan;
  plan.SetParts('C', "A0", "00000001", "0001");
  for (int i = 0; i < 12; ++i) {
    const double portion = 250 + 10 * (i % 3);
    entry.m_usage->m_uses.Add(new ShopListUse{i < 9 ? plan : nutrient_fixture::Recipe(2, "0100001"),
                                              i < 9 ? "Mittagessen" : "in Zuckerteig", 0, 1, portion, 2 * portion});
    entry.m_usage->m_sum += portion;
    entry.m_amount += 2 * portion;
  }
  entry.m_usage->m_minimum = 250;
  entry.m_usage->m_maximum = 270;
  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    KLRecipeToWordFK(0, &recipe, 0, 0, 1, 0x8 | 0x4 | 0x40 | 0x10, 2, 0, 5, &entry, 0);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    runs.push_back(took.count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[kRuns / 2];
}

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  const char* quillar_root = std::getenv("QUILLAR_ROOT");
  if (!root || !quillar_root || std::strcmp(root, quillar_root) != 0) {
    std::fprintf(stderr, "run brunok_bench_plan_export: it gives the benchmark a data root of its own\n");
    return 2;
  }
  KTSetEndOnBDEError(0);
  CFK key;
  key.SetParts('C', "A0", "00000001", "0001");
  if (!CBDEDatabase::Instance().Open(1, 1, nullptr) || !nutrient_fixture::Build(2) || !StoreYear(key)) return 1;
  KNutSetFlagGlobal(256, 0);
  for (const char* code : {"ZE", "ZK", "ZB", "GJ"}) KNutSetFlagAt(code, 256, 1);
  ExportOptions options = DefaultExportOptions();
  options.foodstuffs = 1;
  for (LONG& level : options.level) level = 1;
  CPointerArray keys;
  keys.Add(&key);
  const std::filesystem::path file = std::filesystem::path(root) / "jahr.exp";
  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    std::filesystem::remove(file);
    const auto start = std::chrono::steady_clock::now();
    const LONG exported = KLExportPlansByList(0, file.c_str(), &options, 0, &keys, 1, 0);
    const LONG converted = KLExportToTxtFile(0, file.c_str(), 0);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (exported != 0 || converted != 0) std::fprintf(stderr, "export failed\n");
    runs.push_back(took.count());
  }
  std::sort(runs.begin(), runs.end());
  std::printf("ms plan_export_year %.2f\n", runs[kRuns / 2]);
  StoreRecipe();
  std::printf("ms recipe_to_word %.2f\n", RecipeToWord());
  KLBDEExit();
  return 0;
}
