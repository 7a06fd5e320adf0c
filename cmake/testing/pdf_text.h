#pragma once
// What a printed PDF holds, read by poppler's tools (pdfinfo, pdftotext) run as processes of their own:
// the page count, the text of a page or of all pages, and each word with its box.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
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

// A word as poppler places it: its text (UTF-8, the XML escapes undone) and its box in points.
struct PdfWord {
  std::string text;
  double left = 0, top = 0, right = 0, bottom = 0;
  int page = 0;
  double Height() const { return bottom - top; }
};

// Every word of every page, in reading order; empty when the file is no PDF or pdftotext is missing.
inline std::vector<PdfWord> PdfWords(const std::string& pdf) {
  const std::string html = PdfToolOutput({"pdftotext", "-bbox", pdf, "-"});
  const auto attribute = [](std::string_view tag, std::string_view name) {
    const std::size_t at = tag.find(std::string(name) + "=\"");
    return at == std::string_view::npos ? 0.0 : std::atof(std::string(tag.substr(at + name.size() + 2)).c_str());
  };
  const auto unescaped = [](std::string text) {
    for (const auto& [from, to] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
      for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::string(from).size(), to);
    return text;
  };
  std::vector<PdfWord> words;
  int page = 0;
  for (std::size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
    if (html.compare(at, 6, "<page ") == 0) ++page;
    if (html.compare(at, 6, "<word ") != 0) continue;
    const std::size_t close = html.find('>', at), end = html.find("</word>", at);
    if (close == std::string::npos || end == std::string::npos) break;
    const std::string_view tag(html.data() + at, close - at);
    words.push_back({unescaped(html.substr(close + 1, end - close - 1)), attribute(tag, "xMin"), attribute(tag, "yMin"),
                     attribute(tag, "xMax"), attribute(tag, "yMax"), page});
    at = end;
  }
  return words;
}

// The words that are numbers written with a decimal point ("3.5", "1.200,5"): German numbers have a comma.
// A date ("28.12.2026") is no such number.
inline std::vector<std::string> PointNumbers(const std::vector<PdfWord>& words) {
  std::vector<std::string> found;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (const PdfWord& word : words) {
    const std::string& w = word.text;
    const bool date = w.size() == 10 && w[2] == '.' && w[5] == '.' && digit(w[0]) && digit(w[9]);
    for (std::size_t at = 1; !date && at + 1 < w.size(); ++at)
      if (w[at] == '.' && digit(w[at - 1]) && digit(w[at + 1])) {
        found.push_back(w);
        break;
      }
  }
  return found;
}

}  // namespace quillar_test
