#pragma once
// For a test of what a process holds from its load on (the engine's empty error stack, the library's
// first state) or of a step that changes it for good: run one after another in one process, the tests
// before it leave their state, and it would leave its own to those after it. The test runs again, alone,
// in a new process of the test program, on the same data root and temporary folder; that run's output
// is shown when it fails.
//   if (!quillar_test::InAFreshProcess()) return;
// True in the new process, which then runs the test's body; false in the caller, which has checked that
// the new process passed.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace quillar_test {

inline bool InAFreshProcess() {
  constexpr const char* kMark = "QUILLAR_FRESH_PROCESS";
  if (const char* mark = getenv(kMark); mark && *mark) return true;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  int output[2];
  if (pipe(output) != 0) {
    ADD_FAILURE() << "no pipe for the new process";
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    dup2(output[1], STDERR_FILENO);
    close(output[0]);
    close(output[1]);
    setenv(kMark, "1", 1);
    execl("/proc/self/exe", "test", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(output[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(output[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "the new process did not start";
    return false;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test alone in a new process:\n" << text;
  // A filter that found nothing passes too: the new process must have run the test.
  EXPECT_NE(text.find("[       OK ] " + filter.substr(filter.find('=') + 1)), std::string::npos) << text;
  return false;
}

}  // namespace quillar_test
