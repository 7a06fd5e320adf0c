/*
 * Exercises the Win32 style clipboard calls against Qt's clipboard in both directions: what is set
 * through one side is read back through the other. Text, bitmaps and packed picture blocks are
 * covered, along with who owns a block after each call. The calls follow the Win32 order: open,
 * empty, set, close. The clipboard is shared by the whole process, so tests empty it before they
 * place data of their own.
 */
#include "gui_display/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cstring>

#include "framework/ansi_literal.h"
#include "gui/dc.h"
#include "gui/dib.h"
#include "gui/gdi.h"
#include "gui_display/application.h"

namespace {

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  // Closes what a failed ASSERT left open, which would otherwise disturb the next test. After a
  // normal run the clipboard is closed already and the FALSE result is ignored.
  void TearDown() override { CloseClipboard(); }
};

TEST_F(Clipboard, TextRoundTripsThroughTheSystemsUnicodeText) {
  const CString text = "Löschen\tÄnderung\r\n"_ansi;
  ASSERT_TRUE(gui::SetClipboardText(text));
  // The system side holds a bare LF where the program's text has CR LF; reading back puts the CR
  // in again.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Löschen\tÄnderung\n"));
  CString back;
  ASSERT_TRUE(gui::GetClipboardText(back));
  EXPECT_EQ(back, text);

  // Text another program put there comes with CR LF; what the code page cannot hold becomes "?".
  QGuiApplication::clipboard()->setText(QString::fromUtf8("1,5 µg\n2 € – ő"));
  ASSERT_TRUE(gui::GetClipboardText(back));
  // The micro sign, the euro and the dash exist in the code page and survive; only the last letter
  // has no place there.
  EXPECT_EQ(back, CString("1,5 µg\r\n2 € – ?"_ansi));
}

TEST_F(Clipboard, BlocksHandedToTheClipboardAreItsOwnAndComeBackWhileOpen) {
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_FALSE(OpenClipboard(4711));  // held by another window
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  const char* text = "Menge\t100 g";
  // The extra byte is for the terminating zero: 11 characters make a block of 12 bytes.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, std::strlen(text) + 1);
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
  // GlobalUnlock returns FALSE when the lock count drops to zero, so FALSE is the expected result
  // here and not a failure.
  EXPECT_FALSE(GlobalUnlock(block));
  // Getting the same handle back means the clipboard has taken the block over; from here on the
  // test must not free it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
  // The second close fails because nothing is open any more.
  EXPECT_FALSE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // Only CF_TEXT was set; the OEM form is offered on the strength of it.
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
  // The handle is used after its block was freed, on purpose: a null result shows that the block
  // is really gone.
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CString none;
  EXPECT_FALSE(gui::GetClipboardText(none));
}

