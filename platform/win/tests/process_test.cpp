#include "win/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

void WriteFile(const std::string& path, const std::string& text, fs::perms perms) {
  std::ofstream(path) << text;
  fs::permissions(path, perms);
}

// The line a started program writes into the FIFO; the open waits for the program to open its end.
std::string ReadLine(const std::string& fifo) {
  std::ifstream in(fifo);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(Process, ADetachedProgramGetsItsArgumentsAsTheyAreAndIsNoChildOfOurs) {
  const std::string fifo = Root() + "/arguments";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  // The program is a shell, but the arguments reach it untouched: no shell runs in between.
  const std::string script = "printf '%s|' \"$@\" > \"$0\"";
  ASSERT_EQ(0, win::StartDetached("/bin/sh", {"-c", script, fifo, "a b", "$HOME", "*", ""}));
  EXPECT_EQ("a b|$HOME|*||", ReadLine(fifo));
  EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG));
  EXPECT_EQ(ECHILD, errno) << "the short-lived starter was reaped and the program is not ours";
}

TEST(Process, AStartThatFailsAnswersTheErrnoOfItsStep) {
  const std::string folder = Root() + "/programs";
  fs::create_directories(folder);
  WriteFile(folder + "/plain", "#!/bin/sh\n", fs::perms::owner_read | fs::perms::owner_write);
  WriteFile(folder + "/garbage",
            "\x7f"
            "ELF?",
            fs::perms::owner_all);
  struct Case {
    std::string program;
    int error;
  };
  const Case cases[] = {
      {folder + "/missing", ENOENT},
      {folder + "/plain", EACCES},     // not executable
      {folder, EACCES},                // a folder
      {folder + "/garbage", ENOEXEC},  // no shell falls in for a file the system cannot run
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, win::StartDetached(c.program, {"x"})) << c.program;
    EXPECT_EQ(-c.error, win::StartChild(c.program, {"x"})) << c.program;
  }
  EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG)) << "failed children are reaped";
}

// A child that would wait for ever, blocked in opening a FIFO nobody writes, ends at once and is reaped.
TEST(Process, ATerminatedChildEndsAndIsReaped) {
  const std::string ready = Root() + "/ready";
  const std::string never = Root() + "/never";
  ASSERT_EQ(0, mkfifo(ready.c_str(), 0600));
  ASSERT_EQ(0, mkfifo(never.c_str(), 0600));
  const long child = win::StartChild("/bin/sh", {"-c", "echo up > \"$0\"; read x < \"$1\"", ready, never});
  ASSERT_GT(child, 0);
  EXPECT_EQ("up", ReadLine(ready));
  EXPECT_TRUE(win::ProcessExists(child));
  EXPECT_TRUE(win::TerminateChild(child));
  EXPECT_FALSE(win::ProcessExists(child));
  EXPECT_FALSE(win::TerminateChild(child)) << "no child of ours any more";
  EXPECT_FALSE(win::TerminateChild(getpid()));
  EXPECT_FALSE(win::TerminateChild(0));
}

// The child starts in the working folder; a wait reaps it once it has ended, a wait of 0 only asks.
TEST(Process, AChildRunsInItsWorkingFolderAndAWaitReapsIt) {
  const std::string folder = Root() + "/work";
  const std::string gate = Root() + "/gate";
  fs::create_directories(folder);
  ASSERT_EQ(0, mkfifo(gate.c_str(), 0600));
  const long child = win::StartChild("/bin/sh", {"-c", "pwd > here; read x < \"$0\"", gate}, folder);
  ASSERT_GT(child, 0);
  EXPECT_EQ(0, win::WaitForChild(child, 0)) << "still waiting for its gate";
  EXPECT_EQ(0, win::WaitForChild(child, 30));
  { std::ofstream(gate) << "go\n"; }
  EXPECT_EQ(1, win::WaitForChild(child, 5000));
  EXPECT_EQ(fs::canonical(folder).string(), ReadLine(folder + "/here"));
  EXPECT_EQ(-1, win::WaitForChild(child, 0)) << "reaped";
  EXPECT_EQ(-1, win::WaitForChild(0, 0));
  EXPECT_EQ(-ENOENT, win::StartChild("/bin/sh", {"-c", "true"}, Root() + "/absent"));
}

