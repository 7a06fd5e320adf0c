// The shopping list of a client's stored plan at a practice's size, on a data root of its own:
//   ms shopping_list_300     F8 in the plan window on a plan of 300 foods of the demonstration table and 20
//                            recipes of five of them each, to the dialog with its summarized list filled:
//                            the plan saved, collected with its recipes resolved, condensed and grouped
//                            (median of 5)
//   ms shopping_list_refill  the rounding button R2 in that dialog: the list built again (median of 5)
// (A .cc file, so that the program's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "brunok/clients.h"
#include "brunok/plans.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "brunok/search_tables.h"
#include "common/arrays/chunk_buffer.h"
#include "common/numbers/settings_hooks.h"
#include "common/plan/velmo_main.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "gui_controls/control_layer.h"
#include "main_frame.h"
#include "velmo_app.h"
#include "win/interaction.h"

namespace {

constexpr std::size_t kFoods = 300;
constexpr int kRecipes = 20, kIngredients = 5, kRuns = 5;
constexpr int kShoppingListTemplate = 127, kListBox = 4284, kRoundingR2 = 4302;
constexpr UINT kShoppingListCommand = 3142;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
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

// Recipe n of five foods, one portion of each.
bool MakeRecipe(int n, const std::vector<CFK>& foods, CFK& recipe) {
  char ident[8];
  std::snprintf(ident, sizeof ident, "01%05d", n + 1);
  recipe.SetParts('R', "A0", ident, nullptr);
  if (!KLNewRecipe(&recipe)) return false;
  std::vector<IngredientInsertItem> items(kIngredients);
  CPointerArray list;
  for (int i = 0; i < kIngredients; ++i) {
    items[i].Key = foods[(static_cast<std::size_t>(n) * 13 + static_cast<std::size_t>(i) * 7) % foods.size()];
    items[i].OrderNumber = i + 1;
    list.Add(&items[i]);
  }
  CFK none(nullptr, 'b'), present, inserted;
  return BrunokEinigeZutatenEinfuegen(0, &recipe, &none, &list, &present, &inserted, 0) == 0;
}

// Days of sixteen rows: the foods in turn, a recipe after every fifteenth.
std::unique_ptr<CVelmoMain> Plan(const std::vector<CFK>& foods, const std::vector<CFK>& recipes) {
  auto plan = std::make_unique<CVelmoMain>();
  std::size_t food = 0, recipe = 0;
  for (int day = 1; food < foods.size() || recipe < recipes.size(); ++day) {
    plan->AppendChain(new CPlanHeadlineItem(1, ("Tag " + std::to_string(day)).c_str(), 0, 1));
    for (int row = 0; row < 16 && (food < foods.size() || recipe < recipes.size()); ++row) {
      const bool take_recipe = recipe < recipes.size() && (row == 15 || food == foods.size());
      auto* item = new CPlanFoodItem(take_recipe ? recipes[recipe++] : foods[food++]);
      item->m_dAmount = item->m_dPortion = 50.0 + static_cast<double>((food + recipe) % 23) * 10.0;
      item->m_nNumber = 100;
      plan->AppendChain(item);
    }
  }
  plan->m_header.m_nValue1 = 2;
  return plan;
}

bool Store(const CFK& client, const CVelmoMain& plan) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << static_cast<const CObject*>(&plan);
  ar.Close();
  const std::vector<BYTE> bytes = file.Bytes();
  CChunkBuffer buffer;
  buffer.Append(bytes.data(), static_cast<DWORD>(bytes.size()));
  CPlanHeader header;
  StoredPlanWrite write(&header, &client);
  return write.IsOpen() && write.Write(&buffer) == 1;
}

// Times the shopping list from the command to its filled dialog, then the rounding button; answers every
// other box and dialog unattended.
class TimingSink : public win::RecordingSink {
 public:
  int ModalDialog(const win::DialogRequest& request) override {
    if (request.template_id != kShoppingListTemplate) return RecordingSink::ModalDialog(request);
    filled.push_back(Since(pressed));
    const auto begin = Clock::now();
    ::SendMessage(request.window, WM_COMMAND, MAKEWPARAM(kRoundingR2, BN_CLICKED), 0);
    refill.push_back(Since(begin));
    lines = static_cast<int>(::SendMessage(::GetDlgItem(request.window, kListBox), LB_GETCOUNT, 0, 0));
    return IDOK;
  }
  Clock::time_point pressed;
  std::vector<double> filled, refill;
  int lines = 0;
};

}  // namespace

int main() {
  if (!velmo_bench::OpenDatabase()) return 1;
  gui::RegisterStandardControls();
  InstallSettingsAmountHooks();
  // The search tables, whose kinds and groups name the list's separators, built from the food table.
  if (Brunok_SerClearDatabase(1, nullptr) != 0 || Brunok_Init_BLSKURZ(0) != 0) {
    std::fprintf(stderr, "the search tables could not be built\n");
    return 1;
  }
  CFK bls;
  bls.SetParts('B', "LS", "       ", nullptr);
  std::vector<CFK> foods;
  CollectFoods(bls, 0, foods);
  std::vector<CFK> recipes(kRecipes);
  for (int n = 0; n < kRecipes; ++n)
    if (foods.size() != kFoods || !MakeRecipe(n, foods, recipes[static_cast<std::size_t>(n)])) {
      std::fprintf(stderr, "%zu foods, recipe %d not made\n", foods.size(), n + 1);
      return 1;
    }
  CFK client;
  client.SetParts('C', "A0", "", nullptr);
  if (BrunokNewClient(&client, 1) != 1 || !Store(client, *Plan(foods, recipes))) {
    std::fprintf(stderr, "the client's plan could not be stored\n");
    return 1;
  }
  KTSetClient2(&client);
  KTWriteIniClient2();
  TimingSink sink;
  {
    win::ScopedInteractionSink scoped(sink);
    CVelmoApp app;
    app.ParseCommandLine("False Nr");
    if (!app.InitInstance() || !app.HasClient()) {
      std::fprintf(stderr, "the plan module did not open the client's plan\n");
      return 1;
    }
    velmo_bench::Pump();
    for (int run = 0; run < kRuns; ++run) {
      sink.pressed = Clock::now();
      app.m_pMainWnd->SendMessage(WM_COMMAND, kShoppingListCommand, 0);
      velmo_bench::Pump();
    }
    app.m_pMainWnd->DestroyWindow();
    velmo_bench::Pump();
    app.ExitInstance();
  }
  KLBDEExit();
  if (sink.filled.size() != kRuns || sink.lines < 2) {
    std::fprintf(stderr, "%zu lists of %d lines\n", sink.filled.size(), sink.lines);
    return 1;
  }
  std::fprintf(stderr, "%d lines in the list\n", sink.lines);
  std::printf("ms shopping_list_300 %.2f\n", Median(sink.filled));
  std::printf("ms shopping_list_refill %.2f\n", Median(sink.refill));
  return 0;
}
