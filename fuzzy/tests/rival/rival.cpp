// Another deliverable with a template 129 of its own.
#include "gui_controls/dialog_template.h"

extern "C" __attribute__((visibility("default"))) int RivalTemplateCount() { return 1; }
