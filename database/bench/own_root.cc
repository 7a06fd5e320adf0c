// Runs the cursor benchmark beside this program on a data root of its own, made here and removed
// afterwards. The root is set before the benchmark's libraries load, since the texts library reads its
// settings then: no person's settings, tables or lock file are touched. (A .cc file, so that the
// library's source glob leaves it out.)

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  (void)argc;
  const char* temp = std::getenv("TMPDIR");
  std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/brunok-bench.XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = pattern;
  setenv("QUILLAR_ROOT", root.c_str(), 1);
  setenv("QUILLAR_BENCH_ROOT", root.c_str(), 1);  // the benchmark refuses to run without it
  const std::string program =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "brunok_bench_cursor").string();
  const pid_t child = fork();
  if (child == 0) {
    argv[0] = const_cast<char*>(program.c_str());
    execv(program.c_str(), argv);
    std::perror(program.c_str());
    _exit(127);
  }
  int status = 1;
  if (child > 0) waitpid(child, &status, 0);
  std::error_code error;
  std::filesystem::remove_all(root, error);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
