/*
 * Tests timers, queued messages, modal runs, work sources and the message observer on a clock that
 * the fixture owns. Handlers are lambdas that record what reaches them, and the tests compare that
 * record after a loop or a single pass. RunMessageLoop and DoModal block, so whatever ends them, a
 * timer or a posted message, is set up before the call. The expected tick times show that a
 * waiting loop moves the manual clock on by itself, while single passes need Advance.
 */
#include "window/message_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/message_observer.h"

namespace {

class MessageLoop : public ::testing::Test {
 protected:
  void SetUp() override { window::SetClock(&clock_); }
  void TearDown() override {
    // The clock is a member and dies with the fixture, so the pointer to it is withdrawn first.
    // The test body's locals are already gone here, so a handler may touch its captures only for
    // the messages its test is about.
    window::SetClock(nullptr);
    for (HWND w : window::WindowsOfProcess()) DestroyWindow(w);
  }
  HWND Make(const std::string& title, WindowHandler handler, HWND owner = 0) {
    return window::CreateWindowModel({"Dialog", title, 0, owner, WS_POPUP, {}}, std::move(handler));
  }
  window::ManualClock clock_;
};

TEST_F(MessageLoop, TimersFireInOrderOfDueTimeUntilKilled) {
  std::vector<std::pair<UINT_PTR, std::uint64_t>> fired;
  // Declared before Make because the handler captures it by reference and needs the final handle
  // to kill its own timer.
  HWND w = 0;
  w = Make("Uhr", [&](HWND, UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    fired.emplace_back(id, clock_.NowMs());
    if (id == 3) KillTimer(w, 3);  // a timer killed by its own tick fires no more
    // The seventh tick comes at 550, before timer 1 is due again at 600, so the expected list
    // holds timer 1 only once.
    if (fired.size() == 7) window::PostQuitMessage(0);
    return 0;
  });
  EXPECT_EQ(1u, SetTimer(w, 1, 300));
  EXPECT_EQ(2u, SetTimer(w, 2, 110));
  EXPECT_EQ(3u, SetTimer(w, 3, 250));
  // An unknown window gets 0 instead of the timer's id.
  EXPECT_EQ(0u, SetTimer(0x01FFFFFF, 4, 100));
  EXPECT_EQ(0, window::RunMessageLoop());
  const std::vector<std::pair<UINT_PTR, std::uint64_t>> expected{{2, 110}, {2, 220}, {3, 250}, {1, 300},
                                                                 {2, 330}, {2, 440}, {2, 550}};
  EXPECT_EQ(expected, fired);
  // Timer 1 outlives the loop that served it; timer 3 was already removed by its own tick.
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 3));
}

TEST_F(MessageLoop, ALateTimerFiresOnceAndDueOnesGoByDueTime) {
  std::vector<UINT_PTR> fired;
  const HWND w = Make("Uhr", [&](HWND, UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m == WM_TIMER) fired.push_back(id);
    return 0;
  });
  SetTimer(w, 7, 500);
  SetTimer(w, 8, 100);
  // At 1000 both timers are overdue, timer 8 by ten periods, yet each ticks once. Timer 8 goes
  // first because it was due at 100 and timer 7 at 500, although timer 7 was set first.
  clock_.Advance(1000);
  EXPECT_EQ(2, window::ProcessPendingWork());
  EXPECT_EQ((std::vector<UINT_PTR>{8, 7}), fired);
  EXPECT_EQ(0, window::ProcessPendingWork());
  SetTimer(w, 7, 50);  // setting again restarts with the new period
  // The clock reads 1060: timer 7, restarted at 1000, was due at 1050, while timer 8 is not due
  // before 1100.
  clock_.Advance(60);
  window::ProcessPendingWork();
  EXPECT_EQ((std::vector<UINT_PTR>{8, 7, 7}), fired);
  // Destroying the window takes its timers along; otherwise both would be overdue after the next
  // step of the clock.
  DestroyWindow(w);
  clock_.Advance(1000);
  EXPECT_EQ(0, window::ProcessPendingWork());
}

