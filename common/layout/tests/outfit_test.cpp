/*
 * Checks the layout settings from the bottom up: the colour bands and their lookup, the placing of
 * the two beams, the clamping of steps and sizes, loading from a settings section, and the palette
 * made from the bands. The loading tests first copy the fixture settings file into place, because
 * the expected numbers come from its sections. Each test builds its own layout objects, so only
 * that file on disk is shared between them.
 */
#include "common/layout/outfit.h"

#include <gtest/gtest.h>

#include "framework/exceptions.h"
#include "layout_fixture.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Inserted lowest first, while the list keeps the highest first; the tests therefore also cover
// the sorting.
CDisperse TwoBands() {
  CDisperse bands;
  bands.Insert(CColorStrip(kYellow, 0.3));
  bands.Insert(CColorStrip(kGreen, 0.7));
  return bands;
}

TEST(DisperseTest, ColourIsTheFirstBandNotAboveTheValueElseTheLast) {
  const CDisperse bands = TwoBands();
  // At 0.7 the green band already applies, as its limit is inclusive. 0.1 lies below both limits
  // and falls back to the last band, yellow.
  const struct {
    double value;
    COLORREF color;
  } cases[] = {{1.0, kGreen}, {0.8, kGreen}, {0.7, kGreen}, {0.5, kYellow}, {0.3, kYellow}, {0.1, kYellow}};
  for (const auto& c : cases) EXPECT_EQ(bands.GetColor(c.value), c.color) << c.value;
  // Without bands the lookup gives a default colour, the same one that a default-made strip has.
  EXPECT_EQ(CDisperse().GetColor(0.5), 65280u);
  EXPECT_EQ(CDisperse().FindPosition(0.5), nullptr);
  EXPECT_EQ(CColorStrip().m_color, 65280u);
}

TEST(DisperseTest, ABandWithAValueAlreadyThereIsNotInserted) {
  CDisperse bands = TwoBands();
  // Red at 0.3 meets the yellow band with the same value and is dropped, so the count stays 2 and
  // 0.4 is still yellow.
  bands.Insert(CColorStrip(RGB(255, 0, 0), 0.3));
  ASSERT_EQ(bands.GetCount(), 2);
  EXPECT_EQ(bands.GetColor(0.4), kYellow);
  // Copying keeps the bands already there and sorts the new ones in, highest first.
  CDisperse more;
  // The 0.7 strip is a duplicate and leaves green in place; only the one at 0.0 is new, and it
  // sorts to the end at index 2.
  more.Insert(CColorStrip(RGB(1, 2, 3), 0.7));
  more.Insert(CColorStrip(RGB(0, 0, 0), 0.0));
  bands.CopyFrom(more);
  ASSERT_EQ(bands.GetCount(), 3);
  EXPECT_EQ(bands.GetAt(0).m_color, kGreen);
  EXPECT_EQ(bands.GetAt(2).m_color, RGB(0, 0, 0));
  EXPECT_THROW(bands.GetAt(-1), CUserException);
}

TEST(LineOutfitTest, GeometryKeepsBothBeamsApartAndInside) {
  // Positions are beam centres and, like the width, fractions of the whole. In the first row 0.3
  // and 0.4 are only 0.1 apart, less than the width of 0.2, so optimisation moves to 1 - 0.1 =
  // 0.9. In the second it stays at 0.7 and analysis goes one width before it, to 0.5.
  const struct {
    double width, analysis, optimisation;
    double expected_width, expected_analysis, expected_optimisation;
  } cases[] = {
      {0.2, 0.3, 0.4, 0.2, 0.3, 0.9},     // overlap: optimisation to the right edge
      {0.2, 0.8, 0.7, 0.2, 0.5, 0.7},     // overlap: analysis before optimisation
      {0.6, 0.5, 0.6, 0.5, 0.25, 0.75},   // limited to 0.5, no room either way
      {0, 0.1, 0.1, 0.25, 0.625, 0.875},  // width 0: the defaults
      {0.2, 0.05, 0.6, 0.2, 0.1, 0.6},    // kept half a width from the edge
      {1.5, 0.3, 0.9, 0.5, 0.25, 0.75},   // width above 1: positions at 0.5, then apart
  };
  for (const auto& c : cases) {
    CLineOutfit line;
    line.SetGeometry(c.width, c.analysis, c.optimisation);
    EXPECT_DOUBLE_EQ(line.m_beamWidth, c.expected_width) << c.width << " " << c.analysis;
    EXPECT_DOUBLE_EQ(line.m_analysisPosition, c.expected_analysis) << c.width << " " << c.analysis;
    EXPECT_DOUBLE_EQ(line.m_optimisationPosition, c.expected_optimisation) << c.width << " " << c.analysis;
  }
  // With one beam hidden the width is not limited and overlapping positions stay.
  CLineOutfit single;
  // The flag has to be set before SetGeometry, which takes it into account. A beam 0.8 wide
  // centred at 0.5 reaches from 0.1 to 0.9 and so needs no move.
  single.m_showOptimisation = FALSE;
  single.SetGeometry(0.8, 0.5, 0.5);
  EXPECT_DOUBLE_EQ(single.m_beamWidth, 0.8);
  EXPECT_DOUBLE_EQ(single.m_analysisPosition, 0.5);
}

