// The relation window's pictures: the BMP file of its capture area (byte for byte, with its progress bar
// and the abort that leaves no file) and its clipboard copy, in the recipe panel and the energy view.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "gui/dib.h"
#include "gui/surface.h"
#include "gui_display/clipboard.h"
#include "pelgra/pelgra.h"
#include "progress/recording_presenter.h"
#include "relation/capture_bitmap.h"
#include "relation/rela_dlg.h"
#include "relation/relation_exports.h"
#include "relation_fixture.h"
#include "temporary_folder.h"
#include "window/message_loop.h"

namespace {

using namespace display_test;

// Serves as the background colour the capture turns white, and in some tests also as a picture's
// colour, to show that a picture is exempt from that.
constexpr COLORREF kGrey = RGB(192, 192, 192);

// Reads unformatted bytes, so values that look like blanks or line ends are kept. A file that
// can't be opened gives an empty vector, which the callers' size checks catch.
std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pixels lie row by row from the top, so point (x, y) is at y * width + x; the tests set single
// pixels by that rule.
PixelSnapshot Filled(int width, int height, COLORREF colour) {
  PixelSnapshot snapshot;
  snapshot.width = width;
  snapshot.height = height;
  snapshot.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
  return snapshot;
}

std::string Scratch(const char* name) {
  return (quillar_test::TemporaryFolder() / name).string();
}

TEST(CaptureBitmap, RowsArePaddedToFourBytes) {
  struct Case {
    int width;
    int row;
  };
  // Three bytes a pixel, rounded up to a multiple of four: width 1 needs 3 and takes 4, width 5
  // needs 15 and takes 16, while width 4 needs exactly 12 and gets no padding.
  for (const Case& c : {Case{1, 4}, Case{2, 8}, Case{3, 12}, Case{4, 12}, Case{5, 16}, Case{500, 1500}})
    EXPECT_EQ(CaptureRowSize(c.width), c.row) << c.width;
}

TEST(CaptureBitmap, TheFileHoldsTheCaptureBottomUpWithTheBackgroundWhiteOutsideThePicture) {
  // Grey is the reference colour (the pixel at 2, 6); the picture rectangle keeps its grey pixel.
  PixelSnapshot snapshot = Filled(4, 8, kGrey);
  // The snapshot is 8 rows high so that the reference pixel exists, although it lies outside the
  // captured area.
  snapshot.pixels[1 * 4 + 1] = RGB(255, 0, 0);
  snapshot.pixels[2 * 4 + 2] = RGB(0, 0, 255);
  const std::string path = Scratch("capture_3x2.bmp");
  // Right and bottom edges are exclusive, so the capture is 3 by 2 pixels and the picture is the
  // single point (3, 2). The file's first row is therefore white, blue, grey, and its second red,
  // white, white.
  EXPECT_EQ(WriteCaptureBitmap(0, snapshot, RECT{1, 1, 4, 3}, RECT{3, 2, 4, 3}, path.c_str(), true), 1);
  EXPECT_EQ(ReadBytes(path), ReadBytes(std::string(quillar_test::kFixtures) + "/capture_3x2.bmp"));
}

TEST(CaptureBitmap, AOnePixelCaptureHasRowsOfFourBytes) {
  // The captured column holds the coloured pixel at (5, 5) and plain grey at (5, 6). The empty
  // picture rectangle exempts nothing, so that grey must turn white.
  PixelSnapshot snapshot = Filled(8, 8, kGrey);
  snapshot.pixels[5 * 8 + 5] = RGB(1, 2, 3);
  const std::string path = Scratch("capture_1x2.bmp");
  ASSERT_EQ(WriteCaptureBitmap(0, snapshot, RECT{5, 5, 6, 7}, RECT{}, path.c_str(), true), 1);
  const std::vector<BYTE> bytes = ReadBytes(path);
  // Two rows of 4 bytes follow the 54 bytes of headers, 62 in all.
  ASSERT_EQ(bytes.size(), 54u + 8u);
  // Header numbers are stored low byte first, so a single byte is enough to check values below
  // 256.
  EXPECT_EQ(bytes[34], 8) << "image size S x H";
  EXPECT_EQ(bytes[2], 62) << "file size";
  // The bottom row first: the background turned white, then the pixel's colour; each with one zero byte.
  const std::vector<BYTE> rows(bytes.begin() + 54, bytes.end());
  // Colours are stored blue, green, red, which turns RGB(1, 2, 3) into 3, 2, 1.
  EXPECT_EQ(rows, (std::vector<BYTE>{255, 255, 255, 0, 3, 2, 1, 0}));
}

// The base supplies driver_, through which the message boxes for an abort and a failed write are
// counted. No relation panel is needed.
class CaptureProgressTest : public DisplayTest {};

TEST_F(CaptureProgressTest, ALargeCaptureCountsPixelsAndAnAbortLeavesNoFile) {
  // 500 by 1400 gives 700000 pixels. A row takes 1500 bytes without padding, hence the 2100000
  // bytes of picture data expected below.
  const PixelSnapshot snapshot = Filled(500, 1400, RGB(10, 20, 30));
  const std::string path = Scratch("capture_large.bmp");
  {
    // Each block has its own presenter, so the events of one run can't mix with those of the next.
    progress::RecordingPresenter bar;
    ASSERT_EQ(WriteCaptureBitmap(0, snapshot, RECT{0, 0, 500, 1400}, RECT{}, path.c_str(), true), 1);
    ASSERT_FALSE(bar.events.empty());
    EXPECT_EQ(bar.events.front(), "open Energiekreis und Bild vorbereiten|" + path);
    EXPECT_EQ(bar.events.back(), "close");
    // The text is renewed once a row, 1400 times, and each row adds 500 pixels to the count.
    ASSERT_EQ(bar.texts.size(), 1400u);
    EXPECT_EQ(bar.texts.front().rfind("500 von 700000 Pixel - ", 0), 0u) << bar.texts.front();
    EXPECT_EQ(bar.texts.back().rfind("700000 von 700000 Pixel - ", 0), 0u) << bar.texts.back();
    EXPECT_EQ(bar.positions.back(), 100);
    EXPECT_EQ(std::filesystem::file_size(path), 54u + 2100000u);
  }
  {
    progress::RecordingPresenter bar;
    // Makes the bar report a stop half way. The path still holds the complete file of the first
    // run, so its absence afterwards shows that the abort removes what stood there.
    bar.stop_at = 50;
    // The last argument selects the wording: true announces the preparing of the picture, false
    // its output to the named file.
    EXPECT_EQ(WriteCaptureBitmap(0, snapshot, RECT{0, 0, 500, 1400}, RECT{}, path.c_str(), false), 0);
    EXPECT_EQ(bar.events.front(), "open Energiekreis und Bild ausgeben|in Datei '" + path + "'");
    EXPECT_EQ(bar.events.back(), "close");
    EXPECT_FALSE(std::filesystem::exists(path)) << "no file announcing rows it lacks";
    EXPECT_EQ(BoxesWith(driver_, "Abbruch"), 1);
  }
  // A small picture shows no bar; a file that cannot be written is reported and answers 0.
  progress::RecordingPresenter bar;
  // 10000 pixels are few enough to go without a bar, and the path is writable again after the
  // abort.
  EXPECT_EQ(WriteCaptureBitmap(0, snapshot, RECT{0, 0, 100, 100}, RECT{}, path.c_str(), true), 1);
  EXPECT_TRUE(bar.events.empty());
  // The folders in this path were never made, so opening the file for writing fails.
  const std::string unwritable = Scratch("missing") + "/folder/x.bmp";
  EXPECT_EQ(WriteCaptureBitmap(0, snapshot, RECT{0, 0, 10, 10}, RECT{}, unwritable.c_str(), true), 0);
  EXPECT_FALSE(std::filesystem::exists(unwritable));
  EXPECT_EQ(BoxesWith(driver_, "konnte nicht geschrieben werden"), 1);
}

class RelationPictures : public RelationPanelTest {};

// The file's pixel of the window point, as blue, green, red.
COLORREF FilePixel(const std::vector<BYTE>& bytes, const RECT& capture, int x, int y) {
  const int width = capture.right - capture.left;
  const int height = capture.bottom - capture.top;
  // File rows run from the bottom up, so the window's y is turned round. The point must lie inside
  // the capture, as nothing here checks it.
  const int row = height - 1 - (y - capture.top);
  // With a capture from (1, 1) of 3 by 2 pixels, the point (2, 2) falls in file row 0, column 1,
  // and so starts at byte 54 + 0 + 3 = 57.
  const std::size_t at = 54 + static_cast<std::size_t>(row) * static_cast<std::size_t>(CaptureRowSize(width)) +
                         3 * static_cast<std::size_t>(x - capture.left);
  return RGB(bytes[at + 2], bytes[at + 1], bytes[at]);
}

TEST_F(RelationPictures, TheRecipePanelsFileKeepsThePictureAndLeavesOutItsCheckBoxes) {
  // The picture has the very colour that is replaced, so it can only survive because its rectangle
  // is left out of the replacement.
  StorePicture(Recipe("0100001"), kGrey);
  CKDRelaDlg2& panel = OpenPanel(Recipe("0100001"));
  const RECT capture = panel.capture_rect();
  const RECT picture = panel.picture_rect();
  const RECT boxes = panel.check_box_rect();
  ASSERT_GT(picture.right - picture.left, 10);
  const std::string path = Scratch("panel.bmp");
  ASSERT_EQ(panel.MakeBitmapFile(path.c_str()), 1);
  const std::vector<BYTE> bytes = ReadBytes(path);
  const int width = capture.right - capture.left;
  const int height = capture.bottom - capture.top;
  ASSERT_EQ(bytes.size(), 54u + static_cast<std::size_t>(CaptureRowSize(width)) * static_cast<std::size_t>(height));
  const std::array<BYTE, kCaptureHeaderSize> header = CaptureBitmapHeader(width, height);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
  // The grey picture keeps its grey; the grey around it turns white.
  const int cx = (picture.left + picture.right) / 2, cy = (picture.top + picture.bottom) / 2;
  EXPECT_EQ(FilePixel(bytes, capture, cx, cy), kGrey);
  // Three pixels left of the picture is plain background, the counterpart to the grey kept at the
  // centre.
  EXPECT_EQ(FilePixel(bytes, capture, picture.left - 3, cy), RGB(255, 255, 255));
  // Where the check boxes stand left of the circle's frame the file holds the background, now white.
  const RECT circle = panel.circle_rect();
  // One counter takes the points visited, the other those found white. Comparing them tests the
  // whole area, and the check that some point was visited keeps an empty overlap from passing.
  int white = 0, inside = 0;
  for (int y = std::max(boxes.top, capture.top); y < std::min(boxes.bottom, capture.bottom); ++y)
    for (int x = std::max(boxes.left, capture.left); x < std::min({boxes.right, capture.right, circle.left - 12});
         ++x, ++inside)
      white += FilePixel(bytes, capture, x, y) == RGB(255, 255, 255);
  ASSERT_GT(inside, 0);
  EXPECT_EQ(white, inside);
  // The check boxes are missing from the file, so they were hidden while it was taken; the panel
  // must have them back afterwards.
  EXPECT_TRUE(Shown(panel.m_hWnd, kRelCircleCheck)) << "shown again after the snapshot";
  EXPECT_TRUE(Shown(panel.m_hWnd, kRelPer100gPanelRadio));
}

TEST_F(RelationPictures, TheClipboardCopyIsAPictureOfTheCaptureWithTheCheckBoxesWhite) {
  CKDRelaDlg2& panel = OpenPanel(Recipe("0100001"));
  const RECT capture = panel.capture_rect();
  const int width = capture.right - capture.left, height = capture.bottom - capture.top;
  EXPECT_EQ(EnergyPictureWidth(width, 6), width - 24);
  struct Case {
    LONG version;
    int width;
  };
  for (const Case& c : {Case{1, width + 16}}) {
    ASSERT_EQ(panel.CopyEnergyPicture(), 1);
    // What the desktop holds now comes back as a picture block.
    ASSERT_TRUE(OpenClipboard(0));
    // The handle remains the clipboard's property, so the block is only locked for reading,
    // unlocked before the clipboard closes and never freed.
    const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    ASSERT_NE(block, nullptr);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    BITMAPINFOHEADER header;
    // Copying the header out avoids relying on how the locked bytes are aligned.
    std::memcpy(&header, bytes, sizeof header);
    EXPECT_EQ(header.biWidth, c.width) << c.version;
    EXPECT_EQ(header.biHeight, height);
    const RECT boxes = panel.check_box_rect();
    // The sample point lies 2 pixels inside the corner where the check boxes and the capture
    // overlap, counted from the capture's own corner.
    const int x = std::max(boxes.left, capture.left) + 2 - capture.left;
    const int y = header.biHeight - 1 - (std::max(boxes.top, capture.top) + 2 - capture.top);
    // The pixels follow the header directly with no colour table. Rows are rounded up to four
    // bytes from the block's width, which is 16 more than the capture's.
    const BYTE* pixel = bytes + sizeof header + static_cast<std::size_t>(y) * ((header.biWidth * 3 + 3) / 4 * 4) + 3 * x;
    EXPECT_EQ(RGB(pixel[2], pixel[1], pixel[0]), RGB(255, 255, 255)) << "the check-box area is white";
    GlobalUnlock(block);
    CloseClipboard();
  }
  // A clipboard another window holds gives no copy.
  ASSERT_TRUE(OpenClipboard(static_cast<HWND>(4711)));
  // The copy answers 0 when it can't open the clipboard, and this early end must still leave the
  // panel enabled.
  EXPECT_EQ(panel.CopyEnergyPicture(), 0);
  CloseClipboard();
  EXPECT_TRUE(panel.IsWindowEnabled());
}

TEST_F(RelationPictures, TheEnergyViewsFileTurnsItsBackgroundWhite) {
  const CFK key = Own("2000004");
  // The handler is registered before the call at the end that opens the dialog. Its checks run
  // while the dialog is open, and a failed ASSERT leaves only the handler, not the test.
  driver_.Expect(kRelationTemplate).Then([&](HWND dialog) {
    ::ShowWindow(dialog, SW_SHOW);
    CKDRelaDlg2& window = *dynamic_cast<CKDRelaDlg2*>(CWnd::FromHandle(dialog));
    const std::string path = Scratch("energy.bmp");
    ASSERT_EQ(window.MakeBitmapFile(path.c_str()), 1);
    const RECT capture = window.capture_rect();
    const std::vector<BYTE> bytes = ReadBytes(path);
    const int width = capture.right - capture.left, height = capture.bottom - capture.top;
    ASSERT_GT(width, 100);
    ASSERT_EQ(bytes.size(), 54u + static_cast<std::size_t>(CaptureRowSize(width)) * static_cast<std::size_t>(height));
    // This view has no picture rectangle to exempt, so not one grey pixel may remain in the whole
    // capture.
    int grey = 0;
    for (int y = capture.top; y < capture.bottom; ++y)
      for (int x = capture.left; x < capture.right; ++x) grey += FilePixel(bytes, capture, x, y) == kGrey;
    EXPECT_EQ(grey, 0);
    // The circle keeps its colours: the fat-only food's circle is yellow at its centre.
    const RECT circle = window.circle_rect();
    EXPECT_EQ(FilePixel(bytes, capture, (circle.left + circle.right) / 2, (circle.top + circle.bottom) / 2),
              RGB(255, 255, 0));
  });
  ShowRelationNutDisplay(0, &key, 0);
}

}  // namespace