TEST_F(MessageLoop, SendsNestAndPostsWaitForTheNextPassInOrder) {
  std::vector<std::string> log;
  HWND a = 0, b = 0;
  a = Make("A", [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m < WM_USER) return 0;
    log.push_back("A" + std::to_string(m - WM_USER) + ":" + std::to_string(w));
    // The bound ends the recursion: A receives 0, 2 and 4, and at 4 it answers 1 without sending
    // on.
    if (m == WM_USER + 1 && w < 3) return 1 + SendMessage(b, WM_USER + 1, w + 1, 0);
    if (m == WM_USER + 2) PostMessage(a, WM_USER + 3, w, 0);
    return 1;
  });
  b = Make("B", [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m < WM_USER) return 0;
    log.push_back("B" + std::to_string(m - WM_USER) + ":" + std::to_string(w));
    return m == WM_USER + 1 ? 1 + SendMessage(a, WM_USER + 1, w + 1, 0) : 0;
  });
  EXPECT_EQ(5, SendMessage(a, WM_USER + 1, 0, 0));  // A -> B -> A -> B -> A, each adding one
  EXPECT_EQ((std::vector<std::string>{"A1:0", "B1:1", "A1:2", "B1:3", "A1:4"}), log);
  log.clear();
  PostMessage(a, WM_USER + 2, 1, 0);
  PostMessage(b, WM_USER + 2, 2, 0);
  PostMessage(a, WM_USER + 2, 3, 0);
  // Only the three messages queued at the start are counted. The two that A's handler posts
  // meanwhile must wait, or this would be 5.
  EXPECT_EQ(3, window::DispatchPostedMessages());
  EXPECT_EQ((std::vector<std::string>{"A2:1", "B2:2", "A2:3"}), log);
  EXPECT_EQ(2, window::DispatchPostedMessages());  // what the handlers posted comes in the next pass
  EXPECT_EQ("A3:3", log.back());
}

TEST_F(MessageLoop, ModalRunEndsWithEndDialogAndRestoresItsOwner) {
  const HWND frame = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {}}, nullptr);
  bool owner_disabled_during_run = false;
  HWND dialog = 0;
  dialog = Make(
      "Frage",
      [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_TIMER) {
          // Noted inside the handler because the owner is disabled only while DoModal is still
          // running.
          owner_disabled_during_run = !IsWindowEnabled(frame);
          EXPECT_EQ(1, window::ModalDepth());
          EndDialog(dialog, 6);
        }
        return 0;
      },
      frame);
  SetTimer(dialog, 1, 100);
  EXPECT_EQ(6, window::DoModal(dialog));
  EXPECT_TRUE(owner_disabled_during_run);
  EXPECT_TRUE(IsWindowEnabled(frame));
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_EQ(0, window::ModalDepth());
  EXPECT_FALSE(EndDialog(dialog, 1));  // no run left to end

  // An owner that was disabled before the run stays disabled after it.
  EnableWindow(frame, FALSE);
  // The first dialog ignores WM_USER, so this message passes through the second run without ending
  // it.
  PostMessage(dialog, WM_USER, 0, 0);
  const HWND again = Make(
      "Frage", [&](HWND self, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_USER ? EndDialog(self, 5) : 0; },
      frame);
  PostMessage(again, WM_USER, 0, 0);
  EXPECT_EQ(5, window::DoModal(again));
  EXPECT_FALSE(IsWindowEnabled(frame));
}

// The dialogs of the running modal runs are known, outermost first; an ended run's dialog is none of them.
TEST_F(MessageLoop, AnOuterRunEndedInsideReturnsAfterTheInnerRun) {
  std::vector<std::string> log;
  HWND outer = 0, inner = 0;
  std::vector<HWND> running, after_end;
  inner = Make("Innen", [&](HWND, UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER) return 0;
    if (id == 1) {
      log.push_back("end outer");
      running = window::ModalDialogs();
      EndDialog(outer, 11);
      after_end = window::ModalDialogs();
    } else {
      log.push_back("end inner");
      EndDialog(inner, 22);
    }
    // Without this, timer 1 would tick again at 200, before timer 2 ends the inner run at 300, and
    // the log would hold "end outer" twice.
    KillTimer(inner, id);
    return 0;
  });
  outer = Make("Aussen", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER) {
      SetTimer(inner, 1, 100);
      SetTimer(inner, 2, 300);
      log.push_back("inner " + std::to_string(window::DoModal(inner)));
    }
    return 0;
  });
  PostMessage(outer, WM_USER, 0, 0);
  // The outer run is ended at 100, but its DoModal cannot return while the inner one is still on
  // the call stack above it. It keeps the result 11 until the inner run has returned 22.
  EXPECT_EQ(11, window::DoModal(outer));
  EXPECT_EQ((std::vector<std::string>{"end outer", "end inner", "inner 22"}), log);
  EXPECT_EQ((std::vector<HWND>{outer, inner}), running);
  // An ended run leaves the list at once, even though its DoModal has not returned yet.
  EXPECT_EQ(std::vector<HWND>{inner}, after_end);
  EXPECT_TRUE(window::ModalDialogs().empty());
}

