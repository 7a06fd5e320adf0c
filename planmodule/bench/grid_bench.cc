// The plan grid at the sizes a practice meets, on a data root of its own whose food table holds a
// practice's 15,000 foods (the demonstration table's foods repeated with their nutrients, the search
// tables built from them):
//   ms plan_frame_1920x1080   one full frame of a 500-row plan with 30 nutrient columns (median of 20)
//   ms plan_attach_1000       AttachPlan of a plan of 1,000 nodes (median of 5)
//   ms plan_cut_undo_500      all 500 rows cut, then the cut undone (median of 3)
//   ms plan_edit_commit       an amount typed into a row of the 500-row plan, taken with Enter (median of 20)
//   ms plan_recalc_7x6x8      a week's plan (7 days of 6 meals of 8 foods, 336 distinct foods spread
//                             over the food table) recalculated after one amount changed, every food read
//                             on the plan module's own path (median of 10)
//   ms plan_amount_change_7x6x8
//                             an amount typed into a food row of the week's plan, taken with Enter: the row,
//                             its meal, its day and the totals shown anew (median of 10)
//   ms plan_frame_analysis_1920x1080
//                             one full frame of the 500-row plan whose 20 week headlines show every
//                             analysis line (median of 20)
//   ms plan_print_500         the 500-row plan printed to a PDF at the page width (median of 3)
// (A .cc file, so that the program's source glob leaves it out.)

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "brunok/search_tables.h"
#include "common/fuzzy/person_info.h"
#include "common/grid/grid_print.h"
#include "common/key/foodstuff_key.h"
#include "common/plan/velmo_main.h"
#include "framework/host_path.h"
#include "grid/beam_cells.h"
#include "grid/plan_grid.h"
#include "gui/printing.h"
#include "gui_display/application.h"
#include "gui_display/display_host.h"
#include "large_food_table.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "window/message_loop.h"

namespace {

constexpr int kNutrientColumns = 30;

using velmo_bench::Pump;

double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Exactly the first 30 nutrients of the table are shown in the plan module.
void ShowThirtyNutrients() {
  std::string on(4096 * 5, '\0'), off(4096 * 5, '\0');
  const int shown = KNutGetFlagOnList(16, on.data());
  const int hidden = KNutGetFlagOffList(16, off.data());
  std::vector<std::string> codes;
  for (int i = 0; i < shown; ++i) codes.emplace_back(on.data() + i * 5);
  for (int i = 0; i < hidden; ++i) codes.emplace_back(off.data() + i * 5);
  KNutSetFlagGlobal(16, 0);
  for (int i = 0; i < kNutrientColumns && i < static_cast<int>(codes.size()); ++i)
    KNutSetFlagAtLong(KNutMakeId(codes[i].c_str()), 16, 1);
}

std::string FoodTablePath() {
  char path[261] = {};
  KTGetTrueTableName(103003, path);
  return framework::HostPath(path);
}

// The food table of a practice in place of the demonstration table, with the search tables (and so the
// short names) built from it; false when it cannot be written or built.
bool InstallPracticeFoodTable() {
  if (!WriteLargeFoodTable(FoodTablePath(), kLargeFoodCount)) return false;
  const LONG built = Brunok_Init_BLSKURZ(0);
  if (built != 0) std::fprintf(stderr, "Brunok_Init_BLSKURZ: %d\n", static_cast<int>(built));
  return built == 0;
}

CFK FoodKey(const std::string& code) {
  CFK key;
  key.SetParts('B', "LS", code.c_str(), nullptr);
  return key;
}

// The first nine foods of the food table, read once.
std::vector<std::unique_ptr<CPlanFoodItem>> TableFoods() {
  std::vector<std::unique_ptr<CPlanFoodItem>> foods;
  const std::vector<std::string> codes = FoodTableCodes(FoodTablePath());
  for (std::size_t i = 0; i < 9 && i < codes.size(); ++i)
    foods.push_back(std::make_unique<CPlanFoodItem>(FoodKey(codes[i])));
  return foods;
}

CPlanFoodItem* CopyOf(CPlanFoodItem& source, double amount) {
  auto* food = static_cast<CPlanFoodItem*>(source.Clone());
  food->m_key = source.m_key;
  for (int t = 1; t <= CPlanFoodItem::kTexts; ++t) food->Text(t) = source.Text(t);
  food->m_dBasePortion = source.m_dBasePortion;
  food->m_nutrients.Copy(source.m_nutrients);
  food->m_dAmount = amount;
  return food;
}

// Headlines of one day, each with nine foods of the food table.
std::unique_ptr<CVelmoMain> PlanOf(int nodes) {
  auto plan = std::make_unique<CVelmoMain>();
  const auto foods = TableFoods();
  for (int n = 0; n < nodes; ++n) {
    if (n % 10 == 0) {
      plan->AppendChain(new CPlanHeadlineItem(4, ("Tag " + std::to_string(n / 10 + 1)).c_str(), 9, 1));
      continue;
    }
    plan->AppendChain(CopyOf(*foods[n % foods.size()], 50 + n % 7 * 25));
  }
  return plan;
}

// The basis module beside the program, with its definition file, in the data root's module folder: the
// analysis lines then rate against a real profile.
void InstallBasisModule() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path bin = fs::read_symlink("/proc/self/exe", error).parent_path();
  char buffer[261] = {};
  const fs::path folder = framework::HostPath(KTGetAliasPath(":GMO:", buffer));
  fs::create_directories(folder, error);
  if (!fs::exists(folder / "basis.n32")) fs::create_symlink(bin / "basis.n32", folder / "basis.n32", error);
  fs::copy_file(bin / "GMO" / "BASIS.F", folder / "BASIS.F", fs::copy_options::overwrite_existing, error);
}

