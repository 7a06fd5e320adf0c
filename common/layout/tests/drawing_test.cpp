#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "common/fuzzy/fuzzy.h"
#include "common/layout/beam_bar.h"
#include "common/layout/beam_drawing.h"
#include "common/layout/outfit.h"
#include "common/layout/output_elements.h"
#include "common/layout/output_page.h"
#include "layout_fixture.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(BeamBarTest, RunsOfOneColourAreFilledOnceEachBlackIncluded) {
  layout_test::MemoryCanvas canvas(60, 20);
  CBeamBar bar;
  bar.Start(0, 15, 5);
  const COLORREF colours[] = {kRed, kRed, kBlue, kBlue, kBlack};
  int x = 0;
  for (COLORREF colour : colours) bar.Draw(&canvas.dc, colour, x += 10);
  bar.Finish(&canvas.dc);
  EXPECT_FALSE(bar.IsStarted());
  // Each call's colour holds from the x before to its own; the first call only takes the colour.
  EXPECT_EQ(canvas.Pixel(5, 10), kRed);
  EXPECT_EQ(canvas.Pixel(15, 10), kRed);
  EXPECT_EQ(canvas.Pixel(25, 10), kBlue);
  EXPECT_EQ(canvas.Pixel(35, 10), kBlue);
  EXPECT_EQ(canvas.Pixel(45, 10), kBlack);  // the last run, black, is filled
  EXPECT_EQ(canvas.Pixel(50, 10), kWhite);
  EXPECT_EQ(canvas.Pixel(5, 4), kWhite);
  EXPECT_EQ(canvas.Pixel(5, 15), kWhite);
  // Before Start nothing is drawn.
  CBeamBar idle;
  idle.Draw(&canvas.dc, kGreen, 50);
  idle.Finish(&canvas.dc);
  EXPECT_EQ(canvas.Pixel(55, 10), kWhite);
}

COutfit ThreeBands() {
  COutfit layout;
  layout.m_bands.Insert(CColorStrip(kBlack, 0.0));
  layout.m_bands.Insert(CColorStrip(kRed, 0.4));
  layout.m_bands.Insert(CColorStrip(kGreen, 0.7));
  layout.SetStep(2, 0);
  return layout;
}

TEST(BeamElementTest, ThreeBandsAreFilledFromTheEdgeToTheMiddle) {
  layout_test::MemoryCanvas canvas(220, 30);
  const COutfit layout = ThreeBands();
  // Value 0 draws the whole half: the positions run from 0 at the edge to 1 in the middle.
  CBeamElement left(0.0, FALSE);
  left.Draw(&canvas.dc, layout, RECT{0, 0, 200, 10});
  EXPECT_EQ(canvas.Pixel(10, 5), kBlack);   // position 0.1
  EXPECT_EQ(canvas.Pixel(50, 5), kRed);     // 0.5
  EXPECT_EQ(canvas.Pixel(90, 5), kGreen);   // 0.9
  EXPECT_EQ(canvas.Pixel(150, 5), kWhite);  // the right half stays empty
  // The right-side beam is the mirror image.
  CBeamElement right(0.0, TRUE);
  right.Draw(&canvas.dc, layout, RECT{0, 10, 200, 20});
  EXPECT_EQ(canvas.Pixel(189, 15), kBlack);
  EXPECT_EQ(canvas.Pixel(149, 15), kRed);
  EXPECT_EQ(canvas.Pixel(109, 15), kGreen);
  EXPECT_EQ(canvas.Pixel(50, 15), kWhite);
  // A value of 0.5 starts the beam where the positions reach it.
  CBeamElement half(0.5, FALSE);
  half.Draw(&canvas.dc, layout, RECT{0, 20, 200, 30});
  EXPECT_EQ(canvas.Pixel(40, 25), kWhite);
  EXPECT_EQ(canvas.Pixel(60, 25), kRed);
}

