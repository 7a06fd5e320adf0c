// The tool-tip control: a relayed mouse move over a tool shows its text after the delay, below the mouse;
// it hides when the mouse leaves, a button goes down, the auto-pop time ends or the tips are switched off.

#include "gui_controls/tool_tip.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "window/message_loop.h"

namespace {

class ToolTipTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Time stands still until Wait advances it, so the delays can be tested to the millisecond.
    window::SetClock(&clock_);
    ASSERT_TRUE(dialog_.Create(kEveryControl));
    dialog_.ShowWindow(SW_SHOW);
    ASSERT_TRUE(tip_.Create(&dialog_));
    // The tip appears after 100 ms. The auto-pop time follows from the same value, and a wait of
    // 1000 ms is enough to reach it.
    tip_.SetDelayTime(100);
    list_ = CWnd::FromHandle(Item(dialog_, 113));
    // The list may have no C++ object yet. Then the fixture's own member is bound to it, so list_
    // is valid for the tests either way.
    if (!list_) {
      list_object_.SubclassDlgItem(113, &dialog_);
      list_ = &list_object_;
    }
  }
  void TearDown() override {
    tip_.DestroyWindow();
    dialog_.DestroyWindow();
    // The clock is a member of the fixture and dies with it, so it is taken out once the windows
    // that may have timers on it are destroyed.
    window::SetClock(nullptr);
  }

  void Relay(HWND window, UINT message, int x = 5, int y = 5) {
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.lParam = MAKELPARAM(x, y);
    tip_.RelayEvent(&msg);
  }
  void Wait(int ms) {
    clock_.Advance(ms);
    // Handling one piece of work can bring up another, so the loop runs until a pass finds nothing
    // left.
    while (window::ProcessPendingWork() > 0) {
    }
  }
  HWND ShownTool() { return static_cast<HWND>(tip_.SendMessage(TTM_GETSHOWNTOOL)); }

  window::ManualClock clock_;
  EveryControlDialog dialog_;
  CToolTipCtrl tip_;
  CWnd list_object_;
  CWnd* list_ = nullptr;
};

TEST_F(ToolTipTest, ARestingMouseShowsTheToolsTextAfterTheDelayBelowTheMouse) {
  // A tool with an empty text still counts, which makes two tools below.
  ASSERT_TRUE(tip_.AddTool(&dialog_, ""));
  ASSERT_TRUE(tip_.AddTool(list_, "Lebensmittel"));
  EXPECT_EQ(tip_.GetToolCount(), 2);
  EXPECT_EQ(tip_.GetText(list_), "Lebensmittel");

  Relay(list_->m_hWnd, WM_MOUSEMOVE, 8, 6);
  // 99 ms and then 1 more pin the delay at exactly 100 ms.
  Wait(99);
  EXPECT_FALSE(tip_.IsWindowVisible()) << "before the delay";
  Wait(1);
  ASSERT_TRUE(tip_.IsWindowVisible());
  EXPECT_EQ(ShownTool(), list_->m_hWnd);
  POINT mouse{8, 6};
  ::ClientToScreen(list_->m_hWnd, &mouse);
  RECT tip{};
  tip_.GetWindowRect(&tip);
  EXPECT_EQ(tip.left, mouse.x);
  EXPECT_EQ(tip.top, mouse.y + 20);
  EXPECT_GT(tip.right - tip.left, 40) << "as wide as its text";

  // The window's own tool has no text: moving there hides the tip and shows nothing.
  Relay(dialog_.m_hWnd, WM_MOUSEMOVE);
  EXPECT_FALSE(tip_.IsWindowVisible());
  Wait(500);
  EXPECT_FALSE(tip_.IsWindowVisible());
}

TEST_F(ToolTipTest, TheTipHidesOnAButtonAtTheAutoPopTimeAndWhileSwitchedOff) {
  ASSERT_TRUE(tip_.AddTool(list_, "Lebensmittel"));
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"a button", [&] { Relay(list_->m_hWnd, WM_LBUTTONDOWN); }},
      {"the auto-pop time", [&] { Wait(1000); }},
      {"switched off", [&] { tip_.Activate(FALSE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last case leaves the tips switched off, and the check after the loop relies on that; a
    // new case has to go before it.
    tip_.Activate(TRUE);
    // Moving off the list first makes the next move enter it afresh, so the delay starts again in
    // every round.
    Relay(dialog_.m_hWnd, WM_MOUSEMOVE);
    Relay(list_->m_hWnd, WM_MOUSEMOVE);
    Wait(100);
    ASSERT_TRUE(tip_.IsWindowVisible());
    c.act();
    Wait(1);
    EXPECT_FALSE(tip_.IsWindowVisible());
  }
  // Switched off, a resting mouse shows nothing.
  Relay(dialog_.m_hWnd, WM_MOUSEMOVE);
  Relay(list_->m_hWnd, WM_MOUSEMOVE);
  Wait(200);
  EXPECT_FALSE(tip_.IsWindowVisible());
}

TEST_F(ToolTipTest, AnUpdatedTextIsWhatTheTipShowsNext) {
  ASSERT_TRUE(tip_.AddTool(list_, ""));
  Relay(list_->m_hWnd, WM_MOUSEMOVE);
  Wait(100);
  EXPECT_FALSE(tip_.IsWindowVisible()) << "an empty text shows no tip";
  tip_.UpdateTipText("Gerste", list_);
  EXPECT_EQ(tip_.GetText(list_), "Gerste");
  // The mouse leaves the list and comes back, since the rest before the update had already ended
  // without a tip.
  Relay(dialog_.m_hWnd, WM_MOUSEMOVE);
  Relay(list_->m_hWnd, WM_MOUSEMOVE);
  Wait(100);
  EXPECT_TRUE(tip_.IsWindowVisible());
  EXPECT_EQ(ShownTool(), list_->m_hWnd);
}

}  // namespace
