// Pixels of the DC's drawing, read back from a memory DC.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <vector>

#include "gui/dc.h"
#include "gui/dib.h"
#include "gui/surface.h"
#include "gui/wnd.h"
#include "test_paths.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Written as a raw number to pin the byte order: red is the low byte of a COLORREF. A QRgb keeps
// red in the high colour byte, 0xFF0000, so the two kinds of pixel value have to be converted
// before they are compared.
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A memory DC on a white colour bitmap.
struct Canvas {
  // Gives the bitmap its colour format. A bitmap made compatible with a fresh memory DC would be
  // monochrome, as the mask test near the end of these tests relies on.
  CDC screen;
  CDC dc;
  CBitmap bitmap;
  // The bitmap has to be selected before the fill, or the white would not land on it. With each
  // pixel at a known start, a test can also assert what was left untouched. Stripe and the scroll
  // tests count on the default size of 40 by 30.
  explicit Canvas(int width = 40, int height = 30) {
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    bitmap.CreateCompatibleBitmap(&screen, width, height);
    dc.CreateCompatibleDC(&screen);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, kWhite);
  }
  // Goes through the DC, so the point is a logical one and the clipping applies: a pixel outside
  // it answers CLR_INVALID, not its colour. Tests that clip or map have to allow for this.
  COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
  // The pixel whatever the clipping.
  COLORREF Raw(int x, int y) {
    // Reads the image behind the DC in device pixels, past mapping and clipping. The colour is
    // rebuilt channel by channel because a QRgb has red and blue the other way round and carries
    // alpha as well.
    const QRgb c = gui::ImageOf(&dc)->pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  }
  // A copy of its own, so that a picture taken before some drawing does not change with it.
  QImage Image() { return gui::ImageOf(&dc)->copy(); }
};

TEST(DcDrawing, ColoursAreBgrAndFillsLeaveTheRightAndBottomEdges) {
  Canvas c;
  // Covers x 2 to 5 and y 3 to 7, so (5, 7) is the last red pixel and (6, 7) and (5, 8) lie just
  // outside.
  const RECT r{2, 3, 6, 8};
  CBrush red(kRed);
  c.dc.FillRect(&r, &red);
  // Looks at the image itself first: if the fill and GetPixel both swapped red and blue, the
  // COLORREF checks alone would still pass.
  EXPECT_EQ(qRgb(255, 0, 0), gui::ImageOf(&c.dc)->pixel(2, 3));
  EXPECT_EQ(kRed, c.At(2, 3));
  EXPECT_EQ(kRed, c.At(5, 7));
  EXPECT_EQ(kWhite, c.At(6, 7));
  EXPECT_EQ(kWhite, c.At(5, 8));
  EXPECT_EQ(kWhite, c.At(1, 3));
}

TEST(DcDrawing, LineToLeavesItsEndPointAndMovesTheCurrentPosition) {
  Canvas c;
  c.dc.MoveTo(1, 1);
  c.dc.LineTo(6, 1);
  for (int x = 1; x < 6; ++x) EXPECT_EQ(kBlack, c.At(x, 1)) << x;
  EXPECT_EQ(kWhite, c.At(6, 1));
  // Starts where the last line ended, so (6, 1), left white so far, turns black as the first pixel
  // of this line.
  c.dc.LineTo(6, 5);
  EXPECT_EQ(kBlack, c.At(6, 1));
  EXPECT_EQ(kWhite, c.At(6, 5));
  EXPECT_EQ(CPoint(6, 5), c.dc.GetCurrentPosition());
}

TEST(DcDrawing, RectangleKeepsItsPenInsideTheBounds) {
  struct Case {
    int pen_style, pen_width;
    int border_inside;  // pen pixels from each edge
  };
  // The solid pen of width 3 is the telling case: centred on the outline it would cover x 4 to 6
  // and colour (4, 5), which has to stay white.
  for (const Case& k : {Case{PS_SOLID, 1, 1}, Case{PS_SOLID, 3, 3}, Case{PS_INSIDEFRAME, 2, 2}}) {
    SCOPED_TRACE(k.pen_width);
    Canvas c;
    CPen pen(k.pen_style, k.pen_width, kBlue);
    CBrush green(kGreen);
    c.dc.SelectObject(&pen);
    c.dc.SelectObject(&green);
    c.dc.Rectangle(5, 5, 20, 15);
    EXPECT_EQ(kBlue, c.At(5, 5));
    EXPECT_EQ(kBlue, c.At(19, 14));
    EXPECT_EQ(kWhite, c.At(20, 14));
    EXPECT_EQ(kWhite, c.At(19, 15));
    EXPECT_EQ(kWhite, c.At(4, 5));
    // For width 3 the row at y = 10 is blue at x 5 to 7, green from 8 to 16 and blue again from 17
    // to 19. These four checks sit on both sides of the two changes of colour.
    EXPECT_EQ(kBlue, c.At(5 + k.border_inside - 1, 10));
    EXPECT_EQ(kGreen, c.At(5 + k.border_inside, 10));
    EXPECT_EQ(kGreen, c.At(19 - k.border_inside, 10));
    EXPECT_EQ(kBlue, c.At(19 - k.border_inside + 1, 10));
  }
}

TEST(DcDrawing, ANullPenFillsOnePixelLessOnTheRightAndBottom) {
  Canvas c;
  CBrush green(kGreen);
  // With a pen the rectangle would reach x = 9 and y = 9. Without one, the column and row of the
  // right and bottom border stay unpainted and the fill ends at 8.
  c.dc.SelectStockObject(NULL_PEN);
  c.dc.SelectObject(&green);
  c.dc.Rectangle(5, 5, 10, 10);
  EXPECT_EQ(kGreen, c.At(5, 5));
  EXPECT_EQ(kGreen, c.At(8, 8));
  EXPECT_EQ(kWhite, c.At(9, 8));
  EXPECT_EQ(kWhite, c.At(8, 9));
}

