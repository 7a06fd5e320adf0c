/*
 * Tests scroll bars from three sides: as controls placed in a frame, as the bar a window gets
 * through its own style, and as pure layout arithmetic. Simulated mouse input goes to a bar, which
 * reports to its parent by WM_VSCROLL or WM_HSCROLL; the parent logs these and the tests compare
 * codes, positions and order. Repeats while a button is held depend on a timer, so those tests
 * install a manual clock, advance it and let pending work run, then put the previous clock back.
 */
#include "gui_display/scroll_bar.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <string>

#include "display_test_support.h"
#include "gui/system_metrics.h"
#include "src/scroll_bar_geometry.h"
#include "test_paths.h"

namespace {

// A scroll message taken apart: the code from the low word of wParam, the position from the high
// word, the bar's window from lParam.
struct Scroll {
  UINT message;
  UINT code;
  int position;
  HWND bar;
};

// Puts a vertical bar along the right edge and a horizontal one along the bottom of a 216 by 216
// frame, both 16 thick, leaving the corner between them free. Both start with range 0 to 99, page
// 10 and position 0, so their highest position is 90.
class ScrollBar : public DisplayTest {
 protected:
  LoggingWindow frame{"Liste", WS_POPUP | WS_VISIBLE, RECT{0, 0, 216, 216}, 0, RGB(255, 255, 255)};
  CScrollBar vertical;
  CScrollBar horizontal;

  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_TRUE(vertical.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{200, 0, 216, 200}, &parent_, 5));
    ASSERT_TRUE(horizontal.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{0, 200, 200, 216}, &parent_, 6));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 0;
    vertical.SetScrollInfo(&info);
    horizontal.SetScrollInfo(&info);
    // Messages from the set-up are worked off before the log is cleared, so that they do not count
    // in a test.
    Pump();
    frame.Clear();
  }
  // The bars' windows go while their parent still exists; the frame is a member and lives until
  // the fixture itself is destroyed.
  void TearDown() override {
    vertical.DestroyWindow();
    horizontal.DestroyWindow();
  }

  // Picks the scroll messages out of the frame's log in order of arrival. The position is read as
  // a signed 16-bit value. The result is a copy, so clearing the log later does not change it.
  std::vector<Scroll> Scrolls() const {
    std::vector<Scroll> found;
    for (const Logged& entry : frame.log)
      if (entry.message == WM_VSCROLL || entry.message == WM_HSCROLL)
        found.push_back({entry.message, LOWORD(entry.wparam), static_cast<SHORT>(HIWORD(entry.wparam)),
                         static_cast<HWND>(entry.lparam)});
    return found;
  }

 private:
  // Needs frame's handle, so frame must be declared before it. Standing last does no harm to
  // SetUp, which runs after all members are made.
  StandInWnd parent_{frame.hwnd};
};

TEST_F(ScrollBar, AClickOnEachPartSendsItsCodeThenTheEnd) {
  // The vertical bar is 200 long: arrows of 16 at both ends, the thumb 16 long at the top for a page of 10.
  vertical.SetScrollPos(50);
  struct ZoneCase {
    int y;
    UINT code;
  };
  // At position 50 the thumb covers 100 to 116, so 20 lies on the track above it and 180 on the
  // track below, while 5 and 195 hit the arrows.
  const ZoneCase cases[] = {{5, SB_LINEUP}, {195, SB_LINEDOWN}, {20, SB_PAGEUP}, {180, SB_PAGEDOWN}};
  for (const ZoneCase& c : cases) {
    frame.Clear();
    ASSERT_TRUE(gui::input::Click(vertical, POINT{8, c.y}));
    const auto scrolls = Scrolls();
    ASSERT_EQ(scrolls.size(), 2u) << c.y;
    EXPECT_EQ(scrolls[0].message, WM_VSCROLL);
    EXPECT_EQ(scrolls[0].code, c.code) << c.y;
    EXPECT_EQ(scrolls[0].bar, vertical.m_hWnd);
    EXPECT_EQ(scrolls[1].code, SB_ENDSCROLL);
    EXPECT_EQ(GetCapture(), 0u);
  }
  EXPECT_EQ(vertical.GetScrollPos(), 50);  // the owner moves the thumb, not the bar

  frame.Clear();
  ASSERT_TRUE(gui::input::Click(horizontal, POINT{4, 8}));
  ASSERT_FALSE(Scrolls().empty());
  EXPECT_EQ(Scrolls()[0].message, WM_HSCROLL);
  EXPECT_EQ(Scrolls()[0].code, SB_LINELEFT);
  EXPECT_EQ(Scrolls()[0].bar, horizontal.m_hWnd);
}

