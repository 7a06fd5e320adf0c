// The filter's search run on many hits: "&Suchen" with one nutrient condition to the result dialog's
// filled list over 15,000 foods, and 5,000 hits grouped by name and refilled. The database library's
// search is replaced by hits made in memory (its own benchmark times the search), so that this one times
// the run around it: the checks, the cleaning, the result view and the list. Prints
// "ms filter_search_15000 <median>" and "ms filter_regroup_5000 <median>". Runs on the data root its
// wrapper makes (kulbra_bench_search). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/filter/result_list_entry.h"
#include "dialogs/database_reads.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/filter_dialog_run.h"
#include "dialogs/result_dialog.h"
#include "gui_controls/control_messages.h"
#include "gui_display/application.h"
#include "kulbra_dialog_ids.h"
#include "library/library_state.h"
#include "model/filter_pool.h"
#include "win/interaction.h"

namespace {

constexpr int kRuns = 7;
constexpr const char* kWords[] = {"Apfel", "Birne", "Kartoffel", "Weizenmehl", "Milch", "Quark", "Karotte", "Linse"};
constexpr const char* kVariants[] = {"roh", "gekocht", "getrocknet", "Konserve", "frisch", "gebraten"};

int g_hits = 0;

void MakeHits(CPointerArray* conditions, CPointerArray* results) {
  for (int i = 0; i < g_hits; ++i) {
    char code[8] = {};
    std::snprintf(code, sizeof code, "F%06d", i);
    CFK key;
    key.SetFromText(code, 'b');
    const std::string name = std::string(kWords[i % 8]) + " " + kVariants[(i / 8) % 6] + " " + std::to_string(i);
    CKLFResultListEntry* entry = CKLFResultListEntry::New(key, name.c_str());
    entry->MakeValues(conditions->GetCount(), double((i * 7919) % 1000) / 10);
    results->Add(entry);
  }
}

// Runs the timed steps on the filter dialog when it waits for its user, then closes it.
class BenchSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    if (step) step(request.window);
    return IDCANCEL;
  }
  std::function<void(HWND)> step;
};

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double Since(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void Click(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog, id)));
}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run kulbra_bench_search, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  BenchSink sink;
  win::ScopedInteractionSink scoped(sink);
  Globals().pool = std::make_unique<CKLFFilterPool>();
  DatabaseReads().kinds = [] { return std::vector<CString>{"0 Rezepte", "F Obst"}; };
  DatabaseReads().search = [](HWND, CPointerArray*, const LONG*, CPointerArray*, CPointerArray* conditions,
                              CPointerArray*, const CFK*, LONG, LONG, LONG, CPointerArray* results) {
    MakeHits(conditions, results);
    return LONG(0);
  };
  int listed = 0;
  std::vector<double> search_times, regroup_times;
  sink.step = [&](HWND dialog) {
    Click(dialog, IDC_FILTER_HAS_CONDITION);
    auto* filter = dynamic_cast<CKDSavenoFilter*>(CWnd::FromHandle(dialog));
    for (int run = 0; run < kRuns; ++run) {
      g_hits = 15000;
      const auto begin = std::chrono::steady_clock::now();
      Click(dialog, IDC_FILTER_SEARCH);
      search_times.push_back(Since(begin));
      listed = int(::SendMessage(::GetDlgItem(filter->ResultDialog()->m_hWnd, IDC_RESULT_SINGLE), LB_GETCOUNT, 0, 0));
      filter->ResultDialog()->DestroyWindow();
    }
    for (int run = 0; run < kRuns; ++run) {
      g_hits = 5000;
      Click(dialog, IDC_FILTER_SEARCH);
      const HWND result = filter->ResultDialog()->m_hWnd;
      ::SendMessage(::GetDlgItem(result, IDC_RESULT_BY_NAME), BM_SETCHECK, BST_CHECKED, 0);
      const auto begin = std::chrono::steady_clock::now();
      Click(result, IDC_RESULT_BY_NAME);
      regroup_times.push_back(Since(begin));
      filter->ResultDialog()->DestroyWindow();
    }
  };
  FilterDialogRequest request;
  RunFilterDialog(request);
  if (listed != 15000) {
    std::fprintf(stderr, "the result listed %d of 15000 hits\n", listed);
    return 1;
  }
  std::printf("ms filter_search_15000 %.2f\n", Median(search_times));
  std::printf("ms filter_regroup_5000 %.2f\n", Median(regroup_times));
  return 0;
}
