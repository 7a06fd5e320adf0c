// "ms analysis_run_35" and "ms analysis_run_350": from the menu's "Analyse" pressed to the analysis form
// shown, for a week's protocol of 35 and of 350 positions (the demonstration table's first foods), through
// the real planner stand-in and its batch file; the median of five runs each. The menu learns of the
// planner's end through the event loop, as in the program. Runs on the data root its wrapper makes
// (lintra_bench_analysis_run). (A .cc file, so that the library's source glob leaves it out.)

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

constexpr int kRuns = 5;

fs::path Alias(const char* alias) {
  char buffer[261] = {};
  return framework::HostPath(KTGetAliasPath(alias, buffer));
}

// The codes of the demonstration table's first foods, in its order.
std::vector<std::string> FoodCodes(std::size_t count) {
  std::ifstream in(DEMONSTRATION_FOODS);
  std::vector<std::string> codes;
  std::string line;
  std::getline(in, line);  // the heading
  while (codes.size() < count && std::getline(in, line)) codes.push_back(line.substr(0, line.find(';')));
  return codes;
}

bool WriteClient(const CFK& client) {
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
  return BrunokClientPutData(&client, &record, 3) == 1;
}

// The week's protocol: the table's first foods, each once, in small amounts so that the week stays plausible.
bool WriteProtocol(const CFK& client, int positions) {
  const std::vector<std::string> codes = FoodCodes(static_cast<std::size_t>(positions));
  if (codes.size() != static_cast<std::size_t>(positions)) return false;
  CPointerArray rows;
  std::vector<OrderedVerzehrDatenSatz> kept(codes.size());
  for (int i = 0; i < positions; ++i) {
    kept[i].Row.Key.SetParts('B', "LS", codes[i].c_str(), nullptr);
    kept[i].Row.Amount = positions <= 35 ? 40 + 5 * i : 10 + i % 20;
    kept[i].Order = i + 1;
    rows.Add(&kept[i]);
  }
  return BrunokWriteVerzehr(&client, &rows) == 1;
}

bool Prepare(CFK& client) {
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1 || BrunokCreateMissingTables() != 1 ||
      Brunok_Init_BLSKURZ(0) != 0)
    return false;
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path modules = Alias(":GMO:");
  fs::create_directories(modules);
  if (!fs::exists(modules / "basis.n32")) fs::create_symlink(bin / "basis.n32", modules / "basis.n32");
  fs::copy_file(bin / "GMO" / "BASIS.F", modules / "BASIS.F", fs::copy_options::overwrite_existing);
  if (!planner::InstallInto(Alias(":OPT:").string(), (bin / "tarvolin").string())) {
    std::fprintf(stderr, "the planner could not be installed\n");
    return false;
  }
  client.SetParts('C', "A0", "        ", "    ");
  if (BrunokNewClient(&client, 1) != 1 || !WriteClient(client)) {
    std::fprintf(stderr, "the client could not be written\n");
    return false;
  }
  KTSetClient2(&client);
  KTWriteIniClient2();
  KTSetGV(0);
  KTWriteIniWasGV();
  return true;
}

// The median of the runs from the press to the form shown; negative when the form did not open.
double TimeRuns(HWND menu, const win::RecordingSink& sink, int positions) {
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
      return -1;
    }
    window::DispatchPaints();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    // The form lists every food of the protocol: the run was the one the name says.
    const auto* form = dynamic_cast<CAnaDlg*>(Slot(FormSlot::kAnalysis).form);
    if (!form || form->List()->GetRowCount() != positions) {
      std::fprintf(stderr, "the analysis form lists %d foods, not %d\n", form ? form->List()->GetRowCount() : -1,
                   positions);
      return -1;
    }
    // The next press must run the planner again, not only raise the form.
    CloseAllForms(true);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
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
  CFK client;
  if (!Prepare(client)) return 1;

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
  int failed = 0;
  for (const int positions : {35, 350}) {
    const double ms = WriteProtocol(client, positions) ? TimeRuns(Forms().menu_window, sink, positions) : -1;
    if (ms < 0) ++failed;
    else std::printf("ms analysis_run_%d %.2f\n", positions, ms);
  }
  LintraCloseMenuDlg();
  KASetMainFrameWnd(0);
  frame->DestroyWindow();
  KLBDEExit();
  return failed ? 1 : 0;
}