// A background that is not uniform, so that restoring it is a real test.
void Stripe(CDC& dc) {
  // Stripes two pixels wide with two untouched columns after each, sized for the default Canvas.
  // The stripe at x = 4, for example, is RGB(40, 184, 77).
  for (int x = 0; x < 40; x += 4) dc.FillSolidRect(x, 0, 2, 30, RGB(10 * x, 200 - 4 * x, 77));
}

TEST(DcDrawing, XorDrawingTwiceAndFocusRectanglesTwiceRestoreThePicture) {
  Canvas c;
  Stripe(c.dc);
  const QImage before = c.Image();
  CPen pen(PS_SOLID, 1, RGB(0x5A, 0xA5, 0x3C));
  c.dc.SelectObject(&pen);
  // Leaves the rectangle and the ellipse as outlines, so that the pen alone changes pixels.
  c.dc.SelectStockObject(NULL_BRUSH);
  // XOR with the same colour twice cancels out: white becomes RGB(0xA5, 0x5A, 0xC3) under this pen
  // and white again the second time. That holds where the shapes cross too, since both runs touch
  // a pixel equally often.
  c.dc.SetROP2(R2_XORPEN);
  // Begins with MoveTo because LineTo moves the current position; without it the second run would
  // draw a different line and not cancel the first.
  auto shapes = [&] {
    c.dc.MoveTo(0, 0);
    c.dc.LineTo(39, 29);
    c.dc.Rectangle(3, 3, 30, 20);
    c.dc.Ellipse(10, 5, 35, 28);
  };
  shapes();
  EXPECT_NE(before, c.Image());
  shapes();
  EXPECT_EQ(before, c.Image());

  // This mode inverts what is there and ignores the pen's colour.
  c.dc.SetROP2(R2_NOT);
  c.dc.MoveTo(0, 10);
  c.dc.LineTo(5, 10);
  // The pixel lies on the first stripe, RGB(0, 200, 77), so its inverse is RGB(255, 55, 178). The
  // operator flips alpha too, which the next line drops by taking the three colour channels.
  const QRgb inverted = ~before.pixel(0, 10);
  EXPECT_EQ(RGB(qRed(inverted), qGreen(inverted), qBlue(inverted)), c.At(0, 10));
  // Inverts the same pixels back, so that the picture taken at the start is again the one to
  // compare the focus rectangle with.
  c.dc.MoveTo(0, 10);
  c.dc.LineTo(5, 10);
  c.dc.SetROP2(R2_COPYPEN);

  const RECT focus{2, 2, 25, 17};
  c.dc.DrawFocusRect(&focus);
  EXPECT_NE(before, c.Image());
  c.dc.DrawFocusRect(&focus);
  EXPECT_EQ(before, c.Image());
}

TEST(DcDrawing, BitBltCombinesSourcePatternAndDestination) {
  // The red bytes 0xF0 and 0x3C pair their bits in all four ways, 1 with 0, 1 with 1, 0 with 1 and
  // 0 with 0, so the operations on source and destination give different results.
  constexpr COLORREF kDest = RGB(0xF0, 0x0F, 0x33), kSource = RGB(0x3C, 0xC3, 0x55), kPattern = RGB(0x81, 0x18, 0x66);
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  // The inverted colours are masked because ~ also sets the top byte, which is zero in a COLORREF.
  // Worked for two rows: SRCAND gives RGB(0x30, 0x03, 0x11) and PATINVERT gives RGB(0x71, 0x17,
  // 0x55).
  const Case cases[] = {
      {SRCCOPY, kSource},           {SRCAND, kSource & kDest},         {SRCPAINT, kSource | kDest},
      {SRCINVERT, kSource ^ kDest}, {NOTSRCCOPY, ~kSource & 0xFFFFFF}, {DSTINVERT, ~kDest & 0xFFFFFF},
      {PATCOPY, kPattern},          {PATINVERT, kPattern ^ kDest},     {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rop);
    Canvas source(10, 10), target(10, 10);
    source.dc.FillSolidRect(0, 0, 10, 10, kSource);
    target.dc.FillSolidRect(0, 0, 10, 10, kDest);
    CBrush brush(kPattern);
    // The pattern codes take their colour from the brush selected into the target DC, not the
    // source's.
    target.dc.SelectObject(&brush);
    // Covers x and y from 2 to 5: (3, 3) is inside and (6, 6) is the first pixel past the corner.
    ASSERT_TRUE(target.dc.BitBlt(2, 2, 4, 4, &source.dc, 0, 0, k.rop));
    EXPECT_EQ(k.expected, target.At(3, 3));
    EXPECT_EQ(kDest, target.At(6, 6));
  }
}

