// The start as a person sees it: the logo screen, a key that opens the menu above the frame.

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class Start : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

TEST_F(Start, AKeyOnTheLogoScreenOpensTheMenuAboveTheFrame) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  const Listing started = quillar.WaitForStart();
  const QImage logo(QString::fromStdString(x.Screenshot(ShotName("logo")).string()));
  const Window* frame = started.TopLevel("Quillar");
  ASSERT_NE(frame, nullptr);

  x.Key("space");
  const Listing open = quillar.WaitForWindow("Menü");
  const Window* menu = open.TopLevel("Menü");
  EXPECT_TRUE(x.Above(menu->x_window, open.TopLevel("Quillar")->x_window));
  // The menu's band across the whole screen is what a person sees change. The window is listed once it
  // is mapped; its picture may come a moment later.
  const auto changed_pixels = [&] {
    const QImage menu_shot(QString::fromStdString(x.Screenshot(ShotName("menu")).string()));
    if (menu_shot.size() != logo.size()) return -1;
    int changed = 0;
    for (int y = 0; y < logo.height(); ++y)
      for (int column = 0; column < logo.width(); ++column)
        changed += logo.pixel(column, y) != menu_shot.pixel(column, y);
    return changed;
  };
  int changed = 0;
  try {
    x.WaitUntil([&] { return (changed = changed_pixels()) > 40000; }, "the menu's band on the screen");
  } catch (const Timeout&) {
  }
  EXPECT_GT(changed, 40000);
}

// The maximised frame fills the screen, its border beyond the edges; the menu stays inside the frame
// when the frame is restored and maximised again, and the tabs' texts are whole.
TEST_F(Start, TheFrameFillsTheScreenAndTheMenuStaysInsideItWhenRestoredAndMaximised) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  const Listing open = quillar.OpenMenu();
  const Rect screen{0, 0, 1920, 1080};
  EXPECT_TRUE(open.TopLevel("Quillar")->rect.Contains(screen));
  // The two long tab texts need about 260 pixels; on the 1024 pixels of the classic screen their tabs
  // were narrower than that.
  for (const int tab : {IDC_MENU_TAB_2_CAPTION, IDC_MENU_TAB_3_CAPTION})
    EXPECT_GT(open.Control("Menü", tab)->rect.Width(), 300) << tab;
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised);
    quillar.ClickControl("Menü", IDC_MENU_MAXIMISE);
    quillar.WaitFor(
        [&](const Listing& l) {
          const Window* frame = l.TopLevel("Quillar");
          return frame && frame->rect.Contains(screen) == maximised;
        },
        maximised ? "the frame maximised" : "the frame restored");
    // The menu follows the frame in steps, as the window manager's moves of the frame come in: its place
    // is looked at once the places stand still.
    quillar.Steady(
        [&] {
          const Listing l = quillar.Current();
          const Window* frame = l.TopLevel("Quillar");
          const Window* menu = l.TopLevel("Menü");
          if (!frame || !menu) return std::string();
          return Text(frame->rect) + " " + Text(menu->rect);
        },
        "the frame's and the menu's places");
    const Listing after = quillar.Current();
    x.Screenshot(ShotName(maximised ? "maximised" : "restored"));
    const Rect frame = after.TopLevel("Quillar")->rect;
    const Rect menu = after.TopLevel("Menü")->rect;
    EXPECT_LE(menu.right, frame.right);
    EXPECT_GE(menu.left, frame.left);
  }
}

// A second start brings the first copy to the front: its menu stays above its frame.
TEST_F(Start, ASecondStartBringsTheFirstToTheFrontWithItsMenuAbove) {
  XServer x;
  const fs::path root = TestRoot("data");
  Quillar first(x, root);
  first.OpenMenu();
  Quillar second(x, root, "second.txt");
  EXPECT_EQ(0, second.WaitForExit());
  const Listing after = first.WaitFor(
      [](const Listing& l) { return l.Foreground() && l.Foreground()->text == "Quillar"; }, "the frame in front");
  x.Screenshot(ShotName("after-second-start"));
  EXPECT_TRUE(x.Above(after.TopLevel("Menü")->x_window, after.TopLevel("Quillar")->x_window));
}

}  // namespace
