// The energy density the result display divides by, entered through the input box.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogs/input_box.h"
#include "framework/ansi_literal.h"
#include "library/application.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/window_model.h"

namespace {

// Lets the user enter an energy density and keeps its reciprocal as the application's factor,
// which KDGetEnergyDensityFactor hands out. The entry is offered depending on a setting or the
// language, and repeats until it is valid or cancelled.
constexpr LONG kDisplayEnergyDensity = 10061;

bool EntryOffered() {
  LONG display = 0;
  KTGetIniInteger(kDisplayEnergyDensity, &display);
  return display != 0 || std::string(T(5000000)) == "ENGLISH";
}

void EnterEnergyDensity(HWND window) {
  if (!EntryOffered()) return;
  const char decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  char shown[64] = {};
  // A factor of 0.25 shows as 4.00, or 4,00 with a decimal comma.
  std::snprintf(shown, sizeof shown, "%.2f", 1.0 / TheMorvaxApp().energy_density_factor_);
  for (char* p = shown; *p; ++p)
    if (*p == '.') *p = decimal;
  const std::string allowed = std::string("0123456789") + decimal;
  const CString initial(shown);
  // The shown text also limits the entry's length: with 4,00 shown, 10,5 fits but 10,50 does not.
  const int max_length = initial.GetLength();
  for (;;) {
    char entered[64] = {};
    CInputBoxDlg dialog(CWnd::FromHandle(KTGetDlgHwndForAnaOpt()), "Energiedichte einstellen", "Energiedichte kcal/g",
                        entered, sizeof entered, shown, allowed.c_str(), 1, max_length, FALSE, {});
    if (dialog.DoModal() != IDOK) break;
    std::string text(entered);
    for (char& c : text)
      if (c == decimal) c = '.';
    // The end pointer exposes leftovers the character filter lets through: 1,2,3 becomes 1.2.3,
    // and parsing stops at the second point.
    char* end = nullptr;
    const double density = std::strtod(text.c_str(), &end);
    // A density of 0 would make the factor unlimited: refused, the old factor stays.
    if (end == text.c_str() || *end != '\0' || !(density > 0.0)) {
      win::ShowMessageBox(window, "Die Energiedichte muss eine Zahl größer als 0 sein."_ansi,
                          "Fehlerhafte Eingabe:", MB_OK | MB_ICONERROR);
      continue;
    }
    // An entry of 8,00 gives the factor 0.125, while the settings get the text 8.00, with a point
    // whatever the display uses.
    TheMorvaxApp().energy_density_factor_ = 1.0 / density;
    KTSetIniEnergyDensity(text.c_str());
    break;
  }
  if (window) ::SetFocus(window);
}

}  // namespace

void KDDAOSetEnergydensity(HWND window) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    const ShellWindowsDisabled disabled;
    EnterEnergyDensity(window);
  });
}

double KDGetEnergyDensityFactor() {
  return win::GuardExport(kMorvaxModule, __func__, 1.0, [] { return TheMorvaxApp().energy_density_factor_; });
}
