// The time to open the relation window for a food of the demonstration table, from the export's call to
// the painted window waiting for its user: the food's nutrients read, the controls placed, the legend laid
// out, the circle drawn off-screen and the window painted. Prints "ms relation_window_open <median>". Runs
// on the data root its wrapper makes (pelgra_bench_relation_open). (A .cc file, so that the library's
// source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brunok/engine.h"
#include "brunok/startup.h"
#include "common/key/foodstuff_key.h"
#include "gui_display/application.h"
#include "pelgra/pelgra.h"
#include "relation/rela_dlg.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace {

constexpr int kRuns = 20;
using Clock = std::chrono::steady_clock;

class TimingSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    auto* relation = dynamic_cast<CKDRelaDlg2*>(CWnd::FromHandle(request.window));
    if (!relation) return RecordingSink::ModalDialog(request);
    ::ShowWindow(request.window, SW_SHOWNA);
    while (window::ProcessPendingWork() > 0) {
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    energy = relation->split().total_energy;
    return IDCANCEL;
  }
  Clock::time_point begin;
  std::vector<double> times;
  double energy = 0;
};

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run pelgra_bench_relation_open, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1 || BrunokCreateMissingTables() != 1) {
    std::fprintf(stderr, "the database did not open\n");
    return 1;
  }
  TimingSink sink;
  win::ScopedInteractionSink scoped(sink);
  CFK key;
  key.SetParts('B', "LS", "C100100", nullptr);
  for (int run = 0; run < kRuns; ++run) {
    sink.begin = Clock::now();
    ShowRelationNutDisplay(0, &key, 0);
  }
  KLBDEExit();
  if (sink.times.size() != kRuns || sink.energy <= 0) {
    std::fprintf(stderr, "the window did not show the food (%zu runs, energy %g)\n", sink.times.size(), sink.energy);
    return 1;
  }
  std::sort(sink.times.begin(), sink.times.end());
  std::printf("ms relation_window_open %.2f\n", sink.times[sink.times.size() / 2]);
  return 0;
}
