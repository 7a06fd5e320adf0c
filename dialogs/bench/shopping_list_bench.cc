// The shopping list over 300 foods of the demonstration table: from the dialog's construction to its filled
// list (group list, condensing, separators, lines), and one rounding button's refill. Prints
// "ms shopping_list_300 <median>" and "ms shopping_list_refill <median>". The items are made here, not
// collected from a stored plan. Runs on the data root its wrapper makes (saveno_bench_shopping_list). (A .cc
// file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brunok/engine.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "gui_display/application.h"
#include "saveno_dialog_ids.h"
#include "shopping/shopping_list_dialog.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"
#include "win/interaction.h"

namespace {

constexpr int kFoods = 300;
constexpr int kRuns = 5;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// The foods of the demonstration table, walked level by level as the key browser does.
void CollectFoods(const CFK& key, int depth, std::vector<CFK>& foods) {
  CategoryListRequest request;
  request.mode = 1;
  KLGetLMListFK(&key, &request);
  for (int i = 0; i < request.list.GetCount() && foods.size() < kFoods; ++i) {
    const auto* entry = static_cast<const CategoryListEntry*>(request.list.GetAt(i));
    // A food has its ident; a level above it has none.
    const char ident = entry->key.RawText()[10];
    if (ident && ident != ' ')
      foods.push_back(entry->key);
    else if (depth < 3)
      CollectFoods(entry->key, depth + 1, foods);
  }
  KLRemoveLMList(&request);
}

class TimingSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    if (!dynamic_cast<CDlgShoppingList*>(CWnd::FromHandle(request.window))) return RecordingSink::ModalDialog(request);
    filled.push_back(Since(opened));
    const auto begin = Clock::now();
    ::SendMessage(request.window, WM_COMMAND, MAKEWPARAM(IDC_SHOP_R2, BN_CLICKED), 0);
    refill.push_back(Since(begin));
    lines = static_cast<int>(::SendMessage(::GetDlgItem(request.window, IDC_SHOP_LIST), LB_GETCOUNT, 0, 0));
    return IDOK;
  }
  Clock::time_point opened;
  std::vector<double> filled, refill;
  int lines = 0;
};

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  if (!std::getenv("QUILLAR_BENCH_ROOT")) {
    std::fprintf(stderr, "run saveno_bench_shopping_list, which gives the benchmark a data root of its own\n");
    return 1;
  }
  gui::EnsureApplication();
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1 || !CreateEveryTable() || !CreateTemplateFolders() || !InstallDemonstrationFoodTable() ||
      Brunok_SerClearDatabase(1, nullptr) != 0 || Brunok_Init_BLSKURZ(0) != 0) {
    std::fprintf(stderr, "the demonstration food table could not be installed\n");
    return 1;
  }
  CFK bls;
  bls.SetParts('B', "LS", "       ", nullptr);
  std::vector<CFK> foods;
  CollectFoods(bls, 0, foods);
  CPointerArray source;
  for (std::size_t i = 0; i < foods.size(); ++i)
    source.Add(new ShopListItem(foods[i], static_cast<LONG>(i), 1, 10.0 + static_cast<double>(i % 37) * 13.7, "Lm",
                                0, nullptr, nullptr, 0, 0, 0, 0));
  CFK plan;
  plan.SetParts('C', "A0", "00000001", "0001");
  TimingSink sink;
  {
    win::ScopedInteractionSink scoped(sink);
    for (int run = 0; run < kRuns; ++run) {
      sink.opened = Clock::now();
      CDlgShoppingList dialog(nullptr, plan, "Woche", 2, &source, 1, 0, 1, 1);
      dialog.DoModal();
    }
  }
  for (int i = 0; i < source.GetCount(); ++i) delete static_cast<ShopListItem*>(source.GetAt(i));
  KLBDEExit();
  if (sink.filled.size() != kRuns || foods.size() != kFoods || sink.lines < 2) {
    std::fprintf(stderr, "the list showed %d lines of %zu foods\n", sink.lines, foods.size());
    return 1;
  }
  std::printf("ms shopping_list_300 %.2f\n", Median(sink.filled));
  std::printf("ms shopping_list_refill %.2f\n", Median(sink.refill));
  return 0;
}
