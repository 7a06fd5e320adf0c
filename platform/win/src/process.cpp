/*
 * Starts programs and watches, waits for or ends them, on top of fork, exec and waitpid. Both ways
 * of starting learn through a close-on-exec pipe whether exec worked. StartChild and
 * StartOwnSessionChild return a process id that the caller must see reaped by ChildEnded,
 * WaitForChild or TerminateChild; once one of these reports the end, the system may give the id to
 * another process. StartDetached leaves nothing to reap.
 */
#include "win/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "framework/file_descriptor.h"

namespace win {
namespace {

// A forked child that runs `work` and ends; reaped when this ends, so that no zombie stays behind, unless
// let go to the system's own reaper when this process ends first.
class ChildProcess {
 public:
  template <typename Work>
  explicit ChildProcess(Work work) : pid_(::fork()) {
    // The child never leaves this constructor: _exit ends it without running the exit handlers and
    // destructors it copied from the parent.
    if (pid_ == 0) {
      work();
      ::_exit(0);
    }
    if (pid_ < 0) error_ = errno;
  }
  ~ChildProcess() {
    if (pid_ > 0 && !let_go_)
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // 0 when the child runs, else the fork's errno.
  int error() const { return error_; }
  // Skips the wait in the destructor, which would otherwise block until the child ends.
  void LetGo() { let_go_ = true; }

 private:
  pid_t pid_;
  int error_ = 0;
  bool let_go_ = false;
};

}  // namespace

bool IsRegularFile(const std::string& host_path) {
  std::error_code error;
  return std::filesystem::is_regular_file(host_path, error);
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    // The last folder has no colon after it, so the missing position is cut to the length. For
    // "/bin:/usr/bin" the ends are 4 and 13, and the next start, 14, stops the loop.
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      const std::string candidate = folder + "/" + program;
      // Folders can pass the X_OK test as well, hence the second check.
      if (::access(candidate.c_str(), X_OK) == 0 && IsRegularFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return "";
}

// A short-lived child starts the program and ends at once; a pipe that the start closes tells whether
// it worked, or carries the errno of the step that failed.
int StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  // The array points into the caller's strings, which must stay unchanged until exec; the const
  // casts only suit exec's signature.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int ends[2];
  // A successful exec closes the writing end by this flag. Without it the started program would
  // keep the pipe open and the read below would wait for as long as it runs.
  if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
  const framework::FileDescriptor report_in(ends[0]);
  framework::FileDescriptor report_out(ends[1]);
  {
    // Between fork and exec only calls that are safe there: no allocation, no locks.
    const ChildProcess child([&] {
      ::setsid();
      ChildProcess program([&] {
        ::execv(argv[0], argv.data());
        const int error = errno;
        report_out.WriteAll(&error, sizeof error);
        ::_exit(127);
      });
      // Covers a failed second fork, which the calling process could not see otherwise.
      const int error = program.error();
      if (error) report_out.WriteAll(&error, sizeof error);
      program.LetGo();  // this child ends at once, the program runs on
    });
    if (child.error()) return child.error();
    // This process's own writing end must go before the read, or the pipe would never report its
    // end. Leaving the block then reaps the short-lived child.
    report_out.Close();
  }
  int error = 0;
  // A whole int is the errno of the failed step; an empty pipe means exec took over, so the start
  // worked.
  return report_in.ReadSome(&error, sizeof error) == long(sizeof error) ? error : 0;
}

namespace {

// Returns the child's process id, or the negated errno when the pipe, the fork, the folder change
// or the exec failed.
long ForkChild(const std::string& program, const std::vector<std::string>& arguments, const std::string& working_folder,
               const std::vector<std::string>& environment, bool own_session) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Made before the fork: between fork and exec nothing allocates.
  std::vector<char*> envp;
  // The comparison includes the "=", so an added "PATH=/x" replaces the inherited PATH but leaves
  // PATHEXT alone.
  const auto replaced = [&](const char* entry) {
    const char* equals = std::strchr(entry, '=');
    const std::size_t length = equals ? static_cast<std::size_t>(equals - entry) + 1 : std::strlen(entry);
    for (const std::string& added : environment)
      if (added.compare(0, length, entry, length) == 0) return true;
    return false;
  };
  for (char** entry = environ; entry && *entry; ++entry)
    if (!replaced(*entry)) envp.push_back(*entry);
  for (const std::string& added : environment) envp.push_back(const_cast<char*>(added.c_str()));
  envp.push_back(nullptr);

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -errno;
  const framework::FileDescriptor report_in(ends[0]);
  framework::FileDescriptor report_out(ends[1]);
  const pid_t pid = ::fork();
  if (pid < 0) return -errno;
  if (pid == 0) {
    if (own_session) ::setsid();
    // The folder changes in the child only. A relative program path is therefore looked up from
    // the new folder, and errno below belongs to whichever of the two calls failed.
    if (working_folder.empty() || ::chdir(working_folder.c_str()) == 0) ::execve(argv[0], argv.data(), envp.data());
    const int error = errno;
    report_out.WriteAll(&error, sizeof error);
    ::_exit(127);
  }
  report_out.Close();
  int error = 0;
  if (report_in.ReadSome(&error, sizeof error) == long(sizeof error)) {
    // The caller gets no id for a failed start, so the child has to be reaped here.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -error;
  }
  return pid;
}

}  // namespace

long StartChild(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& working_folder, const std::vector<std::string>& environment) {
  return ForkChild(program, arguments, working_folder, environment, false);
}

// The new session takes the child out of the terminal's process group, so Ctrl+C there does not
// reach it; it is still this process's child and needs reaping.
long StartOwnSessionChild(const std::string& program, const std::vector<std::string>& arguments) {
  return ForkChild(program, arguments, {}, {}, true);
}

// 1 when the child has ended, which also reaps it, 0 while it runs, -1 for an id that is no child
// or was reaped before. The exit code is set only with 1.
int ChildEnded(long id, int& exit_code) {
  if (id <= 0) return -1;
  int status = 0;
  pid_t ended;
  while ((ended = ::waitpid(static_cast<pid_t>(id), &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (ended == 0) return 0;
  if (ended != id) return -1;
  // Follows the shell's convention: an exit with 3 gives 3, an end by SIGKILL (9) gives 137.
  exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
  return 1;
}

int ChildEndDescriptor(long id) {
  if (id <= 0) return -1;
  // The descriptor becomes readable when the process ends, so it can be polled beside others; the
  // caller has to close it. -1 when the system gives none.
  return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0));
}

ChildEndWatch::ChildEndWatch(long id) : descriptor_(ChildEndDescriptor(id)) {}

bool ChildEndWatch::Ended() const {
  // Without a descriptor the answer is false, so false alone does not prove that the child runs.
  if (!descriptor_.valid()) return false;
  // Polls with no waiting time and does not reap, so ChildEnded can still fetch the exit code.
  pollfd ended{descriptor_.get(), POLLIN, 0};
  int ready;
  while ((ready = ::poll(&ended, 1, 0)) < 0 && errno == EINTR) {
  }
  return ready > 0;
}

bool TerminateChild(long id) {
  if (id <= 0) return false;
  // A child that ended already is reaped here; signalling its id after that could hit another process.
  const pid_t ended = ::waitpid(static_cast<pid_t>(id), nullptr, WNOHANG);
  // True when the child had already ended, false when the id is not a child of this process.
  if (ended != 0) return ended == id;
  ::kill(static_cast<pid_t>(id), SIGKILL);
  // Waits until the killed child is gone, so on return it is reaped and its id must not be used
  // again.
  while (::waitpid(static_cast<pid_t>(id), nullptr, 0) < 0 && errno == EINTR) {
  }
  return true;
}

// 1 when the child ended, 0 when the time ran out, -1 when it is no child. The exit code is lost,
// as this call reaps the child without keeping its status.
int WaitForChild(long id, unsigned ms) {
  if (id <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const pid_t ended = ::waitpid(static_cast<pid_t>(id), nullptr, WNOHANG);
    if (ended == id) return 1;
    if (ended < 0 && errno != EINTR) return -1;
    // Tested after the first look, so a wait of 0 ms still notices a child that has ended.
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Signal 0 only tests the id. An error other than ESRCH, such as EPERM for another user's process,
// still means it exists; so does a child that ended but is not yet reaped.
bool ProcessExists(long id) { return id > 0 && (::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH); }

}  // namespace win
