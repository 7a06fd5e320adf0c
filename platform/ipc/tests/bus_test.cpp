#include "ipc/bus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "window/message_loop.h"

namespace {

constexpr const char* kToken = "4f1c0de5a11ce0b0e7ac0ffee0ddba11";
constexpr UINT kHello = WM_USER + 1;
constexpr UINT kBurst = WM_USER + 2;
constexpr UINT kCross = WM_USER + 3;
constexpr UINT kDone = WM_USER + 4;
constexpr UINT kBack = WM_USER + 5;
constexpr UINT kCrossBack = WM_USER + 6;

// The plan module in a child process: it starts its work once the shell serves the bus, told through a
// pipe, so that its one connect finds the socket. The child is forked before the shell makes its bus.
class PlanModuleProcess {
 public:
  template <typename Work>
  explicit PlanModuleProcess(Work work) {
    int ready[2];
    EXPECT_EQ(0, pipe(ready));
    child_ = fork();
    if (child_ == 0) {
      close(ready[1]);
      char byte = 0;
      _exit(read(ready[0], &byte, 1) == 1 ? work() : 90);
    }
    close(ready[0]);
    serving_ = ready[1];
  }
  ~PlanModuleProcess() {
    if (serving_ >= 0) close(serving_);
  }

  void TellServing() {
    EXPECT_EQ(1, write(serving_, "s", 1));
    close(serving_);
    serving_ = -1;
  }
  pid_t pid() const { return child_; }