// 20 headlines of a week, each showing every analysis line, over 24 foods each, for a woman the basis
// module's first group takes.
std::unique_ptr<CVelmoMain> AnalysisPlanOf(int nodes) {
  constexpr LONG kEveryLine = kBeamRecommendation | kBeamEvaluationValue | kBeamEvaluationBar | kBeamPercentValue |
                              kBeamPercentBar | kBeamNewFuzzyBar;
  auto plan = std::make_unique<CVelmoMain>();
  plan->m_header.m_person = CKDPersonInfo(kSexFemale, 35 * 12, 165, 60000, 0, 1, nullptr);
  // The diet library repairs the empty selection to the first group the woman takes.
  const CFK key(nullptr, 'b');
  KZFuzzyMakeValidDietCD(0, &key, &plan->m_header.m_person, &plan->m_header.Text(3));
  const auto foods = TableFoods();
  for (int n = 0; n < nodes; ++n) {
    if (n % 25 == 0) {
      plan->AppendChain(new CPlanHeadlineItem(3, ("Woche " + std::to_string(n / 25 + 1)).c_str(), kEveryLine, 7));
      continue;
    }
    plan->AppendChain(CopyOf(*foods[n % foods.size()], 50 + n % 7 * 25));
  }
  return plan;
}

// The plan at the page width into a PDF of the data root, as the plan view prints it.
void PrintToPdf(MyCug& grid, const std::string& file) {
  CGridPrint& print = grid.Printer();
  PrinterChoice choice;
  choice.output_file = file.c_str();
  print.OwnDialog().SetChoice(choice);
  const HDC printer = print.OwnDialog().CreatePrinterDC();
  const HDC screen = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (printer && screen) print.ComputeScale(CDC::FromHandle(printer), CDC::FromHandle(screen));
  if (printer) ::DeleteDC(printer);
  if (screen) ::DeleteDC(screen);
  print.OwnDialog().m_pd.hDC = nullptr;
  int width = grid.GetSideHeadingWidth();
  for (int column = 0; column < grid.GetColumnCount(); ++column) {
    int column_width = 0;
    if (grid.GetColumnWidth(column, &column_width) == 0) width += std::max(0, column_width);
  }
  const int printable = print.GetPrintInfo(kPrintInfoPrintableWidth);
  print.SetZoom(printable > 0 ? static_cast<double>(width) / printable : 1.0);
  print.PrintDocument(kPrintRepeatTopHeadings | kPrintRepeatSideHeading, 0, 0, grid.GetColumnCount() - 1,
                      grid.GetRowCount() - 1);
}

// A week: seven days of six meals of eight foods, each a food of its own, spread over the food table, so
// that no food's read finds the one before it; null when the table has too few foods.
std::unique_ptr<CVelmoMain> WeekPlan() {
  constexpr int kFoods = 7 * 6 * 8;
  const std::vector<std::string> codes = FoodTableCodes(FoodTablePath());
  if (codes.size() < kFoods) {
    std::fprintf(stderr, "the food table holds %zu foods, the week needs %d\n", codes.size(), kFoods);
    return nullptr;
  }
  auto plan = std::make_unique<CVelmoMain>();
  int n = 0;
  for (int day = 1; day <= 7; ++day) {
    plan->AppendChain(new CPlanHeadlineItem(3, ("Tag " + std::to_string(day)).c_str(), 9, 1));
    for (int meal = 1; meal <= 6; ++meal) {
      plan->AppendChain(new CPlanHeadlineItem(4, ("Mahlzeit " + std::to_string(meal)).c_str(), 9, 1));
      for (int food = 0; food < 8; ++food, ++n) {
        auto* item = new CPlanFoodItem(FoodKey(codes[n * codes.size() / kFoods]));
        item->m_dAmount = 50 + n % 7 * 25;
        plan->AppendChain(item);
      }
    }
  }
  return plan;
}

