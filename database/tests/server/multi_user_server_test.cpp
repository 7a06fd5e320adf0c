/*
 * Exercises the lock that makes workstations on one PostgreSQL database take turns at writing.
 * Another session holds it first in a thread, then in a forked process that gets killed, and the
 * last test reaches it through the settings and a table opened for writing. What is held is read
 * from the server's own lock list over a separate plain connection, so the checks don't rely on
 * the lock code's own account.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "brunok/engine.h"
#include "core/multi_user_lock.h"
#include "core/table_cursor.h"
#include "framework/host_path.h"
#include "progress/progress.h"
#include "server_fixture.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

// Tells whether the bar was shown and closed.
class WatchingBar : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string&, const std::string& text) override { opened_text = text; }
  bool Move(HWND, int, const char*) override { return false; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override { closed = true; }
  std::string opened_text;
  bool closed = false;
};

using MultiUserServerLock = dbtest::ServerTest;

// A table record object that reads nothing: only its opening and closing count here.
class AnyRec : public CBDETCursor {
 public:
  // A constructor can't return the result of Open, so it is kept in a field for the test to assert
  // on.
  AnyRec(const std::string& path, BOOL read_only) { opened = Open(path.c_str(), read_only, "PARADOX", 1); }
  ~AnyRec() override { Close(); }
  BOOL GetFields() override { return 1; }
  BOOL opened = 0;
};

// For advisory locks taken with two keys, pg_locks shows the first key as classid, so this counts
// locks under 0x5155 whatever their second key. Sessions still waiting are left out by the granted
// condition.
std::string HeldKeys(const dbtest::PlainConnection& look) {
  return look.Value("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND " +
                    dbtest::kThisDatabase + " AND classid = " + std::to_string(0x5155));
}

// The count once it is the expected one, or after three seconds: the server lists a lock of a session
// that just ended until it has ended it, which under load can come after the client's return.
std::string HeldKeysOnceThey(const dbtest::PlainConnection& look, const std::string& expected) {
  std::string held = HeldKeys(look);
  for (int i = 0; i < 60 && held != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    held = HeldKeys(look);
  }
  // After 60 rounds of 50 ms the last count is returned even if it differs, so the failing
  // expectation shows the real number.
  return held;
}

}  // namespace

TEST_F(MultiUserServerLock, TheSecondWorkstationWaitsWithTheBarUntilTheFirstLeaves) {
  dbtest::PlainConnection look(database());
  // Set once the thread's session has the lock; without this wait the main thread could enter
  // first and never meet a held lock.
  std::atomic<bool> held{false};
  std::thread workstation_a([&] {
    dbtest::PlainConnection a(database());
    a.Value("SELECT pg_advisory_lock_shared(" + std::to_string(0x5155) + ", 12345)");
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    a.Value("SELECT pg_advisory_unlock_all()");
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  WatchingBar bar;
  progress::Presenter* previous = progress::SetPresenter(&bar);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(MultiUserLock::EnterServer("B"));
  // The thread holds the lock for 1500 ms, but the clock starts a little after it was taken, hence
  // the lower bound of 1200 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200));
  // The bar lives on this test's stack, so the previous presenter must be back before the test
  // returns.
  progress::SetPresenter(previous);
  workstation_a.join();
  EXPECT_NE(std::string::npos, bar.opened_text.find("Eine andere Arbeitsstation")) << "the bar showed the wait";
  EXPECT_TRUE(bar.closed);
  EXPECT_EQ("1", HeldKeys(look));
  MultiUserLock::LeaveServer("B");
  EXPECT_EQ("0", HeldKeys(look));
}

TEST_F(MultiUserServerLock, AKilledWorkstationLeavesTheLockFree) {
  // The other workstation connects on its own: no connection may be shared across the fork.
  dbengine::LeaveServer();
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t killed = fork();
  if (killed == 0) {
    const bool entered = dbengine::UseServer(Settings()) == 0 && MultiUserLock::EnterServer("A");
    if (write(ready[1], entered ? "y" : "n", 1) != 1) _exit(2);
    // Keeps the process, and with it the session and its lock, alive until the parent kills it.
    pause();
    _exit(0);
  }
  char byte = 0;
  // Blocks until the child has tried to enter, so the parent's own attempt below can't come first.
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  ASSERT_EQ('y', byte);
  ASSERT_EQ(0, dbengine::UseServer(Settings()));
  bool entered = true;
  // The return value 0 says that the call worked, not that the lock was obtained; that is told by
  // entered, which starts as true so that the refusal must be written by the call.
  ASSERT_EQ(0, dbengine::TryEnterServerLock("B", entered));
  EXPECT_FALSE(entered) << "workstation A holds the lock";
  kill(killed, SIGKILL);
  waitpid(killed, nullptr, 0);
  // The server may notice the dead session a moment later, which the waiting entry allows for
  // where a single try could be refused.
  EXPECT_TRUE(MultiUserLock::EnterServer("B")) << "the killed workstation's session let go of it";
  MultiUserLock::LeaveServer("B");
}

TEST_F(MultiUserServerLock, TheSettingsNameTheServerAndAWritableTableHoldsTheLockWhileOpen) {
  dbengine::LeaveServer();  // the database library connects on its own, from the settings
  const char* ini = KTGetLocalProfileFile();
  WritePrivateProfileString("general", "machine Id", "A", ini);
  WritePrivateProfileString("server", "host", Settings().host.c_str(), ini);
  WritePrivateProfileString("server", "database", database().c_str(), ini);
  WritePrivateProfileString("server", "user", "quillar", ini);
  KTReadIniFiles();
  char host[256] = {}, port[256] = {}, name[256] = {}, user[256] = {};
  ASSERT_EQ(1, KTGetDatabaseServer(host, port, name, user));
  EXPECT_EQ(database(), name);
  EXPECT_EQ("", std::string(port)) << "libpq's default";

  KTSetEndOnBDEError(0);
  ASSERT_EQ(1, KLBDEInit(1, 1));
  EXPECT_TRUE(dbengine::ServerInUse());
  char folder[261] = {};
  KTGetAliasPath(":DATEN:", folder);
  const std::string path = std::string(folder) + "/LOCKTEST.DB";
  ASSERT_TRUE(dbengine::OnServer(framework::HostPath(path)));
  ASSERT_EQ(0, dbengine::CreateTable(framework::HostPath(path), dbtest::ClientDef(), false));
  dbtest::PlainConnection look(database());
  {
    // Both tables close at the end of this block, while the connection that looks at the locks
    // stays open for the count after it.
    AnyRec reader(path, TRUE);
    ASSERT_EQ(1, reader.opened);
    EXPECT_EQ("0", HeldKeysOnceThey(look, "0")) << "readers take no lock";
    AnyRec writer(path, FALSE);
    ASSERT_EQ(1, writer.opened);
    EXPECT_EQ("1", HeldKeysOnceThey(look, "1"));
  }
  EXPECT_EQ("0", HeldKeysOnceThey(look, "0")) << "closing the writable table left the lock";
  KLBDEExit();
  EXPECT_FALSE(dbengine::ServerInUse());
  // A null key removes the whole server section, and a null value below removes the single entry,
  // so later tests in this process don't find a server configured.
  WritePrivateProfileString("server", nullptr, nullptr, ini);
  WritePrivateProfileString("general", "machine Id", nullptr, ini);
  KTReadIniFiles();
}
