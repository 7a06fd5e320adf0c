// The time of loading a standard protocol of 500 positions into the standard protocol form, the median of
// five loads: "ms load_standard_protocol_500" (the read through the protocol export, the rows with their
// cells and items, the formula columns and the command states; target under 300); and of five insertions
// of one food into it, reloaded and selected: "ms standard_protocol_insert_500" (target under 400). Runs on the data root
// its wrapper makes (lintra_bench_load_standard_protocol). (A .cc file, so that the library's source glob
// leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/startup.h"
#include "gui_display/application.h"
#include "progress/progress.h"
#include "records/protocol_recs.h"
#include "records/search_recs.h"
#include "standard/sp_form.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr int kPositions = 500;
constexpr int kLoads = 5;

// The progress bar as nobody sees it: the load runs as with a bar, without its window.
class SilentBar : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string&, const std::string&) override {}
  bool Move(HWND, int, const char*) override { return false; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override {}
};

bool Build(const CFK& protocol) {
  CStddPlanRec plan(1);
  plan.FKType = "S";
  plan.FKProvider = protocol.GetProvider();
  plan.Ident = protocol.GetNameSuffix();
  if (!plan.Insert()) return false;
  for (int i = 0; i < kPositions; ++i) {
    const std::string code = "B" + std::to_string(100000 + i);
    CBlsKurzRec name(1);
    name.FKType = "B";
    name.FKProvider = "LS";
    name.Art = code.substr(0, 1).c_str();
    name.Gruppe = code.substr(1, 1).c_str();
    name.Ident = code.substr(2).c_str();
    name.ST = ("Lebensmittel " + code).c_str();
    if (!name.Insert()) return false;
    CStddPosRec row(1);
    row.PlanType = "S";
    row.PlanProvider = plan.FKProvider;
    row.PlanIdent = plan.Ident;
    row.Position = static_cast<SHORT>(i + 1);
    row.FKType = "B";
    row.FKProvider = "LS";
    row.Art = name.Art;
    row.Gruppe = name.Gruppe;
    row.Ident = name.Ident;
    row.FormulaB = i % 4 ? "" : "MIN(IST,150)";
    if (!row.Insert()) return false;
  }
  return true;
}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run lintra_bench_load_standard_protocol, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  SilentBar bar;
  progress::SetPresenter(&bar);
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1 || BrunokCreateMissingTables() != 1) return 1;
  CFK protocol;
  protocol.SetParts('S', "00", "WOCHE", "    ");
  if (!Build(protocol)) {
    std::fprintf(stderr, "the protocol could not be written\n");
    return 1;
  }
  KTWriteIniStddRecord2(&protocol);
  KTSetIniInteger(10163, 1);
  double load = 0, insert = 0;
  {
    StandardProtocolForm form(nullptr, 0, 0, 1400, 900, 0, 0, 0);
    if (!form.GetSafeHwnd() || form.ListWindow()->GetRowCount() != kPositions) {
      std::fprintf(stderr, "the form did not load the protocol (%d rows)\n",
                   form.GetSafeHwnd() ? form.ListWindow()->GetRowCount() : -1);
      return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < kLoads; ++i) {
      const auto begin = std::chrono::steady_clock::now();
      form.OpenProtocol(protocol, 1);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    load = times[times.size() / 2];
    times.clear();
    for (int i = 0; i < kLoads; ++i) {
      form.ListWindow()->GotoRow(1, kPositions / 2);
      UndoEntries items;
      CFK food;
      food.SetParts('B', "LS", ("B" + std::to_string(200000 + i)).c_str(), "    ");
      items.push_back(std::make_unique<CUndoKeyItem>(food, 1, nullptr));
      const auto begin = std::chrono::steady_clock::now();
      form.InsertItems(items, 0);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    insert = times[times.size() / 2];
  }
  KLBDEExit();
  std::printf("ms load_standard_protocol_500 %.2f\n", load);
  std::printf("ms standard_protocol_insert_500 %.2f\n", insert);
  return 0;
}
