/*
 * Checks how clipboard text reaches a caller's buffer: bytes unchanged, length bounded, and zero
 * when there is no window or no text. The fixture supplies an owner window and a recording sink,
 * and after each test insists that the clipboard is closed and no message box appeared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/ansi_literal.h"
#include "gui_display/application.h"
#include "gui_display/clipboard.h"
#include "win/interaction.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

class ClipboardText : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    window_ = window::CreateWindowModel({"Frame", "Haupt", 0, 0, 0, {}}, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(0u, GetOpenClipboardWindow());  // closed again on every way out
    EXPECT_TRUE(sink_.boxes().empty());
    DestroyWindow(window_);
  }
  HWND window_ = 0;
  win::RecordingSink sink_;
  win::ScopedInteractionSink scope_{sink_};
};

}  // namespace

TEST_F(ClipboardText, WindowsTextWithTabsAndLineEndsComesBackByteForByte) {
  const std::string text = "Löschen\tÄnderung\r\n"_ansi;
  ASSERT_TRUE(gui::SetClipboardText(text.c_str()));
  char buffer[64];
  // The filler exposes a missing terminator, since the comparison reads up to the first zero byte.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(1, KAGetTextFromClp(window_, buffer, sizeof buffer));
  EXPECT_EQ(text, buffer);
  // The size leaves out the terminator: 18 here, with one byte for each umlaut.
  EXPECT_EQ(static_cast<LONG>(text.size()), KAGetTextSizeClp(window_));
}

TEST_F(ClipboardText, TheCopyIsCutToTheBufferSize) {
  ASSERT_TRUE(gui::SetClipboardText("0123456789"));
  struct Case {
    LONG size;
    const char* expected;
  };
  // The size includes the terminator, so 5 leaves room for four characters. Size 0 writes nothing
  // but still answers 1.
  for (const Case& c : {Case{5, "0123"}, Case{1, ""}, Case{11, "0123456789"}, Case{0, "unveraendert"}}) {
    SCOPED_TRACE(c.size);
    char buffer[16] = "unveraendert";
    EXPECT_EQ(1, KAGetTextFromClp(window_, buffer, c.size));
    EXPECT_STREQ(c.expected, buffer);
  }
}

TEST_F(ClipboardText, NoWindowOrNoTextGivesZeroWithoutABox) {
  ASSERT_TRUE(gui::SetClipboardText("Text"));
  char buffer[16] = "";
  EXPECT_EQ(0, KAGetTextFromClp(0, buffer, sizeof buffer));
  EXPECT_EQ(0, KAGetTextSizeClp(0));
  // EmptyClipboard works only while the clipboard is open.
  ASSERT_TRUE(OpenClipboard(window_));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(0, KAGetTextFromClp(window_, buffer, sizeof buffer));
  EXPECT_EQ(0, KAGetTextSizeClp(window_));
  EXPECT_STREQ("", buffer);
}
