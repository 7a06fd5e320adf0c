// Another deliverable with templates 129 and 104 of its own, as the search dialog and the recipe form have.
#include "gui_controls/dialog_template.h"

extern "C" __attribute__((visibility("default"))) int RivalTemplateCount() { return 1; }
extern "C" __attribute__((visibility("default"))) int RivalRecipeTemplate() { return 104; }