// A child of its own session: not of our process group; its end is seen on its descriptor, with its exit
// code, or 128 and the signal that ended it.
TEST(Process, AnOwnSessionChildTellsItsEndAndExitCode) {
  struct Case {
    const char* script;
    int exit_code;
  };
  const Case cases[] = {{"exit 3", 3}, {"true", 0}, {"kill -9 $$", 128 + 9}};
  for (const Case& c : cases) {
    const long child = win::StartOwnSessionChild("/bin/sh", {"-c", c.script});
    ASSERT_GT(child, 0) << c.script;
    EXPECT_NE(getpgid(0), getpgid(static_cast<pid_t>(child))) << c.script;
    const int descriptor = win::ChildEndDescriptor(child);
    ASSERT_GE(descriptor, 0);
    int exit_code = -1;
    for (int i = 0; i < 500 && win::ChildEnded(child, exit_code) == 0; ++i) usleep(10000);
    EXPECT_EQ(c.exit_code, exit_code) << c.script;
    EXPECT_EQ(-1, win::ChildEnded(child, exit_code)) << "reaped";
    close(descriptor);
  }
  EXPECT_EQ(-ENOENT, win::StartOwnSessionChild(Root() + "/fehlt", {}));
}

// A child's end watch is readable once the child has ended and closes its descriptor with it.
TEST(Process, AChildsEndWatchTellsItsEndAndClosesItsDescriptor) {
  const long child = win::StartChild("/bin/sleep", {"60"});
  ASSERT_GT(child, 0);
  int descriptor = -1;
  {
    const win::ChildEndWatch watch(child);
    ASSERT_TRUE(watch.valid());
    descriptor = watch.descriptor();
    EXPECT_FALSE(watch.Ended()) << "the child sleeps";
    ASSERT_TRUE(win::TerminateChild(child));
    EXPECT_TRUE(watch.Ended());
  }
  EXPECT_EQ(-1, fcntl(descriptor, F_GETFD)) << "closed with the watch";
  EXPECT_FALSE(win::ChildEndWatch().Ended());
  EXPECT_FALSE(win::ChildEndWatch(0).valid());
}

TEST(Process, FindsExecutableFilesOnThePathOnly) {
  const std::string first = Root() + "/first", second = Root() + "/second";
  fs::create_directories(first + "/viewer");  // a folder of the name does not count
  fs::create_directories(second);
  WriteFile(first + "/tool", "#!/bin/sh\n", fs::perms::owner_read);
  WriteFile(second + "/tool", "#!/bin/sh\n", fs::perms::owner_all);
  WriteFile(second + "/viewer", "#!/bin/sh\n", fs::perms::owner_all);
  const char* old = std::getenv("PATH");
  const std::string kept = old ? old : "";
  setenv("PATH", ("::" + first + ":" + second).c_str(), 1);
  EXPECT_EQ(second + "/tool", win::FindOnPath("tool"));
  EXPECT_EQ(second + "/viewer", win::FindOnPath("viewer"));
  EXPECT_EQ("", win::FindOnPath("absent"));
  setenv("PATH", kept.c_str(), 1);
  EXPECT_TRUE(win::IsRegularFile(second + "/tool"));
  EXPECT_FALSE(win::IsRegularFile(first + "/viewer"));
  EXPECT_FALSE(win::IsRegularFile(first + "/absent"));
}

TEST(Process, AProcessExistsUntilItHasEndedAndBeenReaped) {
  EXPECT_TRUE(win::ProcessExists(getpid()));
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_EQ(child, waitpid(child, nullptr, 0));
  EXPECT_FALSE(win::ProcessExists(child));
  EXPECT_FALSE(win::ProcessExists(0));
  EXPECT_FALSE(win::ProcessExists(-1));
}

}  // namespace
