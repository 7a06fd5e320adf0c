/*
 * Sets a screen and its work area, reads the metrics derived from them, and maximises and restores
 * a window to see that it follows. The screen values are shared state that each case overwrites,
 * so the order of the table matters: the last case is still in force when the empty rectangles are
 * tried.
 */
#include "gui/system_metrics.h"

#include <gtest/gtest.h>

#include "window/window_model.h"

namespace {

void ExpectRect(const RECT& expected, const RECT& actual) {
  EXPECT_EQ(expected.left, actual.left);
  EXPECT_EQ(expected.top, actual.top);
  EXPECT_EQ(expected.right, actual.right);
  EXPECT_EQ(expected.bottom, actual.bottom);
}

// A maximised frame fills the screen's work area, its frame beyond the edges, whatever the screen; the
// classic screen with its task bar gives the classic values back.
TEST(SystemMetrics, TheScreenAndItsWorkAreaSizeTheMaximisedFrame) {
  struct Case {
    const char* what;
    RECT screen, work;
    int full_width, full_height, max_width, max_height;
    RECT maximised;
  };
  // The maximised size is the work area plus 4 on each side, and the full-screen height is the
  // work height less 18. With the panel at the top, 1024 - 30 = 994 gives 1002 and 976, and the
  // frame starts at 30 - 4 = 26.
  const Case cases[] = {
      {"a wide screen without panels",
       {0, 0, 1920, 1080},
       {0, 0, 1920, 1080},
       1920,
       1062,
       1928,
       1088,
       {-4, -4, 1924, 1084}},
      {"a panel at the top", {0, 0, 1280, 1024}, {0, 30, 1280, 1024}, 1280, 976, 1288, 1002, {-4, 26, 1284, 1028}},
      {"the classic screen", {0, 0, 1024, 768}, {0, 0, 1024, 740}, 1024, 722, 1032, 748, {-4, -4, 1028, 744}},
  };
  const HWND frame = window::CreateWindowModel({"Frame", "", 0, 0, 0, {10, 20, 410, 320}},
                                               [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui::SetScreenMetrics(c.screen, c.work);
    EXPECT_EQ(c.screen.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(c.screen.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(c.full_width, GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_EQ(c.full_height, GetSystemMetrics(SM_CYFULLSCREEN));
    EXPECT_EQ(c.max_width, GetSystemMetrics(SM_CXMAXIMIZED));
    EXPECT_EQ(c.max_height, GetSystemMetrics(SM_CYMAXIMIZED));
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    RECT rect{};
    GetWindowRect(frame, &rect);
    ExpectRect(c.maximised, rect);
    // Restoring must bring back the rectangle from creation, which also gives the next case the
    // same start.
    ShowWindow(frame, SW_RESTORE);
    GetWindowRect(frame, &rect);
    ExpectRect({10, 20, 410, 320}, rect);
  }
  // An empty rectangle (a screen that reports none) keeps what was there.
  gui::SetScreenMetrics({0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
  ExpectRect({-4, -4, 1028, 744}, window::MaximizedRect());
  DestroyWindow(frame);
}

}  // namespace
