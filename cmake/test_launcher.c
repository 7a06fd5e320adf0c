// Runs one test program with a data root of its own, so tests never share or keep state; its temporary
// folder (TMPDIR) is the root's tmp/, so that two tests writing one file name never meet, and the desktop
// libraries' folders (XDG_CONFIG_HOME and the like) lie below that, never in HOME. A program of
// its own rather than a shell script: a test run starts it once a test, and a shell with its helpers
// costs more to start than most tests take. The roots lie in QUILLAR_TEST_TMP, else on the memory file
// system when it has room (there the engine's syncs and a root's many small files cost no disk, which
// halves the time of the database's tests), else in TMPDIR or /tmp.
//
// With --serve first, a test program is asked to run the test in a process forked from a server of that
// program (testing/test_server.h), which loaded its libraries once: a Qt-linked program spends more time
// loading than most of its tests take. The first test of a program starts its server; a program that
// refuses to serve, or any failure before the test is accepted, runs it directly as above.
// QUILLAR_TEST_SERVER=0 turns serving off.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "testing/test_server.h"

extern char** environ;

// Creates a folder with its parents, like "mkdir -p".
static void MakeFolders(const char* path) {
  char buffer[4096];
  if (snprintf(buffer, sizeof buffer, "%s", path) >= (int)sizeof buffer) return;
  for (char* slash = buffer + 1; *slash; ++slash) {
    if (*slash != '/') continue;
    *slash = '\0';
    mkdir(buffer, 0777);
    *slash = '/';
  }
  mkdir(buffer, 0777);
}

static int RemoveEntry(const char* path, const struct stat* info, int kind, struct FTW* walk) {
  (void)info, (void)kind, (void)walk;
  remove(path);
  return 0;
}

// The memory file system's folder of this user's roots when it has a gigabyte free (a container's is
// often far smaller); NULL otherwise.
static const char* MemoryFolder(char* buffer, size_t size) {
  struct statvfs status;
  if (statvfs("/dev/shm", &status) != 0 || access("/dev/shm", W_OK) != 0) return NULL;
  if ((unsigned long long)status.f_bavail * status.f_frsize < (1ULL << 30)) return NULL;
  if (snprintf(buffer, size, "/dev/shm/quillar-test-roots-%ld", (long)getuid()) >= (int)size) return NULL;
  return buffer;
}

// The folders the desktop's libraries keep their settings and caches in (Qt's file dialog, dconf), below
// the test's temporary folder, so that no test writes into HOME; made by those that use them.
static void SetDesktopFolders(const char* temporary) {
  static const char* const kinds[][2] = {{"XDG_CONFIG_HOME", "config"},
                                         {"XDG_CACHE_HOME", "cache"},
                                         {"XDG_DATA_HOME", "data"},
                                         {"XDG_STATE_HOME", "state"}};
  for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
    char folder[4200];
    snprintf(folder, sizeof folder, "%s/%s", temporary, kinds[i][1]);
    setenv(kinds[i][0], folder, 1);
  }
}

static int WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = data;
  while (size > 0) {
    const ssize_t done = send(fd, bytes, size, MSG_NOSIGNAL);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return 0;
    bytes += done;
    size -= (size_t)done;
  }
  return 1;
}

static int ReadAll(int fd, void* data, size_t size) {
  char* bytes = data;
  while (size > 0) {
    const ssize_t done = read(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return 0;
    bytes += done;
    size -= (size_t)done;
  }
  return 1;
}

static uint64_t Hash(uint64_t hash, const void* data, size_t size) {
  const unsigned char* bytes = data;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
  return hash;
}

static int Connect(const char* path) {
  struct sockaddr_un address = {.sun_family = AF_UNIX};
  if (snprintf(address.sun_path, sizeof address.sun_path, "%s", path) >= (int)sizeof address.sun_path) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, (struct sockaddr*)&address, sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

// Starts the server of the program and connects to it; -1 when it does not come up. A server that refuses
// leaves the marker, so that later tests of the same build of the program do not try again.
static int StartServer(const char* program, const char* path, const char* server_root, const char* refused) {
  unlink(path);
  // What a server that ended badly left; its successor's start makes its own.
  nftw(server_root, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  fflush(NULL);
  const pid_t server = fork();
  if (server < 0) return -1;
  if (server == 0) {
    setsid();
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0), dup2(null, 1), dup2(null, 2);
    }
    syscall(SYS_close_range, 3U, ~0U, 0U);
    if (chdir("/") != 0) _exit(127);
    // What the program's start writes there becomes the first content of every test's own root.
    setenv("QUILLAR_ROOT", server_root, 1);
    // Resolved once in the server, not again in every test process.
    setenv("LD_BIND_NOW", "1", 1);
    execl(program, program, QUILLAR_TEST_SERVER_FLAG, path, (char*)NULL);
    _exit(127);
  }
  const struct timespec pause = {0, 2000000};
  for (int tries = 0; tries < 5000; ++tries) {
    const int fd = Connect(path);
    if (fd >= 0) return fd;
    int status = 0;
    if (waitpid(server, &status, WNOHANG) == server) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == QUILLAR_TEST_SERVER_REFUSED) {
        const int marker = open(refused, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (marker >= 0) close(marker);
      }
      return -1;
    }
    nanosleep(&pause, NULL);
  }
  kill(server, SIGKILL);
  return -1;
}

