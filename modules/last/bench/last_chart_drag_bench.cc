// One mouse move dragging REF in the last changes' editor: the set changed at the pointer and the chart
// drawn anew into its bitmap. Prints "ms last_chart_drag_step <median of the moves>". Runs on the data root
// its wrapper makes (last_bench_chart_drag). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gui_display/application.h"
#include "modules/last/dialogs/last_changes_dlg.h"
#include "win/interaction.h"

namespace {

constexpr int kMoves = 201;

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run last_bench_chart_drag, which gives the benchmark a data root of its own\n");
    return 1;
  }
  win::SetHeadless(true);
  gui::EnsureApplication();
  CKDEsser profile;
  const char* codes[] = {"ZF", "ZK", "ZE", "VC", "MFE"};
  for (const char* code : codes) {
    auto definition = std::make_unique<CKDFuzzy>();
    definition->m_code = code;
    definition->m_ref = 100, definition->m_low = 50, definition->m_upper = 200, definition->m_bad = 400;
    definition->m_owner = &profile;
    definition->EnsurePresentation();
    profile.m_definitions.push_back(std::move(definition));
  }
  profile.CreateSymbolTable();
  CByteBuffer data;
  CLastChangesDlg dialog(0, data, profile, nullptr);
  if (!dialog.Create(CLastChangesDlg::kTemplate)) return 1;
  dialog.ShowWindow(SW_SHOW);
  const CRect& area = dialog.ChartArea();
  const int y = area.top + area.Height() / 2;
  const int ref = area.left + dialog.Markers().ref;
  ::SendMessage(dialog.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ref, y));
  ::SendMessage(dialog.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ref, y));
  if (dialog.Operation() != 3) {
    std::fprintf(stderr, "the press did not pick REF\n");
    return 1;
  }
  std::vector<double> times;
  for (int move = 0; move < kMoves; ++move) {
    const int x = ref + (move % 2 ? -6 : 6);
    const auto start = std::chrono::steady_clock::now();
    ::SendMessage(dialog.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  dialog.DestroyWindow();
  std::sort(times.begin(), times.end());
  std::printf("ms last_chart_drag_step %.3f\n", times[kMoves / 2]);
  return 0;
}
