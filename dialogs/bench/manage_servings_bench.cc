// The time of "&Alle" in the size mode of the portion housekeeping over 5,000 foods with 20,000
// servings: the sizing list read and the 20,000 lines listed. Prints "ms manage_servings_all <median>".
// Runs on the data root its wrapper makes (saveno_bench_manage_servings). (A .cc file, so that the
// library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brunok/engine.h"
#include "brunok/startup.h"
#include "core/write_unit.h"
#include "framework/cstring.h"
#include "gui_display/application.h"
#include "portions/portion_manage_dialog.h"
#include "records/unit_recs.h"
#include "saveno/saveno.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/template_folders.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace {

// 5,000 foods with 4 servings each make the 20,000 lines that main expects.
constexpr int kFoods = 5000;
constexpr int kServingsPerFood = 4;
constexpr int kUnits = 8;
constexpr int kRuns = 5;

// The engine is started before the tables are made, and the rows come last. The first step that
// fails ends it with false, and main then measures nothing.
bool MakeTables() {
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || !CreateEveryTable() || !CreateTemplateFolders()) return false;
  if (Brunok_SerClearDatabase(1, nullptr) != 0) return false;
  CBlsKuRec unit(1);
  for (int id = 1; id <= kUnits; ++id) {
    unit.UnitId = id;
    unit.Singular = CString("Einheit ") + CString(std::to_string(id));
    unit.Plural = CString("Einheiten ") + CString(std::to_string(id));
    if (!unit.Insert()) return false;
  }
  // One unit of work, so that the 20,000 rows are one commit.
  CWriteUnit writes({10100009});
  if (!writes.IsOpen()) return false;
  CBlsSrvlRec serving(1);
  for (int food = 0; food < kFoods; ++food) {
    char ident[8];
    std::snprintf(ident, sizeof ident, "%05d", food);
    for (int n = 1; n <= kServingsPerFood; ++n) {
      serving.FKType = "B", serving.FKProvider = "LS", serving.Art = "Z", serving.Gruppe = "1";
      serving.Ident = ident;
      serving.ServingNumber = n;
      // Stays within 1 to 8, so each serving names a unit made above: food 0 with n = 1 gets unit
      // 2, food 4 with n = 4 gets 1 + 8 % 8 = 1.
      serving.UnitId = 1 + (food + n) % kUnits;
      serving.Grams = 10.0 * n + food % 7;
      if (!serving.Insert()) return false;
    }
  }
  // A failed insert returns before this point and leaves the unit without a commit.
  return writes.Commit() != 0;
}

// Stands in for the user: when the dialog would wait for input, it presses the button itself and
// times each press.
class TimingSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    auto* dialog = dynamic_cast<CDlgManageKU_SVL*>(CWnd::FromHandle(request.window));
    if (!dialog) return RecordingSink::ModalDialog(request);
    for (int i = 0; i < kRuns; ++i) {
      // SendMessage returns only after the window has handled the click, so the span covers the
      // whole handler. The lines are counted after the clock has stopped.
      const auto begin = std::chrono::steady_clock::now();
      ::SendMessage(request.window, WM_COMMAND, MAKEWPARAM(kManageAll, BN_CLICKED), 0);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
      lines = static_cast<int>(::SendMessage(::GetDlgItem(request.window, kManageList), LB_GETCOUNT, 0, 0));
    }
    return IDCANCEL;
  }
  std::vector<double> times;
  int lines = 0;
};

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run saveno_bench_manage_servings, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  if (!MakeTables()) {
    std::fprintf(stderr, "the generated servings could not be written\n");
    return 1;
  }
  // Declared outside the block, so that it outlives the scoped sink and its times can be read
  // after the dialog has ended.
  TimingSink sink;
  {
    win::ScopedInteractionSink scoped(sink);
    SavenoManageKU_SVL(0, 0);
  }
  KLBDEExit();
  // If the dialog never came up, no times were noted; a list of another length would make the
  // times meaningless. Either way no result is printed.
  if (sink.times.size() != kRuns || sink.lines != kFoods * kServingsPerFood) {
    std::fprintf(stderr, "the view listed %d servings\n", sink.lines);
    return 1;
  }
  std::sort(sink.times.begin(), sink.times.end());
  // With five sorted times, index 5 / 2 = 2 is the middle one, so a single slow run does not shift
  // the result.
  std::printf("ms manage_servings_all %.2f\n", sink.times[sink.times.size() / 2]);
  return 0;
}