TEST_F(Clipboard, ABitmapGoesToTheSystemAsAPicture) {
  CBitmap bitmap;
  // Red and green in the top row, blue and white below, each as 0x00RRGGBB.
  const DWORD pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
  ASSERT_TRUE(bitmap.CreateBitmap(2, 2, 1, 32, pixels));
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  EXPECT_NE(SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(static_cast<HBITMAP>(bitmap))), nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(image.size(), QSize(2, 2));
  // The mask drops the alpha byte, which is not part of what is tested.
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
  // The clipboard keeps its own copy: the caller's bitmap may go.
  bitmap.DeleteObject();
  ASSERT_TRUE(OpenClipboard(0));
  const auto held = reinterpret_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(held, nullptr);
  DWORD back[4] = {};
  // Read from the handle the clipboard gives out, after the original was deleted, so the pixels
  // can only come from the copy.
  CBitmap::FromHandle(held)->GetBitmapBits(sizeof back, back);
  EXPECT_EQ(back[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(back[3] & 0xFFFFFF, 0xFFFFFFu);
  EmptyClipboard();
  CloseClipboard();
}

// A packed picture: header, then rows bottom first, three bytes blue, green, red a pixel, padded to four.
HGLOBAL TwoByTwoDib() {
  // A row is 2 * 3 = 6 bytes and two of padding, so two rows take 16. The first row is the lower
  // one, red then green; the second is the upper one, blue then white.
  const BYTE rows[16] = {0, 0, 255, /**/ 0, 255, 0, /**/ 0, 0, /**/ 255, 0, 0, /**/ 255, 255, 255, /**/ 0, 0};
  BITMAPINFOHEADER header;
  header.biWidth = 2;
  header.biHeight = 2;
  header.biBitCount = 24;
  header.biSizeImage = sizeof rows;
  const HGLOBAL block = GlobalAlloc(GHND, sizeof header + sizeof rows);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  std::memcpy(bytes, &header, sizeof header);
  std::memcpy(bytes + sizeof header, rows, sizeof rows);
  GlobalUnlock(block);
  // The caller owns the block until SetClipboardData accepts it.
  return block;
}

TEST_F(Clipboard, APictureBlockGoesToTheSystemAsAnImageAndImagesComeBackAsPictureBlocks) {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  const HGLOBAL block = TwoByTwoDib();
  EXPECT_EQ(SetClipboardData(CF_DIB, block), block);
  CloseClipboard();
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(image.size(), QSize(2, 2));
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);  // the top row is the block's second
  // Red is the first pixel in the block's memory and appears in the lower row, which shows that
  // the rows were turned over.
  EXPECT_EQ(image.pixel(0, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));

  // An image from another program comes as a 24-bit block, bottom row first.
  QImage outside(3, 1, QImage::Format_RGB32);
  outside.setPixel(0, 0, 0xFF102030);
  outside.setPixel(1, 0, 0xFF405060);
  outside.setPixel(2, 0, 0xFF708090);
  QGuiApplication::clipboard()->setImage(outside);
  // The clipboard was changed through Qt in the meantime, so the block asked for here has to be
  // made from the new image and not from the one set earlier.
  ASSERT_TRUE(OpenClipboard(0));
  const auto dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
  ASSERT_NE(dib, nullptr);
  // Three pixels take 9 bytes, padded to 12 for the row.
  ASSERT_GE(GlobalSize(dib), sizeof(BITMAPINFOHEADER) + 12);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes, sizeof header);
  EXPECT_EQ(header.biWidth, 3);
  EXPECT_EQ(header.biHeight, 1);
  EXPECT_EQ(header.biBitCount, 24);
  // The first pixel 0x102030 is stored blue first, as 30 20 10; the last three zeros are the
  // padding.
  const BYTE expected[12] = {0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes + sizeof header, expected, sizeof expected), 0);
  GlobalUnlock(dib);

  // A block that holds no picture stays the caller's.
  const HGLOBAL junk = GlobalAlloc(GHND, 8);
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_DIB, junk), nullptr);
  GlobalFree(junk);
  CloseClipboard();
}

// A picture block whose sizes do not fit it stays the caller's, however large the numbers in its header:
// width, depth and height whose product overflows, a colour count beyond the block, rows cut short.
TEST_F(Clipboard, APictureBlockWhoseSizesDoNotFitItIsRefused) {
  struct Case {
    const char* what;
    LONG width, height;
    WORD depth;
    DWORD colors;
    std::size_t rows;  // bytes after the header
  };
  // The numbers sit where careless arithmetic would let them pass. A count of 0x40000000 colours
  // at four bytes each is 2 to the power of 32, which wraps to 0 in 32 bits. Two rows of 2 pixels
  // at 24 bits need 16 bytes, so 15 is short by just one.
  const Case cases[] = {
      {"width, depth and height beyond any product", 0x7FFFFFFF, -0x7FFFFFFF, 0xFFFF, 0, 16},
      {"the largest side and a depth of no picture", 30000, 30000, 0xFFFF, 0, 16},
      {"a colour count beyond the block", 2, 2, 8, 0x40000000, 16},
      {"a colour count past the end of memory", 2, 2, 8, 0xFFFFFFFF, 16},
      {"rows cut short", 2, 2, 24, 0, 15},
      {"a negative width", -2, 2, 24, 0, 16},
  };
  ASSERT_TRUE(OpenClipboard(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BITMAPINFOHEADER header;
    header.biWidth = c.width;
    header.biHeight = c.height;
    header.biBitCount = c.depth;
    header.biClrUsed = c.colors;
    // GHND zeroes the block, so the bytes after the header are defined though only the header is
    // copied in.
    const HGLOBAL block = GlobalAlloc(GHND, sizeof header + c.rows);
    std::memcpy(GlobalLock(block), &header, sizeof header);
    GlobalUnlock(block);
    EmptyClipboard();
    EXPECT_EQ(SetClipboardData(CF_DIB, block), nullptr);
    // Refused, the block still belongs to the test, which has to free it in each round.
    GlobalFree(block);
  }
  EmptyClipboard();
  // Taken over by the clipboard, so this block is not freed here. It shows that the refusals above
  // come from the sizes and not from the way the blocks are built.
  EXPECT_NE(SetClipboardData(CF_DIB, TwoByTwoDib()), nullptr) << "the same block of fitting sizes is taken";
  CloseClipboard();
}

}  // namespace
