/*
 * Lists the entries of one folder that match a DOS wildcard, sorted by name without regard to
 * case. An entry must pass the name conversion, the mask and stat, in that order, so that stat
 * runs only for names that match.
 */
#include "win/file_find.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "framework/host_path.h"

namespace win {

std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& mask) {
  namespace fs = std::filesystem;
  std::vector<FoundFile> found;
  std::error_code error;
  const std::string host = framework::HostPath(folder.empty() ? std::string(".") : folder);
  // The error codes replace exceptions: a missing folder gives an empty list, and an error midway
  // ends the walk with what was found so far.
  for (fs::directory_iterator it(host, error), end; !error && it != end; it.increment(error)) {
    FoundFile file;
    if (!framework::SystemName(it->path().filename().string(), file.name)) continue;
    if (!framework::MatchesDosWildcard(file.name, mask)) continue;
    struct stat info {};
    if (stat(it->path().c_str(), &info) != 0) continue;  // vanished or a dangling link
    file.directory = S_ISDIR(info.st_mode);
    file.size = static_cast<unsigned long long>(info.st_size);
    file.modified = static_cast<long long>(info.st_mtime);
    found.push_back(std::move(file));
  }
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
      return static_cast<unsigned char>(framework::AnsiFoldUpper(x)) < static_cast<unsigned char>(framework::AnsiFoldUpper(y));
    });
  });
  return found;
}

}  // namespace win
