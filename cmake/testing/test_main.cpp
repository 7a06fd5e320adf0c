// The test programs' main. Run as usual it runs the tests asked for. Started by the test launcher with
// --quillar-test-server SOCKET, it serves test runs instead (test_server.h): it has loaded its libraries
// once, and forks a process a test, which then runs like a program started for that test alone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_server.h"

namespace {

// A server nobody asked for so long ends; the next test starts another.
constexpr std::chrono::seconds kIdle{15};

// The server's data root (QUILLAR_ROOT at its start) and whether the program's start wrote into it.
std::string server_root;
bool root_used = false;

bool ReadAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t done = read(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// To the launcher's socket or a pipe: the server's own processes ignore SIGPIPE.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

struct Request {
  int streams[3] = {-1, -1, -1};
  std::string root;
  std::string folder;
  std::vector<std::string> arguments;
};

bool Receive(int connection, Request& request) {
  QuillarTestRequest header{};
  union {
    char bytes[CMSG_SPACE(3 * sizeof(int))];
    cmsghdr align;
  } control{};
  iovec part{&header, sizeof header};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control.bytes;
  message.msg_controllen = sizeof control.bytes;
  ssize_t got;
  do {
    got = recvmsg(connection, &message, MSG_CMSG_CLOEXEC | MSG_WAITALL);
  } while (got < 0 && errno == EINTR);
  const cmsghdr* rights = CMSG_FIRSTHDR(&message);
  if (rights && rights->cmsg_level == SOL_SOCKET && rights->cmsg_type == SCM_RIGHTS &&
      rights->cmsg_len == CMSG_LEN(3 * sizeof(int)))
    std::memcpy(request.streams, CMSG_DATA(rights), sizeof request.streams);
  if (got != static_cast<ssize_t>(sizeof header) || request.streams[2] < 0) return false;
  if (header.magic != kQuillarTestMagic || header.length > kQuillarTestMaxRequest) return false;
  std::string strings(header.length, '\0');
  if (!ReadAll(connection, strings.data(), strings.size())) return false;
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < strings.size();) {
    const std::size_t end = strings.find('\0', at);
    if (end == std::string::npos) return false;
    parts.push_back(strings.substr(at, end - at));
    at = end + 1;
  }
  if (parts.size() < 3) return false;
  request.root = parts[0];
  request.folder = parts[1];
  request.arguments.assign(parts.begin() + 2, parts.end());
  return true;
}

int RunTests(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// In the forked test process: it takes the launcher's streams, folder and data root, runs the tests and
// ends without the program's static destructors, as nothing of it outlives the test.
[[noreturn]] void RunTest(const Request& request, const std::string& root) {
  setpgid(0, 0);
  signal(SIGCHLD, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  for (int stream = 0; stream < 3; ++stream) dup2(request.streams[stream], stream);
  for (int fd : request.streams)
    if (fd > 2) close(fd);
  if (chdir(request.folder.c_str()) != 0) {
    std::fprintf(stderr, "test server: cannot enter %s: %s\n", request.folder.c_str(), std::strerror(errno));
    _exit(1);
  }
  setenv("QUILLAR_ROOT", root.c_str(), 1);
  // The temporary folder the launcher made in the root, as a test run directly gets it.
  const std::string temporary = root + "/tmp";
  mkdir(temporary.c_str(), 0700);
  setenv("TMPDIR", temporary.c_str(), 1);
  for (const auto& [variable, folder] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CACHE_HOME", "cache"},
                                         std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_STATE_HOME", "state"}})
    setenv(variable, (temporary + "/" + folder).c_str(), 1);
  unsetenv("LD_BIND_NOW");
  std::vector<char*> argv;
  for (const std::string& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int status = RunTests(static_cast<int>(request.arguments.size()), argv.data());
  std::fflush(nullptr);
  _exit(status);
}

// The first process of the test's own namespaces, when the program's start wrote into the server's root
// and may keep paths below it: the test's root, filled with what that start wrote, is mounted over the
// server's, and a process list of its own keeps the tests' processes apart (all of them name the same
// root). Runs the test as its child, sends its wait status to `report` and ends, which ends whatever
// the test left running.
[[noreturn]] void RunInNamespaces(const Request& request, int report) {
  std::error_code error;
  std::filesystem::copy(server_root, request.root,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, error);
  if (error || mount(request.root.c_str(), server_root.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
      mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
    dprintf(request.streams[2], "test server: no root of the test's own at %s: %s\n", server_root.c_str(),
            error ? error.message().c_str() : std::strerror(errno));
    _exit(1);
  }
  const pid_t test = fork();
  if (test < 0) _exit(1);
  if (test == 0) {
    close(report);
    RunTest(request, server_root);
  }
  for (int fd : request.streams) close(fd);
  int status = 0;
  for (;;) {
    int ended = 0;
    const pid_t pid = waitpid(-1, &ended, 0);
    if (pid < 0 && errno == EINTR) continue;
    if (pid < 0) break;
    if (pid == test) {
      status = ended;
      break;
    }
  }
  const auto reported = static_cast<std::uint32_t>(status);
  WriteAll(report, &reported, sizeof reported);
  _exit(0);
}

// One connection, in a process of its own: starts the test and reports how it ended; kills it when the
// launcher goes away first (a time-out of the test run).
[[noreturn]] void Handle(int connection, int listener) {
  signal(SIGCHLD, SIG_DFL);
  signal(SIGPIPE, SIG_IGN);
  close(listener);
  Request request;
  if (!Receive(connection, request)) _exit(1);
  int report[2] = {-1, -1};
  if (root_used && (unshare(CLONE_NEWNS | CLONE_NEWPID) != 0 || pipe2(report, O_CLOEXEC) != 0)) _exit(1);
  const char accepted = kQuillarTestAccepted;
  if (!WriteAll(connection, &accepted, 1)) _exit(1);
  std::fflush(nullptr);
  const pid_t test = fork();
  if (test < 0) _exit(1);
  if (test == 0) {
    close(connection);
    if (root_used) {
      close(report[0]);
      RunInNamespaces(request, report[1]);
    }
    RunTest(request, request.root);
  }
  if (!root_used) setpgid(test, test);
  for (int fd : request.streams) close(fd);
  if (root_used) close(report[1]);
  const int process = static_cast<int>(syscall(SYS_pidfd_open, test, 0));
  if (process >= 0) {
    pollfd watched[2] = {{process, POLLIN, 0}, {connection, POLLIN, 0}};
    for (;;) {
      if (poll(watched, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (watched[0].revents) break;
      if (watched[1].revents) {
        // The namespace's first process takes the rest with it.
        if (!root_used) kill(-test, SIGKILL);
        kill(test, SIGKILL);
        break;
      }
    }
  }
  int status = 0;
  while (waitpid(test, &status, 0) < 0 && errno == EINTR) {
  }
  std::uint32_t reported = static_cast<std::uint32_t>(status);
  if (root_used && !(WIFEXITED(status) && WEXITSTATUS(status) == 0 && ReadAll(report[0], &reported, sizeof reported)))
    reported = static_cast<std::uint32_t>(status == 0 ? 1 << 8 : status);
  WriteAll(connection, &reported, sizeof reported);
  _exit(0);
}

// Forking is sound only while the process has one thread.
bool SingleThreaded() {
  std::error_code error;
  std::filesystem::directory_iterator tasks("/proc/self/task", error);
  if (error) return false;
  int count = 0;
  for (const auto& task : tasks) {
    (void)task;
    ++count;
  }
  return count == 1;
}

// Whether the process holds a file below the folder open: a test process would share it with the others.
bool HoldsFileBelow(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.compare(0, folder.size() + 1, folder + "/") == 0) return true;
  }
  return false;
}

bool WriteFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// A mount namespace of the server's own, private, in which each test process may mount its root; without
// root rights through a user namespace that maps the user to itself.
bool PrivateMounts() {
  if (geteuid() == 0) {
    if (unshare(CLONE_NEWNS) != 0) return false;
  } else {
    const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", uid + " " + uid + " 1") ||
        !WriteFile("/proc/self/gid_map", gid + " " + gid + " 1"))
      return false;
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Reaps the handlers that ended; the number still running.
int Reap(int running) {
  while (running > 0 && waitpid(-1, nullptr, WNOHANG) > 0) --running;
  return running;
}

int Serve(const char* path) {
  if (!SingleThreaded()) return QUILLAR_TEST_SERVER_REFUSED;
  if (const char* root = std::getenv("QUILLAR_ROOT")) server_root = root;
  std::error_code error;
  root_used = !server_root.empty() && std::filesystem::exists(server_root, error);
  if (root_used && (HoldsFileBelow(server_root) || !PrivateMounts())) return QUILLAR_TEST_SERVER_REFUSED;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Bound under a name of its own and renamed when listening, so a launcher connects only to a server
  // that is ready.
  const std::string bound = std::string(path) + "." + std::to_string(getpid());
  if (bound.size() >= sizeof address.sun_path) return 1;
  std::memcpy(address.sun_path, bound.c_str(), bound.size() + 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  unlink(bound.c_str());
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 64) != 0)
    return 1;
  struct stat ours {};
  if (stat(bound.c_str(), &ours) != 0 || rename(bound.c_str(), path) != 0) return 1;
  // Ends once idle with no test running: the tests' roots are mounted on the server's.
  int running = 0;
  auto last_request = std::chrono::steady_clock::now();
  for (;;) {
    pollfd waiting{listener, POLLIN, 0};
    const int ready = poll(&waiting, 1, 1000);
    running = Reap(running);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) {
      if (running == 0 && std::chrono::steady_clock::now() - last_request > kIdle) break;
      continue;
    }
    last_request = std::chrono::steady_clock::now();
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
      close(connection);
      continue;
    }
    std::fflush(nullptr);
    const pid_t handler = fork();
    if (handler == 0) Handle(connection, listener);
    if (handler > 0) ++running;
    close(connection);
  }
  // The name may already belong to a successor started after this one stopped answering.
  struct stat now {};
  if (stat(path, &now) == 0 && now.st_ino == ours.st_ino && now.st_dev == ours.st_dev) unlink(path);
  close(listener);
  if (root_used) std::filesystem::remove_all(server_root, error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], QUILLAR_TEST_SERVER_FLAG) == 0) return Serve(argv[2]);
  return RunTests(argc, argv);
}
