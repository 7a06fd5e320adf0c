// "alle Altersgruppen nach Word" over the demonstration basis module as the diet library loads it: the
// reference groups collected and the export text of both arrangements made. Prints
// "ms recommendation_all_groups <median of the runs>". Runs on the data root its wrapper makes
// (nabrel_bench_all_groups). (A .cc file, so that the library's source glob leaves it out.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "modules/nabrel/word_export.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr int kRuns = 21;
constexpr LONG kDemonstrationGroup = 20000;
int holder_groups_seen = 0;

double OneExport(const char* folder, BOOL by_nutrients) {
  const auto start = std::chrono::steady_clock::now();
  CRecommendationDisplaySettings settings;
  settings.m_sortForNutrients = by_nutrients;
  CKDReferenceOptions options;
  options.m_header = 1;
  CKDReferenceHolder* holder = KDMakePointerForEsserAllGroups(&options, nullptr);
  CPointerArray profiles;
  KDFuzzyDietGetDietDlg(0, folder);
  KDGetEsserAllGroups(&profiles, nullptr, nullptr, holder, nullptr, kDemonstrationGroup, 0, 1);
  const CString text = AllGroupsExportText(*holder, settings, 0);
  if (text.IsEmpty()) std::exit(1);
  // Without groups nothing was measured: the module folder was not read.
  holder_groups_seen = static_cast<int>(holder->m_groups.size());
  if (holder_groups_seen == 0) std::exit(2);
  for (int i = 0; i < profiles.GetSize(); ++i) delete static_cast<CKDEsser*>(profiles[i]);
  KDMakePointerForEsserAllGroups(nullptr, holder);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  const char* root = std::getenv("QUILLAR_BENCH_ROOT");
  if (!root) {
    std::fprintf(stderr, "run nabrel_bench_all_groups, which gives the benchmark a data root of its own\n");
    return 1;
  }
  win::SetHeadless(true);
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(root) / "gmo";
  fs::create_directories(folder);
  fs::copy_file(BASIS_DEMONSTRATION_FILE, folder / "BASIS.F");
  fs::create_symlink(BASIS_MODULE, folder / "basis.n32");
  OneExport(folder.c_str(), FALSE);
  std::vector<double> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(OneExport(folder.c_str(), i % 2));
  std::sort(runs.begin(), runs.end());
  std::printf("ms recommendation_all_groups %.3f\n", runs[runs.size() / 2]);
  return 0;
}