TEST(DcDrawing, SrcInvertTwiceRestoresAndAMonochromeSourceTakesTheTextAndBackgroundColours) {
  Canvas picture, target;
  Stripe(picture.dc);
  Stripe(target.dc);
  // Makes the target differ from the picture in its first columns. Two equal pictures would XOR to
  // plain black.
  target.dc.FillSolidRect(0, 0, 8, 30, RGB(1, 2, 3));
  const QImage before = target.Image();
  target.dc.BitBlt(0, 0, 40, 30, &picture.dc, 0, 0, SRCINVERT);
  EXPECT_NE(before, target.Image());
  target.dc.BitBlt(0, 0, 40, 30, &picture.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(before, target.Image());

  CDC mono_dc;
  mono_dc.CreateCompatibleDC(&target.dc);
  CBitmap mono;
  const BYTE bits[4] = {0x00, 0xFF, 0x00, 0xFF};  // per row: 8 black, 8 white pixels
  ASSERT_TRUE(mono.CreateBitmap(16, 2, 1, 1, bits));
  mono_dc.SelectObject(&mono);
  // The two colours belong to the destination DC and have to be set before the blit, which turns 0
  // bits into the text colour and 1 bits into the background colour. The first pixel of row one
  // therefore arrives red and the last of row two blue.
  target.dc.SetTextColor(kRed);
  target.dc.SetBkColor(kBlue);
  target.dc.BitBlt(0, 20, 16, 2, &mono_dc, 0, 0, SRCCOPY);
  EXPECT_EQ(kRed, target.At(0, 20));
  EXPECT_EQ(kBlue, target.At(15, 21));
}

TEST(DcDrawing, FloodFillFillsAClosedShapeAndStopsAtItsBorder) {
  Canvas c;
  c.dc.SelectStockObject(NULL_BRUSH);
  c.dc.Rectangle(5, 5, 20, 20);
  CBrush red(kRed);
  c.dc.SelectObject(&red);
  // Spreads from (10, 10) until it meets black. The outline takes 5 and 19 on both axes, so the
  // fill runs from 6 to 18.
  ASSERT_TRUE(c.dc.FloodFill(10, 10, kBlack));
  EXPECT_EQ(kRed, c.At(6, 6));
  EXPECT_EQ(kRed, c.At(18, 18));
  EXPECT_EQ(kBlack, c.At(5, 10));
  EXPECT_EQ(kWhite, c.At(4, 10));
  EXPECT_EQ(kWhite, c.At(25, 25));
  // Surface fill replaces one colour only.
  ASSERT_TRUE(c.dc.ExtFloodFill(0, 0, kWhite, FLOODFILLSURFACE));
  // Joined to the start at (0, 0) by white pixels round the outside of the rectangle, which is how
  // the fill gets there.
  EXPECT_EQ(kRed, c.At(25, 25));
  EXPECT_EQ(kBlack, c.At(5, 10));
}

TEST(DcDrawing, ClippingLimitsDrawingAndSavedStatesComeBack) {
  Canvas c;
  EXPECT_EQ(SIMPLEREGION, c.dc.IntersectClipRect(10, 10, 20, 20));
  // Saved after the square was set and before the hole is cut, so restoring brings back the square
  // alone.
  const int saved = c.dc.SaveDC();
  // A square with a hole can't be described by one rectangle, hence the change from SIMPLEREGION.
  EXPECT_EQ(COMPLEXREGION, c.dc.ExcludeClipRect(12, 12, 14, 14));
  // Asks for the whole canvas, so that the clipping alone decides what turns red.
  c.dc.FillSolidRect(0, 0, 40, 30, kRed);
  EXPECT_EQ(kWhite, c.Raw(9, 10));
  EXPECT_EQ(kRed, c.Raw(10, 10));
  EXPECT_EQ(kRed, c.Raw(19, 19));
  EXPECT_EQ(kWhite, c.Raw(20, 19));
  EXPECT_EQ(kWhite, c.Raw(12, 12));
  // Raw shows that this pixel is still white; the DC refuses to answer for it because it lies in
  // the hole.
  EXPECT_EQ(CLR_INVALID, c.dc.GetPixel(12, 12));
  EXPECT_EQ(kRed, c.dc.GetPixel(10, 10));
  CRect box;
  c.dc.GetClipBox(&box);
  // The clip box is the bounding rectangle, so the hole doesn't show in it.
  EXPECT_EQ(CRect(10, 10, 20, 20), box);
  ASSERT_TRUE(c.dc.RestoreDC(saved));
  c.dc.FillSolidRect(0, 0, 40, 30, kGreen);
  EXPECT_EQ(kGreen, c.Raw(12, 12));
  EXPECT_EQ(kWhite, c.Raw(0, 0));
  CRgn region;
  region.CreateRectRgn(0, 0, 5, 5);
  // Replaces the clipping instead of narrowing it: the new square doesn't overlap the old one, yet
  // (4, 4) gets painted.
  c.dc.SelectClipRgn(&region);
  c.dc.FillSolidRect(0, 0, 40, 30, kBlue);
  EXPECT_EQ(kBlue, c.Raw(4, 4));
  EXPECT_EQ(kGreen, c.Raw(12, 12));
  // A null region lifts the clipping, and the next fill reaches the far corner.
  c.dc.SelectClipRgn(nullptr);
  c.dc.FillSolidRect(0, 0, 40, 30, kBlack);
  EXPECT_EQ(kBlack, c.Raw(39, 29));
}

TEST(DcDrawing, MappingModesConvertLogicalToDevicePoints) {
  struct Case {
    int mode;
    SIZE window_ext, viewport_ext;
    POINT window_org, viewport_org;
    POINT logical, device;
  };
  // 96 pixels an inch on the display.
  const Case cases[] = {
      {MM_TEXT, {}, {}, {5, 5}, {0, 0}, {10, 20}, {5, 15}},
      {MM_LOMETRIC, {}, {}, {0, 0}, {0, 0}, {254, -508}, {96, 192}},
      {MM_HIMETRIC, {}, {}, {0, 0}, {0, 0}, {2540, -2540}, {96, 96}},
      {MM_LOENGLISH, {}, {}, {0, 0}, {0, 0}, {100, -50}, {96, 48}},
      {MM_TWIPS, {}, {}, {0, 0}, {0, 0}, {1440, -720}, {96, 48}},
      {MM_TWIPS, {}, {}, {0, 0}, {10, 100}, {15, 0}, {11, 100}},
      {MM_ANISOTROPIC, {100, 100}, {200, 50}, {0, 0}, {0, 0}, {10, 10}, {20, 5}},
      {MM_ANISOTROPIC, {100, -100}, {200, 50}, {50, 0}, {10, 10}, {60, 10}, {30, 5}},
      {MM_ISOTROPIC, {100, 100}, {200, 50}, {0, 0}, {0, 0}, {100, 100}, {50, 50}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    CDC dc;
    dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    dc.SetMapMode(k.mode);
    // A zero width marks the modes whose scale is fixed; their extents are left alone.
    if (k.window_ext.cx) dc.SetWindowExt(k.window_ext);
    // Set after the window extent, because MM_ISOTROPIC fits the viewport to it: 200 by 50 for a
    // window of 100 by 100 shrinks to 50 by 50, and so (100, 100) lands on (50, 50).
    if (k.viewport_ext.cx) dc.SetViewportExt(k.viewport_ext);
    dc.SetWindowOrg(k.window_org);
    dc.SetViewportOrg(k.viewport_org);
    POINT p = k.logical;
    // Subtracts the window origin, scales, then adds the viewport origin. In the second
    // anisotropic case x is (60 - 50) * 200 / 100 + 10 = 30 and y is 10 * 50 / -100 + 10 = 5. In
    // the metric modes 254 tenths of a millimetre are one inch or 96 pixels, with y growing
    // upwards.
    dc.LPtoDP(&p);
    EXPECT_EQ(k.device.x, p.x);
    EXPECT_EQ(k.device.y, p.y);
    // The cases fall on whole pixels, so the way back has to give the exact logical point: 15
    // twips are one pixel, for instance.
    dc.DPtoLP(&p);
    EXPECT_EQ(k.logical.x, p.x);
    EXPECT_EQ(k.logical.y, p.y);
  }
}

TEST(DcDrawing, ARectangleInLowMetricUnitsLandsOnTheDevicePixels) {
  Canvas c(100, 100);
  c.dc.SetMapMode(MM_LOMETRIC);
  CBrush red(kRed);
  // The bottom is negative because y grows upwards in this mode. On the device the rectangle is 96
  // pixels wide and 48 high.
  const RECT r{0, 0, 254, -127};  // one inch wide, half an inch down
  c.dc.FillRect(&r, &red);
  // Logical units here: this is about pixel (36, 18), well inside the fill.
  EXPECT_EQ(kRed, c.At(95, -47));
  EXPECT_EQ(kRed, c.dc.GetPixel(CPoint(0, 0)));
  // Back to pixels, so that the next checks can find the exact edges at x = 96 and y = 48.
  c.dc.SetMapMode(MM_TEXT);
  EXPECT_EQ(kRed, c.At(95, 47));
  EXPECT_EQ(kWhite, c.At(96, 47));
  EXPECT_EQ(kWhite, c.At(95, 48));
}

TEST(DcDrawing, PiesRunCounterClockwiseFromTheStartRay) {
  // An odd size puts the centre on a whole pixel, (20, 20).
  Canvas c(41, 41);
  CBrush red(kRed);
  c.dc.SelectObject(&red);
  c.dc.SelectStockObject(NULL_PEN);
  // From the ray to the right round to the ray upwards: the upper right quarter.
  c.dc.Pie(0, 0, 41, 41, 40, 20, 20, 0);
  // The four samples lie 8 pixels from the centre on both axes, one in each quarter. Run
  // clockwise, the pie would fill the other three quarters and leave this one white.
  EXPECT_EQ(kRed, c.At(28, 12));
  EXPECT_EQ(kWhite, c.At(12, 12));
  EXPECT_EQ(kWhite, c.At(28, 28));
  EXPECT_EQ(kWhite, c.At(12, 28));
}

TEST(DcDrawing, SelectObjectAnswersWhatWasSelectedAndObjectsKnowTheirHandles) {
  Canvas c;
  CPen first(PS_DASH, 1, kRed), second(PS_SOLID, 2, kBlue);
  // A new DC starts with the stock black pen. FromHandle has to give the same object for the same
  // handle, which is why pointers can be compared here.
  EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN))), c.dc.SelectObject(&first));
  EXPECT_EQ(&first, c.dc.SelectObject(&second));
  EXPECT_EQ(&second, c.dc.GetCurrentPen());
  LOGPEN logpen;
  ASSERT_EQ(static_cast<int>(sizeof(LOGPEN)), second.GetLogPen(&logpen));
  EXPECT_EQ(2, logpen.lopnWidth.x);
  EXPECT_EQ(kBlue, logpen.lopnColor);

  // Outlives the brush in the block below, to show that a destroyed object is no longer found by
  // its handle.
  HGDIOBJ handle = nullptr;
  {
    CBrush brush(kGreen);
    handle = brush.m_hObject;
    EXPECT_EQ(&brush, CGdiObject::FromHandle(handle));
  }
  EXPECT_EQ(nullptr, CGdiObject::FromHandle(handle));
  // Deleting a stock object reports success but leaves it in place, so its handle can still be
  // looked up afterwards.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_NE(nullptr, CGdiObject::FromHandle(GetStockObject(WHITE_BRUSH)));

  CRgn a, b, both;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 15, 15);
  // CombineRgn writes into a region that already exists, hence the empty one.
  both.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(COMPLEXREGION, both.CombineRgn(&a, &b, RGN_OR));
  EXPECT_TRUE(both.PtInRegion(14, 14));
  // Inside the bounding box of the two squares but in neither of them.
  EXPECT_FALSE(both.PtInRegion(14, 2));
  // The overlap is the square from 5 to 9, which makes (9, 9) its last point and (10, 10) the
  // first one outside.
  EXPECT_EQ(SIMPLEREGION, both.CombineRgn(&a, &b, RGN_AND));
  EXPECT_FALSE(both.PtInRegion(10, 10));
  EXPECT_TRUE(both.PtInRegion(9, 9));
}

