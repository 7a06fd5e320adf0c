// The planner stand-in's analysis of a menu with one recipe whose recipes each name the next five times,
// ten levels deep, over a food table of one food. Prints "ms planner_nested_recipes_5x10 <median of the
// runs>". Runs in a folder of its own. (A .cc file, so that the library's source glob leaves it out.)

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbf_writer.h"
#include "planner/planner.h"

namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

int main() {
  // Made by bench_root.c before the libraries started.
  const char* folder = std::getenv("QUILLAR_ROOT");
  if (!folder) return 1;
  const std::filesystem::path dir(folder);
  Write(dir / "MENPLAN.MPL", "TG 1\r\n");
  Write(dir / "MENU.MEN", "ME 1 .\r\nSP 0000000 0 .\r\nIST 100\r\n");
  Write(dir / "ESSER.ESS", "IS ZE . 1 NORM 25000.00 12500.00 30000.00 40000.00\r\n");
  std::string recipes;
  constexpr int kLevels = 10, kNamings = 5;
  for (int level = 0; level < kLevels; ++level) {
    char name[16], next[16];
    std::snprintf(name, sizeof name, "%07d", level);
    std::snprintf(next, sizeof next, "%07d", level + 1);
    recipes += "RZ " + std::string(name) + " .\r\n";
    for (int k = 0; k < kNamings; ++k)
      recipes += "RK " + std::string(level + 1 < kLevels ? next : "B100000") + " 20 .\r\n";
  }
  Write(dir / "REZEPT.REZ", recipes);
  Write(dir / "BLSDAT.DBF", dbtest::DbfBytes({{"SBLS", 'C', 7}, {"ZE", 'N', 10}}, {" B100000   10000.0"}));
  planner::Options options;
  options.food_table = (dir / "BLSDAT.DBF").string();
  constexpr int kRuns = 5;
  std::vector<double> times;
  std::string text;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    text = planner::Plan(folder, options);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::fprintf(stderr, "%s", text.c_str());
  std::printf("ms planner_nested_recipes_5x10 %.1f\n", times[kRuns / 2]);
  return text.rfind("ER            0", 0) == 0 ? 0 : 1;
}