TEST(BeamElementTest, ThresholdOfTheValue) {
  const struct {
    double value;
    BOOL ten_point;
    double threshold;
  } cases[] = {{0.9, FALSE, 0.8}, {1.0, FALSE, 0.8}, {0.8, FALSE, 0.8}, {0.5, FALSE, 0.5},
               {8, TRUE, 0.8},    {9, TRUE, 0.8},    {5, TRUE, 0.5},    {1.5, FALSE, 1.5}};
  for (const auto& c : cases) EXPECT_NEAR(CBeamElement::Threshold(c.value, c.ten_point), c.threshold, 1e-12) << c.value;

  // Drawn alike: 0.9 like 0.8, and 8 on the ten-point scale like 0.8.
  auto draw = [](double value, BOOL ten_point) {
    layout_test::MemoryCanvas canvas(200, 10);
    COutfit layout = ThreeBands();
    layout.m_tenPointScale = ten_point;
    CBeamElement(value, FALSE).Draw(&canvas.dc, layout, RECT{0, 0, 200, 10});
    std::vector<COLORREF> row;
    for (int x = 0; x < 200; ++x) row.push_back(canvas.Pixel(x, 5));
    return row;
  };
  EXPECT_EQ(draw(0.9, FALSE), draw(0.8, FALSE));
  EXPECT_EQ(draw(8, TRUE), draw(0.8, FALSE));
  EXPECT_NE(draw(0.5, FALSE), draw(0.8, FALSE));
}

TEST(BeamElementTest, MinimumWidthAndNarrowRectangles) {
  layout_test::MemoryCanvas canvas(100, 20);
  COutfit layout = ThreeBands();
  layout.SetMinimumWidth(20, 0);
  // A value at the top draws nothing by itself; the minimum width goes past the middle.
  CBeamElement(0.99, FALSE).Draw(&canvas.dc, layout, RECT{0, 0, 100, 10});
  int drawn = 0;
  for (int x = 0; x < 100; ++x) drawn += canvas.Pixel(x, 5) != kWhite;
  EXPECT_GE(drawn, 20);
  EXPECT_NE(canvas.Pixel(55, 5), kWhite);
  // Narrower than 2 pixels: width 2, and the beam stays near its place.
  CBeamElement narrow(0.0, FALSE);
  narrow.Draw(&canvas.dc, layout, RECT{50, 12, 51, 18});
  EXPECT_EQ(narrow.m_width, 2);
  EXPECT_EQ(canvas.Pixel(80, 15), kWhite);
}

TEST(FontSearchTest, StaysWithinItsLimitsAndEnds) {
  int calls = 0;
  EXPECT_EQ(layout::SearchFontHeight(0, [&](int) { return ++calls, 2; }), 5);
  EXPECT_LT(calls, 20);
  calls = 0;
  EXPECT_EQ(layout::SearchFontHeight(40, [&](int) { return ++calls, 0; }), 255);
  EXPECT_LT(calls, 40);
  // Good from 30 to 31: the search narrows in on it.
  const int found = layout::SearchFontHeight(0, [](int h) { return h > 31 ? 2 : (h >= 30 ? 1 : 0); });
  EXPECT_TRUE(found >= 30 && found <= 31) << found;
  // Never good: the step halves at every turn until the height repeats.
  std::set<int> seen;
  const int last = layout::SearchFontHeight(0, [&](int h) {
    seen.insert(h);
    return h > 33 ? 2 : 0;
  });
  EXPECT_TRUE(last == 33 || last == 34) << last;
  for (int h : seen) EXPECT_TRUE(h >= 5 && h <= 255);
}

TEST(RatioBarTest, FillsByTheRatio) {
  layout_test::MemoryCanvas canvas(200, 40);
  DrawRatioBar(&canvas.dc, RECT{0, 0, 200, 20}, kWhite, kBlack, 0.5, FALSE);
  EXPECT_EQ(canvas.Pixel(20, 10), RGB(192, 0, 0));
  EXPECT_EQ(canvas.Pixel(70, 10), kWhite);
  EXPECT_EQ(canvas.Pixel(100, 10), 0x80FFFFu);  // the 100 % mark
  DrawRatioBar(&canvas.dc, RECT{0, 20, 200, 40}, RGB(0, 0, 255), kBlack, 3.0, FALSE);
  EXPECT_EQ(canvas.Pixel(50, 30), RGB(192, 0, 0));
  EXPECT_EQ(canvas.Pixel(150, 30), kRed);
  EXPECT_EQ(canvas.Pixel(150, 21), RGB(0, 0, 255));  // outside the band: the background
}

CKDFuzzy Definition(const char* code, WORD kind, double ref, double low, double upper, double bad) {
  CKDFuzzy fuzzy;
  fuzzy.m_code = code;
  fuzzy.m_kind = kind;
  fuzzy.m_ref = ref, fuzzy.m_low = low, fuzzy.m_upper = upper, fuzzy.m_bad = bad;
  return fuzzy;
}