TEST(DcDrawing, ScrollDCMovesThePixelsAndAnswersTheUncoveredStrip) {
  Canvas c;
  c.dc.FillSolidRect(0, 0, 10, 10, kRed);
  CRect update;
  const RECT all{0, 0, 40, 30};
  ASSERT_TRUE(c.dc.ScrollDC(5, 0, &all, &all, nullptr, &update));
  // The uncovered strip keeps what it showed until it is painted.
  EXPECT_EQ(kRed, c.At(2, 2));
  // The last pixel of the red square, (9, 9), moved five to the right.
  EXPECT_EQ(kRed, c.At(14, 9));
  EXPECT_EQ(kWhite, c.At(15, 9));
  EXPECT_EQ(kWhite, c.At(14, 10));
  EXPECT_EQ(CRect(0, 0, 5, 30), update);
}

// Every pixel of a scroll lands where a copy of the whole picture would put it, whichever way it goes,
// and only inside the scroll and clip rectangles.
TEST(DcDrawing, ScrollDCMovesEveryPixelAsACopyWouldInAnyDirection) {
  struct Case {
    int dx, dy;
    RECT scroll, clip;
    bool clip_region;  // a clipping of two pieces
  };
  // The shifted picture overlaps its own source, so copying in the wrong order would read pixels
  // that were already overwritten. The fourth case has rectangles that differ: x 2 to 29 and y 5
  // to 24 are what they share.
  const Case cases[] = {
      {0, -3, {0, 0, 40, 30}, {0, 0, 40, 30}, false}, {0, 4, {0, 0, 40, 30}, {0, 0, 40, 30}, false},
      {-5, 0, {0, 0, 40, 30}, {0, 0, 40, 30}, false}, {6, 2, {2, 3, 35, 25}, {0, 5, 30, 30}, false},
      {-2, -7, {5, 5, 40, 30}, {0, 0, 40, 30}, true},
  };
  for (const Case& k : cases) {
    Canvas c;
    // Red grows with x and green with y, so no two pixels are alike and a shift that is off by one
    // shows up anywhere.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) c.dc.SetPixelV(x, y, RGB(x * 6, y * 8, (x + y) % 7 * 30));
    if (k.clip_region) {
      CRgn left, right;
      left.CreateRectRgn(0, 0, 15, 30);
      right.CreateRectRgn(25, 0, 40, 30);
      // The destination is also one of the sources. The result leaves a gap from x = 15 to 24.
      left.CombineRgn(&left, &right, RGN_OR);
      c.dc.SelectClipRgn(&left);
    }
    const QImage before = c.Image();
    ASSERT_TRUE(c.dc.ScrollDC(k.dx, k.dy, &k.scroll, &k.clip, nullptr, nullptr));
    const QImage after = c.Image();
    // A QRect built from two points includes both, while a RECT leaves out its right and bottom
    // edges; hence the - 1.
    const QRect scroll = QRect(QPoint(k.scroll.left, k.scroll.top), QPoint(k.scroll.right - 1, k.scroll.bottom - 1));
    const QRect clip = QRect(QPoint(k.clip.left, k.clip.top), QPoint(k.clip.right - 1, k.clip.bottom - 1));
    const QRect source = scroll & clip;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const QPoint from(x - k.dx, y - k.dy);
        // The region limits where pixels are written, not where they are read. In the last case x
        // = 14 takes its pixel from x = 16, inside the gap.
        const bool writable = clip.contains(x, y) && (!k.clip_region || x < 15 || x >= 25);
        const bool moved = writable && source.contains(from);
        // A pixel that receives nothing keeps its old colour, the uncovered strip included.
        ASSERT_EQ(moved ? before.pixel(from) : before.pixel(x, y), after.pixel(x, y))
            << k.dx << "," << k.dy << " at " << x << "," << y;
      }
  }
}

