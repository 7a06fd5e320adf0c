// The plan module's start as a person sees it, through the program's test switch: from the start of
// velmo (beside this program) until its frame is shown with the stored plan of 500 rows of the client it
// opens, on a data root of its own made by velmo_bench_prepare. Prints "ms velmo_start <milliseconds>",
// the median of three. Without a display the program runs offscreen. (A .cc file, so that the folder's
// source glob leaves it out.)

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

// Waits for the child; its exit code, -1 when it took more than five minutes.
int Wait(long child) {
  const Clock::time_point start = Clock::now();
  int status = 0;
  while (waitpid(static_cast<pid_t>(child), &status, WNOHANG) == 0) {
    if (Clock::now() - start > std::chrono::minutes(5)) {
      win::TerminateChild(child);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Milliseconds until the switch's listing is written; -1 when the program failed.
double StartToFrame(const fs::path& program, const fs::path& root) {
  const fs::path prefix = root / "snapshot" / "start";
  std::error_code error;
  fs::remove(prefix.string() + ".txt", error);
  setenv("QUILLAR_SNAPSHOT", prefix.string().c_str(), 1);
  const Clock::time_point start = Clock::now();
  const long child = win::StartChild(program.string(), {});
  if (child <= 0) return -1;
  double shown = -1;
  int status = 0;
  while (waitpid(static_cast<pid_t>(child), &status, WNOHANG) == 0) {
    if (shown < 0 && fs::exists(prefix.string() + ".txt", error))
      shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (shown < 0 && fs::exists(prefix.string() + ".txt", error))
    shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  unsetenv("QUILLAR_SNAPSHOT");
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? shown : -1;
}

}  // namespace

int main() {
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* temp = std::getenv("TMPDIR");
  std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/velmo-bench.XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = pattern;
  setenv("QUILLAR_ROOT", root.c_str(), 1);
  // The preparing program is a benchmark too: without its runner's root it would make a root of its own.
  setenv("QUILLAR_BENCH_ROOT", root.c_str(), 1);
  int code = 0;
  if (Wait(win::StartChild((folder / "velmo_bench_prepare").string(), {})) != 0) {
    std::fprintf(stderr, "the data root could not be made\n");
    code = 1;
  }
  std::vector<double> times;
  for (int round = 0; code == 0 && round < kRounds; ++round) {
    times.push_back(StartToFrame(folder / "velmo", root));
    if (times.back() < 0) {
      std::fprintf(stderr, "velmo did not show its frame\n");
      code = 1;
    }
  }
  std::error_code error;
  fs::remove_all(root, error);
  if (code != 0) return code;
  std::sort(times.begin(), times.end());
  std::printf("ms velmo_start %.0f\n", times[times.size() / 2]);
  return 0;
}
