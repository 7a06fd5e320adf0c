/*
 * Drives CNamedPipe from both ends: its error codes, modes and handle ownership, the access rights
 * of its socket, whole records of 288 bytes, and its use beside ipc::Bus. The simpler tests hold
 * server and client in one process, which works because Open returns before the server has taken
 * the connection. Tests that depend on which process connects fork children and judge them by exit
 * code, 0 for success and another number for the step that failed. The last test joins pipe and
 * bus: a record goes into the pipe first, then a bus send makes the other process read it.
 */
#include "ipc/named_pipe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "ipc/bus.h"
#include "win/folders.h"
#include "window/message_loop.h"

namespace {

constexpr const char* kPipe = "\\\\.\\pipe\\TESTPIPE";
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

// The limit of 2 instances and the 288-byte buffers are asserted again by the query test, so
// change them together. The time-out bounds how long a server's Read waits for a partner.
BOOL MakeServer(CNamedPipe& pipe, DWORD timeout_ms = 5000) {
  return pipe.Create(kPipe, PIPE_ACCESS_DUPLEX, PIPE_WAIT, 2, 288, 288, timeout_ms, nullptr);
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal gives -1, which no exit code can equal, so a crash never passes for
  // a numbered failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A forked process that runs the work and ends with its result.
template <typename Work>
pid_t Fork(Work work) {
  const pid_t child = fork();
  // _exit keeps the child from returning into the test runner and from running exit handlers
  // copied from the parent.
  if (child == 0) _exit(work());
  return child;
}

TEST(NamedPipe, ClosedObjectsAnswerAsTheWrapperDid) {
  CNamedPipe pipe;
  EXPECT_TRUE(pipe.Close());
  EXPECT_TRUE(pipe.Close());
  EXPECT_EQ(INVALID_PIPE_HANDLE, pipe.Detach());
  EXPECT_EQ("", pipe.GetClientUserName());
  // 7 is neither TRUE nor FALSE, so a write by the failing query would show.
  BOOL flag = 7;
  EXPECT_FALSE(pipe.IsBlocking(flag));
  EXPECT_EQ(7, flag) << "a failed query leaves its out value alone";
  EXPECT_EQ(0u, pipe.GetMaxInstances());

  EXPECT_FALSE(pipe.Open(".", "NOSERVER"));
  EXPECT_EQ(INVALID_PIPE_HANDLE, pipe.m_hPipe);
  EXPECT_EQ(static_cast<DWORD>(ENOENT), pipe.m_dwLastError);
  CNamedPipe server;
  ASSERT_TRUE(MakeServer(server));
  ASSERT_TRUE(pipe.Open(".", kPipe));
  EXPECT_EQ(static_cast<DWORD>(ENOENT), pipe.m_dwLastError) << "a success never clears the last error";

  EXPECT_FALSE(pipe.Open("ANDERER", "TESTPIPE")) << "only this machine's pipes exist";
  CNamedPipe long_name;
  // A Unix socket address on Linux holds 108 bytes of path, so 251 characters cannot fit.
  EXPECT_FALSE(long_name.Create(std::string(251, 'P').c_str(), PIPE_ACCESS_DUPLEX, 0, 1, 288, 288, 0));
  EXPECT_EQ(static_cast<DWORD>(ENAMETOOLONG), long_name.m_dwLastError);
}

TEST(NamedPipe, ModesQueriesAndHandles) {
  CNamedPipe server;
  ASSERT_TRUE(MakeServer(server));
  CNamedPipe client;
  ASSERT_TRUE(client.Open(".", "TESTPIPE")) << "the bare name names the same pipe";
  // The first pair is what SetMode is given, the second what the queries must report. Byte mode is
  // the opposite of message mode, so byte_mode TRUE expects message FALSE.
  struct Case {
    BOOL byte_mode, blocking;
    BOOL message, is_blocking;
  };
  for (const Case c : {Case{TRUE, TRUE, FALSE, TRUE}, Case{TRUE, FALSE, FALSE, FALSE}, Case{FALSE, TRUE, TRUE, TRUE},
                       Case{FALSE, FALSE, TRUE, FALSE}}) {
    ASSERT_TRUE(client.SetMode(c.byte_mode, c.blocking));
    // Starting from -1 makes a query that succeeds without filling its out value fail the
    // comparison.
    BOOL message = -1, blocking = -1;
    EXPECT_TRUE(client.IsMessageReadMode(message));
    EXPECT_TRUE(client.IsBlocking(blocking));
    EXPECT_EQ(c.message, message);
    EXPECT_EQ(c.is_blocking, blocking);
  }
  BOOL server_end = 0, client_end = 0;
  EXPECT_TRUE(server.IsServerPipe(server_end));
  EXPECT_TRUE(server.IsClientPipe(client_end));
  EXPECT_TRUE(server_end);
  EXPECT_FALSE(client_end);
  EXPECT_TRUE(client.IsServerPipe(server_end));
  EXPECT_FALSE(server_end);
  EXPECT_EQ(2u, server.GetMaxInstances());
  EXPECT_EQ(288u, server.GetOutboundBufferSize());
  EXPECT_EQ(0u, server.GetMaxCollectionCount());
  EXPECT_FALSE(client.SetMaxCollectionCount(4)) << "collection values exist only between machines";
  EXPECT_EQ(static_cast<DWORD>(EINVAL), client.m_dwLastError);
  EXPECT_EQ("", client.GetClientUserName());

  const int held = client.m_hPipe;
  EXPECT_TRUE(client.Attach(held));
  EXPECT_EQ(held, client.m_hPipe) << "attaching the handle held keeps it open";
  // Detach gives up the handle without closing it, so held stays usable and has no owner until the
  // other pipe attaches it below.
  EXPECT_EQ(held, client.Detach());
  EXPECT_EQ(INVALID_PIPE_HANDLE, client.m_hPipe);
  CNamedPipe other;
  ASSERT_TRUE(other.Open(".", kPipe));
  other.Attach(held);  // the old handle is closed first
  EXPECT_EQ(held, other.m_hPipe);
}

TEST(NamedPipe, TheSocketIsTheOwnersAloneInAPrivateFolder) {
  // Loosens the folder on purpose: finding 0700 afterwards proves that Create tightened it.
  chmod(win::RuntimeFolder().c_str(), 0755);
  CNamedPipe server;
  ASSERT_TRUE(MakeServer(server));
  struct stat info {};
  ASSERT_EQ(0, stat(win::RuntimeFolder().c_str(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777) << "the folder is closed to others before the socket goes in";
  ASSERT_EQ(0, stat((win::RuntimeFolder() + "/TESTPIPE").c_str(), &info));
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(0600u, info.st_mode & 0777);
  EXPECT_TRUE(server.Close());
  EXPECT_NE(0, stat((win::RuntimeFolder() + "/TESTPIPE").c_str(), &info)) << "closing removes the socket";
}

TEST(NamedPipe, RecordsTravelBothWaysAndAPipeWithoutPartnerTimesOut) {
  CNamedPipe server;
  ASSERT_TRUE(MakeServer(server, 300));
  char byte = 0;
  DWORD done = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(server.Read(&byte, 1, &done)) << "nobody connected";
  EXPECT_EQ(static_cast<DWORD>(EPIPE), server.m_dwLastError);
  // Compared with 250 rather than the full 300 to leave some slack in the timing.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));

  // The client below lives in this same process, so the expected process is this one.
  server.SetExpectedClient(getpid());
  CNamedPipe client;
  ASSERT_TRUE(client.Open(".", kPipe));
  char record[288];
  // The values wrap after 255, so the last byte, index 287, is 31. Zero bytes occur inside the
  // record, hence memcmp and not a string comparison.
  for (int i = 0; i < 288; ++i) record[i] = static_cast<char>(i);
  ASSERT_TRUE(server.Write(record, sizeof record, &done));
  EXPECT_EQ(288u, done);
  EXPECT_NE("", server.GetClientUserName());
  char got[288] = {};
  ASSERT_TRUE(client.Read(got, sizeof got, &done));
  EXPECT_EQ(0, std::memcmp(record, got, sizeof got));
  // The length is given because the zero bytes belong to the data; a string length would stop at
  // 1.
  ASSERT_TRUE(client.Write("\x03\0\0\0", 4, &done));
  DWORD waiting = 0;
  // Peek only reports the 4 waiting bytes; the Read after it still receives them.
  ASSERT_TRUE(server.Peek(nullptr, 0, nullptr, &waiting, nullptr));
  EXPECT_EQ(4u, waiting);
  char count[4] = {};
  ASSERT_TRUE(server.Read(count, 4, &done));
  EXPECT_EQ(3, count[0]);

  // A reader waits the time-out and then fails; the peer's end makes a broken pipe.
  EXPECT_FALSE(client.Read(got, 1, &done));
  EXPECT_EQ(static_cast<DWORD>(ETIMEDOUT), client.m_dwLastError);
  server.Close();
  EXPECT_FALSE(client.Read(got, 1, &done));
  EXPECT_EQ(static_cast<DWORD>(EPIPE), client.m_dwLastError);
  // The failure must come back as an error code: an unhandled SIGPIPE would end the whole test
  // program.
  EXPECT_FALSE(client.Write(record, 288, &done));
  EXPECT_EQ(static_cast<DWORD>(EPIPE), client.m_dwLastError);
}

TEST(NamedPipe, OnlyTheExpectedProcessIsTakenAnyOtherIsClosed) {
  CNamedPipe server;
  ASSERT_TRUE(MakeServer(server, 3000));
  int go[2];
  ASSERT_EQ(0, pipe(go));
  // The intruder connects first and finds its pipe broken; the expected one then gets the record.
  const pid_t intruder = Fork([] {
    CNamedPipe pipe;
    if (!pipe.Open(".", kPipe)) return 1;
    char byte = 0;
    DWORD got = 0;
    // Open succeeds for the intruder too, since it is merely queued; the refusal shows only at the
    // first Read.
    return !pipe.Read(&byte, 1, &got) && pipe.m_dwLastError == static_cast<DWORD>(EPIPE) ? 0 : 2;
  });
  const pid_t expected = Fork([&] {
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) return 3;
    CNamedPipe pipe;
    if (!pipe.Open(".", kPipe)) return 4;
    char record[288] = {};
    DWORD got = 0;
    return pipe.Read(record, sizeof record, &got) && std::strcmp(record, "B01") == 0 ? 0 : 5;
  });
  // The process id exists only after the fork, and it has to be set before Write starts taking
  // connections.
  server.SetExpectedClient(expected);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the intruder waits in the queue
  ASSERT_EQ(1, write(go[1], "g", 1));
  char record[288] = "B01";
  DWORD done = 0;
  // One call closes the intruder, goes on to the expected process and succeeds. EACCES remains
  // readable afterwards because success leaves the last error as it was.
  EXPECT_TRUE(server.Write(record, sizeof record, &done));
  EXPECT_EQ(static_cast<DWORD>(EACCES), server.m_dwLastError) << "the refusal is noted";
  EXPECT_EQ(0, ExitCodeOf(intruder));
  EXPECT_EQ(0, ExitCodeOf(expected));
}

// The plan module's stand-in: its window reads a record from the pipe on each code and answers its
// first byte, and it sends to the shell as often, all at the same time as the shell sends to it.
constexpr UINT kReadRecord = WM_USER + 51;
constexpr UINT kFromPlan = WM_USER + 7;
constexpr int kRounds = 1000;

int PlanSide(int ready_fd) {
  window::SetProcessSlot(2);
  char byte = 0;
  // Waits until the shell has its bus, pipe and window, as each of the next steps needs one of
  // them.
  if (read(ready_fd, &byte, 1) != 1) return 10;
  auto bus = ipc::Bus::Connect(kToken);
  if (!bus) return 11;
  // Static, so that the window's lambda can use it without a capture.
  static CNamedPipe pipe;
  if (!pipe.Open(".", kPipe)) return 12;
  const HWND plan = window::CreateWindowModel({"Plan", "Plan", 0, 0, 0, {}}, [](HWND, UINT m, WPARAM, LPARAM) {
    if (m != kReadRecord) return LRESULT{0};
    unsigned char record[288] = {};
    DWORD got = 0;
    // -1 lies outside the 0 to 127 the shell compares with, so a failed read is never counted as
    // answered.
    return pipe.Read(record, sizeof record, &got) ? LRESULT{record[0]} : LRESULT{-1};
  });
  const HWND shell = FindWindow("Shell", "Shell");
  if (!shell) return 13;
  if (SendMessage(shell, kFromPlan, 0, static_cast<LPARAM>(plan)) != 1) return 14;
  // Each answer is the number sent plus one, 4 giving 5, so a reply matched to the wrong send is
  // noticed. While waiting here, this side must still handle kReadRecord, or both programs would
  // wait for each other.
  for (int i = 0; i < kRounds; ++i)
    if (SendMessage(shell, kFromPlan, 1, i) != i + 1) return 15;
  // Serve the shell's last sends until it says goodbye.
  for (int i = 0; i < 20000 && bus->HasPeer(); ++i)
    if (window::ProcessPendingWork() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 0;
}

TEST(NamedPipe, BothProgramsSendToEachOtherAtOnceWithoutADeadlock) {
  int ready[2];
  ASSERT_EQ(0, ::pipe(ready));
  // Forked before the bus and the pipe are made, so the child inherits neither socket.
  const pid_t child = Fork([&] { return PlanSide(ready[0]); });
  window::SetProcessSlot(1);
  auto bus = ipc::Bus::Serve(kToken);
  ASSERT_NE(nullptr, bus);
  CNamedPipe server;
  ASSERT_TRUE(MakeServer(server));
  server.SetExpectedClient(child);
  static HWND plan = 0;
  static int from_plan = 0;
  const HWND shell = window::CreateWindowModel({"Shell", "Shell", 0, 0, 0, {}}, [](HWND, UINT m, WPARAM w, LPARAM l) {
    if (m != kFromPlan) return LRESULT{0};
    if (w == 0) plan = static_cast<HWND>(l);
    if (w == 1) ++from_plan;
    return w == 0 ? LRESULT{1} : LRESULT{l + 1};
  });
  ASSERT_NE(0u, shell);
  ASSERT_EQ(1, write(ready[1], "r", 1));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The plan handle arrives through the window's lambda, which runs only while this loop processes
  // work.
  while (!plan && std::chrono::steady_clock::now() < deadline)
    if (window::ProcessPendingWork() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_NE(0u, plan);
  int answered = 0;
  for (int i = 0; i < kRounds; ++i) {
    // The mask keeps the first byte within 0 to 127; round 130 sends 2.
    unsigned char record[288] = {static_cast<unsigned char>(i & 0x7F)};
    DWORD done = 0;
    // The record must be in the pipe before the send, because the plan's window reads it while the
    // shell waits for the answer.
    ASSERT_TRUE(server.Write(record, sizeof record, &done));
    if (SendMessage(plan, kReadRecord, 0, 0) == (i & 0x7F)) ++answered;
  }
  // The plan may still be sending when the shell's rounds are over, and its sends need this loop
  // to be answered.
  while (from_plan < kRounds && std::chrono::steady_clock::now() < deadline)
    if (window::ProcessPendingWork() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(kRounds, answered);
  EXPECT_EQ(kRounds, from_plan);
  // Dropping the bus ends the plan's closing loop, so it comes before the wait for the child's
  // exit.
  bus.reset();
  EXPECT_EQ(0, ExitCodeOf(child));
  DestroyWindow(shell);
}

}  // namespace
