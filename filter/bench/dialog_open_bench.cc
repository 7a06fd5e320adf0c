// The time from asking for the filter dialog to the dialog waiting for its user, on a pool of 300
// filters with parts and links: a new filter, the parts, both link lists and the recent terms.
// Prints "ms filter_dialog_open <median>". Runs on the data root its wrapper makes
// (kulbra_bench_dialog_open). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/filter_dialog_run.h"
#include "gui_controls/control_messages.h"
#include "gui_display/application.h"
#include "library/library_state.h"
#include "model/filter_pool.h"
#include "win/interaction.h"

namespace {

constexpr int kFilters = 300;
constexpr int kRuns = 21;

void MakePool() {
  Globals().pool = std::make_unique<CKLFFilterPool>();
  CKLFFilterPool& pool = *Globals().pool;
  for (int i = 0; i < kFilters; ++i) {
    auto filter = std::make_unique<CKLFFilter>(CString(("Filter " + std::to_string(i)).c_str()));
    filter->m_has_pattern = 1;
    filter->m_pattern = std::make_unique<CString>("Apfel");
    filter->m_has_condition = 1;
    filter->m_condition = std::make_unique<CKLFCompareValue>();
    filter->m_has_kind_mask = 1;
    filter->m_kind_mask = std::make_unique<CKLFKindMask>();
    pool.Insert(std::move(filter));
  }
  // Chains of three, as filters built of others are.
  for (int i = 0; i + 2 < kFilters; i += 3) {
    pool.GetAt(i)->AddLink(pool.GetAt(i + 1));
    pool.GetAt(i + 1)->AddLink(pool.GetAt(i + 2));
  }
}

class TimingSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    waiting = std::chrono::steady_clock::now();
    candidates = int(::SendMessage(::GetDlgItem(request.window, 1025), LB_GETCOUNT, 0, 0));
    return IDCANCEL;
  }
  std::chrono::steady_clock::time_point waiting;
  int candidates = 0;
};

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run kulbra_bench_dialog_open, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  TimingSink sink;
  win::ScopedInteractionSink scoped(sink);
  MakePool();
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto begin = std::chrono::steady_clock::now();
    FilterDialogRequest request;
    request.search_space = 0;
    RunFilterDialog(request);
    times.push_back(std::chrono::duration<double, std::milli>(sink.waiting - begin).count());
  }
  if (sink.candidates != kFilters) {
    std::fprintf(stderr, "the dialog listed %d of %d filters\n", sink.candidates, kFilters);
    return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("ms filter_dialog_open %.2f\n", times[times.size() / 2]);
  return 0;
}
