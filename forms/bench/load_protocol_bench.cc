// The times of the consumption form over a protocol of 500 positions, each the median of five runs:
// - "ms load_protocol_500": loading it into the list (the read through the protocol export, the rows with
//   their cells, records and minimum and maximum, the title and the command states; target under 300);
// - "ms con_resize_500": the layout of the controls and the column widths (target under 30);
// - "ms con_remove_min_500": removing every minimum (1144) with the reload (target under 400).
// Runs on the data root its wrapper makes (lintra_bench_load_protocol). (A .cc file, so that the library's
// source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/startup.h"
#include "consumption/con_form.h"
#include "forms_dialog_ids.h"
#include "gui_display/application.h"
#include "lintra/lintra.h"
#include "protocols/consumption_table.h"
#include "records/client_key.h"
#include "records/protocol_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/profile.h"

namespace {

constexpr int kPositions = 500;
constexpr int kLoads = 5;

template <typename Run>
double Median(Run run) {
  std::vector<double> times;
  for (int i = 0; i < kLoads; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    run(i);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool Build(const CFK& session) {
  CBlsKuRec unit(1);
  unit.UnitId = 1;
  unit.Singular = "Scheibe";
  unit.Plural = "Scheiben";
  if (!unit.Insert()) return false;
  for (int i = 0; i < kPositions; ++i) {
    const std::string code = "B" + std::to_string(100000 + i);
    CFK food;
    food.SetParts('B', "LS", code.c_str(), nullptr);
    CBlsKurzRec name(1);
    name.FKType = "B";
    name.FKProvider = "LS";
    name.Art = code.substr(0, 1).c_str();
    name.Gruppe = code.substr(1, 1).c_str();
    name.Ident = code.substr(2).c_str();
    name.ST = ("Lebensmittel " + code).c_str();
    if (!name.Insert()) return false;
    if (i % 2) {
      CBlsSrvlRec serving(1);
      serving.FKType = "B";
      serving.FKProvider = "LS";
      serving.Art = name.Art;
      serving.Gruppe = name.Gruppe;
      serving.Ident = name.Ident;
      serving.ServingNumber = 1;
      serving.UnitId = 1;
      serving.Grams = 30;
      if (!serving.Insert()) return false;
    }
    VerzehrDatenSatz values;
    values.Amount = i % 3 ? 50 + i : 0;
    values.Count = i % 3 ? 0 : 2;
    values.ServingNumber = i % 2;
    values.MinimumBlank = i % 4 ? 1 : 0;
    values.Minimum = 10;
    values.MaximumBlank = 1;
    CVerzehrRec row(1);
    FillRow(row, ClientParts::Of(session), {food, &values}, static_cast<SHORT>(i + 1));
    if (!row.Insert()) return false;
  }
  return true;
}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run lintra_bench_load_protocol, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1 || BrunokCreateMissingTables() != 1) return 1;
  CFK client;
  client.SetParts('C', "A0", "        ", "    ");
  if (BrunokNewClient(&client, 1) != 1 || !Build(client)) {
    std::fprintf(stderr, "the protocol could not be written\n");
    return 1;
  }
  KTSetClient2(&client);
  KTWriteIniClient2();
  KTSetGV(0);
  KTWriteIniWasGV();
  // The removal of the minimum values is one of the helper functions.
  WritePrivateProfileString("input options", "with helper functions", "yes", KTGetLocalProfileFile());
  KTReadIniFiles();
  double load = 0, resize = 0, remove_min = 0;
  {
    ConsumptionForm form(nullptr, 0, 0, 1400, 900, 0, 0, 0);
    if (!form.GetSafeHwnd() || form.ListWindow()->GetRowCount() != kPositions) {
      std::fprintf(stderr, "the form did not load the protocol (%d rows)\n",
                   form.GetSafeHwnd() ? form.ListWindow()->GetRowCount() : -1);
      return 1;
    }
    load = Median([&](int) { form.LoadProtocol(nullptr, nullptr, 1); });
    resize = Median([&](int i) { form.LayOut(0, 0, i % 2 ? 1400 : 1200, i % 2 ? 900 : 800); });
    remove_min = Median([&](int) { form.PressButton(IDC_CON_REMOVE_MIN); });
  }
  KLBDEExit();
  std::printf("ms load_protocol_500 %.2f\n", load);
  std::printf("ms con_resize_500 %.2f\n", resize);
  std::printf("ms con_remove_min_500 %.2f\n", remove_min);
  return 0;
}