TEST_F(MessageLoop, ARunEndedFromOutsideAnswersMinusOne) {
  // The dialog destroyed while its run waits.
  HWND dialog = 0;
  dialog = Make("Weg", [&](HWND self, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_TIMER) DestroyWindow(self);
    return 0;
  });
  SetTimer(dialog, 1, 100);
  // The run ends without a result from EndDialog, and -1 says so.
  EXPECT_EQ(-1, window::DoModal(dialog));
  EXPECT_EQ(-1, window::DoModal(dialog));  // no window, no run

  // The program quits: every modal run ends, then the main loop returns the exit code.
  int inner_result = 0;
  HWND second = 0;
  second = Make("Zwei", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_TIMER) window::PostQuitMessage(3);
    return 0;
  });
  const HWND first = Make("Eins", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER) {
      SetTimer(second, 1, 10);
      inner_result = window::DoModal(second);
    }
    return 0;
  });
  PostMessage(first, WM_USER, 0, 0);
  EXPECT_EQ(-1, window::DoModal(first));
  EXPECT_EQ(-1, inner_result);
  // The modal runs end on the quit request but do not use it up, so the main loop still finds exit
  // code 3.
  EXPECT_EQ(3, window::RunMessageLoop());
}

TEST_F(MessageLoop, WorkSourcesComeFirstInEveryPassAndIdleHandlersLast) {
  std::vector<std::string> log;
  const HWND w = Make("W", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER) log.push_back("posted");
    if (m == WM_TIMER) log.push_back("timer");
    return 0;
  });
  SetTimer(w, 1, 10);
  clock_.Advance(10);
  PostMessage(w, WM_USER, 0, 0);
  const int source = window::AddWorkSource(-1, [&] {
    log.push_back("source");
    // Answering 0 reports no work done, so the source alone does not keep the second pass from
    // being idle.
    return 0;
  });
  const int idle = window::AddIdleHandler([&] { log.push_back("idle"); });
  window::ProcessPendingWork();
  EXPECT_EQ((std::vector<std::string>{"source", "posted", "timer"}), log) << "a pass with work is not idle";
  log.clear();
  // The clock still reads 10 and the timer is next due at 20, so this pass finds neither a message
  // nor a tick.
  window::ProcessPendingWork();
  EXPECT_EQ((std::vector<std::string>{"source", "idle"}), log) << "a pass with nothing to do ends idle";
  window::RemoveIdleHandler(idle);
  // Both callbacks hold the log by reference, so they have to be removed before the test returns.
  window::RemoveWorkSource(source);
  log.clear();
  window::ProcessPendingWork();
  EXPECT_TRUE(log.empty());
}

}  // namespace

namespace {

TEST_F(MessageLoop, TheObserverSeesEverySendAndPostBeforeItArrives) {
  std::vector<std::string> seen;
  int delivered = 0;
  const HWND w = Make("Partner", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER) ++delivered;
    return 0;
  });
  window::SetMessageObserver([&](const window::MessageEvent& event) {
    // Other messages also pass the observer, so only the test's own window and message are
    // recorded.
    if (event.window == w && event.message == WM_USER)
      seen.push_back((event.posted ? "post " : "send ") + std::to_string(event.wparam) + " after " +
                     std::to_string(delivered));
  });
  PostMessage(w, WM_USER, 3, 0);
  // The send overtakes the queued post. Both are seen with a count of 0, since the post is
  // reported when it is queued and the send before the handler runs.
  SendMessage(w, WM_USER, 10099, 0);
  window::ProcessPendingWork();
  window::SetMessageObserver(nullptr);
  PostMessage(w, WM_USER, 13, 0);
  window::ProcessPendingWork();
  // The third delivery is message 13, which arrives as usual but goes unseen because the observer
  // was removed before it was posted.
  EXPECT_EQ(delivered, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"post 3 after 0", "send 10099 after 0"}));
}

}  // namespace
