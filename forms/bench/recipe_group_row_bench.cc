// The time of a group row change in the recipe management form that fills the recipe list with the 1,000
// recipes of the group, the median of five changes ("ms recipe_group_row_change_1000"; target under 150).
// Runs on the data root its wrapper makes (lintra_bench_recipe_group_row). (A .cc file, so that the
// library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brunok/engine.h"
#include "brunok/recipes.h"
#include "brunok/startup.h"
#include "core/write_unit.h"
#include "gui_display/application.h"
#include "recipes/recipe_management_form.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace {

constexpr int kRecipes = 1000;
constexpr int kChanges = 5;

CFK Key(const char* ident) {
  CFK key;
  key.SetParts('R', "01", ident, "    ");
  return key;
}

bool Build() {
  for (const char* ident : {"0      ", "00     ", "01     "}) {
    const CFK key = Key(ident);
    if (!KLNewProviderOrGroup(&key)) return false;
  }
  CWriteUnit unit({100003});
  CRezRezRec recipe(1);
  char ident[8];
  for (int i = 0; i < kRecipes; ++i) {
    std::snprintf(ident, sizeof ident, "00%05d", i);
    recipe.SetKey(Key(ident));
    recipe.RecipeName = "Rezept";
    if (recipe.Insert() != 1) return false;
  }
  recipe.SetKey(Key("0100000"));
  if (recipe.Insert() != 1) return false;
  return unit.Commit() == 1;
}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run lintra_bench_recipe_group_row, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1 || BrunokCreateMissingTables() != 1) return 1;
  if (!Build()) {
    std::fprintf(stderr, "the recipes could not be written\n");
    return 1;
  }
  std::vector<double> times;
  {
    CRecDlg form(nullptr, 0, 0, 1400, 900, 0, 0, 0);
    if (!form.CreateForm() || form.Groups()->GetRowCount() != 2) {
      std::fprintf(stderr, "the form did not show the two groups\n");
      return 1;
    }
    // The form's refresh ends with a message to itself; row changes count from then on.
    while (window::ProcessPendingWork() > 0) {
    }
    for (int i = 0; i < kChanges; ++i) {
      form.Groups()->MoveToCell(0, 1);
      if (form.Recipes()->GetRowCount() != 1) {
        std::fprintf(stderr, "the second group shows %d recipes\n", form.Recipes()->GetRowCount());
        return 1;
      }
      const auto begin = std::chrono::steady_clock::now();
      form.Groups()->MoveToCell(0, 0);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
      if (form.Recipes()->GetRowCount() != kRecipes) {
        std::fprintf(stderr, "the recipe list holds %d rows\n", form.Recipes()->GetRowCount());
        return 1;
      }
    }
    form.DestroyWindow();
  }
  KLBDEExit();
  std::sort(times.begin(), times.end());
  std::printf("ms recipe_group_row_change_1000 %.2f\n", times[times.size() / 2]);
  return 0;
}
