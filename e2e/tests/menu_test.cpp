// The menu as a person uses it: its buttons, its window buttons and the end of the program.

#include <gtest/gtest.h>

#include "driver.h"

namespace {

using namespace e2e;

constexpr int kExitButton = 1236;
constexpr int kCloseButton = 1346;

class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

// "Beenden" and the menu's close button end the program, which leaves its data as a clean end does.
TEST_F(Menu, BeendenAndTheCloseButtonEndTheProgram) {
  XServer x;
  for (const int button : {kExitButton, kCloseButton}) {
    SCOPED_TRACE(button);
    Quillar quillar(x, TestRoot("data"));
    quillar.OpenMenu();
    quillar.ClickControl("Menü", button);
    EXPECT_EQ(0, quillar.WaitForExit());
  }
}

}  // namespace
