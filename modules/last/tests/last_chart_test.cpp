// The chart's arithmetic and drawing over straight-line curves: zoom and ranges, the operations at a value,
// the slider's mapping, the press zones, label variants, the curves' colours and the curve table.
#include "modules/last/dialogs/last_chart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/layout/outfit.h"
#include "fuzzyset/fuzzyset.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui_display/application.h"
#include "last_fixture.h"
#include "modules/last/last_changes.h"
#include "test_paths.h"

namespace {

// The arguments run REF, LOW, UPPER, BAD, the order in which the case tables below list their
// limits.
CKDFuzzy Norm(double ref, double low, double upper, double bad) {
  CKDFuzzy set;
  set.m_code = "ZF";
  set.m_ref = ref, set.m_low = low, set.m_upper = upper, set.m_bad = bad;
  set.EnsurePresentation();
  return set;
}

// The LIMIT kind goes with UPPER and BAD at 0.
CKDFuzzy Limit(double ref, double low) {
  CKDFuzzy set = Norm(ref, low, 0, 0);
  set.m_kind = kLimitLimit;
  return set;
}

// Read in binary, so line ends count in the comparison. A file that cannot be opened gives an
// empty text, and the comparison against a filled table then fails.
std::string Golden(const char* name) {
  std::ifstream in(std::string(QUILLAR_LAST_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LastChartTest : public ::testing::Test {
 protected:
  // Straight lines between the limits.
  void SetUp() override { FUZZYSET_SetGlobals(0, 10, 8, 3, 0, 0); }
  // The settings are global, so the fourth value goes back to 0 for the tests that follow.
  void TearDown() override { FUZZYSET_SetGlobals(0, 10, 8, 0, 0, 0); }
};

TEST_F(LastChartTest, AutoZoomAndRangesFollowTheReaches) {
  struct Case {
    const char* what;
    CKDFuzzy set;
    int step;
    double visible, operation;
  };
  // In both rows the operation range is 1.4 times the visible one: 400 gives 560 and 3 gives 4.2.
  const Case cases[] = {
      {"REF 100, LOW 50, UPPER 200, BAD 400", Norm(100, 50, 200, 400), 2, 400, 560},
      {"a LIMIT set of REF 2, LOW 1", Limit(2, 1), 2, 3, 4.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same set stands for base and edited, so the result depends on one curve alone.
    EXPECT_EQ(AutoZoomStep(c.set, c.set), c.step);
    const ChartRanges ranges = RangesOf(c.set, c.set, c.step);
    EXPECT_DOUBLE_EQ(ranges.visible, c.visible);
    EXPECT_NEAR(ranges.operation, c.operation, 1e-9);
  }
  EXPECT_EQ(kChartZoom[2], 1) << "the label reads 100 %";
}

// Each row applies one operation at a value and compares the four limits after it. Operation 0
// shifts, 1 scales, and the others used here move a single limit: 2 LOW, 3 REF and 5 BAD.
TEST_F(LastChartTest, OperationsAtAValueKeepTheLimitsInOrder) {
  struct Case {
    const char* what;
    CKDFuzzy set;
    int operation;
    double value;
    std::vector<double> limits;  // REF LOW UPPER BAD after
  };
  // LOW stops 0.01 short of REF and of 0. Shifting BAD from 400 to 500 adds 100 to each limit, and
  // scaling it to 800 doubles them. Shifting it to 300 would put LOW at 50 - 100 = -50, so the
  // whole set stays as it was.
  const Case cases[] = {
      {"LOW at 120 stops under REF", Norm(100, 50, 200, 400), 2, 120, {100, 99.99, 200, 400}},
      {"LOW at 0 stays above 0", Norm(100, 50, 200, 400), 2, 0, {100, 0.01, 200, 400}},
      {"BAD above the largest", Norm(100, 50, 200, 400), 5, 1e9, {100, 50, 200, 99999999}},
      {"a shift to BAD 500", Norm(100, 50, 200, 400), 0, 500, {200, 150, 300, 500}},
      {"a shift that would bring LOW to 0", Norm(100, 50, 200, 400), 0, 300, {100, 50, 200, 400}},
      {"a scale to BAD 800", Norm(100, 50, 200, 400), 1, 800, {200, 100, 400, 800}},
      {"REF of a LIMIT set has no upper end", Limit(2, 1), 3, 50, {50, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKDFuzzy set = c.set;
    ApplyOperationAt(set, c.operation, c.value);
    EXPECT_NEAR(set.m_ref, c.limits[0], 1e-6);
    EXPECT_NEAR(set.m_low, c.limits[1], 1e-6);
    EXPECT_NEAR(set.m_upper, c.limits[2], 1e-6);
    EXPECT_NEAR(set.m_bad, c.limits[3], 1e-6);
  }
}

TEST_F(LastChartTest, TheSliderMapsItsRangeAndAPressPicksTheZone) {
  const CKDFuzzy set = Norm(100, 0.05, 200, 400);
  // LOW 0.05 has no marker: its position is the origin.
  const ChartMarkers markers{10, 10, 60, 110, 210, 290};
  const OperationRange low = OperationRangeOf(set, 3, markers, 560, OperationRange{});
  EXPECT_TRUE(low.enabled);
  EXPECT_EQ(low.minimum, 10);
  EXPECT_EQ(low.maximum, 110);
  // Pixel 110 is (110 - 10) * 2 = 200, the set's UPPER, which is as far as REF can go.
  EXPECT_NEAR(low.ValueAt(110), 200, 1e-9);
  // With the markers all on one pixel and a reach of 0 there is nothing to map; the range passed
  // in last supplies the old mapping.
  const OperationRange none = OperationRangeOf(set, 2, ChartMarkers{10, 10, 10, 10, 10, 10}, 0, low);
  EXPECT_FALSE(none.enabled);
  EXPECT_EQ(none.minimum, low.minimum) << "the mapping stays as it was";
  struct Case {
    int x;
    int operation;
  };
  // 5 lies left of the origin and 290 is the end of the range, so neither picks an operation. The
  // presses between them pick LOW, REF, UPPER and BAD from left to right.
  for (const Case& c : {Case{5, -1}, Case{20, 2}, Case{70, 3}, Case{150, 4}, Case{210, 5}, Case{290, -1}})
    EXPECT_EQ(OperationAtPress(set, c.x, markers), c.operation) << c.x;
  // A LIMIT set has no UPPER or BAD to grab, so a press far to the right still moves REF.
  EXPECT_EQ(OperationAtPress(Limit(2, 1), 200, markers), 3);
}

TEST_F(LastChartTest, LabelVariantsHoldTheLabelsThatDoNotOverlap) {
  LabelExtents extents;
  // A left end of 1 and a right end of 0 mark a label that is absent.
  for (auto& curve : extents) curve.fill({1, 0});
  // Labels 0 and 1 of the second curve overlap between 5 and 10, while label 3 at 40 is clear of
  // both.
  extents[1][0] = {0, 10};
  extents[1][1] = {5, 15};
  extents[1][3] = {40, 50};
  const std::vector<BYTE> variants = BuildLabelVariants(extents);
  // A label's bit is curve * 4 + label. For the second curve, labels 0 and 3 are bits 4 and 7,
  // which is 0x90, and labels 1 and 3 are bits 5 and 7, which is 0xA0.
  EXPECT_EQ(variants, (std::vector<BYTE>{0x90, 0xA0})) << "LOW or REF, each with BAD";
}

TEST_F(LastChartTest, TheChartDrawsTheEditedCurveBlueOverTheBlackBaseWithTheirLabels) {
  gui::EnsureApplication();
  struct Case {
    const char* what;
    CKDFuzzy base, edited;
    int blue_curve;    // blue above the axis: 1 yes, 0 no, -1 either (the curves lie on each other)
    bool blue_labels;  // blue below the axis: the edited set's labels
  };
  const CKDFuzzy base = Norm(100, 50, 200, 400);
  // The last rows sit around two thresholds. A REF 0.05 away from the base gets no label of its
  // own while one 0.2 away does, and a LOW of 0.05 gets no marker.
  const Case cases[] = {
      {"equal curves", base, base, 0, false},
      {"REF 150", base, Norm(150, 50, 200, 400), 1, true},
      {"REF 100.05 gets no label", base, Norm(100.05, 50, 200, 400), -1, false},
      {"REF 100.2 gets one", base, Norm(100.2, 50, 200, 400), -1, true},
      {"LOW 0.05", Norm(100, 0.05, 200, 400), Norm(100, 0.05, 200, 400), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(300, 200, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    // A white ground keeps unpainted pixels out of the blue and black counts.
    dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
    CKDFuzzy edited = c.edited, copy = c.base;
    SetChartCurves(edited, copy);
    ChartMarkers markers;
    ChartFormat format;
    DrawFuzzyChart(dc, nullptr, CRect(0, 0, 300, 200), copy, edited, markers, 560, 400, 0, format);
    // Drawing fills in format and markers, so the axis position can be read only after it. y grows
    // downwards, so a smaller y is above the axis.
    const int bottom = format.scale.y0;
    int blue_above = 0, blue_below = 0, black_below = 0;
    for (int x = 0; x < 300; ++x)
      for (int y = 0; y < 200; ++y) {
        const COLORREF pixel = dc.GetPixel(x, y);
        if (pixel == kEditedColour && y < bottom) ++blue_above;
        // Text is smoothed: a label's pixels are shades of blue.
        const bool bluish = GetBValue(pixel) > GetRValue(pixel) + 60 && GetBValue(pixel) > GetGValue(pixel) + 60;
        if (bluish && y > bottom + 3) ++blue_below;
        // The margins of 3 below and 2 to the right keep pixels of the axes from counting as label
        // text.
        if (pixel == kBaseColour && y > bottom + 3 && x > markers.origin + 2) ++black_below;
      }
    if (c.blue_curve >= 0) {
      EXPECT_EQ(blue_above > 0, c.blue_curve == 1) << blue_above;
    }
    EXPECT_EQ(blue_below > 0, c.blue_labels) << blue_below;
    EXPECT_GT(black_below, 0) << "the base's labels under the axis";
    EXPECT_EQ(markers.origin, format.scale.x0);
    // The marker is the origin plus BAD 400 at the chart's scale, cut to whole pixels.
    EXPECT_EQ(markers.bad, markers.origin + static_cast<int>(400 * format.scale.per_unit));
    if (c.base.m_low < 0.09) {
      EXPECT_EQ(markers.low, markers.origin) << "no LOW marker";
    }
    // The bitmap is declared after the context and so is destroyed first; it has to be deselected
    // by then.
    dc.SelectObject(old);
  }
}

// The tables are compared with the stored files as whole texts, so a changed space or digit fails
// too. The curves are set again before the second table, because its edited set differs from the
// first one's.
TEST_F(LastChartTest, TheCurveTableHasTwoColumnsForEqualCurvesAndThreeOtherwise) {
  const CKDFuzzy base = Norm(100, 50, 200, 400);
  const CKDFuzzy edited = Norm(150, 50, 200, 400);
  SetChartCurves(base, base);
  EXPECT_EQ(std::string(BuildCurveTable(base, base, 400, 9).c_str()), Golden("curve_table_equal.txt"));
  SetChartCurves(edited, base);
  EXPECT_EQ(std::string(BuildCurveTable(base, edited, 400, 9).c_str()), Golden("curve_table_edited.txt"));
}

}  // namespace
