// Text measuring and output of the DC.

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "gui/dc.h"
#include "gui/surface.h"

namespace {

// A white memory DC of 200 by 80 pixels with one font selected. The tests draw on it, ask Ink
// where the marks ended up, and Clear it before the next drawing. Ink measures against white, so
// it suits a canvas whose background was not filled with another colour.
struct TextCanvas {
  CDC screen;
  CDC dc;
  CBitmap bitmap;
  CFont font;
  // A negative height asks for the height of the characters, a positive one for that of the whole
  // cell, which also has the internal leading.
  explicit TextCanvas(const char* face = "Arial", int height = -20) {
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    bitmap.CreateCompatibleBitmap(&screen, 200, 80);
    dc.CreateCompatibleDC(&screen);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
    dc.SelectObject(&font);
  }
  // The bounding box of the pixels that are not white.
  QRect Ink() const {
    // ImageOf takes a pointer that isn't const; the image is merely read here.
    const QImage& image = *gui::ImageOf(const_cast<CDC*>(&dc));
    // Starts as a null rectangle, which uniting ignores, so the first mark sets the box. A blank
    // canvas answers the null rectangle. Faintly smoothed edge pixels count as ink too.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
  }
  void Clear() { dc.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255)); }
};

TEST(DcText, ExtentsGrowWithTheTextAndTheSansFacesMeasureAlike) {
  TextCanvas arial("Arial"), sans("MS Sans Serif"), courier("Courier New");
  // Measures the first five characters, "Hafer"; the count decides, not the end of the string.
  const CSize one = arial.dc.GetTextExtent("Haferflocken", 5);
  const CSize all = arial.dc.GetTextExtent(CString("Haferflocken"));
  EXPECT_GT(one.cx, 20);
  EXPECT_GT(all.cx, one.cx + 20);
  EXPECT_EQ(all, sans.dc.GetTextExtent(CString("Haferflocken")));
  EXPECT_NE(all.cx, courier.dc.GetTextExtent(CString("Haferflocken")).cx);
  // A fixed-pitch face: every character as wide as the next.
  EXPECT_EQ(courier.dc.GetTextExtent("iiii", 4).cx, courier.dc.GetTextExtent("WWWW", 4).cx);
}