TEST(DcDrawing, DrawEdgeDrawsTheClassicRaisedEdgeAndAdjusts) {
  Canvas c;
  CRect r(2, 2, 20, 20);
  // BF_ADJUST writes the inner rectangle back into r: two rings of one pixel each take 2 off every
  // side.
  c.dc.DrawEdge(&r, EDGE_RAISED, BF_RECT | BF_ADJUST);
  EXPECT_EQ(CRect(4, 4, 18, 18), r);
  EXPECT_EQ(RGB(192, 192, 192), c.At(2, 2));    // outer light
  EXPECT_EQ(RGB(255, 255, 255), c.At(3, 3));    // inner highlight
  EXPECT_EQ(RGB(0, 0, 0), c.At(19, 19));        // outer dark shadow
  EXPECT_EQ(RGB(128, 128, 128), c.At(18, 18));  // inner shadow
}

TEST(DcDrawing, ADrawnPictureIsKeptAsAnArtifact) {
  Canvas c(120, 80);
  CBrush hatch(HS_DIAGCROSS, kBlue);
  c.dc.SelectObject(&hatch);
  c.dc.Rectangle(5, 5, 60, 40);
  CBrush red(kRed);
  c.dc.SelectObject(&red);
  c.dc.Ellipse(50, 20, 110, 75);
  c.dc.Pie(5, 45, 45, 78, 45, 60, 25, 45);
  c.dc.SetBkMode(TRANSPARENT);
  // The literal is split because a hex escape takes in as many hex digits as follow it, and the
  // "e" would be read as part of \xDF.
  c.dc.TextOut(62, 4,
               "Gr\xFC\xDF"
               "e");
  RECT focus{60, 2, 118, 18};
  c.dc.DrawFocusRect(&focus);
  ASSERT_TRUE(QDir().mkpath(quillar_test::kArtifacts));
  EXPECT_TRUE(
      c.Image().save(QString::fromStdString(std::string(quillar_test::kArtifacts) + "/gui_dc_drawing.png"), "PNG"));
}