TEST(OutfitTest, StepsAndLimitsAreClamped) {
  COutfit outfit;
  // Negative steps become 0, and a relative step is a fraction that may not exceed 1.
  outfit.SetStep(-3, 1.5);
  EXPECT_EQ(outfit.m_absoluteStep, 0);
  EXPECT_EQ(outfit.m_relativeStep, 1);
  outfit.SetMinimumWidth(4, -0.5);
  EXPECT_EQ(outfit.m_absoluteMinimum, 4);
  EXPECT_EQ(outfit.m_relativeMinimum, 0);
  // Stripes: the larger step, at least 2.
  outfit.SetStep(0, 0);
  EXPECT_EQ(outfit.StripeWidth(300), 2);
  // The relative step gives 0.02 * 300 = 6, which beats the absolute step of 3.
  outfit.SetStep(3, 0.02);
  EXPECT_EQ(outfit.StripeWidth(300), 6);

  CGroupOutfit group;
  // Heights are raised to at least 1, while distances may shrink to 0.
  group.SetGroupLayout(0.5, -1, 0, -2);
  EXPECT_EQ(group.m_lineHeight, 1);
  EXPECT_EQ(group.m_lineDistance, 0);
  EXPECT_EQ(group.m_headerHeight, 1);
  EXPECT_EQ(group.m_headerDistance, 0);
}

TEST(OutfitTest, LayoutIsReadFromItsSettingsSection) {
  // This must come before the load. It also overwrites the file, so a key changed by another test
  // does not carry over.
  layout_test::InstallSettings();
  CAllOutfit page;
  page.LoadFromProfile("fuzzy beam display options");

  EXPECT_EQ(page.m_frameDistance, 2);
  EXPECT_TRUE(page.m_tenPointScale);
  // color4 is not four numbers and is left out; color5 is empty and ends the bands.
  ASSERT_EQ(page.m_bands.GetCount(), 3);
  EXPECT_EQ(page.m_bands.GetAt(0).m_color, kGreen);
  EXPECT_DOUBLE_EQ(page.m_bands.GetAt(0).m_value, 0.7);
  EXPECT_EQ(page.m_bands.GetAt(1).m_color, kYellow);
  EXPECT_DOUBLE_EQ(page.m_bands.GetAt(1).m_value, 0.3);
  EXPECT_EQ(page.m_bands.GetAt(2).m_color, RGB(0, 0, 0));
  EXPECT_EQ(page.m_bands.GetColor(0.1), RGB(0, 0, 0));

  EXPECT_EQ(page.m_relativeStep, 1);  // 150 hundredths
  EXPECT_EQ(page.m_absoluteStep, 0);  // -4
  EXPECT_DOUBLE_EQ(page.m_relativeMinimum, 0.25);
  EXPECT_EQ(page.m_absoluteMinimum, 6);
  EXPECT_DOUBLE_EQ(page.m_beamWidth, 0.2);
  EXPECT_DOUBLE_EQ(page.m_analysisPosition, 0.3);
  EXPECT_DOUBLE_EQ(page.m_optimisationPosition, 0.9);
  EXPECT_EQ(page.m_lineHeight, 1);  // 50 hundredths, below the lower limit
  EXPECT_DOUBLE_EQ(page.m_lineDistance, 0.25);
  EXPECT_DOUBLE_EQ(page.m_headerHeight, 1.5);
  EXPECT_EQ(page.m_headerDistance, 0);  // -30
  EXPECT_STREQ(page.m_analysisHeader, "Analyse");
  EXPECT_STREQ(page.m_optimisationHeader, "Optimierung und noch vie");  // 24 characters
  EXPECT_DOUBLE_EQ(page.m_leftMargin, 0.8);
  EXPECT_DOUBLE_EQ(page.m_rightMargin, 0.2);  // 40, but at most 1 - left
  EXPECT_DOUBLE_EQ(page.m_topMargin, 0.1);
  EXPECT_DOUBLE_EQ(page.m_bottomMargin, 0.9);  // 95, but at most 1 - top
  EXPECT_DOUBLE_EQ(page.m_mainHeaderHeight, 2);
  EXPECT_DOUBLE_EQ(page.m_mainHeaderToScale, 0.5);
  EXPECT_DOUBLE_EQ(page.m_scaleHeight, 1.5);
  EXPECT_DOUBLE_EQ(page.m_scaleToGroups, 1);
  EXPECT_DOUBLE_EQ(page.m_betweenGroups, 0.5);
  EXPECT_EQ(page.m_option, 0);

  // Left and right margins of 0.8 and 0.2 use up the full width: 0.8 * 1000 = 800 from the left
  // and 1000 - 200 = 800 from the right. Top and bottom meet at 50 in the same way, so the
  // rectangle ends up empty but not inverted.
  RECT rect{0, 0, 1000, 500};
  page.ApplyMargins(&rect);
  EXPECT_EQ(rect.left, 800);
  EXPECT_EQ(rect.right, 800);
  EXPECT_EQ(rect.top, 50);
  EXPECT_EQ(rect.bottom, 50);
}