TEST(DcText, NegativeHeightsAreCharacterHeightsAndPositiveOnesCellHeights) {
  TextCanvas character("Arial", -20), cell("Arial", 20);
  TEXTMETRIC tm;
  ASSERT_TRUE(character.dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // Cell height less the internal leading is the character height, the 20 asked for with a minus
  // sign.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  EXPECT_GT(tm.tmInternalLeading, 0);
  EXPECT_EQ(tm.tmHeight, character.dc.GetTextExtent("x", 1).cy);
  ASSERT_TRUE(cell.dc.GetTextMetrics(&tm));
  // Here the 20 is the whole cell; one pixel is allowed for rounding.
  EXPECT_NEAR(20, tm.tmHeight, 1);

  CFont bold;
  bold.CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  character.dc.SelectObject(&bold);
  EXPECT_GT(character.dc.GetTextExtent("Mehl", 4).cx, cell.dc.GetTextExtent("Mehl", 4).cx);
  // The range from 'a' to 'c' includes both ends, so three widths are written.
  int widths[3] = {};
  ASSERT_TRUE(character.dc.GetCharWidth('a', 'c', widths));
  EXPECT_GT(widths[0], 5);
}

TEST(DcText, AWindows1252UmlautDrawsAsOneLetter) {
  TextCanvas c;
  const CSize umlaut = c.dc.GetTextExtent("\xC4", 1);
  EXPECT_EQ(c.dc.GetTextExtent("A", 1).cx, umlaut.cx);
  // These two bytes are the UTF-8 form of the same letter. Read as Windows-1252 they are two
  // characters, and so have another width.
  EXPECT_NE(umlaut.cx, c.dc.GetTextExtent("\xC3\x84", 2).cx);
  c.dc.TextOut(10, 10, "A", 1);
  const QRect plain = c.Ink();
  c.Clear();
  c.dc.TextOut(10, 10, "\xC4", 1);
  const QRect dotted = c.Ink();
  // The same letter with its dots above: as wide, reaching higher, ending on the same baseline.
  EXPECT_NEAR(plain.width(), dotted.width(), 1);
  EXPECT_LT(dotted.top(), plain.top());
  EXPECT_EQ(plain.bottom(), dotted.bottom());
}

TEST(DcText, TextOutAlignsAroundItsPointAndFillsItsBoxWhenOpaque) {
  TextCanvas c;
  TEXTMETRIC tm;
  c.dc.GetTextMetrics(&tm);
  const CSize size = c.dc.GetTextExtent("Brot", 4);
  // The background is opaque at first, so the text's box is filled with blue. Ink then measures
  // the whole cell rather than the letters.
  c.dc.SetBkColor(RGB(0, 0, 255));
  c.dc.TextOut(20, 10, "Brot", 4);
  EXPECT_EQ(QRect(20, 10, size.cx, tm.tmHeight), c.Ink());
  c.Clear();
  // Without the filled box Ink sees the letters alone, which the checks on alignment need.
  c.dc.SetBkMode(TRANSPARENT);
  // The point becomes the right end of the baseline. "Brot" has no letter that goes below it, so
  // the ink ends close to (150, 50).
  c.dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
  c.dc.TextOut(150, 50, "Brot", 4);
  const QRect ink = c.Ink();
  EXPECT_LE(ink.right(), 150);
  EXPECT_GT(ink.right(), 140);
  EXPECT_LE(ink.bottom(), 50);
  EXPECT_GT(ink.bottom(), 45);
}

TEST(DcText, DrawTextMeasuresWrapsAndHandlesMnemonics) {
  TextCanvas c;
  TEXTMETRIC tm;
  c.dc.GetTextMetrics(&tm);
  // DT_CALCRECT writes the measured size into the rectangle, which can therefore start out empty.
  CRect r(0, 0, 0, 0);
  EXPECT_EQ(tm.tmHeight, c.dc.DrawText(CString("Apfel"), &r, DT_SINGLELINE | DT_CALCRECT));
  EXPECT_EQ(CRect(0, 0, c.dc.GetTextExtent(CString("Apfel")).cx, tm.tmHeight), r);

  struct Case {
    const char* text;
    UINT format;
    // What remains once the prefixes are handled: one & vanishes, && becomes a single &, and
    // DT_NOPREFIX leaves the text as it is.
    const char* measured_as;
  };
  const Case cases[] = {
      {"&Datei", 0, "Datei"},
      {"Salz && Pfeffer", 0, "Salz & Pfeffer"},
      {"A&B", DT_NOPREFIX, "A&B"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    CRect calc(0, 0, 0, 0);
    c.dc.DrawText(CString(k.text), &calc, DT_SINGLELINE | DT_CALCRECT | k.format);
    EXPECT_EQ(c.dc.GetTextExtent(CString(k.measured_as)).cx, calc.Width());
  }

  // Wide enough for the first word with 4 pixels to spare, but not for both words, so the text has
  // to break once.
  CRect narrow(0, 0, c.dc.GetTextExtent(CString("Vollkorn")).cx + 4, 0);
  EXPECT_EQ(2 * tm.tmHeight, c.dc.DrawText(CString("Vollkorn Brot"), &narrow, DT_WORDBREAK | DT_CALCRECT));
  EXPECT_EQ(2 * tm.tmHeight, narrow.Height());
  CRect lines(0, 0, 200, 0);
  // The pair \r\n counts as one break, as does a lone \n, which makes three lines.
  EXPECT_EQ(3 * tm.tmHeight, c.dc.DrawText(CString("a\r\nb\nc"), &lines, DT_CALCRECT));

  // The mnemonic's underline lies just below the baseline under the first letter.
  c.dc.SetBkMode(TRANSPARENT);
  CRect place(10, 10, 190, 70);
  c.dc.DrawText(CString("&Datei"), &place, DT_LEFT | DT_TOP | DT_SINGLELINE);
  const QRect with_line = c.Ink();
  c.Clear();
  c.dc.DrawText(CString("Datei"), &place, DT_LEFT | DT_TOP | DT_SINGLELINE);
  // No letter of "Datei" goes below the baseline, so the underline is the lowest ink of the first
  // drawing.
  EXPECT_GT(with_line.bottom(), c.Ink().bottom());
}

TEST(DcText, DrawTextCentresAndCutsWithAnEllipsis) {
  TextCanvas c;
  c.dc.SetBkMode(TRANSPARENT);
  CRect box(0, 0, 200, 80);
  c.dc.DrawText(CString("Mitte"), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const QRect ink = c.Ink();
  EXPECT_NEAR(100, ink.center().x(), 2);
  // The line's cell is what gets centred. The letters don't fill it evenly above and below, hence
  // the wider tolerance than across.
  EXPECT_NEAR(40, ink.center().y(), 4);
  c.Clear();
  CRect cut(10, 10, 80, 40);
  // DT_NOCLIP keeps clipping from hiding an overlong text: ink that ends before 80 shows that the
  // text itself was shortened.
  c.dc.DrawText(CString("Ein sehr langer Lebensmittelname"), &cut, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LT(c.Ink().right(), 80);
  EXPECT_GT(c.Ink().right(), 60);
}

}  // namespace

namespace {

TEST(DcText, AnEscapementOf900WritesUpwardsFromTheReferencePoint) {
  TextCanvas c;
  CFont upwards;
  // The angles are in tenths of a degree, counter-clockwise, so 900 is a quarter turn.
  upwards.CreateFont(-20, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  c.dc.SelectObject(&upwards);
  c.dc.SetBkMode(TRANSPARENT);
  // Measured along the line of writing: cx is the length of the text even though it runs upwards.
  const CSize size = c.dc.GetTextExtent("Eiweiss", 7);
  c.dc.TextOut(20, 75, "Eiweiss", 7);
  const QRect ink = c.Ink();
  // Read upwards: as tall as the text is long, as wide as a line is high, right of nothing left of x.
  EXPECT_NEAR(size.cx, ink.height(), 4);
  EXPECT_LE(ink.width(), size.cy);
  EXPECT_GE(ink.left(), 20);
  EXPECT_LE(ink.bottom(), 75);
}

TEST(DcText, AClippedTextDrawsItsOwnPixelsInsideTheRectangleAndNothingBeyond) {
  struct Case {
    const char* what;
    RECT clip;
    UINT options;
    int bk_mode;
    RECT excluded;  // cut out of the DC's clipping first, when not empty
  };
  const Case cases[] = {
      {"around the text", {0, 0, 200, 80}, ETO_CLIPPED, TRANSPARENT, {}},
      {"cutting its end", {0, 0, 60, 80}, ETO_CLIPPED, TRANSPARENT, {}},
      {"cutting its start", {31, 0, 200, 80}, ETO_CLIPPED, OPAQUE, {}},
      {"a band across it", {0, 27, 200, 35}, ETO_CLIPPED, OPAQUE, {}},
      {"a piece of one letter", {44, 25, 47, 41}, ETO_CLIPPED | ETO_OPAQUE, OPAQUE, {}},
      {"beside it", {150, 0, 200, 80}, ETO_CLIPPED | ETO_OPAQUE, TRANSPARENT, {}},
      {"empty", {50, 30, 50, 30}, ETO_CLIPPED, OPAQUE, {}},
      {"with a hole in the DC's clipping", {0, 0, 70, 80}, ETO_CLIPPED, OPAQUE, {30, 0, 40, 80}},
  };
  const COLORREF back = RGB(0, 0, 255);
  for (const Case& c : cases) {
    // The text as it draws without any clipping, over the background the options give.
    TextCanvas whole;
    // ETO_OPAQUE fills the clip rectangle with the background colour. Here the whole canvas gets
    // it, which does no harm because the comparison takes this picture's pixels inside the
    // rectangle alone.
    if (c.options & ETO_OPAQUE) whole.dc.FillSolidRect(0, 0, 200, 80, back);
    whole.dc.SetBkColor(back);
    whole.dc.SetBkMode(c.bk_mode);
    whole.dc.TextOut(10, 20, "Haferflocken", 12);
    const QImage expected = *gui::ImageOf(&whole.dc);

    TextCanvas cut;
    // Has to come before the text, whose own rectangle narrows the DC's clipping further.
    if (c.excluded.right > c.excluded.left) cut.dc.ExcludeClipRect(&c.excluded);
    cut.dc.SetBkColor(back);
    cut.dc.SetBkMode(c.bk_mode);
    cut.dc.ExtTextOut(10, 20, c.options, &c.clip, "Haferflocken", 12, nullptr);
    const QImage& image = *gui::ImageOf(&cut.dc);
    // The corners are inclusive in a QRect. For the empty case the last corner, (49, 29), lies
    // before the first, (50, 30), so no pixel is inside and the canvas has to stay white.
    const QRect inside = QRect(QPoint(c.clip.left, c.clip.top), QPoint(c.clip.right - 1, c.clip.bottom - 1));
    const QRect hole(QPoint(c.excluded.left, c.excluded.top), QPoint(c.excluded.right - 1, c.excluded.bottom - 1));
    // Counted, so that a failing case gives one message and not one for each of up to 16000
    // pixels.
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const bool shown = inside.contains(x, y) && !(c.excluded.right > c.excluded.left && hole.contains(x, y));
        // Comparing with the same text drawn whole also catches letters that were moved or
        // smoothed differently because of the clipping.
        if (image.pixel(x, y) != (shown ? expected.pixel(x, y) : qRgb(255, 255, 255))) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

TEST(DcText, ATextDrawnAgainGivesThePixelsItsGlyphsBlendTo) {
  struct Case {
    const char* what;
    COLORREF text;
    COLORREF back;
    bool line_under_text;  // a line through the text's box: no plain background
  };
  const Case cases[] = {
      {"black on white", RGB(0, 0, 0), RGB(255, 255, 255), false},
      {"white on blue", RGB(255, 255, 255), RGB(0, 0, 128), false},
      {"red on yellow", RGB(200, 0, 0), RGB(255, 255, 0), false},
      {"black on white over a line", RGB(0, 0, 0), RGB(255, 255, 255), true},
  };
  // Draws the same text by either of two ways. With blend_only the picture is the reference;
  // without it the DC is free to draw as it likes, and the result has to match.
  const auto draw = [](const Case& c, bool blend_only) {
    auto canvas = std::make_unique<TextCanvas>();
    canvas->dc.FillSolidRect(0, 0, 200, 80, c.back);
    if (c.line_under_text) canvas->dc.FillSolidRect(0, 30, 200, 1, RGB(0, 128, 0));
    // A hole far from the text leaves the DC's clipping more than one rectangle: every glyph is blended.
    if (blend_only) {
      const RECT far{190, 70, 200, 80};
      canvas->dc.ExcludeClipRect(&far);
    }
    canvas->dc.SetBkMode(TRANSPARENT);
    canvas->dc.SetTextColor(c.text);
    canvas->dc.TextOut(10, 20, "Vollkornbrot 250 g", 18);
    return canvas;
  };
  for (const Case& c : cases) {
    const auto blended = draw(c, true);
    // Leaves out the last ten columns, where the reference has its hole.
    const QImage expected = gui::ImageOf(&blended->dc)->copy(0, 0, 190, 80);
    // Repeated on new canvases, so that anything kept from an earlier drawing has to give the same
    // pixels as well.
    for (int time = 1; time <= 3; ++time) {
      const auto again = draw(c, false);
      EXPECT_EQ(gui::ImageOf(&again->dc)->copy(0, 0, 190, 80), expected) << c.what << ", drawing " << time;
    }
  }
}

}  // namespace