TEST(DcDrawing, DevicePicturesDrawBottomRowFirstWithTheirColourTables) {
  // Two rows of two pixels, the bottom row first, each row padded to four bytes.
  BITMAPINFO info;
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biBitCount = 24;
  // A pixel is stored blue, green, red. Two pixels take 6 bytes, so 2 bytes of padding complete
  // the row.
  const BYTE rows[] = {255, 0, 0,   0,   255, 0,   0, 0,   // blue, green
                       0,   0, 255, 255, 255, 255, 0, 0};  // red, white
  Canvas c;
  c.dc.FillSolidRect(0, 0, 40, 30, kBlack);
  // Answers the number of rows drawn. The second row in memory is the upper one on the canvas, so
  // red lands at (1, 1).
  EXPECT_EQ(2, SetDIBitsToDevice(c.dc, 1, 1, 2, 2, 0, 0, 0, 2, rows, &info, DIB_RGB_COLORS));
  EXPECT_EQ(kRed, c.At(1, 1));
  EXPECT_EQ(kWhite, c.At(2, 1));
  EXPECT_EQ(kBlue, c.At(1, 2));
  EXPECT_EQ(kGreen, c.At(2, 2));
  EXPECT_EQ(kBlack, c.At(3, 3));
  // Doubles the picture: a source pixel becomes a block of 2 by 2. (11, 11) still belongs to red,
  // and (13, 13) is the last pixel of green.
  EXPECT_EQ(2, StretchDIBits(c.dc, 10, 10, 4, 4, 0, 0, 2, 2, rows, &info, DIB_RGB_COLORS, SRCCOPY));
  EXPECT_EQ(kRed, c.At(11, 11));
  EXPECT_EQ(kGreen, c.At(13, 13));
  EXPECT_EQ(kBlack, c.At(14, 13));

  // A packed picture with a colour table of two entries, one bit a pixel.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
    BYTE row[4];
  } packed;
  packed.header.biWidth = 3;
  packed.header.biHeight = 1;
  packed.header.biBitCount = 1;
  // An RGBQUAD lists blue, green, red, so entry 0 is green and entry 1 red.
  packed.colors[0] = RGBQUAD{0, 255, 0, 0};
  packed.colors[1] = RGBQUAD{0, 0, 255, 0};
  // The highest bit is the leftmost pixel, and with a width of 3 the other five bits don't count.
  packed.row[0] = 0xA0;  // 1 0 1
  // Header, colour table and row follow one another in memory, which is the layout PackedDibBits
  // works on to find the row behind the table.
  const auto* picture = reinterpret_cast<const BITMAPINFO*>(&packed);
  const QImage image = gui::ImageFromDib(picture, gui::PackedDibBits(picture, sizeof packed));
  ASSERT_EQ(QSize(3, 1), image.size());
  EXPECT_EQ(qRgb(255, 0, 0), image.pixel(0, 0));
  EXPECT_EQ(qRgb(0, 255, 0), image.pixel(1, 0));
}

TEST(DcDrawing, AnObjectDeletedWhileSelectedLeavesTheDcDrawing) {
  Canvas c;
  CBrush* stock = nullptr;
  {
    CBrush red(kRed);
    // Keeps the brush selected before, which is put back at the end of the test.
    stock = c.dc.SelectObject(&red);
  }
  // The red brush is gone by now, yet the DC still fills with its colour.
  c.dc.Rectangle(2, 2, 10, 10);
  EXPECT_EQ(kRed, c.At(5, 5));
  // There is no object left to answer with, so this call and the next SelectObject give null until
  // the stock brush is back.
  EXPECT_EQ(nullptr, c.dc.GetCurrentBrush());
  EXPECT_EQ(nullptr, c.dc.SelectObject(stock));
  EXPECT_EQ(stock, c.dc.GetCurrentBrush());
}

TEST(DcDrawing, AColourToMonochromeBlitMakesAMaskOfTheBackgroundColour) {
  constexpr COLORREF kMagenta = RGB(255, 0, 255);
  Canvas picture(8, 8);
  picture.dc.FillSolidRect(0, 0, 8, 8, kMagenta);
  picture.dc.FillSolidRect(2, 2, 4, 4, kBlue);
  CDC mask_dc;
  mask_dc.CreateCompatibleDC(&picture.dc);
  CBitmap mask;
  ASSERT_TRUE(mask.CreateCompatibleBitmap(&mask_dc, 8, 8));  // an empty memory DC holds a monochrome bitmap
  BITMAP info;
  mask.GetBitmap(&info);
  EXPECT_EQ(1, info.bmBitsPixel);
  mask_dc.SelectObject(&mask);
  // Set on the source DC, because the blit compares the source's pixels with that DC's background
  // colour: equal ones turn white and others black.
  picture.dc.SetBkColor(kMagenta);
  mask_dc.BitBlt(0, 0, 8, 8, &picture.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(kWhite, mask_dc.GetPixel(0, 0));
  EXPECT_EQ(kBlack, mask_dc.GetPixel(3, 3));
  // Drawing in colour on the mask lands as black or white.
  mask_dc.SetPixel(7, 7, RGB(200, 200, 200));
  EXPECT_EQ(kWhite, mask_dc.GetPixel(7, 7));
}

}  // namespace

