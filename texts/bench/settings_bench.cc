// Writing the whole settings store (KTWriteIniFiles) into a settings file that lacks every key, so that
// each key is a change. Prints "ms write_ini_files <median of the runs>". Runs on a data root of its own.
// (A .cc file, so that the library's source glob leaves it out.)

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/host_path.h"
#include "settings/settings_store.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"

int main() {
  // Made by bench_root.c before the libraries started.
  const char* root = std::getenv("QUILLAR_ROOT");
  if (!root) return 1;
  const std::string settings = framework::HostPath(tamsil::LocalSettingsFile());
  win::EnsureFolder(settings.substr(0, settings.rfind('/')));
  constexpr int kRuns = 7;
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    std::ofstream(settings, std::ios::trunc) << "[alias]\n";
    KTReadIniFiles();
    const auto start = std::chrono::steady_clock::now();
    KTWriteIniFiles();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("ms write_ini_files %.1f\n", times[kRuns / 2]);
  return 0;
}
