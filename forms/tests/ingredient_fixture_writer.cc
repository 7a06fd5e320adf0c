// Puts the ingredient form's fixture recipes into the data root of QUILLAR_ROOT and makes the first one
// the current recipe: run by the end-to-end scenario between two starts of the program. With the
// argument "new-features" the setting of the new features is switched on too. (A .cc file, so that the
// test program's source glob leaves it out.)

#include <cstdio>
#include <cstring>

#include "brunok/engine.h"
#include "brunok/startup.h"
#include "gui_display/application.h"
#include "ingredient_recipes.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

int main(int argc, char** argv) {
  gui::EnsureApplication();
  win::HeadlessSink sink;
  win::ScopedInteractionSink scoped(sink);
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1) return 1;
  if (!ingredient_fixture::AddStandardRecipes()) {
    std::fprintf(stderr, "the recipes could not be written\n");
    KLBDEExit();
    return 1;
  }
  KTSetIniRecipe2("R", "A0", "0100001");
  KTWriteIniRecipe();
  if (argc > 1 && std::strcmp(argv[1], "new-features") == 0) KTWriteNewFeatures(1);
  KLBDEExit();
  return 0;
}