// A DC keeps its painter open from call to call; what lies between the calls must still count.
TEST(DcDrawing, CallsInARowKeepNothingButThePixelsFromEachOther) {
  Canvas c(20, 10);
  // A clipped text call leaves neither its clipping nor its font behind.
  c.dc.SetBkColor(kGreen);
  // Two by two pixels: had this clipping stayed, the fill after the text would not reach (19, 9).
  const RECT tiny{0, 0, 2, 2};
  c.dc.ExtTextOut(0, 0, ETO_CLIPPED | ETO_OPAQUE, &tiny, "W", 1, nullptr);
  c.dc.FillSolidRect(0, 0, 20, 10, kBlue);
  EXPECT_EQ(kBlue, c.At(19, 9));
  // Clipping chosen between calls takes effect, and is lifted again.
  c.dc.IntersectClipRect(0, 0, 10, 10);
  c.dc.FillSolidRect(0, 0, 20, 10, kRed);
  EXPECT_EQ(kRed, c.At(9, 5));
  // Read with Raw, since the pixel lies outside the clipping and At would answer CLR_INVALID.
  EXPECT_EQ(kBlue, c.Raw(10, 5));
  c.dc.SelectClipRgn(nullptr);
  // A pixel set directly between two fills lands between them.
  c.dc.SetPixel(15, 5, kBlack);
  EXPECT_EQ(kBlack, c.At(15, 5));
  // Begins right beside the single pixel, which has to survive it.
  c.dc.FillSolidRect(16, 0, 4, 10, kGreen);
  EXPECT_EQ(kBlack, c.At(15, 5));
  EXPECT_EQ(kGreen, c.At(16, 5));
}

TEST(DcDrawing, TwoDcsOnOneWindowTakeTurnsWithTheirOwnClipping) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, "QuillarPlain", "", WS_POPUP, RECT{0, 0, 20, 10}, nullptr, 0));
  // Both draw on the same surface; the clipping set on the first must not reach the second.
  CClientDC left(&wnd), whole(&wnd);
  left.IntersectClipRect(0, 0, 10, 10);
  left.FillSolidRect(0, 0, 20, 10, kRed);
  // Drawn between two fills of the clipped DC. It goes past x = 9, covering 5 to 14, which shows
  // that it isn't held by the other's clipping.
  whole.FillSolidRect(5, 0, 10, 10, kBlue);
  // Clipped to x 0 to 9 again, so (7, 2) turns green, while (12, 2) beside it and (7, 9) below it
  // stay blue.
  left.FillSolidRect(0, 0, 20, 5, kGreen);
  const QImage* surface = gui::SurfaceOf(wnd);
  ASSERT_NE(nullptr, surface);
  // Drops alpha. These are image values with red in the high byte, so 0xFF0000 is red here, unlike
  // in a COLORREF.
  const auto at = [&](int x, int y) { return surface->pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(0xFF0000u, at(0, 9));
  EXPECT_EQ(0x0000FFu, at(7, 9));
  EXPECT_EQ(0x00FF00u, at(7, 2));
  EXPECT_EQ(0x0000FFu, at(12, 2));
  EXPECT_EQ(0xFFFFFFu, at(17, 2));
}

TEST(DcDrawing, APatternBrushKeepsItsBitmapAsItWasWhenMade) {
  Canvas c(8, 8);
  c.dc.FillSolidRect(0, 0, 8, 8, kRed);
  CBrush pattern;
  // Made while the bitmap is red. The later blue fill changes the bitmap but not the brush.
  ASSERT_TRUE(pattern.CreatePatternBrush(&c.bitmap));
  c.dc.FillSolidRect(0, 0, 8, 8, kBlue);
  Canvas other(8, 8);
  const RECT all{0, 0, 8, 8};
  other.dc.FillRect(&all, &pattern);
  EXPECT_EQ(kRed, other.At(3, 3));
  EXPECT_EQ(kBlue, c.At(3, 3));
}

