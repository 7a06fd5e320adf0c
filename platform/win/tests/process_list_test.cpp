/*
 * Checks listing the running processes and ending those with a given file name. The tests start
 * copies of the sleep program under chosen names, call EndProcessesByName and then ask waitpid
 * what became of each child. Survivors are ended by the test itself, so that none is left
 * sleeping.
 */
#include "win/process_list.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "win/process.h"

namespace {

namespace fs = std::filesystem;

// A real program under the given file name: /proc names the executable, so a script would read as
// its interpreter.
std::string DummyProgram(const std::string& file_name) {
  const fs::path folder = fs::path(std::getenv("QUILLAR_ROOT")) / "programs";
  fs::create_directories(folder);
  const fs::path program = folder / file_name;
  // Several tests use the name velmo, so an existing copy is overwritten instead of making the
  // copy fail.
  fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
  return program.string();
}

// Waits for the child and reaps it, so it can answer true only once for an id. A child that was
// spared sleeps to its end and then gives false, as no signal ended it.
bool EndedByKill(long id) {
  int status = 0;
  return ::waitpid(static_cast<pid_t>(id), &status, 0) == id && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// With WNOHANG, 0 means a child of ours that has not ended; an ended one gives its id and a
// foreign one -1.
bool StillRunning(long id) { return ::waitpid(static_cast<pid_t>(id), nullptr, WNOHANG) == 0; }

TEST(ProcessList, ListsThisProcessWithItsExecutable) {
  win::CProcessList list;
  win::ProcessEntry entry;
  bool found = false;
  for (int more = list.ProcessFirst(entry); more; more = list.ProcessNext(entry))
    if (entry.process_id == ::getpid()) found = entry.name == fs::read_symlink("/proc/self/exe").string();
  EXPECT_TRUE(found);
}

TEST(ProcessList, EndsThePlanModuleByFileNameInAnyCaseAndNothingElse) {
  struct Case {
    const char* file_name;
    bool ended;
  };
  // Case and the .exe ending do not matter, but the rest of the name must match whole: a longer
  // name at either end is spared.
  const Case cases[] = {{"velmo", true}, {"VELMO.exe", true}, {"myvelmo", false}, {"velmo2", false}};
  long ids[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    ids[i] = win::StartChild(DummyProgram(cases[i].file_name), {"30"});
    ASSERT_GT(ids[i], 0) << cases[i].file_name;
  }
  // Scoped to this test's data root, so that parallel tests' programs are left alone.
  win::EndProcessesByName("Velmo.EXE", "QUILLAR_ROOT");
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].ended) {
      EXPECT_TRUE(EndedByKill(ids[i])) << cases[i].file_name;
    } else {
      EXPECT_TRUE(StillRunning(ids[i])) << cases[i].file_name;
      win::TerminateChild(ids[i]);
    }
  }
}

TEST(ProcessList, ANullOrEmptyNameEndsNothing) {
  const long id = win::StartChild(DummyProgram("velmo"), {"30"});
  ASSERT_GT(id, 0);
  win::EndProcessesByName(nullptr);
  win::EndProcessesByName("");
  EXPECT_TRUE(StillRunning(id));
  win::TerminateChild(id);
}

}  // namespace

TEST(ProcessList, WithAVariableNamedOnlyProcessesOfTheSameValueEnd) {
  const std::string program = DummyProgram("velmo");
  // A child takes its environment at its start, so the variable is set anew before each one. The
  // call below compares with the value this process has then, "ours".
  setenv("QUILLAR_PROCESS_TEST", "other", 1);
  const long other = win::StartChild(program, {"30"});
  setenv("QUILLAR_PROCESS_TEST", "ours", 1);
  const long ours = win::StartChild(program, {"30"});
  ASSERT_GT(other, 0);
  ASSERT_GT(ours, 0);
  win::EndProcessesByName("velmo.exe", "QUILLAR_PROCESS_TEST");
  unsetenv("QUILLAR_PROCESS_TEST");
  EXPECT_TRUE(EndedByKill(ours));
  EXPECT_TRUE(StillRunning(other));
  win::TerminateChild(other);
}