TEST_F(ScrollBar, DraggingTheThumbTracksAndEndsAtThePositionLetGo) {
  // The same numbers as the fixture's bar: the thumb is 168 * 10 / 100 = 16 long and starts below
  // the upper arrow, so its middle is at 24.
  const gui::detail::ScrollLayout layout = gui::detail::LayOut(200, 16, SCROLLINFO{0, 0, 0, 99, 10, 0, 0}, 0, true);
  ASSERT_EQ(layout.thumb_top, 16);
  const int thumb_middle = layout.thumb_top + layout.thumb_size / 2;
  ASSERT_TRUE(gui::input::MousePress(vertical, POINT{8, thumb_middle}));
  EXPECT_EQ(GetCapture(), vertical.m_hWnd);
  // Half the travel down, then beyond the bar's end, then back to the middle.
  const int travel = 200 - 32 - layout.thumb_size;
  ASSERT_TRUE(gui::input::MouseMove(vertical, POINT{8, thumb_middle + travel / 2}, MK_LBUTTON));
  // The point is also beside the 16 wide bar; the capture taken at the press keeps the drag going
  // there.
  ASSERT_TRUE(gui::input::MouseMove(vertical, POINT{30, thumb_middle + 500}, MK_LBUTTON));
  ASSERT_TRUE(gui::input::MouseMove(vertical, POINT{8, thumb_middle + travel / 2}, MK_LBUTTON));
  SCROLLINFO info;
  vertical.GetScrollInfo(&info, SIF_TRACKPOS | SIF_POS);
  // The travel is 152 pixels for 90 positions, so 76 pixels down give 76 * 90 / 152 = 45. The drag
  // changes the track position alone; nPos stays until the owner sets it.
  EXPECT_EQ(info.nTrackPos, 45);
  EXPECT_EQ(info.nPos, 0);
  ASSERT_TRUE(gui::input::MouseRelease(vertical, POINT{8, thumb_middle + travel / 2}));

  const auto scrolls = Scrolls();
  // One message for each of the three moves, then the final position and the end; pressing on the
  // thumb sends nothing by itself.
  ASSERT_EQ(scrolls.size(), 5u);
  EXPECT_EQ(scrolls[0].code, SB_THUMBTRACK);
  EXPECT_EQ(scrolls[0].position, 45);
  EXPECT_EQ(scrolls[1].code, SB_THUMBTRACK);
  EXPECT_EQ(scrolls[1].position, 90);  // the limit: 99 - (10 - 1)
  EXPECT_EQ(scrolls[2].code, SB_THUMBTRACK);
  EXPECT_EQ(scrolls[2].position, 45);
  EXPECT_EQ(scrolls[3].code, SB_THUMBPOSITION);
  EXPECT_EQ(scrolls[3].position, 45);
  EXPECT_EQ(scrolls[4].code, SB_ENDSCROLL);
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(ScrollBar, AnArrowHeldDownRepeatsOnTheTimer) {
  window::ManualClock clock;
  // The previous clock is kept, since the clock is shared beyond this test and has to be put back.
  window::Clock* previous = window::SetClock(&clock);
  ASSERT_TRUE(gui::input::MousePress(vertical, POINT{8, 195}));
  window::ProcessPendingWork();
  EXPECT_EQ(Scrolls().size(), 1u);
  clock.Advance(gui::kScrollRepeatDelayMs);
  window::ProcessPendingWork();
  for (int i = 0; i < 3; ++i) {
    clock.Advance(gui::kScrollRepeatPeriodMs);
    window::ProcessPendingWork();
  }
  ASSERT_TRUE(gui::input::MouseRelease(vertical, POINT{8, 195}));
  // Long enough for further repeats, had the release not stopped the timer.
  clock.Advance(1000);
  window::ProcessPendingWork();
  window::SetClock(previous);
  const auto scrolls = Scrolls();
  // Five line steps, one from the press, one after the delay and three from the periods, followed
  // by the end.
  ASSERT_EQ(scrolls.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(scrolls[i].code, SB_LINEDOWN);
  EXPECT_EQ(scrolls[5].code, SB_ENDSCROLL);
}

TEST_F(ScrollBar, APageHeldDownTurnsUntilTheThumbReachesTheMouse) {
  // The frame plays the owner that scrolls its content: it moves the thumb one page of 10 on for
  // each SB_PAGEDOWN. Without that the thumb would never reach the mouse.
  frame.react = [&](UINT message, WPARAM wparam, LPARAM, LRESULT*) {
    if (message == WM_VSCROLL && LOWORD(wparam) == SB_PAGEDOWN) vertical.SetScrollPos(vertical.GetScrollPos() + 10);
    return false;
  };
  window::ManualClock clock;
  window::Clock* previous = window::SetClock(&clock);
  ASSERT_TRUE(gui::input::MousePress(vertical, POINT{8, 100}));
  clock.Advance(gui::kScrollRepeatDelayMs);
  window::ProcessPendingWork();
  // The press and the delay have brought the position to 20, and three periods bring it to 50. At
  // 40 the thumb still ends above the mouse at 100; the other three periods find it under the
  // mouse and send nothing.
  for (int i = 0; i < 6; ++i) {
    clock.Advance(gui::kScrollRepeatPeriodMs);
    window::ProcessPendingWork();
  }
  ASSERT_TRUE(gui::input::MouseRelease(vertical, POINT{8, 100}));
  window::SetClock(previous);
  // At 50 the thumb spans 100 to 116: under the mouse.
  EXPECT_EQ(vertical.GetScrollPos(), 50);
  const auto scrolls = Scrolls();
  ASSERT_EQ(scrolls.size(), 6u);
  EXPECT_EQ(scrolls[4].code, SB_PAGEDOWN);
  EXPECT_EQ(scrolls[5].code, SB_ENDSCROLL);
}

TEST_F(ScrollBar, RangePageAndPositionKeepTheirLimits) {
  EXPECT_EQ(vertical.GetScrollLimit(), 90);
  // The setter returns the old position, 0, while 500 is cut to the limit 99 - (10 - 1) = 90.
  EXPECT_EQ(vertical.SetScrollPos(500), 0);
  EXPECT_EQ(vertical.GetScrollPos(), 90);
  vertical.SetScrollRange(10, 20);
  int minimum = 0, maximum = 0;
  vertical.GetScrollRange(&minimum, &maximum);
  EXPECT_EQ(minimum, 10);
  EXPECT_EQ(maximum, 20);
  EXPECT_EQ(vertical.GetScrollPos(), 11);  // 20 - (page 10 - 1)
  SCROLLINFO info;
  // The mask names the page but no range, so 10 to 20 stays in force.
  info.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
  info.nPage = 50;  // more than the range: the bar has nothing to scroll
  vertical.SetScrollInfo(&info);
  SCROLLINFO read;
  vertical.GetScrollInfo(&read, SIF_ALL);
  // The page is cut to the whole range, 20 - 10 + 1 = 11 positions. That leaves 20 - (11 - 1) = 10
  // as the only position, and the bar moves there from 11.
  EXPECT_EQ(read.nPage, 11u);
  EXPECT_EQ(read.nPos, 10);
  frame.Clear();
  ASSERT_TRUE(gui::input::Click(vertical, POINT{8, 195}));
  EXPECT_TRUE(Scrolls().empty());  // disabled, as SIF_DISABLENOSCROLL asks

  // SB_VERT addresses a bar belonging to the window's own style, not the control itself; the
  // message below shows that the control's position is untouched.
  EXPECT_EQ(SetScrollPos(vertical, SB_VERT, 3, TRUE), 0);  // made without WS_VSCROLL: no bar of its own
  EXPECT_EQ(SendMessage(vertical, SBM_GETPOS, 0, 0), 10);
}

TEST_F(ScrollBar, AWindowMadeWithAVerticalBarScrollsByItsOwnBar) {
  constexpr DWORD kVScroll = 0x00200000u;
  LoggingWindow page{"Seite", WS_POPUP | WS_VISIBLE | kVScroll, RECT{300, 0, 500, 200}, 0, RGB(255, 255, 255)};
  EXPECT_EQ(GetScrollPos(page.hwnd, SB_HORZ), 0);
  ASSERT_TRUE(SetScrollRange(page.hwnd, SB_VERT, 0, 25, TRUE));
  // No page was set, so the limit is the maximum itself: 30 becomes 25.
  EXPECT_EQ(SetScrollPos(page.hwnd, SB_VERT, 30, TRUE), 0);
  EXPECT_EQ(GetScrollPos(page.hwnd, SB_VERT), 25);
  // The window's own bar is a child window with a fixed id, which lets the test measure and click
  // it like a control.
  const HWND bar = GetDlgItem(page.hwnd, static_cast<int>(gui::kWindowBarId));
  ASSERT_NE(bar, 0u);
  RECT rect{};
  GetWindowRect(bar, &rect);
  EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(rect.right, 500) << "along the right edge";
  // A resize takes the bar along: at the new right edge, as tall as the window, its width kept.
  for (const RECT& place : {RECT{300, 0, 620, 260}, RECT{250, 10, 400, 130}}) {
    ASSERT_TRUE(MoveWindow(page.hwnd, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE));
    GetWindowRect(bar, &rect);
    EXPECT_EQ(rect.right, place.right);
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(rect.top, place.top);
    EXPECT_EQ(rect.bottom, place.bottom);
  }
  // Back to the first size, so that the click at 8, 5 falls on the upper arrow of a bar 200 long.
  ASSERT_TRUE(MoveWindow(page.hwnd, 300, 0, 200, 200, TRUE));
  Pump();
  page.log.clear();
  ASSERT_TRUE(gui::input::Click(bar, POINT{8, 5}));
  const auto scrolls = page.Only(WM_VSCROLL);
  ASSERT_FALSE(scrolls.empty());
  EXPECT_EQ(LOWORD(scrolls[0].wparam), SB_LINEUP);
  EXPECT_EQ(scrolls[0].lparam, 0) << "the window's own bar names no control";
  EnableScrollBar(page.hwnd, SB_VERT, ESB_DISABLE_BOTH);
  page.log.clear();
  // The click itself still succeeds on the disabled bar; it just leads to no scroll message.
  ASSERT_TRUE(gui::input::Click(bar, POINT{8, 5}));
  EXPECT_TRUE(page.Only(WM_VSCROLL).empty());
}

TEST_F(ScrollBar, TheBarIsDrawnInTheClassicLookAndSavedAsAScreenshot) {
  vertical.SetScrollPos(30);
  Pump();
  const QImage picture = gui::ComposeWindow(frame.hwnd);
  // Raised arrow button: white top-left edge, the face inside, a black triangle in the middle.
  EXPECT_EQ(QColor(picture.pixel(208, 7)).rgb() & 0xFFFFFF, 0u);
  // The bar begins at x 200, so these are its points 1, 1 and 14, 14, near opposite corners of the
  // arrow button, where a raised edge is light on one side and dark on the other.
  EXPECT_NE(picture.pixel(201, 1), picture.pixel(214, 14));
  // What Qt grabs from the widget must equal the composed picture pixel for pixel. Both are
  // brought to one format first, so that a differing format does not decide the comparison.
  const QImage shown = gui::WidgetOf(frame.hwnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(shown == picture.convertToFormat(QImage::Format_RGB32));
  const std::filesystem::path folder = quillar_test::kArtifacts;
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "display_scroll_bars.png").string();
  // Saving has to succeed, but the file is not compared with a stored picture.
  ASSERT_TRUE(shown.save(QString::fromStdString(path)));
}

TEST(ScrollBarLayout, TheThumbIsSizedByThePageAndPlacedByThePosition) {
  struct LayoutCase {
    int length;
    SCROLLINFO info;
    int position;
    int thumb_top;
    int thumb_size;
  };
  // Third case traced: the track between the arrows is 200 - 32 = 168, the thumb 168 * 50 / 100 =
  // 84, leaving 84 of travel. Position 25 of the limit 50 is half of it, so the thumb starts at 16
  // + 42 = 58.
  const LayoutCase cases[] = {
      {200, {0, 0, 0, 99, 10, 0, 0}, 0, 16, 16},    // 168 * 10 / 100
      {200, {0, 0, 0, 99, 10, 0, 0}, 90, 168, 16},  // at the limit the thumb touches the lower arrow
      {200, {0, 0, 0, 99, 50, 0, 0}, 25, 58, 84},
      {200, {0, 0, 0, 99, 0, 0, 0}, 99, 168, 16},  // no page: a square thumb
      {200, {0, 0, 0, 99, 1000, 0, 0}, 0, 0, 0},   // nothing to scroll: no thumb
      {20, {0, 0, 0, 99, 10, 0, 0}, 0, 0, 0},      // arrows only
  };
  for (const LayoutCase& c : cases) {
    SCROLLINFO info = c.info;
    // LayOut is given a page no larger than the range of 100 positions, as the control holds it;
    // this turns the 1000 case into a page that covers everything.
    if (info.nPage > 100) info.nPage = 100;
    const auto layout = gui::detail::LayOut(c.length, 16, info, c.position, true);
    EXPECT_EQ(layout.thumb_top, c.thumb_top) << c.length << " " << c.position;
    EXPECT_EQ(layout.thumb_size, c.thumb_size) << c.length << " " << c.position;
  }
  const auto layout = gui::detail::LayOut(200, 16, SCROLLINFO{0, 0, 0, 99, 10, 0, 0}, 0, true);
  EXPECT_EQ(gui::detail::ZoneAt(layout, 20), gui::detail::ScrollZone::thumb);
  EXPECT_EQ(gui::detail::ZoneAt(layout, 40), gui::detail::ScrollZone::page_down);
  // The reverse of the layout: a thumb at 168 has moved 152 of 152 pixels and gives the limit 90.
  // A top of 0, above the track's start at 16, is held at the minimum.
  EXPECT_EQ(gui::detail::PositionForThumb(layout, SCROLLINFO{0, 0, 0, 99, 10, 0, 0}, 168), 90);
  EXPECT_EQ(gui::detail::PositionForThumb(layout, SCROLLINFO{0, 0, 0, 99, 10, 0, 0}, 0), 0);
}

}  // namespace