// Each pixel of a pattern fill is the pattern's pixel at its distance from the brush origin, and
// only the clipping's area is filled.
TEST(DcDrawing, APatternFillLaysItsTilesFromTheBrushOriginInsideTheClip) {
  struct Case {
    const char* name;
    bool monochrome;
    POINT origin;
  };
  for (const Case& k : {Case{"colour", false, {3, 7}}, Case{"monochrome", true, {-2, 0}}}) {
    SCOPED_TRACE(k.name);
    CDC tile_dc;
    tile_dc.CreateCompatibleDC(nullptr);
    CBitmap tile;
    const BYTE mono_bits[6] = {0xA0, 0x00, 0x58, 0x00, 0xE0, 0x00};  // rows of 5 pixels, words aligned
    Canvas colour(5, 3);
    if (k.monochrome) {
      ASSERT_TRUE(tile.CreateBitmap(5, 3, 1, 1, mono_bits));
    } else {
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) colour.dc.SetPixelV(x, y, RGB(x * 50, y * 100, 90));
    }
    CBitmap* pattern_bitmap = k.monochrome ? &tile : &colour.bitmap;
    tile_dc.SelectObject(pattern_bitmap);
    COLORREF tile_pixels[3][5];
    // Reads the expected tile back through a plain DC, for both kinds of bitmap, before the brush
    // is made from it.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) tile_pixels[y][x] = tile_dc.GetPixel(x, y);
    tile_dc.SelectObject(static_cast<CBitmap*>(nullptr));
    CBrush pattern;
    ASSERT_TRUE(pattern.CreatePatternBrush(pattern_bitmap));

    Canvas c;
    c.dc.SetTextColor(kRed);  // a monochrome pattern's black
    c.dc.SetBkColor(kBlue);   // and its white
    // Has to come before the fill, which lays its tiles from this point.
    c.dc.SetBrushOrg(k.origin);
    c.dc.ExcludeClipRect(10, 10, 20, 20);
    const RECT area{2, 1, 37, 28};
    c.dc.FillRect(&area, &pattern);
    // C++ lets the remainder of a negative number be negative, so n is added and the remainder
    // taken again. With the origin at (3, 7), x = 2 is at distance -1 and wraps to column 4, the
    // last of the tile.
    const auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool filled = x >= 2 && x < 37 && y >= 1 && y < 28 && !(x >= 10 && x < 20 && y >= 10 && y < 20);
        COLORREF expected = kWhite;
        if (filled) {
          expected = tile_pixels[wrap(y - k.origin.y, 3)][wrap(x - k.origin.x, 5)];
          // The tile was read through a DC where its pixels are black and white. The fill shows
          // them in the canvas's text and background colours instead.
          if (k.monochrome) expected = expected == kBlack ? kRed : kBlue;
        }
        // Uses Raw because the excluded square has to be checked too, and the DC would not answer
        // for it.
        ASSERT_EQ(expected, c.Raw(x, y)) << x << "," << y;
      }
  }
}

namespace {

// GetDIBits reads a bitmap's rows bottom line first in the depth asked for; ImageFromDib reads them back.
TEST(GetDIBits, GivesTheRowsInTheDepthAskedFor) {
  Canvas canvas(10, 4);
  canvas.dc.FillSolidRect(0, 0, 10, 1, kRed);
  canvas.dc.FillSolidRect(0, 3, 10, 1, kBlue);
  canvas.dc.SetPixel(9, 1, RGB(250, 250, 0));  // nearest standard colour: yellow
  struct Case {
    WORD bits;
    // Bytes in a row, rounded up to four: 10 pixels of 4 bits are 5 bytes and take 8, and 10
    // pixels of 24 bits are 30 bytes and take 32.
    int stride;
    // With one bit a pixel, red and blue both come out black and the bright yellow comes out
    // white.
    QRgb top, bottom, yellow;
  } cases[] = {
      {4, 8, qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)},
      {1, 4, qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)},
      {24, 32, qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(250, 250, 0)},
      {8, 12, qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // BITMAPINFO declares room for a single colour, so the buffer adds space for the 256 entries
    // that a picture of 8 bits needs.
    std::vector<BYTE> info_bytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(info_bytes.data());
    info->bmiHeader = BITMAPINFOHEADER{};
    info->bmiHeader.biWidth = 10;
    info->bmiHeader.biHeight = 4;
    info->bmiHeader.biBitCount = c.bits;
    // Without a buffer for the rows the call fills in the header: image size and number of
    // colours. It has to come first, because the buffer below is allocated from biSizeImage.
    ASSERT_EQ(4, GetDIBits(canvas.screen.GetSafeHdc(), canvas.bitmap, 0, 4, nullptr, info, DIB_RGB_COLORS));
    EXPECT_EQ(static_cast<DWORD>(c.stride * 4), info->bmiHeader.biSizeImage);
    EXPECT_EQ(c.bits <= 8 ? 1u << c.bits : 0u, info->bmiHeader.biClrUsed);
    std::vector<BYTE> rows(info->bmiHeader.biSizeImage);
    // Line by line from the bottom up, as a file writer asks.
    for (UINT line = 0; line < 4; ++line)
      ASSERT_EQ(1, GetDIBits(canvas.screen.GetSafeHdc(), canvas.bitmap, line, 1, rows.data() + line * c.stride, info,
                             DIB_RGB_COLORS));
    const QImage back = gui::ImageFromDib(info, rows.data());
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(c.top, back.pixel(3, 0));
    EXPECT_EQ(c.bottom, back.pixel(3, 3));
    EXPECT_EQ(c.yellow, back.pixel(9, 1));
    EXPECT_EQ(qRgb(255, 255, 255), back.pixel(2, 2));
  }
  std::vector<BYTE> bad_bytes(sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD));
  auto* bad = reinterpret_cast<BITMAPINFO*>(bad_bytes.data());
  bad->bmiHeader = BITMAPINFOHEADER{};
  bad->bmiHeader.biBitCount = 4;
  std::vector<BYTE> row(8);
  EXPECT_EQ(0, GetDIBits(canvas.screen.GetSafeHdc(), canvas.bitmap, 4, 1, row.data(), bad, DIB_RGB_COLORS))
      << "no row 4";
  // Not a depth a device picture can have, so even the call that asks for the header alone fails.
  bad->bmiHeader.biBitCount = 3;
  EXPECT_EQ(0, GetDIBits(canvas.screen.GetSafeHdc(), canvas.bitmap, 0, 1, nullptr, bad, DIB_RGB_COLORS));
  EXPECT_EQ(0, GetDIBits(canvas.screen.GetSafeHdc(), nullptr, 0, 1, nullptr, bad, DIB_RGB_COLORS));
}

}  // namespace