// An amount typed into the row's amount cell and taken with Enter, as a counsellor does.
void TypeAmount(MyCug& grid, int row, int amount) {
  grid.m_bForceCellMove = 1;
  grid.MoveToCell(6, row);
  grid.m_bForceCellMove = 0;
  grid.StartEdit();
  grid.Editor().SetWindowText(std::to_string(amount).c_str());
  grid.m_bTextChanged = 1;
  grid.Editor().FinishEdit(13);
}

}  // namespace

int main() {
  if (!velmo_bench::OpenDatabase() || !InstallPracticeFoodTable()) return 1;
  InstallBasisModule();
  ShowThirtyNutrients();
  {
    CWnd frame;
    frame.CreateEx(0, "", "Plan", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1920, 1080}, nullptr, 0);
    MyCug grid;
    grid.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 1920, 1080}, &frame, 1);
    auto frame_plan = PlanOf(500);
    grid.AttachPlan(frame_plan.get());
    Pump();
    const double frame_ms = MedianMs(20, [&] {
      grid.InvalidateAll();
      Pump();
    });
    std::printf("ms plan_frame_1920x1080 %.2f\n", frame_ms);
    auto attach_plan = PlanOf(1000);
    const double attach_ms = MedianMs(5, [&] { grid.AttachPlan(attach_plan.get()); });
    std::printf("ms plan_attach_1000 %.2f\n", attach_ms);
    grid.AttachPlan(frame_plan.get());
    Pump();
    const double cut_undo_ms = MedianMs(3, [&] {
      grid.m_nSelAnchorRow = 0;
      grid.m_nSelEndRow = grid.GetRowCount() - 1;
      grid.CutSelection();
      grid.Undo();
    });
    std::printf("ms plan_cut_undo_500 %.2f\n", cut_undo_ms);
    int row = 200;
    const double commit_ms = MedianMs(20, [&] {
      if (grid.IsHeadlineRow(++row)) ++row;
      TypeAmount(grid, row, 100 + row);
    });
    std::printf("ms plan_edit_commit %.2f\n", commit_ms);
    auto week = WeekPlan();
    if (!week) return 1;
    grid.AttachPlan(week.get());
    Pump();
    int changed = 0;
    const double recalc_ms = MedianMs(10, [&] {
      CPlanFoodItem* food = nullptr;
      while (!food) food = grid.GetFoodOfRow(++changed % grid.GetRowCount());
      food->m_dAmount += 10;
      grid.RecalcAndRefresh();
    });
    std::printf("ms plan_recalc_7x6x8 %.2f\n", recalc_ms);
    Pump();
    int typed = 0;
    const double change_ms = MedianMs(10, [&] {
      int food_row = -1;
      while (food_row < 0) {
        typed = (typed + 7) % grid.GetRowCount();
        if (grid.GetFoodOfRow(typed)) food_row = typed;
      }
      TypeAmount(grid, food_row, 60 + food_row);
    });
    std::printf("ms plan_amount_change_7x6x8 %.2f\n", change_ms);
    const CPlanFoodItem* last = grid.GetFoodOfRow(typed);
    std::fprintf(stderr, "typed amount taken: %s\n", last && last->m_dAmount == 60 + typed ? "yes" : "no");
    auto analysis = AnalysisPlanOf(500);
    grid.AttachPlan(analysis.get());
    grid.BuildFuzzyDiet(1);
    Pump();
    const double analysis_ms = MedianMs(20, [&] {
      grid.InvalidateAll();
      Pump();
    });
    std::printf("ms plan_frame_analysis_1920x1080 %.2f\n", analysis_ms);
    std::fprintf(stderr, "analysis profile: %s\n", grid.m_pEsser ? "yes" : "none");
    const std::string pdf = (std::filesystem::path(std::getenv("QUILLAR_ROOT")) / "plan_print_500.pdf").string();
    const double print_ms = MedianMs(3, [&] { PrintToPdf(grid, pdf); });
    std::printf("ms plan_print_500 %.2f\n", print_ms);
    std::fprintf(stderr, "%s: %ju bytes\n", pdf.c_str(),
                 static_cast<std::uintmax_t>(std::filesystem::exists(pdf) ? std::filesystem::file_size(pdf) : 0));
    grid.AttachPlan(nullptr);
    grid.DestroyWindow();
    frame.DestroyWindow();
  }
  KLBDEExit();
  return 0;
}
