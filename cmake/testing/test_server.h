#pragma once
/* What the test launcher and a test program's server say to each other over a Unix socket (C and C++).

   A test program started by the launcher in serve mode loads its libraries and runs its static start once,
   then forks a process a test. The launcher connects and sends, in one message, a header and its
   standard input, output and error (SCM_RIGHTS); then `length` bytes: the data root, the working folder
   and the program's arguments (argv[0] first), each ending in a zero byte. The server answers kAccepted
   once the test will run (before that the launcher may still run the test itself), then the wait status
   of the test process (4 bytes). When the launcher goes away before, the test process is killed.

   Each test process gets the root's tmp/ as its temporary folder (TMPDIR), and the XDG folders below it,
   as a test run directly does; the server keeps the ones it started with.

   The server runs with the data root the launcher names for it. When the program's start wrote there,
   each test process gets a copy of it as its own root, mounted over the server's in a mount namespace of
   the test's own, so that paths the start kept lead to the test's root. */

#include <stdint.h>

#define QUILLAR_TEST_SERVER_FLAG "--quillar-test-server"
/* The server's exit code when it cannot serve (threads started before main, no mount namespace, files of
   its root held open); the launcher then runs that program directly until it is rebuilt. */
#define QUILLAR_TEST_SERVER_REFUSED 3

struct QuillarTestRequest {
  uint32_t magic;  /* kQuillarTestMagic */
  uint32_t length; /* of the strings that follow */
};

enum { kQuillarTestMagic = 0x51545331u, kQuillarTestAccepted = 'A', kQuillarTestMaxRequest = 1 << 20 };
