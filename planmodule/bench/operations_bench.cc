// The plan operations at a practice's sizes, on a data root of its own:
//   ms plan_week_template   "Sieben Tage mit je fünf Mahlzeiten" with the meals' foods into an empty plan,
//                           one step (median of 5)
//   ms plan_persons_1000    the persons of a plan of 1,000 rows changed with rescaling (median of 5)
// (A .cc file, so that the program's source glob leaves it out.)

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/key/foodstuff_key.h"
#include "common/plan/velmo_main.h"
#include "gui_display/application.h"
#include "gui_display/display_host.h"
#include "tamsil/tamsil.h"
#include "velmo_doc.h"
#include "window/message_loop.h"

namespace {

using velmo_bench::Pump;

double MedianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    work();
    Pump();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// 1,000 rows: a day headline before every nine foods of the demonstration table, each with portions.
std::unique_ptr<CVelmoMain> ThousandRows() {
  auto plan = std::make_unique<CVelmoMain>();
  for (int n = 0; n < 1000; ++n) {
    if (n % 10 == 0) {
      plan->AppendChain(new CPlanHeadlineItem(4, ("Tag " + std::to_string(n / 10 + 1)).c_str(), 9, 1));
      continue;
    }
    CFK key;
    key.SetParts('B', "LS", ("C100" + std::to_string(1 + n % 9) + "00").c_str(), nullptr);
    auto* food = CPlanFoodItem::WithoutData(key);
    food->m_dBasePortion = 100;
    food->m_nNumber = 150 + n % 7 * 25;
    food->m_dAmount = food->m_nNumber;
    plan->AppendChain(food);
  }
  plan->m_header.m_nValue1 = 4;
  return plan;
}

}  // namespace

int main() {
  if (!velmo_bench::OpenDatabase()) return 1;
  // The meal templates insert their foods while the settings name a standard protocol.
  CFK stdd;
  stdd.SetParts('S', "__", "WOCHE1", nullptr);
  KTWriteIniStddRecord2(&stdd);
  {
    CWnd frame;
    frame.CreateEx(0, "", "Plan", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1920, 1080}, nullptr, 0);
    CKGridPlan plan;
    MyCug& grid = plan.Grid();
    grid.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 1920, 1080}, &frame, 1);
    int rows = 0;
    const double week_ms = MedianMs(
        5, [&] { plan.Attach(std::make_unique<CVelmoMain>()); },
        [&] {
          plan.InsertWeekTemplate(7, true);
          rows = grid.GetRowCount();
        });
    std::printf("ms plan_week_template %.2f\n", week_ms);
    std::fprintf(stderr, "week template: %d rows\n", rows);
    int old_number = 4;
    const double persons_ms = MedianMs(
        5,
        [&] {
          plan.Attach(ThousandRows());
          old_number = 4;
        },
        [&] { grid.ChangePersons(old_number, 3, 1); });
    std::printf("ms plan_persons_1000 %.2f\n", persons_ms);
    plan.Attach(nullptr);
    grid.DestroyWindow();
    frame.DestroyWindow();
  }
  KLBDEExit();
  return 0;
}
