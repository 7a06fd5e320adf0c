// The help call: the help file "X.HLP" of the help file id is the folder "X/" of HTML pages, one a context
// number ("<context>.html"), else its "index.html", shown by the desktop's viewer. Without a viewer or a
// page nothing happens: a missing alias was already reported by the path lookup, and a help key gives no
// box of its own.

#include "utilities/help_call.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/host_path.h"
#include "settings/alias_table.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kHelpFileId = 11200000;
constexpr const char* kViewer = "xdg-open";

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      const std::string candidate = folder + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0 && IsRegularFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return "";
}

// The viewer runs on its own: a child starts it and ends at once, so no process is left to wait for.
void StartDetached(const std::string& program, const std::string& argument) {
  std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    ::setsid();
    if (::fork() == 0) {
      ::execv(program.c_str(), arguments.data());
      ::_exit(127);
    }
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

namespace tamsil {

std::string HelpPage(LONG context) {
  char help_file[kMaxPath] = {};
  KTGetTrueTableName(kHelpFileId, help_file);
  if (!help_file[0]) return "";
  std::string folder = framework::HostPath(help_file);
  const std::size_t dot = folder.rfind('.');
  const std::size_t slash = folder.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) folder.erase(dot);
  folder = framework::HostPath(folder);
  for (const std::string& page : {std::to_string(context) + ".html", std::string("index.html")}) {
    const std::string path = framework::HostPath(folder + "/" + page);
    if (IsRegularFile(path)) return path;
  }
  return "";
}

}  // namespace tamsil

void KTAufrufHilfe(HWND /*window*/, LONG topic) {
  try {
    const std::string page = tamsil::HelpPage(IDH(topic));
    if (page.empty()) return;
    const std::string viewer = FindOnPath(kViewer);
    if (viewer.empty()) return;
    StartDetached(viewer, page);
  } catch (...) {
    // Out of memory the help stays closed; the caller goes on.
  }
}
