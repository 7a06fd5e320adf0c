#pragma once
// Runs a probe program of the build folder as a process of its own, with an argument list, and reads the
// "name=value" lines it prints (a later line of a name replaces an earlier one). The run fails the test
// when the probe does not end with 0.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_paths.h"

namespace quillar_test {

using ProbeOutput = std::map<std::string, std::string>;

inline ProbeOutput RunProbe(const std::string& program, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), std::string(kBinDir) + "/" + program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  ProbeOutput output;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) output[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return output;
}

}  // namespace quillar_test
