#include "gui/window_placement.h"

#include <gtest/gtest.h>

#include "gui/system_metrics.h"
#include "gui/wnd.h"

namespace {

void ExpectRect(const RECT& expected, const RECT& actual) {
  EXPECT_EQ(expected.left, actual.left);
  EXPECT_EQ(expected.top, actual.top);
  EXPECT_EQ(expected.right, actual.right);
  EXPECT_EQ(expected.bottom, actual.bottom);
}

constexpr RECT kFullHd{0, 0, 1920, 1080};
constexpr RECT kLaptop{0, 0, 1366, 768};
// A caption of 20 pixels above the window, borders of 1 around it.
constexpr gui::FrameMargins kFrame{1, 21, 1, 1};

// A window goes inside the work area with its frame; what cannot fit keeps the caption and the left edge
// on the screen; one too large is shrunk to the work area, not below what it asks as its least.
TEST(WindowPlacement, AWindowIsKeptInsideTheWorkAreaWithItsCaption) {
  struct Case {
    const char* what;
    RECT rect, work;
    SIZE minimum;
    RECT expected;
  };
  const Case cases[] = {
      {"inside stays", {100, 100, 500, 400}, kFullHd, {}, {100, 100, 500, 400}},
      {"over the right edge", {1386, 30, 1926, 330}, kFullHd, {}, {1379, 30, 1919, 330}},
      {"caption above the screen", {300, 6, 700, 306}, kFullHd, {}, {300, 21, 700, 321}},
      {"above and left of the screen", {-50, -40, 350, 260}, kFullHd, {}, {1, 21, 401, 321}},
      {"below the bottom", {200, 900, 600, 1200}, kFullHd, {}, {200, 779, 600, 1079}},
      {"as high as the screen", {1386, 6, 1926, 1086}, kFullHd, {}, {1379, 21, 1919, 1079}},
      {"wider and higher than a laptop's", {0, 0, 1920, 996}, kLaptop, {}, {1, 21, 1365, 767}},
      {"a least size that does not fit", {0, 0, 1500, 800}, kLaptop, {1400, 760}, {1, 21, 1401, 781}},
      {"a panel at the top", {100, 0, 500, 300}, RECT{0, 30, 1366, 768}, {}, {100, 51, 500, 351}},
      {"an empty work area changes nothing", {-10, -10, 90, 90}, RECT{}, {}, {-10, -10, 90, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRect(c.expected, gui::KeepInWorkArea(c.rect, kFrame, c.work, c.minimum));
  }
}

// A dialog is centred on the part of its owner that is on the screen: an owner far beyond the edge does
// not pull it away; without an owner it is centred on the work area.
TEST(WindowPlacement, ADialogIsCentredOnThePartOfItsOwnerOnTheScreen) {
  struct Case {
    const char* what;
    RECT owner;
    RECT expected;
  };
  const Case cases[] = {
      {"an owner on the screen", {100, 100, 900, 700}, {300, 300, 700, 500}},
      {"an oversized form", {640, 381, 2560, 1377}, {1080, 630, 1480, 830}},
      {"no owner", {}, {760, 440, 1160, 640}},
      {"an owner wholly beyond the screen", {2000, 0, 2600, 600}, {760, 440, 1160, 640}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRect(c.expected, gui::CentreOn(SIZE{400, 200}, c.owner, kFullHd));
  }
}

// CenterWindow centres on the shown owner, on the work area when the owner is hidden, and keeps the size.
TEST(WindowPlacement, CenterWindowCentresOnTheShownOwnerElseOnTheWorkArea) {
  gui::SetScreenMetrics(kFullHd, kFullHd);
  const auto nothing = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  const HWND owner = window::CreateWindowModel({"Owner", "", 0, 0, WS_VISIBLE, {100, 100, 900, 700}}, nothing);
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, "Box", "", WS_POPUP, RECT{0, 0, 400, 200}, nullptr, 0));
  CWnd owned;
  CWnd owner_object;
  owner_object.m_hWnd = owner;
  ASSERT_TRUE(owned.CreateEx(0, "Box", "", WS_POPUP, RECT{0, 0, 400, 200}, &owner_object, 0));
  owner_object.m_hWnd = 0;
  RECT rect{};
  owned.CenterWindow();
  owned.GetWindowRect(&rect);
  ExpectRect({300, 300, 700, 500}, rect);
  ShowWindow(owner, SW_HIDE);
  owned.CenterWindow();
  owned.GetWindowRect(&rect);
  ExpectRect({760, 440, 1160, 640}, rect);
  dialog.CenterWindow();
  dialog.GetWindowRect(&rect);
  ExpectRect({760, 440, 1160, 640}, rect);
  owned.DestroyWindow();
  dialog.DestroyWindow();
  DestroyWindow(owner);
  gui::SetScreenMetrics({0, 0, 1024, 768}, {0, 0, 1024, 740});
}

}  // namespace
