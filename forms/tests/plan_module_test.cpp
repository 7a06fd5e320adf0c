// The menu dialog and the plan module: the clipboard records both ways through the pipe against a plan
// window of the test's own, the plan codes and timers, and the real plan module started by the Plan
// button in a process of its own, raised again, ended, killed, and a start that fails.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "common/clip/pipe_clip_record.h"
#include "forms_fixture.h"
#include "ipc/bus.h"
#include "menu/menu_dlg.h"
#include "raw_peer.h"
#include "test_paths.h"
#include "win/process.h"
#include "win/process_list.h"

namespace {

// Runs the loop until done or the time runs out; false then.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 30000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is tested before the deadline, so work that is already finished counts as
  // success even with no time left. done may also run many times and has to be cheap and
  // repeatable.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Sleeps just when the loop had nothing to do, so a backlog of messages is worked off without
    // delay and an idle wait does not burn the processor.
    if (window::ProcessPendingWork() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The plan module's end of the pipe as its frame acts on the codes: the records it gets, and the bytes
// it writes when asked for its records.
class PipePlanWindow {
 public:
  PipePlanWindow() {
    // The window procedure keeps this object's address, so the object must stay in place while the
    // window lives. The destructor destroys the window for that reason.
    handle = window::CreateWindowModel({"Afx:400000:8", "Velmo", 0, 0, WS_VISIBLE, {300, 200, 700, 500}},
                                       [this](HWND, UINT message, WPARAM code, LPARAM argument) -> LRESULT {
                                         if (message == WM_USER) On(code, argument);
                                         return 0;
                                       });
  }
  ~PipePlanWindow() { DestroyWindow(handle); }
  void On(WPARAM code, LPARAM argument) {
    codes.push_back(code);
    // The fixture has opened this end already, so the code normally changes nothing. The test
    // keeps a second open from replacing a handle in use.
    if (code == KM_OPEN_PIPE && pipe.m_hPipe == INVALID_PIPE_HANDLE) pipe.Open(".", "QUILCLIPPIPE");
    if (code == KM_CLIP_BEGIN) announced = static_cast<LONG>(argument);
    // Each of these codes takes one record of fixed size out of the pipe. A failed read adds
    // nothing to received, so a missing record shows up as a wrong size in the test.
    if (code == KM_CLIP_READ_ITEM) {
      std::uint8_t record[kClipRecordBytes];
      DWORD got = 0;
      if (pipe.Read(record, sizeof record, &got)) {
        CString key_text, name;
        ReadClipRecord(record, key_text, name);
        received.push_back(key_text.str() + "|" + name.str());
      }
    }
    DWORD written = 0;
    // The count and all records go out in one write, before the sender of the code reads the first
    // of them. What the reader leaves stays in the pipe.
    if (code == KM_PREPARE_WRITE_PIPE) pipe.Write(answer.data(), static_cast<DWORD>(answer.size()), &written);
  }
  bool Got(WPARAM code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
  HWND handle = 0;
  CNamedPipe pipe;
  std::vector<WPARAM> codes;
  // A start value that no tested count equals, so an announcement that never came cannot pass for
  // one.
  LONG announced = -99;
  std::vector<std::string> received;
  std::string answer;  // the count and the records, written at once on 52
};

// The count as the bytes of the pipe. The length is given to the string because the bytes may hold
// zeros, at which a plain C string would end.
std::string Count(LONG count) {
  std::uint8_t bytes[kClipCountBytes];
  WriteClipCount(count, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string Record(const char* key_text, const char* name) {
  std::uint8_t bytes[kClipRecordBytes];
  WriteClipRecord(key_text, name, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The whole clipboard as one comparable text, each item as key|name; in clipboard order, for
// example "B LS C100100|Gerste;B LS C100200|Quinoa;". An empty clipboard gives an empty text.
std::string ClipboardText() {
  std::string text;
  for (CClipItem* item = KLClipFindFirstItem(); item; item = KLClipFindNextItem())
    text += item->Key.GetDisplayText().str() + "|" + item->Name.str() + ";";
  return text;
}

// Holds both ends of the pipe in one process: the menu dialog has the server end, plan_ the other.
// The tests can thus see each code and record without starting a plan module.
class PlanPipeTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    InstallMenuDialog();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(100, 50, 1024, 600));
    OpenMenu();
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
    // The server end must exist before plan_ can open it by name on the next line. Both names mean
    // the same pipe, here written in full and there without its prefix.
    ASSERT_TRUE(menu_->Pipe().Create("\\\\.\\pipe\\QUILCLIPPIPE", PIPE_ACCESS_DUPLEX, 0, 2, 288, 288, 300));
    ASSERT_TRUE(plan_.pipe.Open(".", "QUILCLIPPIPE"));
    // Registers the window directly, without the KM_PLAN_HWND code by which a plan module
    // announces itself. The test of the plan codes takes this back first.
    Forms().plan_window = plan_.handle;
    KLClipRemoveAll();
  }
  void TearDown() override {
    // These entries are global and would outlive the fixture. They go before CloseShell, so the
    // shell closes with no plan window registered, although plan_ still has its own.
    Forms().plan_window = 0;
    Forms().plan_active = 0;
    KLClipRemoveAll();
    CloseShell();
  }
  // Fills the clipboard with one food for each name, the keys numbered by position: the first is
  // C100100, the second C100200. The number has room for one digit, so nine names are the limit.
  // The clipboard ends up marked as changed.
  void Foods(std::initializer_list<const char*> names, LONG mode) {
    KLClipRemoveAll();
    int n = 1;
    for (const char* name : names) {
      CFK key;
      key.SetParts('B', "LS", ("C100" + std::to_string(n++) + "00").c_str(), nullptr);
      KLClipAdd(&key, name);
    }
    KLClipSetMode(mode);
    KLClipSetChangeForPlanmodul();
  }
  CMenuDlg* menu_ = nullptr;
  PipePlanWindow plan_;
};

TEST_F(PlanPipeTest, TheFormsClipboardGoesToThePlanOnlyWhenChangedAndOfAPlanKind) {
  struct Case {
    const char* what;
    LONG mode;
    bool changed;
    // How many foods are left on the clipboard when it is offered to the plan, out of the two that
    // Foods puts there.
    int items;
    bool sent;
  };
  const Case cases[] = {
      {"two foods", 1, true, 2, true}, {"a recipe clipboard", 4, true, 1, true},  {"unchanged", 1, false, 2, false},
      {"empty", 1, true, 0, false},    {"clients, not foods", 2, true, 2, false},
  };
  Forms().plan_active = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plan_.codes.clear();
    plan_.received.clear();
    Foods({"Gerste", "Quinoa"}, c.mode);
    if (c.items == 0) KLClipRemoveAll();
    // Removes the second food, Quinoa, as the index starts at 0. Gerste stays, and the check of
    // the first received record relies on that.
    if (c.items == 1) KLClipRemoveAt(1);
    // Comes after all edits of the clipboard, so that none of them can set the mark again.
    if (!c.changed) KLClipResetChangeForPlanmodul();
    menu_->WriteClipboardToPlan(0);
    // The settings and the pipe are handed over in every case, sent or not. What depends on the
    // mark, the mode and the number of items is the announcement of records.
    EXPECT_TRUE(plan_.Got(KM_READ_PLAN_INI));
    EXPECT_TRUE(plan_.Got(KM_OPEN_PIPE));
    EXPECT_EQ(c.sent, plan_.Got(KM_CLIP_BEGIN));
    if (c.sent) {
      EXPECT_EQ(c.items, plan_.announced);
      // Stops the test on a wrong size, as the next line reads the first record.
      ASSERT_EQ(static_cast<std::size_t>(c.items), plan_.received.size());
      EXPECT_EQ("B LS C100100|Gerste", plan_.received[0]);
    }
  }
  Forms().plan_active = 0;
  plan_.codes.clear();
  menu_->WriteClipboardToPlan(0);
  EXPECT_TRUE(plan_.codes.empty()) << "nothing while the plan is not the working window";
}

TEST_F(PlanPipeTest, ThePlansRecordsReplaceTheFormsClipboardUnlessTheCountIsNoCount) {
  struct Case {
    const char* what;
    std::string answer;
    const char* clipboard;  // what the forms' clipboard holds afterwards
    size_t boxes;
  };
  const std::string three_words = Record("B LS C100700", "Hafer");
  // A count of 0, -1 or 1073741824 leaves the old "Alt" in place. A key text of two words gets
  // blanks for the missing kind, and a fourth word is dropped. When the second record breaks off
  // after 100 bytes, the first is kept and one box appears.
  const Case cases[] = {
      {"no records", Count(0), "B LS C100100|Alt;", 0},
      {"a count of -1", Count(-1), "B LS C100100|Alt;", 0},
      {"a count of 2^30", Count(1 << 30), "B LS C100100|Alt;", 0},
      {"two words, four words", Count(2) + Record("LS C100100", "Zwei") + Record("B LS C100200 X", "Vier"),
       "       |Zwei;B LS C100200|Vier;", 0},
      {"a record cut off", Count(2) + three_words + three_words.substr(0, 100), "B LS C100700|Hafer;", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Foods({"Alt"}, 1);
    plan_.answer = c.answer;
    // The sink keeps the boxes of earlier cases, so the number is compared as a difference.
    const std::size_t boxes = sink_.boxes().size();
    menu_->ReadClipboardFromPlan();
    EXPECT_EQ(c.clipboard, ClipboardText());
    EXPECT_EQ(c.boxes, sink_.boxes().size() - boxes);
    if (std::string(c.clipboard) != "B LS C100100|Alt;") {
      // Foods set mode 1 just before, so a 6 shows that the reading itself set the mode.
      EXPECT_EQ(6, KLClipGetMode());
      EXPECT_EQ(0, KLGetCutMode());
    }
    // Whatever was left in the pipe goes, so that the next case starts in step.
    char rest[1024];
    DWORD got = 0;
    // Waiting is turned off for the draining, since a waiting read on the empty pipe would not
    // come back. It is turned on again afterwards for the next case.
    menu_->Pipe().SetMode(TRUE, FALSE);
    while (menu_->Pipe().Read(rest, sizeof rest, &got)) {
    }
    menu_->Pipe().SetMode(TRUE, TRUE);
  }
  Forms().plan_active = 1;
  plan_.codes.clear();
  menu_->ReadClipboardFromPlan();
  EXPECT_TRUE(plan_.codes.empty()) << "nothing while the plan is the working window";
}

TEST_F(PlanPipeTest, ThePlanCodesRegisterRaiseAndForgetThePlanWindow) {
  Forms().plan_window = 0;
  // The answer has to be laid down first, because SendMessage returns only after the box has been
  // shown and answered.
  sink_.AnswerBox("Noch kein Planhandle", IDOK);
  menu_->SendMessage(WM_USER, KM_PLAN_READY, 0);
  EXPECT_EQ(0, Forms().plan_active) << "5 before 6";
  menu_->SendMessage(WM_USER, KM_PLAN_HWND, static_cast<LPARAM>(plan_.handle));
  EXPECT_EQ(plan_.handle, Forms().plan_window);
  plan_.codes.clear();
  menu_->SendMessage(WM_USER, KM_PLAN_READY, 0);
  EXPECT_EQ(1, Forms().plan_active);
  EXPECT_FALSE(frame_.IsWindowVisible()) << "the plan is the working window";
  EXPECT_EQ(plan_.handle, KTGetPlanHwnd());
  EXPECT_TRUE(plan_.Got(KM_READ_PLAN_INI)) << "settings and clipboard handed over";
  // No manual clock is set in this test, so the timer needs real time to pass before Pump can
  // deliver it.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  Pump();
  EXPECT_TRUE(plan_.Got(KM_RAISE_PLAN)) << "timer 1143";
  plan_.codes.clear();
  menu_->SendMessage(WM_USER, KM_PLAN_TO_FRONT, 0);
  // Compares the whole list: bringing the plan to the front sends this one code and does not hand
  // over settings or clipboard again.
  EXPECT_EQ(std::vector<WPARAM>{KM_RAISE_PLAN}, plan_.codes);
  menu_->SendMessage(WM_USER, KM_PLAN_ENDED, 0);
  EXPECT_EQ(0u, Forms().plan_window);
  EXPECT_EQ(0, Forms().plan_active);
  EXPECT_EQ(INVALID_PIPE_HANDLE, menu_->Pipe().m_hPipe);
  EXPECT_TRUE(frame_.IsWindowVisible());
  EXPECT_EQ(std::vector<WPARAM>{KM_RAISE_PLAN}, plan_.codes) << "nothing is read back at the end";
}

// ---- the real plan module in a process of its own ----

// The process's command line once its program has it: the start returns when the exec has begun, and
// on a busy machine the new program's arguments may be set up only a moment later (empty until then).
// Waits without running the loop, so that no report of the program is handled meanwhile.
std::string CommandLine(long process) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string text;
  for (;;) {
    std::ifstream in("/proc/" + std::to_string(process) + "/cmdline", std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    if (!text.empty() || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The system separates the arguments in this file with zero bytes. As blanks they let the tests
  // search for several arguments in a row.
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

// The plan modules on this test's data root (others may run on the machine).
int PlanModulesRunning() {
  // The closing zero byte belongs to the search text, as it ends each entry of the environment.
  // Without it a root /tmp/a would also match a process on /tmp/ab.
  const std::string mine = std::string("QUILLAR_ROOT=") + std::getenv("QUILLAR_ROOT") + '\0';
  win::CProcessList list;
  win::ProcessEntry entry;
  int count = 0;
  for (int more = list.ProcessFirst(entry); more; more = list.ProcessNext(entry)) {
    // The length is tested first, since for a name shorter than six characters the start position
    // would wrap round and compare would throw.
    if (entry.name.size() < 6 || entry.name.compare(entry.name.size() - 6, 6, "/velmo") != 0) continue;
    // A process that has ended meanwhile, or whose environment may not be read, gives an empty
    // text and is not counted.
    std::ifstream in("/proc/" + std::to_string(entry.process_id) + "/environ", std::ios::binary);
    const std::string environment{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (environment.find(mine) != std::string::npos) ++count;
  }
  return count;
}

// Runs the built velmo program as a child process, so its reports arrive only while the loop runs.
// Tests wait with PumpUntil, not with a plain sleep.
class PlanModuleTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    bus_ = ipc::Bus::Serve(ipc::MakeSessionToken());
    ASSERT_NE(nullptr, bus_);
    CFK key;
    key.SetParts('C', "A0", "", nullptr);
    ASSERT_EQ(1, BrunokNewClient(&key, 1));
    client_ = key;
    KTSetGV(0);
    KTSetClient2(&client_);
    KTWriteIniClient2();
    InstallMenuDialog();
    SetPlanModuleProgram(std::string(quillar_test::kBinDir) + "/velmo");
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(100, 50, 1024, 600));
    OpenMenu();
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
  }
  void TearDown() override {
    // menu_ is still null when SetUp stopped early, and the process is 0 once the plan module has
    // ended. Otherwise the child is ended here, so a failed test leaves none running.
    const long process = menu_ ? menu_->PlanProcess() : 0;
    if (process > 0) win::TerminateChild(process);
    SetPlanModuleProgram("");
    KLClipRemoveAll();
    CloseShell();
    // Goes last, so that the bus is still served while the child ends and the shell closes.
    bus_.reset();
  }
  bool MenuEnabled() const { return ::IsWindowEnabled(menu_->m_hWnd); }
  std::unique_ptr<ipc::Bus> bus_;
  CFK client_;
  CMenuDlg* menu_ = nullptr;
};

TEST_F(PlanModuleTest, ThePlanButtonStartsThePlanModuleWhichTakesTheClipboardAndGivesItBack) {
  CFK food;
  food.SetParts('B', "LS", "C100100", nullptr);
  KLClipAdd(&food, "Gerste");
  food.SetParts('B', "LS", "C100200", nullptr);
  KLClipAdd(&food, "Quinoa");
  KLClipSetMode(1);
  KLClipSetChangeForPlanmodul();

  menu_->OnPlanButton();
  const long process = menu_->PlanProcess();
  ASSERT_GT(process, 0);
  const std::string line = CommandLine(process);
  EXPECT_NE(std::string::npos, line.find("/velmo False Nr ")) << line;
  EXPECT_NE(std::string::npos, line.find(" " + std::to_string(menu_->m_hWnd) + " \\\\.\\pipe\\QUILCLIPPIPE")) << line;
  EXPECT_EQ(std::string::npos, line.find(ipc::Bus::ServedToken())) << "the token is no argument";
  // Holds because the loop has not run since the button was pressed, so no report can have been
  // handled yet.
  EXPECT_FALSE(MenuEnabled()) << "until the plan module reports";
  ASSERT_TRUE(PumpUntil([] { return Forms().plan_active == 1; })) << "6, then 5";
  EXPECT_TRUE(sink_.boxes().empty()) << (sink_.boxes().empty() ? "" : sink_.boxes()[0].text.str());
  const HWND plan = Forms().plan_window;
  EXPECT_EQ(2, window::SlotOfHandle(plan));
  EXPECT_TRUE(MenuEnabled());
  EXPECT_FALSE(frame_.IsWindowVisible());
  EXPECT_TRUE(::IsWindowVisible(plan));

  // A form opened from the menu takes the plan's clipboard back: the two foods, as the plan grid has them.
  KLClipRemoveAll();
  CloseAllForms(true);
  EXPECT_EQ(0, Forms().plan_active);
  // The clipboard was emptied just before the forms were closed, so these items can only have come
  // back from the plan module.
  EXPECT_EQ("B LS C100100|Gerste;B LS C100200|Quinoa;", ClipboardText());
  EXPECT_EQ(6, KLClipGetMode());
  EXPECT_EQ(0, KLGetCutMode());
  EXPECT_TRUE(frame_.IsWindowVisible());
  EXPECT_FALSE(::IsWindowVisible(plan)) << "the plan module runs hidden";

  // Plan again raises the hidden window; no second process.
  menu_->OnPlanButton();
  EXPECT_EQ(process, menu_->PlanProcess());
  EXPECT_TRUE(::IsWindowVisible(plan));
  EXPECT_EQ(1, Forms().plan_active);
  EXPECT_EQ(1, PlanModulesRunning());

  // The shell's end ends the plan module.
  ClosePlanModule();
  // The menu dialog learns of the end through the loop, so this has to pump. The process number
  // was saved at the start because PlanProcess is 0 from here on.
  EXPECT_TRUE(PumpUntil([&] { return menu_->PlanProcess() == 0; }, 20000)) << "the watch saw it end";
  EXPECT_FALSE(win::ProcessExists(process));
}

TEST_F(PlanModuleTest, AKilledPlanModuleGivesTheWindowsBack) {
  sink_.AnswerBox("unerwartet beendet", IDOK);
  menu_->OnPlanButton();
  ASSERT_TRUE(PumpUntil([] { return Forms().plan_active == 1; }));
  ::kill(static_cast<pid_t>(menu_->PlanProcess()), SIGKILL);
  // SIGKILL cannot be handled, so the plan module sends no closing code. The menu dialog has to
  // notice the end by itself.
  ASSERT_TRUE(PumpUntil([] { return Forms().plan_window == 0; }, 5000));
  EXPECT_TRUE(MenuEnabled());
  EXPECT_TRUE(frame_.IsWindowVisible());
  EXPECT_EQ(0, menu_->PlanProcess());
  EXPECT_EQ(1u, sink_.boxes().size());
}

// The plan module posts its end and ends at once. The watch's tick may come in the very pass in which
// that happened, after the bus was read: the end is seen before its notice is handled, and is still a
// normal one, no box.
TEST_F(PlanModuleTest, AnEndSeenBeforeItsNoticeIsReadIsANormalEnd) {
  const std::string waiting = std::string(std::getenv("QUILLAR_ROOT")) + "/waiting";
  std::ofstream(waiting) << "#!/bin/sh\nexec sleep 60\n";
  ::chmod(waiting.c_str(), 0755);
  SetPlanModuleProgram(waiting);
  const HWND plan = window::CreateWindowModel({"Afx:400000:8", "Velmo", 0, 0, WS_VISIBLE, {300, 200, 700, 500}},
                                              [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  menu_->OnPlanButton();
  const long process = menu_->PlanProcess();
  ASSERT_GT(process, 0);
  // The plan module's side of the bus by hand, so that its end comes at a moment of the test's choosing.
  ipc_test::RawPeer end;
  ASSERT_TRUE(end.connected());
  end.Write(ipc_test::kHelloFrame, 0, 0, 0, ipc::Bus::ServedToken());
  std::uint32_t welcome[11] = {};
  ASSERT_TRUE(end.Read(welcome));
  ASSERT_EQ(ipc_test::kWelcomeFrame, welcome[0]);
  menu_->SendMessage(WM_USER, KM_PLAN_HWND, static_cast<LPARAM>(plan));
  menu_->SendMessage(WM_USER, KM_PLAN_READY, 0);
  ASSERT_EQ(1, Forms().plan_active);

  end.Write(ipc_test::kPostFrame, 0, menu_->m_hWnd, WM_USER, "", 0, KM_PLAN_ENDED);
  end.Close();
  ::kill(static_cast<pid_t>(process), SIGTERM);
  siginfo_t info{};
  ASSERT_EQ(0, ::waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOWAIT)) << "ended, not yet reaped";
  menu_->OnPlanTimer(1144);
  EXPECT_TRUE(PumpUntil([&] { return menu_->PlanProcess() == 0; }, 5000)) << "the watch let it go";
  EXPECT_EQ(0u, Forms().plan_window);
  EXPECT_TRUE(sink_.boxes().empty()) << (sink_.boxes().empty() ? "" : sink_.boxes()[0].text.str());
  EXPECT_TRUE(MenuEnabled());
  EXPECT_TRUE(frame_.IsWindowVisible());
  DestroyWindow(plan);
}

TEST_F(PlanModuleTest, AStartThatFailsSaysWhyAndGivesTheWindowsBack) {
  struct Case {
    std::string program;
    const char* box;
  };
  // The first program does not exist, so the start itself fails. The second starts and exits at
  // once without reporting.
  const Case cases[] = {
      {"/nonexistent/velmo", "konnte nicht gestartet werden"},
      {"/bin/false", "beendet, bevor es bereit war"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    SetPlanModuleProgram(c.program);
    sink_.AnswerBox(c.box, IDOK);
    // Counted before the press, because a start that fails may show its box while OnPlanButton is
    // still running.
    const std::size_t boxes = sink_.boxes().size();
    menu_->OnPlanButton();
    ASSERT_TRUE(PumpUntil([&] { return sink_.boxes().size() > boxes; }, 5000));
    EXPECT_NE(std::string::npos, sink_.boxes().back().text.str().find(c.box));
    EXPECT_TRUE(MenuEnabled());
    EXPECT_TRUE(frame_.IsWindowVisible());
    EXPECT_EQ(0, menu_->PlanProcess());
    EXPECT_EQ(INVALID_PIPE_HANDLE, menu_->Pipe().m_hPipe);
  }
}

TEST_F(PlanModuleTest, APlanModuleThatNeverReportsIsEndedAfterThirtySeconds) {
  window::ManualClock clock;
  // Set before the button is pressed, so that the time limit is measured on this clock from the
  // start.
  window::SetClock(&clock);
  // A program that never reports.
  const std::string silent = std::string(std::getenv("QUILLAR_ROOT")) + "/silent";
  // The stream is a temporary and is closed at the end of the statement, so the script is complete
  // before it is run. With exec the sleep takes over the shell's process number, and ending that
  // process leaves nothing behind.
  std::ofstream(silent) << "#!/bin/sh\nexec sleep 60\n";
  ::chmod(silent.c_str(), 0755);
  SetPlanModuleProgram(silent);
  sink_.AnswerBox("30 Sekunden", IDOK);
  menu_->OnPlanButton();
  ASSERT_GT(menu_->PlanProcess(), 0);
  const long process = menu_->PlanProcess();
  // 29 seconds stay below the limit; the 1.5 seconds added later make 30.5 and pass it. The script
  // sleeps 60 real seconds, so it does not end on its own meanwhile.
  clock.Advance(29000);
  Pump();
  EXPECT_EQ(process, menu_->PlanProcess());
  EXPECT_FALSE(MenuEnabled());
  clock.Advance(1500);
  Pump();
  EXPECT_EQ(0, menu_->PlanProcess());
  EXPECT_TRUE(MenuEnabled());
  EXPECT_FALSE(win::ProcessExists(process));
  // The clock is a local of this test and must not stay installed after it.
  window::SetClock(nullptr);
}

}  // namespace

#include "brunok/plans.h"
#include "shown_and_stored.h"
#include "window/message_observer.h"

namespace {

// The real plan module hands a recipe row of the client's plan to the ingredient form: the menu dialog
// gets 22 from the other process, and the settings written there hold the recipe as the current one.
TEST_F(PlanModuleTest, ARecipeRowOfThePlanGoesToTheIngredientFormThroughTheMenuDialog) {
  CFK recipe;
  recipe.SetParts('R', "01", "0100009", nullptr);
  // The plan is stored before the plan module starts, so the recipe row is there when it loads the
  // client's plan.
  ASSERT_EQ(1, StorePlanOf(client_, recipe));
  bool asked = false;
  window::SetMessageObserver([&](const window::MessageEvent& event) {
    if (event.window == menu_->m_hWnd && event.message == WM_USER && event.wparam == 22) asked = true;
  });
  menu_->OnPlanButton();
  ASSERT_TRUE(PumpUntil([] { return Forms().plan_active == 1; })) << "6, then 5";
  ::PostMessage(Forms().plan_window, WM_COMMAND, 3139, 0);
  // The result is kept and not asserted at once, so that the observer is removed first in either
  // case. It refers to locals of this test.
  const bool got = PumpUntil([&] { return asked; }, 20000);
  window::SetMessageObserver({});
  EXPECT_TRUE(got) << "22 from the plan module";
  // The other process wrote the settings, so this process has to read them again before it asks
  // for the current recipe.
  KTReReadRecipe();
  CFK current(nullptr, 'b');
  KTGetIniRecipe2(&current);
  EXPECT_EQ(recipe.GetKeyText(), current.GetKeyText());
  CloseAllForms(true);
  ClosePlanModule();
  EXPECT_TRUE(PumpUntil([&] { return menu_->PlanProcess() == 0; }, 20000));
}

}  // namespace
