// "ms analysis_run": from the menu's "Analyse" pressed to the analysis form shown, for a week's protocol of
// 35 positions of foods of the demonstration table, through the real planner stand-in and its batch file;
// the median of five runs (target under 1,000). The menu's watch polls every 500 ms, as in the program.
// Runs on the data root its wrapper makes (lintra_bench_analysis_run). (A .cc file, so that the library's
// source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/ana_dlg.h"
#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "forms_dialog_ids.h"
#include "framework/host_path.h"
#include "gui_display/application.h"
#include "gui_frame/frame.h"
#include "library/form_app.h"
#include "library/forms_state.h"
#include "lintra/lintra.h"
#include "menu/menu_dlg.h"
#include "morvax/morvax.h"
#include "planner/planner.h"
#include "registry/open_forms.h"
#include "runs/planner_runs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/message_loop.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPositions = 35;
constexpr int kRuns = 5;

fs::path Alias(const char* alias) {
  char buffer[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, buffer));
}

bool Build(const CFK& client) {
  ClientDataRecord record;
  record.Surname = "Muster";
  record.SurnameChanged = 1;
  record.PlanningDays = 7;
  record.PlanningDaysChanged = 1;
  record.Persons = 1;
  record.PersonsChanged = 1;
  record.Sex = 0;
  record.SexChanged = 1;
  record.AgeMonths = 35 * 12;
  record.AgeMonthsChanged = 1;
  record.Height = 1.65;
  record.HeightChanged = 1;
  record.Weight = 60;
  record.WeightChanged = 1;
  if (BrunokClientPutData(&client, &record, 3) != 1) return false;
  CPointerArray rows;
  std::vector<OrderedVerzehrDatenSatz> kept(kPositions);
  // Five positions a day: the demonstration table's first 35 foods.
  static const char* const kCodes[kPositions] = {
      "C100001", "C100002", "C100003", "C100004", "C100005", "C100006", "C100007", "C100008", "C100009",
      "C100010", "C200001", "C200002", "C200003", "C200004", "C200005", "C300001", "C300002", "C300003",
      "C300004", "C400001", "C400002", "C400003", "C500001", "C500002", "D077000", "D100001", "D200001",
      "E100001", "E100002", "E100003", "E100004", "E100005", "E100006", "E100007", "E100008"};
  for (int i = 0; i < kPositions; ++i) {
    kept[i].Row.Key.SetParts('B', "LS", kCodes[i], nullptr);
    kept[i].Row.Amount = 40 + 5 * i;
    kept[i].Order = i + 1;
    rows.Add(&kept[i]);
  }
  return BrunokWriteVerzehr(&client, &rows) == 1;
}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run lintra_bench_analysis_run, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1 || BrunokCreateMissingTables() != 1 ||
      Brunok_Init_BLSKURZ(0) != 0)
    return 1;
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path modules = Alias(":GMO:");
  fs::create_directories(modules);
  if (!fs::exists(modules / "basis.n32")) fs::create_symlink(bin / "basis.n32", modules / "basis.n32");
  fs::copy_file(bin / "GMO" / "BASIS.F", modules / "BASIS.F", fs::copy_options::overwrite_existing);
  if (!planner::InstallInto(Alias(":OPT:").string(), (bin / "tarvolin").string())) {
    std::fprintf(stderr, "the planner could not be installed\n");
    return 1;
  }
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

  // The library's objects are linked in: what its load would install.
  InstallMenuDialog();
  InstallPlannerRuns();
  InstallAnalysisForm();
  TheFormApp().InitInstance();
  // The frame deletes itself when its window goes, as the shell's does.
  auto* frame = new CFrameWnd;
  if (!frame->LoadFrame(0)) return 1;
  frame->MoveWindow(0, 0, 1400, 900);
  frame->ShowWindow(SW_SHOW);
  KASetMainFrameWnd(frame->m_hWnd);
  LintraInitMenuDlg(frame->m_hWnd, frame->m_hWnd, frame->m_hWnd, 0);
  const HWND menu = Forms().menu_window;
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto begin = std::chrono::steady_clock::now();
    ::SendMessage(menu, WM_COMMAND, MAKEWPARAM(IDC_MENU_ANALYSIS, BN_CLICKED), 0);
    // At most 30 s.
    while (!Slot(FormSlot::kAnalysis).Occupied() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(30))
      if (window::ProcessPendingWork() == 0) window::PlainEventLoop().Wait(5);
    if (!Slot(FormSlot::kAnalysis).Occupied()) {
      std::fprintf(stderr, "the analysis form did not open\n");
      for (const win::MessageBoxRequest& box : sink.boxes()) std::fprintf(stderr, "box: %s\n", box.text.c_str());
      return 1;
    }
    window::DispatchPaints();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    // The next press must run the planner again, not only raise the form.
    CloseAllForms(true);
  }
  std::sort(times.begin(), times.end());
  LintraCloseMenuDlg();
  KASetMainFrameWnd(0);
  frame->DestroyWindow();
  KLBDEExit();
  std::printf("ms analysis_run %.2f\n", times[times.size() / 2]);
  return 0;
}
