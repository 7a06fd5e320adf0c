// The time of F3 in the ingredient form between two recipes of 100 ingredients each (the step through the
// relation panel's order, the load of the list with its rows, records and texts, the title and the
// command states), the median of five steps: "ms ingredient_next_recipe_100" (target under 250); and the
// time of a new number of persons on 100 ingredients (pre-test, own check, recalculation and the list's new
// amounts), the median of five: "ms ingredient_persons_100" (target under 200). Runs on
// the data root its wrapper makes (lintra_bench_ingredient_next_recipe). (A .cc file, so that the
// library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brunok/engine.h"
#include "brunok/startup.h"
#include "forms_dialog_ids.h"
#include "gui_display/application.h"
#include "ingredient_recipes.h"
#include "recipes/ingredient_form.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr int kIngredients = 100;
constexpr int kSteps = 5;

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run lintra_bench_ingredient_next_recipe, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1 || BrunokCreateMissingTables() != 1) return 1;
  using namespace ingredient_fixture;
  bool written = AddUnit() && AddCategory("A0", "Eigene Rezepte");
  for (int i = 1; written && i <= kIngredients; ++i) written = AddFood(Food(i), "Zutat", i % 2 ? 50.0 : 0.0);
  written = written && AddRecipe(Recipe("A0", "0100001"), "Erstes", 4, Foods(kIngredients)) &&
            AddRecipe(Recipe("A0", "0100002"), "Zweites", 4, Foods(kIngredients));
  if (!written) {
    std::fprintf(stderr, "the recipes could not be written\n");
    return 1;
  }
  KTSetIniRecipe2("R", "A0", "0100001");
  KTWriteIniRecipe();
  std::vector<double> times, persons_times;
  {
    IngredientForm form(nullptr, 0, 0, 1400, 900, 0, 0, 0);
    if (!form.GetSafeHwnd() || form.ListWindow()->GetRowCount() != kIngredients) {
      std::fprintf(stderr, "the form did not load the recipe\n");
      return 1;
    }
    for (int i = 0; i < kSteps; ++i) {
      UINT key = VK_F3;
      const auto begin = std::chrono::steady_clock::now();
      form.HandleKey(&key, 0, IngredientModifiers{});
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
      // Back to the first without timing: F3 steps forward each time.
      UINT back = VK_F2;
      form.HandleKey(&back, 0, IngredientModifiers{});
    }
    // 4 and 8 persons in turn: every change rescales all amounts.
    for (int i = 0; i < kSteps; ++i) {
      form.Controls().SetText(IDC_ING_PERSONS, i % 2 ? "4" : "8");
      const auto begin = std::chrono::steady_clock::now();
      const int applied = form.ApplyPersons();
      persons_times.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
      if (applied != 1 || form.Persons() != (i % 2 ? 4 : 8)) {
        std::fprintf(stderr, "the persons were not applied\n");
        return 1;
      }
    }
  }
  KLBDEExit();
  std::sort(times.begin(), times.end());
  std::printf("ms ingredient_next_recipe_100 %.2f\n", times[times.size() / 2]);
  std::sort(persons_times.begin(), persons_times.end());
  std::printf("ms ingredient_persons_100 %.2f\n", persons_times[persons_times.size() / 2]);
  return 0;
}
