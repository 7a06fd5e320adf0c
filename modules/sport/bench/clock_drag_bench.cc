// One mouse move of a drag on the minute ring of the sports parameter dialog's clock, for the demonstration
// running sport: the new minutes, the clock drawn and painted and the surcharge text. Prints
// "ms sports_clock_drag_step <median of the moves>". Runs on the data root its wrapper makes
// (sport_bench_clock_drag). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gui_display/application.h"
#include "modules/sport/dialogs/sport_parameter_dlg.h"
#include "modules/sport/sport_module.h"
#include "win/interaction.h"

namespace {

constexpr int kMoves = 201;

LPARAM OnRing(const CSportParameterDialog& dialog, double degrees) {
  CRect face = dialog.ClockArea();
  face.DeflateRect(2, 2);
  const double half = face.Width() / 2.0, angle = degrees * M_PI / 180;
  const CPoint centre = face.CenterPoint();
  return MAKELPARAM(centre.x + static_cast<int>(std::lround(0.8 * half * std::sin(angle))),
                    centre.y - static_cast<int>(std::lround(0.8 * half * std::cos(angle))));
}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run sport_bench_clock_drag, which gives the benchmark a data root of its own\n");
    return 1;
  }
  win::SetHeadless(true);
  CSportModule module;
  module.ReadCatalogue(SPORT_DEMONSTRATION_FILE);
  CSport* running = nullptr;
  for (CSport* sport : module.Catalogue())
    if (sport->m_hasSpeed) running = sport;
  if (!running) return 1;
  CSportActivity& activity = running->AddActivity(0, 75, running->m_default);
  const CKDPersonInfo woman(kSexFemale, 35 * 12, 165, 60000, 0, 1, nullptr);

  gui::EnsureApplication();
  CSportParameterDialog dialog(nullptr, &woman, activity, "7 Tage:");
  if (!dialog.Create(CSportParameterDialog::kTemplate)) return 1;
  dialog.ShowWindow(SW_SHOW);
  ::SendMessage(dialog.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, OnRing(dialog, 90));
  std::vector<double> times;
  for (int move = 0; move < kMoves; ++move) {
    const LPARAM to = OnRing(dialog, move % 2 ? 200 : 90);
    const auto start = std::chrono::steady_clock::now();
    ::SendMessage(dialog.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, to);
    dialog.UpdateWindow();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const int minutes = dialog.Time().minutes;
  dialog.DestroyWindow();
  if (minutes != 15) {
    std::fprintf(stderr, "the drag did not reach the minutes: %d\n", minutes);
    return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("ms sports_clock_drag_step %.3f\n", times[kMoves / 2]);
  return 0;
}