CQuantity Amount(double value) {
  CQuantity quantity(',', 3, 1);
  quantity.SetUnit("g");
  quantity.m_allowed = kPrefixNone;
  quantity.m_value = quantity.m_entered = value;
  return quantity;
}

TEST(FuzzyBeamTest, BeamsOfTheFixtureProfileAreDrawnAndSaved) {
  layout_test::InstallSettings();
  CAllOutfit layout;
  layout.LoadFromProfile("beams");  // green from 0.7, orange from 0.4, black below
  const struct {
    CKDFuzzy fuzzy;
    double amount, reference;
  } beams[] = {
      {Definition("CA", kLimitNorm, 1000, 700, 1500, 2500), 800, 1000},
      {Definition("NA", kLimitNorm, 0, 0, 2000, 4000), 3500, 2000},
      {Definition("CHOL", kLimitLimit, 400, 300, 0, 0), 200, 300},
  };
  constexpr int kWidth = 480, kHeight = 60;
  layout_test::MemoryCanvas canvas(kWidth, kHeight * 4);
  int row = 0;
  for (const auto& beam : beams) {
    const RECT rect{0, row * kHeight, kWidth, (row + 1) * kHeight};
    DrawFuzzyBeam(&canvas.dc, rect, layout, beam.fuzzy, Amount(beam.amount), Amount(beam.reference), "Zufuhr %s",
                  "Empfehlung %s", 0, FALSE);
    ++row;
  }
  // An invalid definition draws nothing.
  const RECT last{0, 3 * kHeight, kWidth, 4 * kHeight};
  DrawFuzzyBeam(&canvas.dc, last, layout, Definition("", kLimitNorm, 1, 2, 3, 4), Amount(1), Amount(2), "x", "y", 0,
                FALSE);
  for (int x = 0; x < kWidth; x += 7) ASSERT_EQ(canvas.Pixel(x, 3 * kHeight + kHeight / 2), kWhite);
  ASSERT_TRUE(canvas.SavePng("fuzzy_beams.png"));

  // The first beam: black at amount 0, green over the reference range 1000 to 1500 (scale end 3000).
  const int x0 = static_cast<int>(std::lround(kHeight * 0.125)), x1 = kWidth - x0;
  auto x_of = [&](double amount) { return x0 + static_cast<int>(amount * (x1 - x0) / 3000); };
  const int y = kHeight / 2;
  EXPECT_EQ(canvas.Pixel(x0 + 1, y), kBlack);
  EXPECT_EQ(canvas.Pixel(x_of(1250), y), RGB(0, 170, 0));
  EXPECT_EQ(canvas.Pixel(x_of(700), y), RGB(255, 200, 0));
  EXPECT_EQ(canvas.Pixel(x_of(2900), y), kBlack);
  // Labels stand in the bands above and below the stripes.
  int ink = 0;
  for (int x = 0; x < kWidth; ++x)
    for (int yy = 2; yy < kHeight / 3 - 2; ++yy) ink += canvas.Pixel(x, yy) != kWhite;
  EXPECT_GT(ink, 20);
}

TEST(FuzzyBeamTest, APageOfTheDefinitionIsDrawn) {
  layout_test::InstallSettings();
  WritePrivateProfileString("output options", "kestil mark", "no", KTGetLocalProfileFile());
  CAllOutfit layout;
  layout.LoadFromProfile("beams");
  layout.m_frameDistance = 1;
  layout.SetPageLayout(2, 0.5, 1.5, 1, 0.5, 0, "Analyse", "Optimierung", 0.05, 0.05, 0.05, 0.05);
  layout.SetGeometry(0.3, 0.5, 0.85);
  COutputPage page;
  page.ReadDefinition(layout_test::Fixture("minerals.def").c_str());
  layout_test::MemoryCanvas canvas(600, 400);
  RECT rect{0, 0, 600, 400};
  layout.ApplyMargins(&rect);
  EXPECT_EQ(page.CountPages(&canvas.dc, layout, rect), 1);
  page.DrawPageNo(1, &canvas.dc, layout, rect);
  ASSERT_TRUE(canvas.SavePng("output_page.png"));
  std::set<COLORREF> colours;
  for (int x = 0; x < 600; x += 2)
    for (int y = 0; y < 400; y += 2) colours.insert(canvas.Pixel(x, y));
  EXPECT_TRUE(colours.count(RGB(0, 170, 0)));
  EXPECT_TRUE(colours.count(RGB(255, 200, 0)));
  EXPECT_TRUE(colours.count(kBlack));
}

}  // namespace
