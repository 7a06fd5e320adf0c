#pragma once
// The library's application object "Morvax": what the dialogs share for the life of the library.

#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

class CMorvaxApp {
 public:
  BOOL InitInstance();
  int ExitInstance();

  COLORREF background_color_ = 0;
  // Grams per kilocalorie: 1 / the stored energy density.
  double energy_density_factor_ = 1.0;
  std::vector<CString> printer_names_;

 private:
  bool started_ = false;
};

CMorvaxApp& TheMorvaxApp();

namespace morvax {

// Lets the eater profiles ask the library for recommendation texts (KDGetHeskRecommendation).
void InstallRecommendationHook();

// Reads the stored energy density; a text that is no positive number counts as 1.0.
void LoadEnergyDensity();

// Runs a modal dialog export: the library's module state and export guard, the shell's main windows
// disabled around the work and enabled again on every way out.
template <typename Result, typename Work>
Result RunModalExport(const char* export_name, Result failure, Work&& work);

}  // namespace morvax

#include "common/shell/shell_windows_disabled.h"
#include "library/module_tag.h"
#include "win/export_guard.h"

template <typename Result, typename Work>
Result morvax::RunModalExport(const char* export_name, Result failure, Work&& work) {
  return win::GuardExport(kMorvaxModule, export_name, failure, [&]() -> Result {
    const ShellWindowsDisabled disabled;
    return work();
  });
}
