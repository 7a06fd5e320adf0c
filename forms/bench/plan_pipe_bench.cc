// The item clipboard through the pipe between the shell's menu and the real plan module, 500 items each
// way, each the median of five runs:
// - "ms clip_to_plan_500": the forms' clipboard to the plan (the settings, the count and 500 records,
//   each written and then read by the plan module on its code; target under 200);
// - "ms clip_from_plan_500": the plan's clipboard back (the count, then 500 records asked for one by one;
//   target under 200).
// The plan module is started by the Plan button as a counsellor starts it; runs on the data root its
// wrapper makes (lintra_bench_plan_pipe). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/engine.h"
#include "brunok/startup.h"
#include "gui_display/application.h"
#include "gui_frame/frame.h"
#include "ipc/bus.h"
#include "library/forms_state.h"
#include "lintra/lintra.h"
#include "menu/menu_dlg.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/process.h"
#include "window/message_loop.h"
#include "zentor/zentor.h"

namespace {

constexpr int kItems = 500;
constexpr int kRuns = 5;

double Median(const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (window::ProcessPendingWork() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void FillClipboard() {
  KLClipRemoveAll();
  for (int i = 0; i < kItems; ++i) {
    CFK food;
    food.SetParts('B', "LS", ("C1" + std::to_string(10000 + i)).c_str(), nullptr);
    KLClipAdd(&food, ("Lebensmittel " + std::to_string(i)).c_str());
  }
  KLClipSetMode(1);
  KLClipSetChangeForPlanmodul();
}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run lintra_bench_plan_pipe, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || BrunokInstallTemplates() != 1 || BrunokCreateMissingTables() != 1) return 1;
  const std::unique_ptr<ipc::Bus> bus = ipc::Bus::Serve(ipc::MakeSessionToken());
  CFK client;
  client.SetParts('C', "A0", "", nullptr);
  if (!bus || BrunokNewClient(&client, 1) != 1) return 1;
  KTSetGV(0);
  KTSetClient2(&client);
  KTWriteIniClient2();
  InstallMenuDialog();
  SetPlanModuleProgram((std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmo").string());
  // The frame deletes itself when its window is destroyed.
  auto* frame = new CFrameWnd;
  if (!frame->LoadFrame(0)) return 1;
  frame->MoveWindow(0, 0, 1200, 800);
  frame->ShowWindow(SW_SHOW);
  KASetMainFrameWnd(frame->m_hWnd);
  LintraInitMenuDlg(frame->m_hWnd, frame->m_hWnd, frame->m_hWnd, 0);
  auto* menu = dynamic_cast<CMenuDlg*>(Forms().menu);
  if (!menu) return 1;
  menu->OnPlanButton();
  if (!PumpUntil([] { return Forms().plan_active == 1; }, 60000)) {
    std::fprintf(stderr, "the plan module did not report\n");
    return 1;
  }
  const double to_plan = Median([&] {
    FillClipboard();
    menu->WriteClipboardToPlan(0);
  });
  Forms().plan_active = 0;
  const double from_plan = Median([&] { menu->ReadClipboardFromPlan(); });
  const bool whole = KLClipGetSize() == kItems;
  const long process = menu->PlanProcess();
  ClosePlanModule();
  win::WaitForChild(process, 10000);
  if (!whole) {
    std::fprintf(stderr, "the plan gave back %d items\n", static_cast<int>(KLClipGetSize()));
    return 1;
  }
  std::printf("ms clip_to_plan_500 %.2f\n", to_plan);
  std::printf("ms clip_from_plan_500 %.2f\n", from_plan);
  std::fflush(stdout);
  LintraCloseMenuDlg();
  KASetMainFrameWnd(0);
  frame->DestroyWindow();
  KLBDEExit();
  return 0;
}
