// A library of its own for the tests of the module state: it holds a template under an id the test
// program also uses, and looks templates up in its own state, as an export does.
#include "framework/module_state.h"
#include "gui_controls/dialog_template.h"

extern "C" __attribute__((visibility("default"))) const char* ProbeCaptionOf(int id) {
  const framework::ModuleStateScope state(framework::ThisModule());
  const gui::DialogTemplate* found = gui::FindDialogTemplate(id);
  return found ? found->caption.c_str() : nullptr;
}

extern "C" __attribute__((visibility("default"))) HMODULE ProbeModule() { return framework::ThisModule(); }
