// The time to open the plan allergy dialog on a plan of 300 lines, from the export's call to the painted
// window waiting for its user: the tool bar, the grid of 28 columns set up, filled with the marks of
// every line, and painted. Prints "ms plan_allergy_dialog <median>". Runs on the data root its wrapper makes
// (pelgra_bench_plan_allergy). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "allergy/allergy_plan_dlg.h"
#include "brunok/plans.h"
#include "gui_display/application.h"
#include "pelgra/pelgra.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace {

constexpr int kLines = 300;
constexpr int kRuns = 10;

using Clock = std::chrono::steady_clock;

// Every seventh line a heading; the foods' flags cycle through the main allergens.
void MakeLines(CPointerArray& lines) {
  for (int i = 0; i < kLines; ++i) {
    CFK key;
    char code[8];
    std::snprintf(code, sizeof code, "C1%05d", i + 1);
    key.SetParts('B', "LS", code, nullptr);
    DWORD words[8] = {};
    words[i % 2] = 1u << (4 + i % 28);
    lines.Add(new PlanLine(key, i % 7 == 0, "Lebensmittel", words));
  }
}

class TimingSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    auto* plan = dynamic_cast<CKDAllergyPlanDlg*>(CWnd::FromHandle(request.window));
    if (!plan) return RecordingSink::ModalDialog(request);
    ::ShowWindow(request.window, SW_SHOWNA);
    while (window::ProcessPendingWork() > 0) {
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    rows = plan->grid().GetRowCount();
    return IDCANCEL;
  }
  Clock::time_point begin;
  std::vector<double> times;
  int rows = 0;
};

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run pelgra_bench_plan_allergy, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  TimingSink sink;
  win::ScopedInteractionSink scoped(sink);
  CPointerArray lines;
  MakeLines(lines);
  CFK client;
  client.SetParts('E', "A0", "00000001", "0001");
  CAlFlags flags;
  for (int run = 0; run < kRuns; ++run) {
    sink.begin = Clock::now();
    SavenoAlPlan(0, "Klient", &lines, &client, &flags, 0, 0, 0, 0);
  }
  for (int i = 0; i < lines.GetCount(); ++i) delete static_cast<PlanLine*>(lines.GetAt(i));
  if (sink.times.size() != kRuns || sink.rows != kLines) {
    std::fprintf(stderr, "the dialog did not show the plan (%d rows)\n", sink.rows);
    return 1;
  }
  std::sort(sink.times.begin(), sink.times.end());
  std::printf("ms plan_allergy_dialog %.2f\n", sink.times[sink.times.size() / 2]);
  return 0;
}