// Runs the test through the program's server and sets *status to its wait status; 0 when the test was
// not accepted and must run directly.
static int RunServed(char** argv, const char* base, const char* root, int* status) {
  const char* setting = getenv("QUILLAR_TEST_SERVER");
  if (setting && strcmp(setting, "0") == 0) return 0;
  struct stat program;
  if (stat(argv[0], &program) != 0) return 0;
  char folder[96];
  snprintf(folder, sizeof folder, "/tmp/quillar-test-servers-%ld", (long)getuid());
  mkdir(folder, 0700);
  struct stat info;
  if (lstat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077)) return 0;
  // One server a build of the program, working folder and environment (but the data root).
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return 0;
  uint64_t key = 14695981039346656037ULL;
  const long long identity[] = {(long long)program.st_dev, (long long)program.st_ino, (long long)program.st_size,
                                (long long)program.st_mtim.tv_sec, (long long)program.st_mtim.tv_nsec};
  key = Hash(key, identity, sizeof identity);
  key = Hash(key, cwd, strlen(cwd) + 1);
  for (char** entry = environ; *entry; ++entry)
    if (strncmp(*entry, "QUILLAR_ROOT=", 13) != 0) key = Hash(key, *entry, strlen(*entry) + 1);
  char path[160], lock_path[160], refused[160], server_root[4096];
  snprintf(path, sizeof path, "%s/%016llx.sock", folder, (unsigned long long)key);
  snprintf(lock_path, sizeof lock_path, "%s/%016llx.lock", folder, (unsigned long long)key);
  snprintf(refused, sizeof refused, "%s/%016llx.refused", folder, (unsigned long long)key);
  if (snprintf(server_root, sizeof server_root, "%s/server.%016llx", base, (unsigned long long)key) >=
      (int)sizeof server_root)
    return 0;
  if (access(refused, F_OK) == 0) return 0;

  int fd = Connect(path);
  if (fd < 0) {
    const int lock = open(lock_path, O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock < 0) return 0;
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    fd = Connect(path);
    if (fd < 0) fd = StartServer(argv[0], path, server_root, refused);
    close(lock);
    if (fd < 0) return 0;
  }

  // The request: the header with our standard streams, then the strings.
  size_t length = strlen(root) + 1 + strlen(cwd) + 1;
  for (char** arg = argv; *arg; ++arg) length += strlen(*arg) + 1;
  char* strings = malloc(length);
  if (!strings || length > kQuillarTestMaxRequest) {
    free(strings);
    close(fd);
    return 0;
  }
  char* at = strings;
  at = stpcpy(at, root) + 1;
  at = stpcpy(at, cwd) + 1;
  for (char** arg = argv; *arg; ++arg) at = stpcpy(at, *arg) + 1;
  struct QuillarTestRequest header = {kQuillarTestMagic, (uint32_t)length};
  union {
    char bytes[CMSG_SPACE(3 * sizeof(int))];
    struct cmsghdr align;
  } control;
  memset(&control, 0, sizeof control);
  struct iovec part = {&header, sizeof header};
  struct msghdr message = {
      .msg_iov = &part, .msg_iovlen = 1, .msg_control = control.bytes, .msg_controllen = sizeof control.bytes};
  struct cmsghdr* rights = CMSG_FIRSTHDR(&message);
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(3 * sizeof(int));
  const int streams[3] = {0, 1, 2};
  memcpy(CMSG_DATA(rights), streams, sizeof streams);
  ssize_t sent;
  do {
    sent = sendmsg(fd, &message, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  const int delivered = sent == (ssize_t)sizeof header && WriteAll(fd, strings, length);
  free(strings);
  char accepted = 0;
  if (!delivered || !ReadAll(fd, &accepted, 1) || accepted != kQuillarTestAccepted) {
    close(fd);
    return 0;
  }
  uint32_t reported = 0;
  if (!ReadAll(fd, &reported, sizeof reported)) {
    fprintf(stderr, "quillar_test_launcher: the test server of %s lost the test\n", argv[0]);
    reported = 1 << 8;
  }
  close(fd);
  *status = (int)reported;
  return 1;
}

int main(int argc, char** argv) {
  const int serve = argc > 1 && strcmp(argv[1], "--serve") == 0;
  if (argc < 2 + serve) {
    fprintf(stderr, "usage: %s [--serve] PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  char** program = argv + 1 + serve;
  char memory[64];
  const char* base = getenv("QUILLAR_TEST_TMP");
  if (!base || !*base) base = MemoryFolder(memory, sizeof memory);
  if (!base || !*base) base = getenv("TMPDIR");
  if (!base || !*base) base = "/tmp";
  MakeFolders(base);
  char root[4096];
  if (snprintf(root, sizeof root, "%s/root.XXXXXX", base) >= (int)sizeof root || !mkdtemp(root)) {
    fprintf(stderr, "%s: no data root in %s: %s\n", argv[0], base, strerror(errno));
    return 1;
  }
  setenv("QUILLAR_ROOT", root, 1);
  char temporary[4096 + 8];
  snprintf(temporary, sizeof temporary, "%s/tmp", root);
  mkdir(temporary, 0700);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Every test runs in the time zone its expected values are in, whatever the shell has.
  setenv("TZ", "Europe/Berlin", 1);
  int status = 0;
  if (!serve || !RunServed(program, base, root, &status)) {
    // Only here: a server keeps the temporary folder it started with and gives each test its own.
    setenv("TMPDIR", temporary, 1);
    SetDesktopFolders(temporary);
    fflush(NULL);
    const pid_t child = fork();
    if (child < 0) {
      fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], program[0], strerror(errno));
      return 1;
    }
    if (child == 0) {
      execvp(program[0], program);
      fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], program[0], strerror(errno));
      _exit(127);
    }
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  nftw(root, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  // A program ended by a signal reports as a shell would: 128 and the signal.
  if (WIFSIGNALED(status)) {
    fprintf(stderr, "%s: %s ended by signal %d (%s)\n", argv[0], program[0], WTERMSIG(status),
            strsignal(WTERMSIG(status)));
    return 128 + WTERMSIG(status);
  }
  return WEXITSTATUS(status);
}
