/*
 * Walks the numbered folders of /proc to list the current user's processes, and ends those that
 * run a given program. A Listing owns the open directory stream: ProcessFirst opens it anew,
 * ProcessNext goes on from where it stands, and both answer 1 with a filled entry or 0 at the end.
 * EndProcessesByName first collects the matching ids through such a list, then checks each one
 * again before it sends SIGKILL.
 */
#include "win/process_list.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/file_descriptor.h"

namespace win {
namespace {

constexpr std::string_view kUnreadable = "N/A (security restriction)";

// The empty text is refused first, because the loop alone would accept it.
bool IsProcessId(const char* text) {
  if (!*text) return false;
  for (const char* c = text; *c; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
  return true;
}

std::string ExecutableOf(int id) {
  const std::string link = "/proc/" + std::to_string(id) + "/exe";
  std::vector<char> buffer(4096);
  const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
  // readlink adds no NUL and cuts a long target without an error, so a length that fills all 4096
  // bytes may be a cut path and counts as unreadable.
  if (length <= 0 || size_t(length) >= buffer.size()) return std::string(kUnreadable);
  std::string path(buffer.data(), size_t(length));
  // A program replaced on disk while it runs (a rebuild) is still that program.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

// The file name without folder and without a trailing ".exe", in lower case.
std::string ProgramStem(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::string stem(path);
  for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Lower case comes first, so "C:\Tools\Viewer.EXE" ends as "viewer"; a file named just ".exe"
  // keeps its name.
  if (stem.size() > 4 && stem.ends_with(".exe")) stem.resize(stem.size() - 4);
  return stem;
}

// The value of the variable in the process's environment; nullopt when it has none (or it cannot be read).
std::optional<std::string> VariableOf(int id, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(id) + "/environ", std::ios::binary);
  const std::string prefix = name + "=";
  // The entries of environ are separated by NUL, so a value may itself hold line breaks.
  for (std::string entry; std::getline(in, entry, '\0');)
    if (entry.starts_with(prefix)) return entry.substr(prefix.size());
  return std::nullopt;
}

std::optional<std::string> OwnVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

struct CProcessList::Listing {
  DIR* folder = nullptr;
  uid_t user = ::getuid();

  ~Listing() {
    if (folder) ::closedir(folder);
  }

  int Next(ProcessEntry& entry) {
    if (!folder) return 0;
    while (const dirent* item = ::readdir(folder)) {
      if (!IsProcessId(item->d_name)) continue;
      struct stat status {};
      // A process may end between readdir and this call; fstatat then fails and the walk goes on
      // with the next entry.
      if (::fstatat(::dirfd(folder), item->d_name, &status, 0) != 0 || status.st_uid != user) continue;
      entry.process_id = std::atoi(item->d_name);
      entry.name = ExecutableOf(entry.process_id);
      return 1;
    }
    return 0;
  }
};

CProcessList::CProcessList() : listing_(new Listing) {}

CProcessList::~CProcessList() { delete listing_; }

int CProcessList::ProcessFirst(ProcessEntry& entry) {
  // A second ProcessFirst on the same object restarts the walk, so the earlier stream must be
  // closed or it would leak.
  if (listing_->folder) ::closedir(listing_->folder);
  listing_->folder = ::opendir("/proc");
  return listing_->Next(entry);
}

int CProcessList::ProcessNext(ProcessEntry& entry) { return listing_->Next(entry); }

void EndProcessesByName(const char* file_name, const char* same_variable) {
  if (!file_name || !*file_name) return;
  const bool scoped = same_variable && *same_variable;
  const std::optional<std::string> own_value = scoped ? OwnVariable(same_variable) : std::nullopt;
  const std::string wanted = ProgramStem(file_name);
  const int own_id = static_cast<int>(::getpid());
  std::vector<int> matches;
  {
    // The ids are gathered before the first signal, so the walk through /proc is over when
    // processes start to disappear.
    CProcessList list;
    ProcessEntry entry;
    for (int more = list.ProcessFirst(entry); more; more = list.ProcessNext(entry))
      if (entry.process_id != own_id && entry.name != kUnreadable && ProgramStem(entry.name) == wanted)
        matches.push_back(entry.process_id);
  }
  for (const int id : matches) {
    // A process descriptor pins the process, so the id cannot be handed to another program between the
    // second look at its executable and the signal.
    const int pinned = static_cast<int>(::syscall(SYS_pidfd_open, id, 0));
    if (pinned < 0) continue;
    const framework::FileDescriptor pin(pinned);
    if (ProgramStem(ExecutableOf(id)) != wanted) continue;
    // With a variable given, only processes that share this process's value are ended; two absent
    // values compare equal.
    if (scoped && VariableOf(id, same_variable) != own_value) continue;
    ::syscall(SYS_pidfd_send_signal, pinned, SIGKILL, nullptr, 0);
  }
}

}  // namespace win
