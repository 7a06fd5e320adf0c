// Linked into every benchmark: a benchmark started without the data root of a runner (QUILLAR_BENCH_ROOT
// equal to QUILLAR_ROOT) makes one, with its temporary folder inside, runs itself again there and removes
// it afterwards. It runs from the program's preinit array, before the initialisers of any shared library
// (the texts library reads its settings in its own), so no person's settings, tables or lock file are
// ever touched, whoever starts the benchmark. The C library is not set up yet: the environment is the one
// handed to the function, and the new one is built by hand.
#define _GNU_SOURCE
#include <errno.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static const char* Variable(char** envp, const char* name) {
  const size_t length = strlen(name);
  for (char** entry = envp; entry && *entry; ++entry)
    if (strncmp(*entry, name, length) == 0 && (*entry)[length] == '=') return *entry + length + 1;
  return NULL;
}

static int RemoveEntry(const char* path, const struct stat* info, int kind, struct FTW* walk) {
  (void)info, (void)kind, (void)walk;
  remove(path);
  return 0;
}

static void OwnRoot(int argc, char** argv, char** envp) {
  (void)argc;
  const char* given = Variable(envp, "QUILLAR_BENCH_ROOT");
  const char* root = Variable(envp, "QUILLAR_ROOT");
  if (given && root && *given && strcmp(given, root) == 0) return;
  const char* temp = Variable(envp, "TMPDIR");
  static char folder[4096], variables[3][4200];
  if (snprintf(folder, sizeof folder, "%s/quillar-bench.XXXXXX", temp && *temp ? temp : "/tmp") >= (int)sizeof folder ||
      !mkdtemp(folder)) {
    fprintf(stderr, "%s: no data root of its own: %s\n", argv[0], strerror(errno));
    _exit(1);
  }
  snprintf(variables[0], sizeof variables[0], "QUILLAR_ROOT=%s", folder);
  snprintf(variables[1], sizeof variables[1], "QUILLAR_BENCH_ROOT=%s", folder);
  snprintf(variables[2], sizeof variables[2], "TMPDIR=%s/tmp", folder);
  mkdir(variables[2] + strlen("TMPDIR="), 0700);
  // The environment handed on: the given one without those three, then the three.
  size_t count = 0;
  for (char** entry = envp; entry && *entry; ++entry) ++count;
  char** environment = calloc(count + 4, sizeof *environment);
  if (!environment) _exit(1);
  size_t used = 0;
  for (char** entry = envp; entry && *entry; ++entry)
    if (strncmp(*entry, "QUILLAR_ROOT=", 13) != 0 && strncmp(*entry, "QUILLAR_BENCH_ROOT=", 19) != 0 &&
        strncmp(*entry, "TMPDIR=", 7) != 0)
      environment[used++] = *entry;
  for (int i = 0; i < 3; ++i) environment[used++] = variables[i];
  const pid_t child = fork();
  if (child == 0) {
    execve("/proc/self/exe", argv, environment);
    fprintf(stderr, "%s: cannot run itself again: %s\n", argv[0], strerror(errno));
    _exit(127);
  }
  int status = 1 << 8;
  if (child > 0)
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  nftw(folder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

__attribute__((used, section(".preinit_array"))) static void (*const own_root)(int, char**, char**) = OwnRoot;
