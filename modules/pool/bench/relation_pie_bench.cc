// One mouse move of a dragged border in the nutrient relation's pie dialog over the demonstration woman's
// profile: the shares, the profile rescaled, the three texts and the pie drawn and painted. Prints
// "ms relation_pie_drag_step <median of the moves>". Runs on the data root its wrapper makes
// (pool_bench_relation_pie). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "gui_display/application.h"
#include "modules/basis/basis_module.h"
#include "modules/pool/dialogs/relation_dlg.h"
#include "win/interaction.h"

namespace {

constexpr int kMoves = 201;

LPARAM PieAt(const CKDRelationDlg& dialog, double angle, double radius) {
  const CRect& area = dialog.PieArea();
  const int half = area.Width() / 2;
  return MAKELPARAM(area.left + half - static_cast<int>(std::lround(radius * half * std::sin(angle))),
                    area.top + half - static_cast<int>(std::lround(radius * half * std::cos(angle))));
}

// Why the benchmark cannot run, on standard error, and its exit code.
int Fail(const char* why) {
  std::fprintf(stderr, "pool_bench_relation_pie: %s\n", why);
  return 1;
}

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  if (!root) return Fail("run pool_bench_relation_pie, which gives the benchmark a data root of its own");
  win::SetHeadless(true);
  const std::filesystem::path folder = std::filesystem::path(root) / "gmo";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(BASIS_DEMONSTRATION_FILE, folder / "BASIS.F");
  CBasisModule basis;
  const GMOInfoRecord* group = basis.GetInfoBlock(folder.c_str());
  if (!group) return Fail("the demonstration definition file offers no group");
  CKDPersonInfo woman(kSexFemale, 35 * 12, 165, 60000, 0, 1, nullptr);
  std::unique_ptr<CKDEsser> profile(
      reinterpret_cast<CKDEsser*>(basis.Esser(group->m_handle, &woman, nullptr, nullptr)));
  if (!profile) return Fail("the first group gives the woman no profile");

  gui::EnsureApplication();
  CKDRelationCalc calculator(*profile);
  if (!calculator.IsValid())
    return Fail("the profile rates no energy (GJZB) or not fat, carbohydrate and protein: no relation to drag");
  CKDRelation relation = calculator.Current();
  CKDRelationDlg dialog(nullptr);
  dialog.SetCalculator(&calculator);
  dialog.SetRelation(&relation);
  if (!dialog.Create(CKDRelationDlg::kTemplate)) return Fail("the relation dialog could not be made");
  dialog.ShowWindow(SW_SHOW);
  const double border = relation.m_fat * kRelationTurn;
  ::SendMessage(dialog.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, PieAt(dialog, border, 0.5));
  ::SendMessage(dialog.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, PieAt(dialog, border, 0.5));
  std::vector<double> times;
  for (int move = 0; move < kMoves; ++move) {
    const LPARAM to = PieAt(dialog, border + (move % 2 ? -0.2 : 0.2), 0.5);
    const auto start = std::chrono::steady_clock::now();
    ::SendMessage(dialog.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, to);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  if (dialog.DragState() != CKDRelationDlg::kFatProtein) return Fail("the border was let go");
  dialog.DestroyWindow();
  std::sort(times.begin(), times.end());
  std::fprintf(stderr, "%zu nutrients\n", profile->m_definitions.size());
  std::printf("ms relation_pie_drag_step %.3f\n", times[kMoves / 2]);
  return 0;
}
