// The start as a person sees it: the logo screen, a key that opens the menu above the frame.

#include <gtest/gtest.h>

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
  x.Screenshot(ShotName("logo"));
  const Window* frame = started.TopLevel("Quillar");
  ASSERT_NE(frame, nullptr);

  x.Key("space");
  const Listing open = quillar.WaitForWindow("Menü");
  x.Screenshot(ShotName("menu"));
  const Window* menu = open.TopLevel("Menü");
  EXPECT_TRUE(x.Above(menu->x_window, open.TopLevel("Quillar")->x_window));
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
