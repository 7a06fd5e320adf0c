// The relation window's placement rules without a window: the screen adjustments, the legend rows, the
// circle's square in every mode with its collapse, the pie's end points and the size text.

#include "relation/relation_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Neighbouring rows of the table often differ in one input, which shows what that input decides.
// In mode 3 at screen 768 and unit 20, a caption of 30 gives the offset -10 and a caption of 20
// gives 0. The small screen flag is set just in rows with a caption of 17, yet not in mode 2 at
// 1080 nor in mode 0.
TEST(RelationLayout, TheScreenAdjustmentsFollowScreenCaptionAndDialogUnits) {
  struct Case {
    int mode, screen, caption, unit;
    int offset, correction, gap;
    bool small;
  } cases[] = {
      {3, 480, 18, 16, -8, -32, 0, false},  {4, 600, 18, 16, -8, -48, 0, false},  {6, 480, 18, 16, -16, -32, 0, false},
      {6, 600, 18, 16, -16, -32, 0, false}, {3, 768, 30, 20, -10, -20, 0, false}, {3, 768, 20, 20, 0, -16, 0, false},
      {6, 768, 30, 20, 10, 10, 0, false},   {6, 768, 20, 20, 0, 0, 0, false},     {3, 768, 16, 16, -4, -36, 0, false},
      {4, 768, 18, 16, -4, -40, 0, false},  {6, 768, 18, 16, 0, -4, 40, false},   {3, 700, 17, 15, -12, -46, 0, true},
      {3, 700, 16, 15, 0, -16, 0, false},   {6, 700, 17, 15, 0, -16, 0, true},    {6, 700, 16, 15, 4, 0, 0, false},
      {3, 1080, 18, 16, 0, 0, 0, false},    {6, 1080, 18, 16, 16, 16, 0, false},  {2, 1024, 17, 16, 0, 0, 0, true},
      {2, 1080, 17, 16, 0, 0, 0, false},    {2, 1024, 18, 16, 0, 0, 0, false},    {0, 480, 17, 16, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    const ScreenAdjustment a = AdjustForScreen(c.mode, c.screen, c.caption, c.unit);
    // Names all four inputs in the failure message, since the rows share one loop.
    const std::string what = "mode " + std::to_string(c.mode) + ", screen " + std::to_string(c.screen) + ", caption " +
                             std::to_string(c.caption) + ", unit " + std::to_string(c.unit);
    EXPECT_EQ(a.vertical_offset, c.offset) << what;
    EXPECT_EQ(a.height_correction, c.correction) << what;
    EXPECT_EQ(a.picture_gap, c.gap) << what;
    EXPECT_EQ(a.small_screen, c.small) << what;
  }
}

// The label width 90 gives places of 120 pixels: a width of 10 + 120·n + 2·d holds n places.
LegendInput Legend(int width, int mode = kRelationNutrient) {
  // The left edge and the limit per row keep their defaults; the tests of the optimisation panel
  // set them themselves.
  LegendInput in;
  in.mode = mode;
  in.width = width;
  in.label_width = 90;
  in.label_height = 40;
  in.top = 100;
  return in;
}

// In the table, widest is the index of the label that ends the widest row: 2 for three places in a
// row, 5 when all six stand side by side. row_of gives each label's row as an index into row_top.
TEST(RelationLayout, TheLegendStandsInRowsByThePlacesARowHas) {
  struct Case {
    int width;
    int per_row, rows, widest;
    int row_of[kLegendCount];
  } cases[] = {
      {100, 0, 3, 5, {2, 2, 2, 2, 2, 2}}, {130, 1, 3, 0, {0, 1, 2, 2, 2, 2}}, {250, 2, 3, 1, {0, 0, 1, 1, 2, 2}},
      {370, 3, 2, 2, {0, 0, 0, 1, 1, 1}}, {610, 5, 2, 4, {0, 0, 0, 0, 0, 1}}, {730, 6, 1, 5, {0, 0, 0, 0, 0, 0}},
  };
  // Rows are 45 apart, the label height of 40 and 5 between; the first begins 5 below the top of
  // 100.
  const int row_top[] = {105, 150, 195};
  for (const Case& c : cases) {
    const LegendPlaces places = LayoutLegend(Legend(c.width));
    EXPECT_EQ(places.per_row, c.per_row) << c.width;
    EXPECT_EQ(places.rows, c.rows) << c.width;
    EXPECT_EQ(places.widest, c.widest) << c.width;
    for (int k = 0; k < kLegendCount; ++k)
      EXPECT_EQ(places.labels[static_cast<std::size_t>(k)].y, row_top[c.row_of[k]]) << c.width << " label " << k;
    // The frame follows the number of rows: three give 225. At width 100 three rows are still
    // counted, although all the labels stand at the height of the third.
    EXPECT_EQ(places.frame_top, 100 + 40 * c.rows + 5);
  }
  // Not one place: all six side by side from the left margin.
  const LegendPlaces none = LayoutLegend(Legend(100));
  // Half of what the width leaves after the 10 and no places: (100 - 10) / 2. The labels then
  // begin at 80 and go on in steps of 120, well past the width.
  EXPECT_EQ(none.margin, 45);
  for (int k = 0; k < kLegendCount; ++k)
    EXPECT_EQ(none.labels[static_cast<std::size_t>(k)].x, (k + 1) * 120 + 45 - 90 + 5);
  // Three places: the second row starts at the left again.
  const LegendPlaces three = LayoutLegend(Legend(370));
  EXPECT_EQ(three.labels[0].x, three.labels[3].x);
  EXPECT_EQ(three.labels[1].x - three.labels[0].x, 120);
}

TEST(RelationLayout, SixLabelsOfAWideRowStandLeftOfTheCentreOutsideTheOptimisationPanel) {
  // Ten places fit, as (1210 - 10) / 120 = 10, and the margin is reckoned for ten. Six labels fill
  // just the left part of the row.
  const LegendPlaces wide = LayoutLegend(Legend(1210));
  EXPECT_EQ(wide.per_row, 10);
  EXPECT_EQ(wide.rows, 1);
  EXPECT_LT((wide.labels[0].x + wide.labels[5].x + 90) / 2, 1210 / 2) << "the six stand left of the centre";
  LegendInput optimisation = Legend(1210, kRelationOptimization);
  // The limit of six changes the margin too: (1210 - 720 - 10) / 2 = 240 centres the places in
  // use.
  optimisation.max_per_row = 6;
  const LegendPlaces limited = LayoutLegend(optimisation);
  EXPECT_EQ(limited.per_row, 6);
  EXPECT_EQ(limited.margin, (1210 - 720 - 10) / 2) << "six places centred";
  // Each half of the optimisation panel: at most three a row, the second half from the middle on.
  LegendInput half = Legend(605, kRelationOptimization);
  // A half of 605 would hold four places, since 595 / 120 is 4.96; the limit brings it to three
  // and so to two rows.
  half.max_per_row = 3;
  const LegendPlaces first = LayoutLegend(half);
  // The left edge shifts the labels without changing how they are spread, so the second half is
  // the first one moved by 605.
  half.left = 605;
  const LegendPlaces second = LayoutLegend(half);
  EXPECT_EQ(first.per_row, 3);
  EXPECT_EQ(first.rows, 2);
  EXPECT_EQ(second.labels[0].x, first.labels[0].x + 605);
  // 183, two less than the 185 that the plain rule for two rows gives.
  EXPECT_EQ(first.frame_top, 100 + 80 + 5 + 40 - 42) << "the panels' frame follows the fat label";
}

TEST(RelationLayout, TheSmallScreenMovesTheFirstRowsInModesTwoAndThree) {
  LegendInput in = Legend(370);
  in.small_screen = true;
  const LegendPlaces nutrient = LayoutLegend(in);
  // In mode 2 both rows move down by 24.
  EXPECT_EQ(nutrient.labels[0].y, 105 + 24);
  EXPECT_EQ(nutrient.labels[3].y, 150 + 24);
  in.mode = kRelationAnalysis;
  const LegendPlaces analysis = LayoutLegend(in);
  // In mode 3 just the first row moves, down by 24 and right by 88; the second keeps its height of
  // 150.
  EXPECT_EQ(analysis.labels[0].y, 105 + 24);
  EXPECT_EQ(analysis.labels[0].x, LayoutLegend(Legend(370)).labels[0].x + 88);
  EXPECT_EQ(analysis.labels[3].y, 150);
}

TEST(RelationLayout, TheCircleIsASquareOfEachModesPlace) {
  struct Case {
    const char* name;
    CircleInput in;
    RECT circle;
  };
  // The place in mode 2 runs from the alcohol label's bottom less the caption, 220 - 20 = 200,
  // down to the reference line at 600. That gives the side of 400, and (514 - 400) / 2 = 57
  // centres it.
  CircleInput nutrient;
  nutrient.mode = kRelationNutrient;
  nutrient.client = RECT{0, 0, 514, 900};
  nutrient.window_width = 520;
  nutrient.caption_height = 20;
  nutrient.alcohol_bottom = 220;
  nutrient.reference_line = 600;
  nutrient.size_margin = -1;
  // The client width of 294 less 20 gives the side 274, shorter than the 400 available in height,
  // so the square is centred about 400: from 263 to 537.
  CircleInput narrow = nutrient;
  narrow.window_width = 300;
  narrow.client = RECT{0, 0, 294, 900};
  // From the lowest label at 100 to the client's bottom at 500, less 3, the side is 397; (800 -
  // 397) / 2 is cut to 201.
  CircleInput analysis;
  analysis.mode = kRelationAnalysis;
  analysis.client = RECT{0, 0, 800, 500};
  analysis.lowest_label_bottom = 100;
  // The frame is 200 wide and 240 high, so the shorter side gives the square. It then lies 3 to
  // the left of the frame's corner and 22 above it, before the inset of 1.
  CircleInput test;
  test.mode = kRelationTest;
  test.caption_height = 20;
  test.border = 1;
  test.circle_frame = RECT{50, 60, 250, 300};
  const Case cases[] = {
      // side 400 centred in 514 from 200, in by the margin -1 and 4, up by 8.
      {"mode 2", nutrient, RECT{57 + 3, 200 + 3 - 8, 457 - 3, 600 - 3 - 8}},
      // narrower than high: 20 less than the width, from x 10, centred in the height.
      {"mode 2 narrow", narrow, RECT{10 + 3, 263 + 3 - 8, 284 - 3, 537 - 3 - 8}},
      {"mode 3", analysis, RECT{201 + 1, 100 + 1, 598 - 1, 497 - 1}},
      {"mode 0", test, RECT{47 + 1, 38 + 1, 247 - 1, 238 - 1}},
  };
  for (const Case& c : cases) {
    const RECT r = CalcCircleRect(c.in).circle;
    EXPECT_EQ(r.left, c.circle.left) << c.name;
    EXPECT_EQ(r.top, c.circle.top) << c.name;
    EXPECT_EQ(r.right, c.circle.right) << c.name;
    EXPECT_EQ(r.bottom, c.circle.bottom) << c.name;
    EXPECT_EQ(r.right - r.left, r.bottom - r.top) << c.name << " is a square";
  }
  CircleInput optimisation = analysis;
  optimisation.mode = kRelationOptimization;
  const CircleRects two = CalcCircleRect(optimisation);
  const int side = 397;
  // Two circles of 397 leave 6 of the 800, shared as 2 before, between and after them. The first
  // therefore starts at 3 and the second at 402, the inset of 1 included.
  const int gap = (800 - 2 * side) / 3;
  EXPECT_EQ(two.circle.left, gap + 1);
  EXPECT_EQ(two.second.left, gap + side + gap + 1);
  EXPECT_EQ(two.second.right - two.second.left, side - 2);
  // A margin of 5 more shrinks the mode-2 circle by 5 on every side.
  CircleInput smaller = nutrient;
  smaller.size_margin = 4;
  const RECT a = CalcCircleRect(nutrient).circle, b = CalcCircleRect(smaller).circle;
  EXPECT_EQ(b.left - a.left, 5);
  EXPECT_EQ(a.bottom - b.bottom, 5);
}

TEST(RelationLayout, RectanglesTooSmallForACircleCollapseToOnePixel) {
  // Here the reference line lies above the label's bottom, so the height is negative. The other
  // inputs leave next to nothing: 100 - 99 - 3 is below 0 in modes 3 and 4, and the frame of 2
  // pixels is used up by the inset of 1 on both sides.
  CircleInput squeezed;
  squeezed.mode = kRelationNutrient;
  squeezed.client = RECT{0, 0, 514, 300};
  squeezed.window_width = 520;
  squeezed.alcohol_bottom = 290;
  squeezed.reference_line = 280;
  CircleInput low;
  low.mode = kRelationAnalysis;
  low.client = RECT{0, 0, 800, 100};
  low.lowest_label_bottom = 99;
  CircleInput optimisation = low;
  optimisation.mode = kRelationOptimization;
  CircleInput test;
  test.mode = kRelationTest;
  test.circle_frame = RECT{10, 10, 12, 12};
  for (const CircleInput& in : {squeezed, low, optimisation, test}) {
    const CircleRects r = CalcCircleRect(in);
    EXPECT_EQ(r.circle.left, 0) << in.mode;
    EXPECT_EQ(r.circle.top, 0) << in.mode;
    EXPECT_EQ(r.circle.right, 1) << in.mode;
    EXPECT_EQ(r.circle.bottom, 1) << in.mode;
  }
  // In the optimisation mode the second circle collapses as well.
  EXPECT_EQ(CalcCircleRect(optimisation).second.right, 1);
  // Marks the limit from the other side: a rectangle two pixels wide and high is returned
  // unchanged.
  const RECT kept = CollapseSmall(RECT{5, 5, 7, 7});
  EXPECT_EQ(kept.right, 7) << "two pixels are enough";
}

TEST(RelationLayout, SegmentsRunCounterClockwiseFromTwelveOClock) {
  const RECT square{0, 0, 100, 100};
  struct Case {
    double angle;
    POINT point;
  } cases[] = {
      // R adds a half and truncates toward zero: -50 becomes -49.
      {0.0, {50, 0}}, {6.283 / 4, {0, 50}}, {6.283 / 2, {50, 99}}, {3 * 6.283 / 4, {99, 50}}, {6.283 / 8, {15, 15}},
  };
  for (const Case& c : cases) {
    // Both angles are the same, so checking the first point is enough; the second one gets its own
    // check below.
    const SegmentPoints points = SegmentEndPoints(square, c.angle, c.angle);
    EXPECT_EQ(points.from.x, c.point.x) << c.angle;
    EXPECT_EQ(points.from.y, c.point.y) << c.angle;
  }
  // A square of 101 away from the origin: half the side is cut to 50, so the centre is (70, 80)
  // and the points lie 50 above and 50 to the left of it.
  const SegmentPoints offset = SegmentEndPoints(RECT{20, 30, 121, 131}, 0, 6.283 / 4);
  EXPECT_EQ(offset.from.x, 70);
  EXPECT_EQ(offset.from.y, 30);
  EXPECT_EQ(offset.to.x, 20);
  EXPECT_EQ(offset.to.y, 80);
  // The pie keeps 2 pixels of distance from the circle's square, with a radius of 48 instead of
  // 50.
  const RECT pie = PieRect(RECT{0, 0, 100, 100});
  EXPECT_EQ(pie.left, 50 - 48);
  EXPECT_EQ(pie.right, 100 - 2);
}

// A larger margin makes the circle smaller, so the sign is turned round for the reader: -1 shows
// as +1 and 4 as -4. Zero has no sign. The literals are cut after \xDF because the e that follows
// would be read as part of the hex escape.
TEST(RelationLayout, TheSizeTextShowsTheNegatedMargin) {
  struct Case {
    int margin;
    const char* text;
  } cases[] = {{-1,
                "Gr\xF6\xDF"
                "e: +1"},
               {-6,
                "Gr\xF6\xDF"
                "e: +6"},
               {4,
                "Gr\xF6\xDF"
                "e: -4"},
               {0,
                "Gr\xF6\xDF"
                "e: 0"}};
  for (const Case& c : cases) EXPECT_EQ(SizeText(c.margin).str(), c.text) << c.margin;
}

}  // namespace
