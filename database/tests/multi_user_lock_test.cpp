/*
 * Exercises the lock through its file, which holds one line of workstation name and process id per
 * use, the first line belonging to the holder. Waiting and crashing need other live processes, so
 * two tests fork a child that enters under its own process id. A bar put in place of the progress
 * presenter shows that a wait was displayed and can cancel it. Each test begins with LockPath,
 * which removes the file, and afterwards compares its exact contents.
 */
#include "core/multi_user_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "progress/progress.h"

namespace {

// The lock file, none there yet: in one process the tests share the data root, and an earlier test's
// entries (a killed holder's, another program's) would make the next one wait.
std::string LockPath() {
  // QUILLAR_ROOT must be set, as a path cannot be made from a null pointer.
  const auto folder = std::filesystem::path(std::getenv("QUILLAR_ROOT")) / "data" / "SEMAPHORE";
  std::filesystem::create_directories(folder);
  const auto path = folder / "DB_LOCK.SEM";
  std::filesystem::remove(path);
  return path.string();
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Answers the bar's moves: stop after the given number (0: never).
class StoppingBar : public progress::Presenter {
 public:
  explicit StoppingBar(int stop_after) : stop_after_(stop_after) {}
  void Open(HWND, HWND, const std::string&, const std::string& text) override { opened_text = text; }
  // With 0 the && stops at once: the wait is never cancelled and moves stays 0. With 2 the first
  // move returns false and the second true.
  bool Move(HWND, int, const char*) override { return stop_after_ && ++moves >= stop_after_; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override { closed = true; }
  std::string opened_text;
  int moves = 0;
  bool closed = false;

 private:
  int stop_after_;
};

}  // namespace

// Entering twice leaves two equal lines, and each Leave takes away just one, so nested uses in one
// process need as many Leaves as Enters.
TEST(MultiUserLock, KeepsOneWholeLinePerUseAndRemovesOnlyItsOwn) {
  const std::string path = LockPath();
  const long me = getpid();
  ASSERT_TRUE(MultiUserLock::Enter(path, "WS12", me));
  ASSERT_TRUE(MultiUserLock::Enter(path, "WS12", me)) << "the own workstation never waits for itself";
  EXPECT_EQ("WS12 " + std::to_string(me) + "\nWS12 " + std::to_string(me) + "\n", Contents(path));
  MultiUserLock::Leave(path, "WS12", me);
  EXPECT_EQ("WS12 " + std::to_string(me) + "\n", Contents(path));
  MultiUserLock::Leave(path, "WS12", me);
  EXPECT_EQ("", Contents(path));
  MultiUserLock::Leave(path, "WS12", me);
  EXPECT_EQ("", Contents(path)) << "leaving an empty file leaves it empty";
}

TEST(MultiUserLock, TheSecondWorkstationWaitsUntilTheFirstLeaves) {
  const std::string path = LockPath();
  // The child writes a byte once it has entered; without that signal the parent could reach the
  // lock first and never wait.
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t holder = fork();
  if (holder == 0) {
    const bool entered = MultiUserLock::Enter(path, "WS-A", getpid());
    if (write(ready[1], "x", 1) != 1) _exit(2);
    usleep(1500 * 1000);
    MultiUserLock::Leave(path, "WS-A", getpid());
    // _exit ends the child without running the test program's own exit handlers, and its code
    // tells the parent whether Enter succeeded.
    _exit(entered ? 0 : 1);
  }
  char byte;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  StoppingBar bar(0);
  progress::Presenter* previous = progress::SetPresenter(&bar);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(MultiUserLock::Enter(path, "WS-B", getpid()));
  // The holder sleeps 1500 ms, but the clock starts only after its byte has been read; the lower
  // limit of 1200 ms leaves room for that delay.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200));
  EXPECT_NE(std::string::npos, bar.opened_text.find("Eine andere Arbeitsstation")) << "the bar showed the wait";
  EXPECT_TRUE(bar.closed);
  // The bar is a local object, so the former presenter must be back before the test returns.
  progress::SetPresenter(previous);
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ("WS-B " + std::to_string(getpid()) + "\n", Contents(path));
  MultiUserLock::Leave(path, "WS-B", getpid());
}

TEST(MultiUserLock, AKilledHolderDoesNotBlockTheNextStartAndAWaitCanBeCancelled) {
  const std::string path = LockPath();
  const pid_t crashed = fork();
  if (crashed == 0) {
    MultiUserLock::Enter(path, "WS1", getpid());
    // The child never reaches Leave, so its line is still in the file when it is killed.
    pause();
    _exit(0);
  }
  while (Contents(path).empty()) usleep(10 * 1000);
  kill(crashed, SIGKILL);
  // Until it is reaped, a killed child keeps its process id and could still pass for a running
  // process.
  waitpid(crashed, nullptr, 0);
  EXPECT_TRUE(MultiUserLock::Enter(path, "WS1", getpid())) << "the dead entry of this machine is dropped";
  EXPECT_EQ("WS1 " + std::to_string(getpid()) + "\n", Contents(path));

  // The bar cancels at its second move, so the wait ends although the WS1 entry never leaves.
  StoppingBar bar(2);
  progress::Presenter* previous = progress::SetPresenter(&bar);
  EXPECT_FALSE(MultiUserLock::Enter(path, "WS2", 1)) << "another workstation's live entry heads the file";
  progress::SetPresenter(previous);
  EXPECT_EQ(2, bar.moves);
  EXPECT_EQ("WS1 " + std::to_string(getpid()) + "\n", Contents(path)) << "the cancelled wait left nothing";
  MultiUserLock::Leave(path, "WS1", getpid());
}

TEST(MultiUserLock, LeavingAllDropsEveryEntryOfThisProcessOnly) {
  const std::string path = LockPath();
  // Process 1 is always running, so its line cannot be dropped as a dead one, and sharing the name
  // WS1 it does not make this process wait.
  std::ofstream(path, std::ios::binary) << "WS1 1\n";  // another live program of this machine
  ASSERT_TRUE(MultiUserLock::Enter(path, "WS1", getpid()));
  ASSERT_TRUE(MultiUserLock::Enter(path, "WS1", getpid()));
  // Takes no path or name: both entries made above must go, while the line with the same
  // workstation but another process id stays.
  MultiUserLock::LeaveAll();
  EXPECT_EQ("WS1 1\n", Contents(path));
}