 private:
  pid_t child_ = -1;
  int serving_ = -1;
};

// Runs loop passes until done() or the time-out; false on time-out.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (window::ProcessPendingWork() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The plan module's side of the conversation; its exit code names the first step that failed.
int PlanModule(int go_pipe) {
  window::SetProcessSlot(2);
  auto bus = ipc::Bus::Connect(kToken);
  if (!bus) return 10;
  const HWND plan = window::CreateWindowModel({"Plan", "Plan", 0, 0, 0, {}}, [](HWND, UINT m, WPARAM, LPARAM) {
    return m == kBack ? 100 : m == kCrossBack ? 9 : 0;
  });
  const HWND shell = FindWindow("Afx:400000:8", "Velmo");
  if (shell == 0 || window::SlotOfHandle(shell) != 1) return 11;
  if (SendMessage(shell, kHello, 20, static_cast<LPARAM>(plan)) != 142) return 12;
  if (EnableWindow(shell, FALSE) != FALSE || IsWindowEnabled(shell) || !IsWindow(shell)) return 13;
  if (SendMessage(shell, WM_DESTROY, 0, 0) != 0) return 14;  // system codes stay in their process
  for (UINT i = 0; i < 1000; ++i)
    if (!PostMessage(shell, kBurst, i, 0)) return 15;
  char byte = 0;
  if (read(go_pipe, &byte, 1) != 1) return 16;  // the shell is sending to us right now
  if (SendMessage(shell, kCross, 0, 0) != 7) return 17;
  if (SendMessage(shell, kDone, 0, 0) != 1) return 18;
  return 0;
}

TEST(Bus, TheProgramsFindSendPostAndCrossTheirSends) {
  int go[2];
  ASSERT_EQ(0, pipe(go));
  PlanModuleProcess plan_module([&] {
    close(go[1]);
    return PlanModule(go[0]);
  });
  close(go[0]);
  window::SetProcessSlot(1);
  auto bus = ipc::Bus::Serve(kToken);
  ASSERT_TRUE(bus);
  plan_module.TellServing();
  struct stat info {};
  ASSERT_EQ(0, stat(ipc::BusPath().c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777u);
  EXPECT_EQ(nullptr, ipc::Bus::Serve(kToken));  // a second shell finds the bus taken

  HWND plan = 0;
  UINT next_post = 0;
  bool in_order = true, destroyed = false;
  LRESULT crossed = 0;
  const HWND frame = window::CreateWindowModel(
      {"Afx:400000:8:10003", "Velmo", 0, 0, WS_VISIBLE, {}}, [&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        switch (m) {
          case kHello:
            plan = static_cast<HWND>(l);
            return static_cast<LRESULT>(w) + 22 + SendMessage(plan, kBack, 0, 0);  // a send nested inside a send
          case kBurst:
            in_order = in_order && w == next_post++;
            if (w == 999) {  // both programs send to each other at once
              const char byte = 1;
              EXPECT_EQ(1, write(go[1], &byte, 1));
              crossed = SendMessage(plan, kCrossBack, 0, 0);
            }
            return 0;
          case kCross:
            return 7;
          case kDone:
            window::PostQuitMessage(0);
            return 1;
          case WM_DESTROY:
            destroyed = true;
            return 0;
          case WM_TIMER:
            window::PostQuitMessage(99);
            return 0;
        }
        return 0;
      });
  SetTimer(frame, 1, 20000);
  EXPECT_EQ(0, window::RunMessageLoop());
  EXPECT_EQ(0, ExitCodeOf(plan_module.pid()));
  EXPECT_EQ(1000u, next_post);
  EXPECT_TRUE(in_order);
  EXPECT_EQ(9, crossed);
  EXPECT_FALSE(destroyed);
  EXPECT_FALSE(IsWindowEnabled(frame));  // the plan module's request, carried out here
  DestroyWindow(frame);
  close(go[1]);
}

TEST(Bus, AProcessWithAnotherTokenIsRefused) {
  PlanModuleProcess plan_module([] {
    if (ipc::Bus::Connect("0000000000000000000000000000dead")) return 1;
    // The same bus takes the right token at once: the refusal was the token's, not a missing socket's.
    return ipc::Bus::Connect(kToken) ? 0 : 2;
  });
  auto bus = ipc::Bus::Serve(kToken);
  ASSERT_TRUE(bus);
  plan_module.TellServing();
  int status = 0;
  ASSERT_TRUE(PumpUntil([&] { return waitpid(plan_module.pid(), &status, WNOHANG) == plan_module.pid(); }));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_TRUE(PumpUntil([&] { return !bus->HasPeer(); })) << "the peer that left is dropped";
}

TEST(Bus, ASendGivesZeroWhenThePeerStopsAnsweringOrLeaves) {
  int release[2];
  ASSERT_EQ(0, pipe(release));
  // Handles count on through the process: the shell's window is the one after a window made and gone now.
  window::SetProcessSlot(1);
  const HWND probe =
      window::CreateWindowModel({"Probe", "", 0, 0, 0, {}}, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
  DestroyWindow(probe);
  const HWND first_shell_window = probe + 1;
  PlanModuleProcess plan_module([&] {
    close(release[1]);
    window::SetProcessSlot(2);
    auto bus = ipc::Bus::Connect(kToken);
    if (!bus) return 10;
    const HWND plan =
        window::CreateWindowModel({"Plan", "Plan", 0, 0, 0, {}}, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{5}; });
    PostMessage(first_shell_window, kHello, plan, 0);
    char byte = 0;
    return read(release[0], &byte, 1) == 1 ? 0 : 11;  // busy: serves nothing until released
  });
  close(release[0]);
  window::SetProcessSlot(1);
  auto bus = ipc::Bus::Serve(kToken);
  ASSERT_TRUE(bus);
  plan_module.TellServing();
  bus->SetProbeTimeout(300);
  HWND plan = 0;
  const HWND shell = window::CreateWindowModel({"Frame", "Velmo", 0, 0, 0, {}}, [&](HWND, UINT m, WPARAM w, LPARAM) {
    if (m == kHello) plan = static_cast<HWND>(w);
    return LRESULT{0};
  });
  ASSERT_EQ(first_shell_window, shell);
  ASSERT_TRUE(PumpUntil([&] { return plan != 0; }));

  int text = 0;  // a pointer never crosses: the send is kept here and answers 0 at once
  EXPECT_EQ(0, SendMessage(plan, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text)));
  EXPECT_EQ(0, SendMessage(plan, kBack, 0, reinterpret_cast<LPARAM>(&text)));

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, SendMessage(plan, kBack, 0, 0));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  EXPECT_TRUE(bus->HasPeer());  // a slow peer is not thrown out

  const char byte = 1;
  ASSERT_EQ(1, write(release[1], &byte, 1));
  EXPECT_EQ(0, ExitCodeOf(plan_module.pid()));
  EXPECT_EQ(0, SendMessage(plan, kBack, 0, 0));
  EXPECT_FALSE(bus->HasPeer());
  EXPECT_FALSE(PostMessage(plan, kBack, 0, 0));
  DestroyWindow(shell);
  close(release[1]);
}

}  // namespace

TEST(Bus, ASecondShellsActivateRequestReachesTheServingShellAndTakesNoPeerSlot) {
  EXPECT_FALSE(ipc::Bus::SendActivate(500)) << "nobody serves the bus yet";
  PlanModuleProcess second_shell([] {
    if (!ipc::Bus::SendActivate()) return 1;
    // The request took no peer slot: the plan module still connects.
    return ipc::Bus::Connect(kToken) ? 0 : 2;
  });
  auto bus = ipc::Bus::Serve(kToken);
  ASSERT_TRUE(bus);
  int activated = 0;
  bus->SetActivateHandler([&] { ++activated; });
  second_shell.TellServing();
  int status = 0;
  ASSERT_TRUE(PumpUntil([&] { return waitpid(second_shell.pid(), &status, WNOHANG) == second_shell.pid(); }));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(1, activated);
}
