// Reading and parsing a generated definition file of 11,000 lines (groups with sections, atom lines,
// indicators, presentations, tables, a block included again and again, and conditions). Prints
// "ms parse_definition_11000 <median of the runs>". Runs on a data root of its own.
// (A .cc file, so that the library's source glob leaves it out.)

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/definition_run.h"
#include "tests/generated_definition.h"

int main() {
  // Made by bench_root.c before the libraries started.
  const char* root = std::getenv("QUILLAR_ROOT");
  if (!root) return 1;
  const std::string path = std::string(root) + "/BENCH.DEF";
  std::ofstream(path, std::ios::binary) << GeneratedDefinition(11000);
  constexpr int kRuns = 7;
  std::vector<double> times;
  std::size_t objects = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    DefinitionRun definition;
    ReadDefinition(definition, path.c_str());
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    objects = definition.objects.size();
  }
  std::sort(times.begin(), times.end());
  std::fprintf(stderr, "%zu objects\n", objects);
  std::printf("ms parse_definition_11000 %.1f\n", times[kRuns / 2]);
  return 0;
}
