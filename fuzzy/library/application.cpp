// Start and end of the diet library.

#include "library/application.h"

#include <cstdlib>

#include "copy/copy_exports.h"
#include "diet/module_set.h"
#include "morvax/morvax.h"
#include "result/result_exports.h"
#include "result_window/shown_result.h"
#include "tamsil/tamsil.h"

CMorvaxApp& TheMorvaxApp() {
  static CMorvaxApp app;
  return app;
}

BOOL CMorvaxApp::InitInstance() {
  if (started_) return TRUE;
  started_ = true;
  J(kMorvaxModule, "Morvax::InitInstance");
  background_color_ = KTGetBkColor();
  KLInitFuzzyBeamWithValue(nullptr, "fuzzy beam indicator");
  morvax::InstallRecommendationHook();
  morvax::LoadEnergyDensity();
  return TRUE;
}

int CMorvaxApp::ExitInstance() {
  morvax::EndCopyDefinition();
  morvax::CloseModelessResult();
  morvax::CloseResult();
  morvax::DropModuleSet();
  printer_names_.clear();
  return 0;
}

namespace morvax {

void LoadEnergyDensity() {
  char text[64] = {};
  KTGetIniEnergyDensity(text, sizeof text);
  char* end = nullptr;
  const double density = std::strtod(text, &end);
  // A stored text that is no positive number would give an unlimited or negative factor.
  const bool valid = end != text && density > 0.0;
  TheMorvaxApp().energy_density_factor_ = valid ? 1.0 / density : 1.0;
}

}  // namespace morvax
