#pragma once
// What a printed PDF holds, read by poppler's tools (pdfinfo, pdftotext) run as processes of their own:
// the page count and the text of a page or of all pages.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace quillar_test {

// The tool's standard output; empty when it cannot run.
inline std::string PdfToolOutput(std::vector<std::string> arguments) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; spawned == 0 && (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  if (spawned == 0) ::waitpid(pid, &status, 0);
  return output;
}

// -1 when the file is no PDF.
inline int PdfPageCount(const std::string& pdf) {
  const std::string info = PdfToolOutput({"pdfinfo", pdf});
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Page 0: all pages. The layout keeps a table's columns on their lines.
inline std::string PdfText(const std::string& pdf, int page = 0) {
  if (page == 0) return PdfToolOutput({"pdftotext", "-layout", pdf, "-"});
  const std::string number = std::to_string(page);
  return PdfToolOutput({"pdftotext", "-layout", "-f", number, "-l", number, pdf, "-"});
}

}  // namespace quillar_test
