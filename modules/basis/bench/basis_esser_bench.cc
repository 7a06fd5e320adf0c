// The profile of the demonstration file's first group for a woman of 30: the section's atoms for every
// nutrient of the demonstration food table, the check, the variables stored. The file is read once before
// the runs. Prints "ms basis_esser <median of the runs>". Runs on a data root of its own.
// (A .cc file, so that the library's source glob leaves it out.)

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "modules/basis/basis_module.h"
#include "win/interaction.h"

int main() {
  // Made by bench_root.c before the libraries started.
  const char* root = std::getenv("QUILLAR_ROOT");
  if (!root) return 1;
  win::SetHeadless(true);
  const std::filesystem::path folder = std::filesystem::path(root) / "gmo";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(BASIS_DEMONSTRATION_FILE, folder / "BASIS.F");

  CBasisModule module;
  const GMOInfoRecord* group = module.GetInfoBlock(folder.c_str());
  if (!group) return 1;
  constexpr int kRuns = 15;
  std::vector<double> times;
  std::size_t nutrients = 0;
  for (int run = 0; run < kRuns; ++run) {
    CKDPersonInfo person(kSexFemale, 30 * 12, 165, 60000, 0, 1, nullptr);
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CKDEsser> profile(
        reinterpret_cast<CKDEsser*>(module.Esser(group->m_handle, &person, nullptr, nullptr)));
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!profile || !profile->Check()) return 1;
    nutrients = profile->m_definitions.size();
  }
  std::sort(times.begin(), times.end());
  std::fprintf(stderr, "%zu nutrients\n", nutrients);
  std::printf("ms basis_esser %.2f\n", times[kRuns / 2]);
  return 0;
}
