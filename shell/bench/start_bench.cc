// The shell's start as a person sees it, measured through the program's test switch: from the start of
// quillar (beside this program) until its menu is shown, on a fresh data root of its own (which gets the
// templates and the demonstration food table) and on that root's second start. Prints
// "ms start_to_menu_fresh <milliseconds>" and "ms start_to_menu <milliseconds>", each the median of three.
// Without a display the program runs offscreen. (A .cc file, so that the folder's source glob leaves it
// out.)

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "win/process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;

// Milliseconds until the switch's listing is written; -1 when the program failed or took too long.
double StartToMenu(const fs::path& program, const fs::path& root) {
  const fs::path prefix = root / "snapshot" / "start";
  std::error_code error;
  fs::remove(prefix.string() + ".txt", error);
  setenv("QUILLAR_ROOT", root.c_str(), 1);
  setenv("QUILLAR_SNAPSHOT", ("key:" + prefix.string()).c_str(), 1);
  const Clock::time_point start = Clock::now();
  const long child = win::StartChild(program.string(), {});
  if (child <= 0) return -1;
  double shown = -1;
  int status = 0;
  for (;;) {
    if (shown < 0 && fs::exists(prefix.string() + ".txt", error))
      shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (waitpid(static_cast<pid_t>(child), &status, WNOHANG) != 0) break;
    if (Clock::now() - start > std::chrono::minutes(5)) {
      win::TerminateChild(child);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (shown < 0 && fs::exists(prefix.string() + ".txt", error))
    shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? shown : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "quillar";
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* temp = std::getenv("TMPDIR");
  std::vector<double> fresh, again;
  for (int round = 0; round < kRounds; ++round) {
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/quillar-bench.XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      return 1;
    }
    const fs::path root = pattern;
    fresh.push_back(StartToMenu(program, root));
    again.push_back(StartToMenu(program, root));
    std::error_code error;
    fs::remove_all(root, error);
    if (fresh.back() < 0 || again.back() < 0) {
      std::fprintf(stderr, "quillar did not reach its menu\n");
      return 1;
    }
  }
  std::printf("ms start_to_menu_fresh %.0f\n", Median(fresh));
  std::printf("ms start_to_menu %.0f\n", Median(again));
  return 0;
}