TEST(OutfitTest, MissingKeysKeepTheCurrentValuesAndBandsAlreadyThere) {
  layout_test::InstallSettings();
  // A null value deletes the key from the file, and the load is then expected to leave the
  // ten-point scale off.
  WritePrivateProfileString("output options", "kestil mark", nullptr, KTGetLocalProfileFile());
  CAllOutfit page;
  page.m_analysisHeader = "A";
  // These values are set before the load to show which of them survive it. The section has a band
  // at 0.7 too, so this one wins and the count becomes 3, not 4. The steps are present in the
  // section and are replaced.
  page.m_bands.Insert(CColorStrip(RGB(9, 9, 9), 0.7));
  page.SetStep(5, 0.5);
  page.LoadFromProfile("beams");
  EXPECT_FALSE(page.m_tenPointScale);
  EXPECT_STREQ(page.m_analysisHeader, "A");
  EXPECT_DOUBLE_EQ(page.m_relativeStep, 0.01);
  EXPECT_EQ(page.m_absoluteStep, 3);
  EXPECT_DOUBLE_EQ(page.m_beamWidth, 0.25);
  ASSERT_EQ(page.m_bands.GetCount(), 3);
  EXPECT_EQ(page.m_bands.GetColor(0.8), RGB(9, 9, 9));  // the band already there keeps its colour
  EXPECT_EQ(page.m_bands.GetColor(0.5), RGB(255, 200, 0));

  // A copy takes every value of the layout, then its own geometry.
  const CLineOutfit copy(page, 0.2, 0.3, 0.4);
  EXPECT_EQ(copy.m_bands.GetCount(), 3);
  EXPECT_EQ(copy.m_absoluteStep, 3);
  // The arguments 0.2, 0.3 and 0.4 overlap as in the first row of the geometry test, so the copy's
  // optimisation beam moves to 0.9 as well.
  EXPECT_DOUBLE_EQ(copy.m_optimisationPosition, 0.9);
}

TEST(OutfitTest, PaletteHoldsBlackWhiteAndTheBands) {
  COutfit outfit;
  outfit.m_bands = TwoBands();
  const OutfitPalette palette = outfit.MakePalette();
  EXPECT_EQ(palette.version, 0x300);
  // Black and white come first, then the bands from the highest value down: entry 2 is green and
  // entry 3 yellow.
  ASSERT_EQ(palette.entries.size(), 4u);
  EXPECT_EQ(palette.entries[1].red, 255);
  EXPECT_EQ(palette.entries[2].green, 255);
  EXPECT_EQ(palette.entries[2].red, 0);
  EXPECT_EQ(palette.entries[3].red, 255);
  for (const auto& entry : palette.entries) EXPECT_EQ(entry.flags, 1);
}

}  // namespace
