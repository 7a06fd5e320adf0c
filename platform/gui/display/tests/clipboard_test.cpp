#include "gui_display/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cstring>

#include "framework/ansi_literal.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui_display/application.h"

namespace {

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  void TearDown() override { CloseClipboard(); }
};

TEST_F(Clipboard, TextRoundTripsThroughTheSystemsUnicodeText) {
  const CString text = "Löschen\tÄnderung\r\n"_ansi;
  ASSERT_TRUE(gui::SetClipboardText(text));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Löschen\tÄnderung\n"));
  CString back;
  ASSERT_TRUE(gui::GetClipboardText(back));
  EXPECT_EQ(back, text);

  // Text another program put there comes with CR LF; what the code page cannot hold becomes "?".
  QGuiApplication::clipboard()->setText(QString::fromUtf8("1,5 µg\n2 € – ő"));
  ASSERT_TRUE(gui::GetClipboardText(back));
  EXPECT_EQ(back, CString("1,5 µg\r\n2 € – ?"_ansi));
}

TEST_F(Clipboard, BlocksHandedToTheClipboardAreItsOwnAndComeBackWhileOpen) {
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_FALSE(OpenClipboard(4711));  // held by another window
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  const char* text = "Menge\t100 g";
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, std::strlen(text) + 1);
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // not open
  ASSERT_TRUE(OpenClipboard(0));
  const auto data = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(GlobalSize(data), std::strlen(text) + 1);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), text);
  GlobalUnlock(data);
  EXPECT_TRUE(CloseClipboard());

  // Emptying frees the blocks the clipboard owns.
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CString none;
  EXPECT_FALSE(gui::GetClipboardText(none));
}

TEST_F(Clipboard, ABitmapGoesToTheSystemAsAPicture) {
  CBitmap bitmap;
  const DWORD pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
  ASSERT_TRUE(bitmap.CreateBitmap(2, 2, 1, 32, pixels));
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  EXPECT_NE(SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(static_cast<HBITMAP>(bitmap))), nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(image.size(), QSize(2, 2));
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), reinterpret_cast<HANDLE>(static_cast<HBITMAP>(bitmap)));
  EmptyClipboard();
  CloseClipboard();
}

}  // namespace
