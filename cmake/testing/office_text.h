#pragma once
// A finished document read as its reader reads it: the office suite converts it to PDF (headless, with its
// profile and a home of its own in the folder the test names), poppler's tools give the PDF's text, and one
// page is kept as a picture among the artifacts for a person to look at.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pdf_text.h"
#include "test_paths.h"

namespace quillar_test {

// The names of the tools a read-back needs that the machine lacks, parted by blanks; empty when all are there.
inline std::string MissingOfficeTools() {
  std::string missing;
  for (const char* tool : {"soffice", "pdftotext", "pdftoppm"}) {
    bool found = false;
    const char* path = std::getenv("PATH");
    for (std::string rest = path ? path : ""; !found && !rest.empty();) {
      const std::size_t colon = rest.find(':');
      const std::string folder = rest.substr(0, colon);
      rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
      found = !folder.empty() && ::access((folder + "/" + tool).c_str(), X_OK) == 0;
    }
    if (!found) missing += (missing.empty() ? "" : " ") + std::string(tool);
  }
  return missing;
}

// Runs a tool with HOME set to home (when given) and its output dropped; its exit status, -1 when it cannot run.
inline int RunQuietly(std::vector<std::string> arguments, const std::string& home = {}) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    if (home.empty() || std::string(*entry).rfind("HOME=", 0) != 0) environment.push_back(*entry);
  if (!home.empty()) environment.push_back("HOME=" + home);
  std::vector<char*> argv, envp;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The PDF of each document, written into folder/pdf by one start of the office suite (whose profile and home
// are in folder too); an empty path for a document it did not convert. The profile's name is drawn at
// random: the suite hands a conversion to a running suite of the same profile path, and another test's root
// may be mounted at the same place.
inline std::vector<std::string> ConvertToPdf(const std::vector<std::string>& documents, const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path out = fs::path(folder) / "pdf", home = fs::path(folder) / "home";
  fs::create_directories(out);
  fs::create_directories(home);
  const fs::path profile = fs::path(folder) / ("profile-" + std::to_string(std::random_device()()));
  std::vector<std::string> arguments = {
      "soffice",   "-env:UserInstallation=file://" + profile.string(), "--headless", "--convert-to", "pdf", "--outdir",
      out.string()};
  arguments.insert(arguments.end(), documents.begin(), documents.end());
  RunQuietly(arguments, home.string());
  std::vector<std::string> pdfs;
  for (const std::string& document : documents) {
    const fs::path pdf = out / (fs::path(document).stem().string() + ".pdf");
    pdfs.push_back(fs::exists(pdf) ? pdf.string() : std::string());
  }
  return pdfs;
}

inline std::string ConvertToPdf(const std::string& document, const std::string& folder) {
  return ConvertToPdf(std::vector<std::string>{document}, folder).front();
}

// A page of the PDF as artifacts/<name>.png; the picture's path, empty when it was not made.
inline std::string KeepPage(const std::string& pdf, const std::string& name, int page = 1) {
  namespace fs = std::filesystem;
  const fs::path picture = fs::path(kArtifacts) / name;
  fs::create_directories(picture.parent_path());
  const std::string number = std::to_string(page);
  RunQuietly({"pdftoppm", "-png", "-r", "80", "-f", number, "-l", number, "-singlefile", pdf, picture.string()});
  return fs::exists(picture.string() + ".png") ? picture.string() + ".png" : std::string();
}

// What a reader sees of a document: its text laid out as on the page, and its page count; its first page is
// kept as artifacts/letters/<artifact>.png. Converted in the test's temporary folder.
struct ReadDocument {
  std::string text;
  int pages = 0;
};

inline ReadDocument ReadBack(const std::string& document, const std::string& artifact) {
  namespace fs = std::filesystem;
  const std::string pdf = ConvertToPdf(document, (fs::temp_directory_path() / "office").string());
  if (pdf.empty()) return {"<" + document + " not converted>", 0};
  KeepPage(pdf, "letters/" + artifact);
  return {PdfText(pdf), PdfPageCount(pdf)};
}

// The first line of the text that begins with start (after blanks); "" without one.
inline std::string LineOf(const std::string& text, const std::string& start) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    const std::size_t first = line.find_first_not_of(" \f");
    if (first != std::string::npos && line.compare(first, start.size(), start) == 0) return line;
    at = end + 1;
  }
  return "";
}

// The first line of the text that holds part; "" without one.
inline std::string LineWith(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  if (at == std::string::npos) return "";
  const std::size_t start = text.rfind('\n', at), end = text.find('\n', at);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  return text.substr(from, (end == std::string::npos ? text.size() : end) - from);
}

// The line holds the words in this order.
inline bool ReadsAs(const std::string& line, const std::vector<std::string>& words) {
  std::size_t at = 0;
  for (const std::string& word : words) {
    at = line.find(word, at);
    if (at == std::string::npos) return false;
    at += word.size();
  }
  return !line.empty();
}

// The text's last line that is not blank, without the blanks around it.
inline std::string LastLine(const std::string& text) {
  std::string last;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    if (const std::size_t first = line.find_first_not_of(" \f"); first != std::string::npos)
      last = line.substr(first, line.find_last_not_of(' ') + 1 - first);
    at = end + 1;
  }
  return last;
}

}  // namespace quillar_test
