// The time of one amount-mode switch of the nutrient display comparing ten items of 200 nutrients each, from
// the click on a mode radio to the painted window: the headings, list 1044 emptied and filled with 200 lines
// of ten values, the copy text, and the paint. Prints
// "ms display_mode_switch <median>". Runs on the data root its wrapper makes (pelgra_bench_mode_switch).
// (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "gui_display/application.h"
#include "nutrients/nut_dlg.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace {

constexpr int kItems = 10;
constexpr int kNutrients = 200;
constexpr int kSwitches = 40;

void MakeItems() {
  const char* table = nullptr;
  const LONG codes = KNutList(&table);
  for (int i = 0; i < kItems; ++i) {
    auto* item = NewItem();
    item->m_amount = new CKDNutAmount;
    char code[8];
    std::snprintf(code, sizeof code, "C1%05d", i + 1);
    item->m_amount->m_key.SetParts('B', "LS", code, nullptr);
    item->m_amount->m_amount = 150;
    item->m_amount->m_name = "Lebensmittel";
    for (int n = 0; n < kNutrients && n < codes; ++n) {
      auto* row = new CKDNutRow;
      const char* nutrient = table + 5 * n;
      row->m_nutrient_id = static_cast<LONG>(KNutMakeId(nutrient));
      row->m_per_100g = 10.0 * (n + 1) + i;
      row->m_per_amount = row->m_per_100g * 1.5;
      item->m_rows.Add(row);
    }
    FoodstuffItems().Add(item);
  }
}

// Times the switches while the display waits for its user, then closes it.
class TimingSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    auto* display = dynamic_cast<CKDNutDlg*>(CWnd::FromHandle(request.window));
    if (!display) return RecordingSink::ModalDialog(request);
    ::ShowWindow(request.window, SW_SHOWNA);
    for (int i = 0; i < kSwitches; ++i) {
      const auto begin = std::chrono::steady_clock::now();
      // A click on the other mode's radio, and the window painted as the loop does it.
      ::SendMessage(::GetDlgItem(request.window, i % 2 ? kPer100gRadio : kPerPortionRadio), BM_CLICK, 0, 0);
      while (window::ProcessPendingWork() > 0) {
      }
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    // The two header rows of the comparison and a line for each nutrient.
    lines = static_cast<int>(::SendMessage(::GetDlgItem(request.window, kNutrientList), LB_GETCOUNT, 0, 0));
    return IDCANCEL;
  }
  std::vector<double> times;
  int lines = 0;
};

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run pelgra_bench_mode_switch, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  TimingSink sink;
  win::ScopedInteractionSink scoped(sink);
  MakeItems();
  const CFK key = static_cast<CKDNutItem*>(FoodstuffItems().GetAt(0))->m_amount->m_key;
  {
    CKDNutDlg display(nullptr, &key, 0, nullptr, 0, nullptr, kOwnValuesView, -1, nullptr);
    display.DoModal();
  }
  FreeItems(FoodstuffItems());
  if (sink.times.empty() || sink.lines != kNutrients + 2) {
    std::fprintf(stderr, "the display did not show the items (%d lines)\n", sink.lines);
    return 1;
  }
  std::sort(sink.times.begin(), sink.times.end());
  std::printf("ms display_mode_switch %.2f\n", sink.times[sink.times.size() / 2]);
  return 0;
}
