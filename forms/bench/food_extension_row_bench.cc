// The time of a food row change in the food extension form that loads both nutrient lists of the new food
// over every code of the nutrient table (206, the table's size), half of them contained; the median of
// five changes ("ms food_extension_row_change"; target under 100). Runs on the data root its wrapper makes
// (lintra_bench_food_extension_row). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brunok/engine.h"
#include "brunok/own_foods.h"
#include "brunok/startup.h"
#include "extensions/extension_form.h"
#include "gui_display/application.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace {

constexpr DWORD kOwnFoodList = 2;
constexpr int kChanges = 5;

CFK Food(const char* code) {
  CFK key;
  key.SetParts('X', "01", code, "    ");
  return key;
}

// Category "01" with two foods; every code on the own foods' list, every second one contained.
int Build() {
  const char* table = nullptr;
  const LONG codes = KNutList(&table);
  for (LONG i = 0; i < codes; ++i) KNutSetFlagAt(table + i * 5, kOwnFoodList | 1, 1);
  CProviderRec provider(1);
  provider.FKType = "X";
  provider.FKProvider = "01";
  provider.ProviderName = "Praxis";
  if (!provider.Insert()) return -1;
  for (const char* code : {"2000000", "2000001"}) {
    const CFK key = Food(code);
    double portion = 0;
    char name[82] = {};
    if (KLAddFoodstuff("", &key, &portion, name, nullptr) != 1) return -1;
    for (LONG i = 0; i < codes; i += 2) {
      KLAddBLSExtIList(&key, table + i * 5);
      KLSetIngredientAmount(&key, table + i * 5, "1,5 mg");
    }
  }
  return static_cast<int>(codes);
}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run lintra_bench_food_extension_row, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1 || BrunokCreateMissingTables() != 1) return 1;
  const int codes = Build();
  if (codes <= 0) {
    std::fprintf(stderr, "the own foods could not be written\n");
    return 1;
  }
  std::vector<double> times;
  {
    CExtDlg form(nullptr, 0, 0, 1400, 900, 0, 0, 0);
    if (!form.CreateForm() || form.Foods()->GetRowCount() != 2) {
      std::fprintf(stderr, "the form did not show the two foods\n");
      return 1;
    }
    while (window::ProcessPendingWork() > 0) {
    }
    for (int i = 0; i < kChanges; ++i) {
      form.Foods()->MoveToCell(0, 1);
      const auto begin = std::chrono::steady_clock::now();
      form.Foods()->MoveToCell(0, 0);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
      const int rows = form.Nutrients()->GetRowCount() + form.Available()->GetRowCount();
      if (rows < codes - 10 || form.Nutrients()->GetRowCount() == 0) {
        std::fprintf(stderr, "the nutrient lists hold %d and %d rows\n", form.Nutrients()->GetRowCount(),
                     form.Available()->GetRowCount());
        return 1;
      }
    }
    form.DestroyWindow();
  }
  KLBDEExit();
  std::sort(times.begin(), times.end());
  std::printf("ms food_extension_row_change %.2f\n", times[times.size() / 2]);
  return 0;
}
