// The up-down control: an arrow asks the parent first, then moves within the range and reports the new
// position; a held arrow repeats; a parent that keeps the step leaves the position alone.

#include "gui_controls/up_down.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls_fixture.h"
#include "window/message_loop.h"

namespace {

// One record serves both events: a question to the parent fills delta and position and leaves
// scroll at 0, a report fills position and scroll and leaves delta at 0.
struct Seen {
  int delta = 0;
  int position = 0;
  UINT scroll = 0;
};

class SpinOwner : public EveryControlDialog {
 public:
  bool keep_steps = false;
  std::vector<Seen> seen;

  BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override {
    const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
    // NMUPDOWN begins with the common header, so the code can be read for other notifications too;
    // those go on to the base class.
    if (change->hdr.code != UDN_DELTAPOS) return EveryControlDialog::OnNotify(wparam, lparam, result);
    // iPos is the position before the step. The result set below decides the step: 1 refuses it, 0
    // lets it happen.
    seen.push_back(Seen{change->iDelta, change->iPos, 0});
    *result = keep_steps ? 1 : 0;
    return TRUE;
  }
  void OnVScroll(UINT code, UINT position, HWND) override {
    // Other scroll codes are dropped, so they do not disturb the counts of records in the tests.
    if (code == SB_THUMBPOSITION) seen.push_back(Seen{0, static_cast<int>(position), code});
  }
};

class UpDownTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    window::SetClock(&clock_);
    ASSERT_TRUE(owner_.Create(kEveryControl));
    // The control is 16 wide and 30 high, so its halves meet at y = 15; Press aims at 3 for the
    // upper arrow and 27 for the lower one.
    ASSERT_TRUE(spin_.Create(WS_VISIBLE, RECT{200, 10, 216, 40}, &owner_, 900));
    spin_.SetRange32(1, 3);
    // Starting at 2 in the range 1 to 3 leaves one step in either direction.
    spin_.SetPos32(2);
  }
  void TearDown() override {
    spin_.DestroyWindow();
    owner_.DestroyWindow();
    window::SetClock(nullptr);
  }
  void Press(bool upper) {
    ::SendMessage(spin_.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, upper ? 3 : 27));
  }
  void Release() { ::SendMessage(spin_.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(8, 3)); }
  void Wait(int ms) {
    clock_.Advance(ms);
    while (window::ProcessPendingWork() > 0) {
    }
  }

  window::ManualClock clock_;
  SpinOwner owner_;
  CSpinButtonCtrl spin_;
};

TEST_F(UpDownTest, AnArrowAsksTheParentThenMovesWithinTheRange) {
  struct Case {
    bool upper;
    int delta, asked_at, position;
    bool moved;
  };
  // The rows run on one control without a reset, so each starts where the one before ended: 2, 3,
  // 3, 2, 1 and 1. Their order matters.
  const Case cases[] = {
      {true, 1, 2, 3, true},     // up to the top
      {true, 1, 3, 3, false},    // at the top: asked, not moved, no report
      {false, -1, 3, 2, true},   // down
      {false, -1, 2, 1, true},   // to the bottom
      {false, -1, 1, 1, false},  // at the bottom
  };
  for (const Case& c : cases) {
    owner_.seen.clear();
    Press(c.upper);
    Release();
    ASSERT_FALSE(owner_.seen.empty());
    EXPECT_EQ(owner_.seen[0].delta, c.delta);
    EXPECT_EQ(owner_.seen[0].position, c.asked_at);
    // A step that moves leaves the question and the report; at an end of the range there is the
    // question alone.
    EXPECT_EQ(owner_.seen.size(), c.moved ? 2u : 1u);
    if (c.moved) {
      EXPECT_EQ(owner_.seen[1].scroll, SB_THUMBPOSITION);
      EXPECT_EQ(owner_.seen[1].position, c.position);
    }
    EXPECT_EQ(spin_.GetPos32(), c.position);
  }
}

TEST_F(UpDownTest, AParentKeepingTheStepLeavesThePositionAndAHeldArrowRepeats) {
  owner_.keep_steps = true;
  Press(true);
  // The press itself asks once, the end of the delay a second time and the first repeat period a
  // third time.
  Wait(static_cast<int>(gui::kUpDownRepeatDelayMs));
  Wait(static_cast<int>(gui::kUpDownRepeatPeriodMs));
  Release();
  Wait(static_cast<int>(gui::kUpDownRepeatPeriodMs) * 3);
  // Still three after another three periods: releasing the button stopped the repeating. Refused
  // steps send no report, so these are questions alone.
  ASSERT_EQ(owner_.seen.size(), 3u);
  for (const Seen& step : owner_.seen) EXPECT_EQ(step.delta, 1);
  EXPECT_EQ(spin_.GetPos32(), 2);
  int minimum = 0, maximum = 0;
  spin_.GetRange32(minimum, maximum);
  EXPECT_EQ(minimum, 1);
  EXPECT_EQ(maximum, 3);
}

}  // namespace
