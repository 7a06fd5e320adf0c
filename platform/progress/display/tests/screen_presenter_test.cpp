/*
 * Drives the C calls of the progress bar with a ScreenPresenter installed and looks at the real
 * windows that result: their place, their child controls and their answer to a click. Each test
 * first makes a disabled owner window and then the presenter, so the presenter is taken out again
 * before the owner is destroyed. The open bars are state of the whole process, so a test has to
 * destroy each bar it opens.
 */
#include "progress_display/screen_presenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/surface.h"
#include "gui_display/application.h"
#include "gui_display/input.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "window/window_model.h"

namespace {

// A shown frame that stands for the program's window, disabled as the callers keep it during their loops.
class DisabledOwner {
 public:
  DisabledOwner() {
    // The application must exist before a window is made and shown.
    gui::EnsureApplication();
    WindowDescription description;
    description.class_name = "TestFrame";
    description.title = "Quillar";
    description.style = WS_POPUP;
    description.rect = RECT{100, 100, 740, 580};
    // The handler answers 0 to each message, so the frame does nothing of its own.
    window_ = window::CreateWindowModel(description, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ShowWindow(window_, SW_SHOW);
    EnableWindow(window_, FALSE);
  }
  ~DisabledOwner() { DestroyWindow(window_); }
  DisabledOwner(const DisabledOwner&) = delete;
  DisabledOwner& operator=(const DisabledOwner&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = 0;
};

RECT RectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

}  // namespace

TEST(ScreenPresenter, ABarOverADisabledOwnerStopsWhenAbbrechenIsClicked) {
  DisabledOwner owner;
  progress::ScreenPresenter screen;
  KDProgressBarInit(owner.get(), 0, "Verzehrsprotokoll laden", "Lebensmittel einf\xFCgen:");
  const HWND bar = KDGetProgressBarWindowHandle();
  ASSERT_NE(0u, bar);
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_TRUE(IsWindowEnabled(bar)) << "the bar takes input while its owner is disabled";
  EXPECT_FALSE(IsWindowEnabled(owner.get()));
  const RECT outer = RectOf(owner.get()), shown = RectOf(bar);
  // The owner spans 100 to 740, so a bar 380 wide is centred at 230 to 610.
  EXPECT_GE(shown.left, outer.left);
  EXPECT_LE(shown.right, outer.right);
  // Move of this presenter returns false, so the answer is 0 as long as no stop was requested
  // through the window.
  EXPECT_EQ(0, KDProgressBarSet(35, "00035 / 100 - 1 s"));

  const HWND cancel = GetDlgItem(bar, IDCANCEL);
  ASSERT_NE(0u, cancel);
  EXPECT_EQ("Abbrechen", GetWindowTitle(cancel));
  EXPECT_EQ("00035 / 100 - 1 s", GetWindowTitle(GetDlgItem(bar, progress::ScreenPresenter::kTextId)));
  // The count does not take the description's place; the title heads the bar.
  EXPECT_EQ("Lebensmittel einf\xFCgen:", GetWindowTitle(GetDlgItem(bar, progress::ScreenPresenter::kDescriptionId)));
  EXPECT_EQ("Verzehrsprotokoll laden", GetWindowTitle(GetDlgItem(bar, progress::ScreenPresenter::kTitleId)));
  std::filesystem::create_directories(quillar_test::kArtifacts);
  EXPECT_TRUE(gui::SaveWindowImage(bar, (std::string(quillar_test::kArtifacts) + "/progress_bar.png").c_str()));

  // The point is relative to the button, which is 90 by 24 pixels, so it lies well inside.
  ASSERT_TRUE(gui::input::Click(cancel, POINT{10, 10}));
  // KDProgressBarSet reads the stop request after Move has let the messages flow, so even a click
  // still waiting in the queue shows in this same answer.
  EXPECT_NE(0, KDProgressBarSet(40, "")) << "the click reaches the caller's loop";
  EXPECT_NE(0, KDProgressBarSet(45, ""));
  // Without the reset the request would hold for all later moves of this bar.
  KDProgressBarResetAbort();
  EXPECT_EQ(0, KDProgressBarSet(50, ""));
  KDProgressBarDestroy();
  EXPECT_FALSE(IsWindow(bar));
}

TEST(ScreenPresenter, ASecondBarStacksOnTheFirst) {
  DisabledOwner owner;
  progress::ScreenPresenter screen;
  KDProgressBarInit(owner.get(), 0, "Standardprotokoll laden", "");
  const HWND first = KDGetProgressBarWindowHandle();
  KDProgressBarInitFW(owner.get(), 0, 0, "GV-LM-Hilfsliste kopieren");
  const HWND second = KDGetProgressBarWindowHandle();
  ASSERT_NE(first, second);
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_TRUE(IsWindowVisible(second));
  const RECT below = RectOf(first), above = RectOf(second);
  // The second bar is placed 24 pixels right of and below the first: 254, 289 against 230, 265.
  EXPECT_GT(above.left, below.left);
  EXPECT_GT(above.top, below.top);
  // Moves go to the topmost bar, here the second.
  EXPECT_EQ(0, KDProgressBarSet(70, "innen"));
  KDProgressBarDestroy();
  // Destroying takes only the top bar off the stack, and the first becomes the target again.
  EXPECT_EQ(first, KDGetProgressBarWindowHandle());
  EXPECT_TRUE(IsWindowVisible(first));
  KDProgressBarDestroy();
  EXPECT_EQ(0, progress::OpenBars());
}
