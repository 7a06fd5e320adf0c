// Outside programs start detached (a grandchild of a short-lived child), so that none is left as a
// zombie and none is tied to this process; a pipe closed by the exec tells whether the start worked.

#include "office/program_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/host_path.h"

namespace {

constexpr LONG kStarted = 33;
constexpr LONG kFileNotFound = 2;
constexpr LONG kPathNotFound = 3;
constexpr LONG kAccessDenied = 5;
constexpr LONG kOtherFailure = 0;

bool IsFile(const std::string& host) {
  struct stat info {};
  return ::stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EndsWithExe(const std::string& path) {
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

// The exec error of the grandchild, 0 when the program runs.
int SpawnDetached(const std::string& host_program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(host_program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return error;
  }
  if (child == 0) {
    // Only calls that are safe between fork and exec from here on.
    ::close(report[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0) {
      if (grandchild < 0) {
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
      }
      ::_exit(0);
    }
    ::execv(argv[0], argv.data());
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

namespace zentor {

LONG StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return kFileNotFound;
  std::string host = framework::HostPath(program);
  if (!IsFile(host) && EndsWithExe(program)) {
    const std::string bare = framework::HostPath(program.substr(0, program.size() - 4));
    if (IsFile(bare)) host = bare;
  }
  if (!IsFile(host)) {
    struct stat info {};
    const std::string folder = host.substr(0, host.find_last_of('/') + 1);
    return folder.empty() || (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) ? kFileNotFound
                                                                                           : kPathNotFound;
  }
  return ResultOf(SpawnDetached(host, arguments));
}

}  // namespace zentor
