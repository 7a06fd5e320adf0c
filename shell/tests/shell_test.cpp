#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brunok/clients.h"
#include "brunok/engine.h"
#include "crash_rule.h"
#include "framework/file_descriptor.h"
#include "framework/host_path.h"
#include "gui/resources.h"
#include "ipc/bus.h"
#include "planning_engine/planning_engine.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/folders.h"
#include "win/process.h"
#include "win/profile.h"
#include "window/message_loop.h"

namespace {

namespace fs = std::filesystem;

std::string Root() { return std::getenv("QUILLAR_ROOT"); }
std::string TracePath() { return Root() + "/trace.txt"; }

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string HostPathOf(LONG id) {
  char path[261] = {};
  return framework::HostPath(KTGetTrueTableName(id, path));
}

std::string Setting(const char* key) {
  char value[64] = {};
  GetPrivateProfileString("general", key, "", value, sizeof value, KTGetLocalProfileFile());
  return value;
}

void SetSetting(const char* key, const char* value) {
  ASSERT_TRUE(WritePrivateProfileString("general", key, value, KTGetLocalProfileFile()));
}

std::string SnapshotPrefix() { return Root() + "/snapshot/start"; }

// Runs the shell on the test's data root with its test switch until it ends, pumping this process's loop
// (a bus served here answers meanwhile); its exit code, or -1 when it did not end in time.
// With press_key the switch first presses a key on the view once the start has ended.
int RunShell(const std::string& program = "quillar", const std::vector<std::string>& arguments = {},
             bool press_key = false) {
  setenv("QUILLAR_TRACE", TracePath().c_str(), 1);
  setenv("QUILLAR_SNAPSHOT", ((press_key ? "key:" : "") + SnapshotPrefix()).c_str(), 1);
  const std::string path = program == "quillar" ? (fs::path(quillar_test::kBinDir) / "quillar").string() : program;
  const long child = win::StartChild(path, arguments);
  unsetenv("QUILLAR_SNAPSHOT");
  unsetenv("QUILLAR_TRACE");
  if (child <= 0) return -2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int status = 0;
  while (waitpid(static_cast<pid_t>(child), &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      win::TerminateChild(child);
      return -1;
    }
    if (window::ProcessPendingWork() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until another process holds an exclusive flock on the file.
void WaitUntilHeldElsewhere(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    const framework::FileDescriptor file = framework::FileDescriptor::Open(path, O_RDWR);
    if (file.valid()) {
      const framework::FileLock probe(file, framework::LockMode::exclusive, framework::FileLock::try_once);
      if (!probe.held()) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  FAIL() << "nobody took the lock on " << path;
}

bool Traced(const std::string& text) { return Read(TracePath()).find(text) != std::string::npos; }

int TimesTraced(const std::string& text) {
  const std::string trace = Read(TracePath());
  int times = 0;
  for (std::size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + text.size())) ++times;
  return times;
}

// A process of ours that holds an exclusive lock on the file until it is killed: this program run as the
// child test below.
long StartLockHolder(const std::string& path) {
  std::ofstream(Root() + "/hold-path") << path;
  const long holder = win::StartChild(fs::read_symlink("/proc/self/exe"), {"--gtest_filter=LockHolder.Child"});
  WaitUntilHeldElsewhere(path);
  return holder;
}

}  // namespace

TEST(LockHolder, Child) {
  std::ifstream in(Root() + "/hold-path");
  std::string path;
  if (!std::getline(in, path)) GTEST_SKIP() << "runs only as the child of the lock tests";
  fs::create_directories(fs::path(path).parent_path());
  const framework::FileDescriptor file = framework::FileDescriptor::Open(path, O_RDWR | O_CREAT);
  const framework::FileLock lock(file, framework::LockMode::exclusive, framework::FileLock::try_once);
  ASSERT_TRUE(lock.held());
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// The program's icon is compiled in, under its id.
TEST(Shell, HasItsIcon) {
  const QImage icon = gui::IconImage(gui::LoadIcon(159));
  ASSERT_FALSE(icon.isNull());
  EXPECT_GE(icon.width(), 16);
}

TEST(CrashRule, CountsStartsAndRestoresAtTheMaximumOrAfterSetUp) {
  struct Case {
    bool detection;
    LONG counter, maximum;
    bool after_setup;
    bool restore, write;
    LONG written;
  };
  const Case cases[] = {
      {true, 4, 5, false, false, true, 5},   // raised to the maximum, no restore yet
      {true, 5, 5, false, true, true, 0},    // at the maximum: restore, start again
      {true, -3, 5, false, false, true, 1},  // a negative counter is written as 1
      {true, 0, 5, true, true, true, 0},     // the first start after set-up restores
      {false, 5, 5, true, false, false, 0},  // "no" or "never": nothing counted
  };
  for (const Case& c : cases) {
    const CrashDecision decision = ApplyCrashRule(c.detection, c.counter, c.maximum, c.after_setup);
    EXPECT_EQ(c.restore, decision.restore) << c.counter;
    EXPECT_EQ(c.write, decision.write_counter) << c.counter;
    if (c.write) {
      EXPECT_EQ(c.written, decision.counter) << c.counter;
    }
  }
}

TEST(Shell, StartsOnAFreshDataRootAndLeavesItReady) {
  ASSERT_EQ(0, RunShell());
  EXPECT_TRUE(Traced("Init Instance end   ----------"));
  EXPECT_TRUE(Traced("Exit Instance end   ----------"));
  EXPECT_FALSE(Traced("box ")) << Read(TracePath());
  EXPECT_GT(fs::file_size(HostPathOf(103002)), 0u) << "the search table was built";
  EXPECT_EQ(1, TimesTraced("Brunok_Init_BLSKURZ:begin"));
  EXPECT_EQ(1, TimesTraced("Brunok_Init_Recipes_And_BLS_Extension:begin"))
      << "the own foods and recipes go into the search tables once, after their build";
  for (const char* script : {"WINWORD.EXE", "EXCEL.EXE"}) {
    char folder[261] = {};
    const fs::path path = fs::path(framework::HostPath(KTGetAliasPath(":WINWORD:", folder))) / script;
    EXPECT_TRUE((fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none) << script;
  }
  char planner[261] = {};
  const fs::path opt = framework::HostPath(KTGetAliasPath(":OPT:", planner));
  EXPECT_EQ(fs::path(quillar_test::kBinDir) / "tarvolin", fs::read_symlink(opt / "Tarvolin"));
  EXPECT_TRUE((fs::status(opt / "VM_BAT.BAT").permissions() & fs::perms::owner_exec) != fs::perms::none);
  // The automation engine is the stand-in beside the program.
  for (const char* prog_id : planning_engine::kProgIds) {
    SCODE code = 0;
    EXPECT_EQ((fs::path(quillar_test::kBinDir) / planning_engine::kServer).string(),
              automation::ServerOfProgId(prog_id, &code))
        << prog_id;
  }
  EXPECT_EQ("no", Setting("system crash detection")) << "a normal end";
  EXPECT_EQ("no", Setting("after setup"));
  // The next start finds everything in place and starts again.
  fs::remove(TracePath());
  ASSERT_EQ(0, RunShell());
  EXPECT_FALSE(Traced("box ")) << Read(TracePath());
}

// The start after a reorganisation, which leaves "after setup" on, the food table's repair asked for and the
// crash counter at its maximum, and whose exit keeps the crash marker (the rebuild flag is set): it restores
// and rebuilds the database, clears those marks and ends with the menu shown, the client made before still
// there.
TEST(Shell, TheStartAfterAReorganisationRebuildsTheDatabaseClearsItsMarksAndShowsTheMenu) {
  ASSERT_EQ(0, RunShell());
  ASSERT_EQ(1, KLBDEInit(1, 1));
  CFK client;
  client.SetParts('C', "A0", nullptr, nullptr);
  ASSERT_EQ(1, BrunokNewClient(&client, 1));
  KLBDEExit();
  KTIniWriteSystemAfterSetupYes();
  KTIniWriteSystemNutInst(1);
  KTIniSetSystemCrashCounter(KTIniGetSystemCrashMax());
  SetSetting("system crash detection", "yes");
  fs::remove(TracePath());
  fs::remove(SnapshotPrefix() + ".txt");
  ASSERT_EQ(0, RunShell("quillar", {}, true));
  EXPECT_EQ("no", Setting("after setup"));
  EXPECT_EQ("no", Setting("nut inst"));
  EXPECT_EQ("0", Setting("system crash count"));
  EXPECT_TRUE(Traced("Init Instance end")) << Read(TracePath());
  EXPECT_NE(std::string::npos, Read(SnapshotPrefix() + ".txt").find("#32770\t0\t\"Men\xFC\"\tvisible\tenabled\n"));
  ASSERT_EQ(1, KLBDEInit(1, 1));
  ClientDataRecord record;
  EXPECT_NE(0, BrunokClientGetData(&client, &record)) << "the client made before";
  KLBDEExit();
}

TEST(Shell, NeverLeavesTheCrashMarkerAndTheCounterAlone) {
  ASSERT_EQ(0, RunShell());
  SetSetting("system crash detection", "never");
  SetSetting("system crash count", "3");
  ASSERT_EQ(0, RunShell());
  EXPECT_EQ("never", Setting("system crash detection"));
  EXPECT_EQ("3", Setting("system crash count"));
}

TEST(Shell, AnAliasWithoutItsFolderStopsTheStartWithTheAliasHintOnly) {
  ASSERT_TRUE(WritePrivateProfileString("alias", "OPT", (Root() + "/nowhere").c_str(), KTGetLocalProfileFile()));
  EXPECT_EQ(1, RunShell());
  EXPECT_TRUE(Traced("die Aliase, sie sind nicht alle g")) << Read(TracePath());
  EXPECT_FALSE(Traced("Die BDE konnte nicht initialisiert werden"));
}

TEST(Shell, AHeldDataLockRefusesTheStartAndAKilledHolderBlocksNobody) {
  const long holder = StartLockHolder(HostPathOf(1300031));
  ASSERT_GT(holder, 0);
  EXPECT_EQ(0, RunShell());
  EXPECT_TRUE(Traced("Die Datenbank wird von einer anderen Arbeitsstation aus verwendet und ist gesperrt."));
  EXPECT_FALSE(Traced("Exit Instance")) << "the engine was never started";
  EXPECT_EQ("", Setting("system crash detection")) << "the crash marker untouched";
  ASSERT_TRUE(win::TerminateChild(holder));
  fs::remove(TracePath());
  EXPECT_EQ(0, RunShell());
  EXPECT_TRUE(Traced("Exit Instance end")) << Read(TracePath());
}

TEST(Shell, ASecondShellActivatesTheFirstAndEndsItsPlanModuleNot) {
  // This process stands for the running shell: it holds the instance lock and serves the bus.
  win::EnsureFolder(win::RuntimeFolder());
  const std::string instance = framework::HostPath(win::RuntimeFolder()) + "/quillar.lock";
  const long first = StartLockHolder(instance);
  ASSERT_GT(first, 0);
  auto bus = ipc::Bus::Serve(ipc::MakeSessionToken());
  ASSERT_TRUE(bus);
  int activated = 0;
  bus->SetActivateHandler([&] { ++activated; });
  const fs::path plan_module = fs::path(Root()) / "velmo";
  fs::copy_file("/bin/sleep", plan_module);
  const long velmo = win::StartChild(plan_module.string(), {"60"});
  ASSERT_GT(velmo, 0);

  EXPECT_EQ(0, RunShell());
  EXPECT_EQ(1, activated);
  EXPECT_EQ(0, waitpid(static_cast<pid_t>(velmo), nullptr, WNOHANG)) << "the first one's plan module runs on";
  EXPECT_FALSE(Traced("Init Instance end"));
  win::TerminateChild(velmo);
  win::TerminateChild(first);
}

// The program as a person starts it, its frame and view shown (offscreen here): the switch saves the
// composed frame and the window listing once the start has ended, and the program ends normally.
TEST(Shell, ShowsItsFrameWithTheLogoAndSavesItThroughTheTestSwitch) {
  ASSERT_EQ(0, RunShell());
  const QImage picture(QString::fromStdString(SnapshotPrefix() + ".png"));
  ASSERT_FALSE(picture.isNull());
  int grey = 0, white = 0, other = 0;
  for (int y = 0; y < picture.height(); y += 4) {
    for (int x = 0; x < picture.width(); x += 4) {
      const QColor colour = picture.pixelColor(x, y);
      (colour == QColor(192, 192, 192) ? grey : colour == QColor(255, 255, 255) ? white : other)++;
    }
  }
  EXPECT_GT(grey, 0);
  EXPECT_GT(white, 100) << "the logo the new data root got in the start's first step";
  EXPECT_GT(other, 100) << "the version and the status line are drawn";
  const std::string listing = Read(SnapshotPrefix() + ".txt");
  EXPECT_NE(std::string::npos, listing.find("Afx:400000:8\t0\t\"Quillar\"\tvisible\tenabled\n")) << listing;
  EXPECT_NE(std::string::npos, listing.find("\t59648\t")) << "the view: " << listing;
  EXPECT_NE(std::string::npos, listing.find("\t59393\t")) << "the status line: " << listing;
}

// The distinct colours in a band of rows of the picture.
size_t ColoursIn(const QImage& picture, int top, int bottom) {
  std::set<QRgb> colours;
  for (int y = top; y < std::min(bottom, picture.height()); ++y)
    for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
  return colours.size();
}

// The menu stands in the frame: after the switch's key press on a fresh data root, at once with "dont wait"
// on its next start.
TEST(Shell, ShowsTheMenuInItsFrameWithTheFormsNotYetBuiltDisabled) {
  for (const bool dont_wait : {false, true}) {
    SCOPED_TRACE(dont_wait ? "dont wait" : "key press");
    fs::remove(SnapshotPrefix() + ".txt");
    if (dont_wait) SetSetting("dont wait", "yes");
    ASSERT_EQ(0, RunShell("quillar", {}, !dont_wait));
    SetSetting("dont wait", "no");
    const QImage picture(QString::fromStdString(SnapshotPrefix() + ".png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(ColoursIn(picture, 0, 28), 4u) << "the section tabs";
    EXPECT_GT(ColoursIn(picture, 34, 72), 8u) << "the row of buttons";
    if (dont_wait) picture.save(QString::fromStdString(std::string(quillar_test::kArtifacts) + "/shell_menu.png"));
    const std::string listing = Read(SnapshotPrefix() + ".txt");
    EXPECT_NE(std::string::npos, listing.find("#32770\t0\t\"Men\xFC\"\tvisible\tenabled\n")) << listing;
    for (const char* tab : {"Klienten", "Pl\xE4ne, GV", "Standardprotokolle, Rezepte, BLS-Erweiterungen",
                            "Sichern, Datenimport, R\xFC"
                            "cksichern, Konfiguration"})
      EXPECT_NE(std::string::npos, listing.find("\"" + std::string(tab) + "\"\tvisible")) << tab;
    // Exit, Help, the client forms, the consumption form and the plan module work. The plans' management
    // belongs to the plans' section. Each button is named by the caption it draws.
    EXPECT_NE(std::string::npos, listing.find("BUTTON\t1248\t\"Pl\xE4ne verwalten\"\thidden")) << listing;
    for (const auto& [button, name] :
         std::initializer_list<std::pair<const char*, const char*>>{{"1237", "Hilfe"},
                                                                    {"1236", "Beenden"},
                                                                    {"1233", "Klientendaten"},
                                                                    {"1234", "Klienten verwalten"},
                                                                    {"1235", "Verzehrsprotokoll"},
                                                                    {"1238", "Plan f\xFCr Klient"}})
      EXPECT_NE(std::string::npos,
                listing.find("BUTTON\t" + std::string(button) + "\t\"" + name + "\"\tvisible\tenabled"))
          << button;
  }
}

// The same under a virtual X server, where one is installed.
TEST(Shell, ShowsItsFrameUnderAnXServer) {
  const std::string xvfb_run = win::FindOnPath("xvfb-run");
  if (xvfb_run.empty()) GTEST_SKIP() << "no xvfb-run installed";
  const std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  const int code = RunShell(xvfb_run, {"-a", (fs::path(quillar_test::kBinDir) / "quillar").string()});
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  ASSERT_EQ(0, code);
  EXPECT_FALSE(QImage(QString::fromStdString(SnapshotPrefix() + ".png")).isNull());
  EXPECT_NE(std::string::npos, Read(SnapshotPrefix() + ".txt").find("Afx:400000:8"));
}
