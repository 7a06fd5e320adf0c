// The loader's entry into the library, built into the shared library only (the test programs link the
// objects and start what they test themselves): the colourful scheme, the factories of the menu and the
// client forms, and the application object's start.
// The icons are registered by the library's own earlier constructor (bitmaps.cmake).

#include "analysis/ana_dlg.h"
#include "clients/cc_dlg.h"
#include "clients/cd_form.h"
#include "consumption/con_form.h"
#include "extensions/extension_form.h"
#include "library/form_app.h"
#include "library/form_colors.h"
#include "lists/drop_list_dialogs.h"
#include "menu/menu_dlg.h"
#include "recipes/ingredient_form.h"
#include "recipes/recipe_management_form.h"
#include "runs/planner_runs.h"
#include "settings/set_dlg.h"
#include "standard/sp_form.h"

namespace {

__attribute__((constructor)) void StartOnLoad() {
  try {
    SetFormColorScheme(0);
    InstallMenuDialog();
    InstallClientDataForm();
    InstallClientManagementForm();
    InstallRecipeManagementForm();
    InstallFoodExtensionForm();
    InstallSettingsForm();
    InstallConsumptionForm();
    InstallIngredientForm();
    InstallStandardProtocolForm();
    InstallDropListDialogs();
    InstallPlannerRuns();
    InstallAnalysisForm();
    InstallRelationPage();
    TheFormApp().InitInstance();
  } catch (...) {
    // Nothing may leave the loader's call; the icons then stay null.
  }
}

}  // namespace
