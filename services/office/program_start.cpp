// The office program's start: the errno of the start becomes the result code the system's callers know.

#include "office/program_start.h"

#include <strings.h>

#include <cerrno>
#include <filesystem>

#include "framework/host_path.h"
#include "office_layer/office.h"
#include "win/process.h"

namespace {

constexpr LONG kStarted = 33;
constexpr LONG kFileNotFound = 2;
constexpr LONG kPathNotFound = 3;
constexpr LONG kAccessDenied = 5;
constexpr LONG kOtherFailure = 0;

bool EndsWithExe(const std::string& path) {
  // The length must exceed 4, so a bare ".exe" does not count and cutting the ending leaves at
  // least one character.
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0;
}

LONG ResultOf(int error) {
  switch (error) {
    case 0:
      return kStarted;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case ENOEXEC:
      return kAccessDenied;
    default:
      return kOtherFailure;
  }
}

}  // namespace

namespace zentor {

LONG OpenWithProgram(const std::string& program, const std::string& document) {
  std::string host = framework::HostPath(program);
  // The name as given wins; the bare name is tried when no regular file has the full one. If
  // neither exists, host keeps the full name for the folder check below.
  if (!program.empty() && !win::IsRegularFile(host) && EndsWithExe(program)) {
    const std::string bare = framework::HostPath(program.substr(0, program.size() - 4));
    if (win::IsRegularFile(bare)) host = bare;
  }
  if (program.empty() || !win::IsRegularFile(host)) {
    office::ShowNotOpened(document);
    if (program.empty()) return kFileNotFound;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the folder is empty and
    // the answer is 2. For /a/b/x the answer is 2 if /a/b/ is a folder, otherwise 3.
    const std::string folder = host.substr(0, host.find_last_of('/') + 1);
    std::error_code error;
    return folder.empty() || std::filesystem::is_directory(folder, error) ? kFileNotFound : kPathNotFound;
  }
  return ResultOf(office::OpenDocument(host, document));
}

}  // namespace zentor
