// Runs one test program with a data root of its own, so tests never share or keep state. A program of
// its own rather than a shell script: a test run starts it once a test, and a shell with its helpers
// costs more to start than most tests take. The roots lie in QUILLAR_TEST_TMP, else on the memory file
// system when it has room (there the engine's syncs and a root's many small files cost no disk, which
// halves the time of the database's tests), else in TMPDIR or /tmp.
#define _XOPEN_SOURCE 700
#include <errno.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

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

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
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
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Every test runs in the time zone its expected values are in, whatever the shell has.
  setenv("TZ", "Europe/Berlin", 1);
  fflush(NULL);
  const pid_t child = fork();
  if (child < 0) {
    fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], argv[1], strerror(errno));
    return 1;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[1], strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  nftw(root, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  // A program ended by a signal reports as a shell would: 128 and the signal.
  if (WIFSIGNALED(status)) {
    fprintf(stderr, "%s: %s ended by signal %d (%s)\n", argv[0], argv[1], WTERMSIG(status),
            strsignal(WTERMSIG(status)));
    return 128 + WTERMSIG(status);
  }
  return WEXITSTATUS(status);
}
