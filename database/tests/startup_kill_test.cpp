// A repair after the crash flag and a complete restore killed at random moments, each followed by a normal
// start: the database holds every row it held before, field by field, and no set-aside copy stays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "backup/restore_driver.h"
#include "brunok/engine.h"
#include "brunok/startup.h"
#include "kulbra/kulbra.h"
#include "startup/data_folder_aside.h"
#include "startup/data_restore.h"
#include "startup_support.h"
#include "tamsil/tamsil.h"

namespace {

namespace fs = std::filesystem;

// The kill points of each test, fifty with the other test's: on the small fixture the run stays short.
// They are dealt round to the shards, tests of their own that run beside each other.
constexpr int kKills = 25;
constexpr int kShards = 5;

// Each run names its backups by minutes of its own, so that none waits for a free name.
void BackupClockOfRun(int run) {
  SetBackupNameClock([run, call = 0]() mutable {
    std::tm time{};
    time.tm_year = 126, time.tm_mon = 11, time.tm_mday = 1 + run % 28, time.tm_hour = run / 28 % 24;
    time.tm_min = call++ % 60;
    return time;
  });
}

class StartupKill : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    startup_test::UserRoot(std::getenv("QUILLAR_ROOT"));
    before_ = startup_test::UserTables();
    KLBDEExit();
  }

  // Runs the work (its result 0 for success) in a child of this process, once to its end and then killed
  // after a random part of that time (up to a little more, so that some runs end on their own); after
  // each a normal start, whose rows must be those of before. The shard takes every kShards-th kill point.
  void KillAtRandomPoints(const std::function<LONG()>& work) {
    auto run = [&](int number, std::chrono::microseconds after) {
      const pid_t child = ::fork();
      if (child == 0) {
        BackupClockOfRun(number);
        KLBDEInit(1, 1);
        ::_exit(work() == 0 ? 0 : 1);
      }
      if (after.count() >= 0) {
        std::this_thread::sleep_for(after);
        ::kill(child, SIGKILL);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      return status;
    };
    const auto started = std::chrono::steady_clock::now();
    const int whole_run = run(0, std::chrono::microseconds(-1));
    const auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    ASSERT_TRUE(WIFEXITED(whole_run) && WEXITSTATUS(whole_run) == 0) << "the work succeeds when left alone";
    std::mt19937 random(66);
    std::uniform_int_distribution<long> moment(0, whole.count() * 11 / 10);
    for (int number = 1; number <= kKills; ++number) {
      const std::chrono::microseconds kill_after(moment(random));
      if (number % kShards != GetParam()) continue;
      SCOPED_TRACE("run " + std::to_string(number));
      run(number, kill_after);
      ASSERT_EQ(1, KLBDEInit(1, 1));
      LONG handed_on = 0;
      EXPECT_EQ(0, Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on));
      EXPECT_FALSE(fs::exists(DataFolderAside::Folder()));
      const startup_test::Tables after = startup_test::UserTables();
      KLBDEExit();
      ASSERT_TRUE(before_ == after) << startup_test::FirstDifference(before_, after);
    }
  }

  startup_test::Tables before_;
};

}  // namespace

TEST_P(StartupKill, ARepairAfterTheCrashFlagKilledAnywhereLosesNoRow) {
  KillAtRandomPoints([] {
    LONG handed_on = 0;
    return Brunok_MakeDatabaseGood(0, 1, 0, 0, &handed_on);
  });
}

TEST_P(StartupKill, ACompleteRestoreKilledAnywhereLosesNoRow) {
  ASSERT_EQ(1, KLBDEInit(1, 1));
  std::string archive;
  BackupClockOfRun(kKills + 1);
  ASSERT_EQ(0, WriteFullBackup(0, archive));
  KLBDEExit();
  KillAtRandomPoints([archive] { return RestoreBackupArchive(0, 0, archive.c_str(), true, true); });
}

INSTANTIATE_TEST_SUITE_P(Shards, StartupKill, ::testing::Range(0, kShards));
