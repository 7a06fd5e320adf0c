// The filter's search run on many hits: "&Suchen" with one nutrient condition ("VC" per 100 g from 0) to
// the result dialog's filled list, through the database library's own search over a food table of 15,000
// foods with their nutrients (made from the demonstration table) and its search table; and 5,000 hits
// grouped by name and refilled, those hits made in memory, since the regrouping reads no database.
// Prints "ms filter_search_15000 <median>" and "ms filter_regroup_5000 <median>". Runs on the data root
// its wrapper makes (kulbra_bench_search). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/nutrients.h"
#include "brunok/search_tables.h"
#include "common/filter/result_list_entry.h"
#include "dialogs/database_reads.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/filter_dialog_run.h"
#include "dialogs/result_dialog.h"
#include "gui_controls/control_messages.h"
#include "gui_display/application.h"
#include "framework/host_path.h"
#include "kulbra_dialog_ids.h"
#include "large_food_table.h"
#include "library/library_state.h"
#include "model/filter_pool.h"
#include "records/recipe_recs.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"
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

// A new data root's tables with the large food table, its search table built as the start-up builds it.
bool MakeDatabase() {
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || CreateEveryTable() != 1 || CreateTemplateFolders() != 1 ||
      InstallDemonstrationFoodTable() != 1) {
    std::fprintf(stderr, "the data root's tables could not be made\n");
    return false;
  }
  char path[261] = {};
  if (!WriteLargeFoodTable(framework::HostPath(KTGetTrueTableName(103003, path)), kLargeFoodCount)) {
    std::fprintf(stderr, "the food table of %d foods could not be written\n", kLargeFoodCount);
    return false;
  }
  if (const LONG built = Brunok_Init_BLSKURZ(0); built != 0) {
    std::fprintf(stderr, "Brunok_Init_BLSKURZ: %d\n", static_cast<int>(built));
    return false;
  }
  CProviderRec provider(1);
  provider.FKType = "B";
  provider.FKProvider = "LS";
  provider.ProviderName = "Lebensmittel";
  provider.Insert();  // a data root may have it already
  // As the program holds it: the food table's reader open for the nutrient reads.
  KLFoodstuffOpenReader();
  return true;
}

void Click(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog, id)));
}

struct Times {
  std::vector<double> search, regroup;
  int listed = 0;
};

// "&Suchen" with the condition through the database library's search, to the filled list.
void TimeSearches(HWND dialog, const win::RecordingSink& sink, Times& times) {
  // A press of the box as the user makes it: checked, and the dialog told.
  ::SendMessage(::GetDlgItem(dialog, IDC_FILTER_HAS_CONDITION), BM_CLICK, 0, 0);
  auto* filter = dynamic_cast<CKDSavenoFilter*>(CWnd::FromHandle(dialog));
  for (int run = 0; run < kRuns; ++run) {
    const auto begin = std::chrono::steady_clock::now();
    Click(dialog, IDC_FILTER_SEARCH);
    times.search.push_back(Since(begin));
    if (!filter->ResultDialog()) {
      for (const win::MessageBoxRequest& box : sink.boxes()) std::fprintf(stderr, "box: %s\n", box.text.c_str());
      return;
    }
    times.listed =
        int(::SendMessage(::GetDlgItem(filter->ResultDialog()->m_hWnd, IDC_RESULT_SINGLE), LB_GETCOUNT, 0, 0));
    filter->ResultDialog()->DestroyWindow();
  }
}

// The result of 5,000 hits made in memory regrouped by name.
void TimeRegroups(HWND dialog, Times& times) {
  auto* filter = dynamic_cast<CKDSavenoFilter*>(CWnd::FromHandle(dialog));
  const auto database_search = DatabaseReads().search;
  DatabaseReads().search = [](HWND, CPointerArray*, const LONG*, CPointerArray*, CPointerArray* conditions,
                              CPointerArray*, const CFK*, LONG, LONG, LONG, CPointerArray* results) {
    MakeHits(conditions, results);
    return LONG(0);
  };
  for (int run = 0; run < kRuns; ++run) {
    g_hits = 5000;
    Click(dialog, IDC_FILTER_SEARCH);
    const HWND result = filter->ResultDialog()->m_hWnd;
    ::SendMessage(::GetDlgItem(result, IDC_RESULT_BY_NAME), BM_SETCHECK, BST_CHECKED, 0);
    const auto begin = std::chrono::steady_clock::now();
    Click(result, IDC_RESULT_BY_NAME);
    times.regroup.push_back(Since(begin));
    filter->ResultDialog()->DestroyWindow();
  }
  DatabaseReads().search = database_search;
}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run kulbra_bench_search, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  if (!MakeDatabase()) return 1;
  BenchSink sink;
  win::ScopedInteractionSink scoped(sink);
  Globals().pool = std::make_unique<CKLFFilterPool>();
  Times times;
  sink.step = [&](HWND dialog) {
    TimeSearches(dialog, sink, times);
    if (times.listed == kLargeFoodCount) TimeRegroups(dialog, times);
  };
  FilterDialogRequest request;
  RunFilterDialog(request);
  KLFoodstuffCloseReader();
  KLBDEExit();
  // Every food passes "VC" from 0: the list holds them all, or the run was not the one the name says.
  if (times.listed != kLargeFoodCount) {
    std::fprintf(stderr, "the result listed %d of %d foods\n", times.listed, kLargeFoodCount);
    return 1;
  }
  std::printf("ms filter_search_15000 %.2f\n", Median(times.search));
  std::printf("ms filter_regroup_5000 %.2f\n", Median(times.regroup));
  return 0;
}
