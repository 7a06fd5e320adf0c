// Three workstations writing into one practice on the server for ten minutes, as the test
// ThreeWorkstations runs them for 40 seconds (a kill of one, a restart of the server halfway): the test
// program run with the longer time, its report read. Prints "ms unit_<machine> <milliseconds a committed
// unit took that workstation>" for A, B and C, and each one's units a second on standard error. A number
// as the argument gives other seconds than 600. (A .cc file, so that the library's source glob leaves it
// out.)

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* root = std::getenv("QUILLAR_ROOT");
  if (!root) return 2;
  const std::string seconds = argc > 1 ? argv[1] : "600";
  const std::string report = std::string(root) + "/workstations.txt";
  setenv("QUILLAR_WORKSTATIONS_SECONDS", seconds.c_str(), 1);
  setenv("QUILLAR_WORKSTATIONS_REPORT", report.c_str(), 1);
  const std::string tests =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "brunok_server_tests").string();
  const std::string command = tests + " --gtest_filter='ThreeWorkstations.Write*' >&2";
  const int status = std::system(command.c_str());
  if (status != 0) {
    std::fprintf(stderr, "the three workstations' run failed (%d)\n", WEXITSTATUS(status));
    return 1;
  }
  std::ifstream in(report);
  std::string machine;
  for (double per_second = 0; in >> machine >> per_second;) {
    std::fprintf(stderr, "%s: %.1f units a second\n", machine.c_str(), per_second);
    std::printf("ms unit_%s %.2f\n", machine.c_str(), per_second > 0 ? 1000 / per_second : 0.0);
  }
  return 0;
}
