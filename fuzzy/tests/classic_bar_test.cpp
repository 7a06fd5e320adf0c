// The classic fuzzy bar of a rating in the result table, by pixel: from the scale place of the rating to the
// middle of the cell (right of it for a high value), coloured by the band of each place; and the colours the
// result display takes when the settings name none.

#include <gtest/gtest.h>

#include "brunok/planner.h"
#include "common/layout/disperse.h"
#include "gui_display/application.h"
#include "memory_canvas.h"
#include "morvax/morvax.h"
#include "result/cell_painters.h"
#include "result/result_exports.h"
#include "result/result_model.h"
#include "result_fixture.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kWidth = 200, kHeight = 10, kMiddle = kWidth / 2;

struct Extent {
  int first = -1, last = -1;
};

// The columns of the bar's middle line that are painted.
Extent Painted(morvax_test::MemoryCanvas& canvas) {
  Extent e;
  for (int x = 0; x < kWidth; ++x) {
    if (canvas.Pixel(x, kHeight / 2) == kWhite) continue;
    if (e.first < 0) e.first = x;
    e.last = x;
  }
  return e;
}

TEST(ClassicBar, ReachesFromTheRatingsPlaceToTheMiddleInTheBandColours) {
  gui::EnsureApplication();
  COutfit outfit;
  outfit.m_bands = DefaultBands();
  const struct {
    double rating;
    BOOL high;
    int first, last;  // painted columns
    int probe;        // a column at the bar's outer end
    COLORREF outer;   // its colour: the band of the rating
  } cases[] = {
      {0.0, FALSE, 0, 99, 1, RGB(255, 0, 0)},       // no rating: the whole half, red at the edge
      {0.25, FALSE, 24, 99, 25, RGB(255, 192, 0)},  // orange from a quarter
      {0.5, FALSE, 50, 99, 51, RGB(255, 255, 0)},   // yellow from the half
      {0.9, FALSE, 80, 99, 81, RGB(128, 255, 0)},   // 0.8 to 1 all draw from 0.8
      {1.0, FALSE, 80, 99, 81, RGB(128, 255, 0)},
      {0.5, TRUE, 100, 149, 148, RGB(255, 255, 0)},  // a high value on the right
      {0.0, TRUE, 100, 199, 198, RGB(255, 0, 0)},
  };
  for (const auto& c : cases) {
    morvax_test::MemoryCanvas canvas(kWidth, kHeight);
    ClassicBarPainter(c.rating, c.high, outfit).Draw(&canvas.dc, RECT{0, 0, kWidth, kHeight});
    const Extent painted = Painted(canvas);
    EXPECT_EQ(c.first, painted.first) << c.rating << " high " << c.high;
    EXPECT_EQ(c.last, painted.last) << c.rating << " high " << c.high;
    EXPECT_EQ(c.outer, canvas.Pixel(c.probe, kHeight / 2)) << c.rating << " high " << c.high;
    // Next to the middle every bar is green.
    EXPECT_EQ(RGB(0, 255, 0), canvas.Pixel(c.high ? kMiddle : kMiddle - 1, kHeight / 2)) << c.rating;
  }
}

// The result table's fuzzy bar of an amount: the black mark stands at the amount and the navy one at the
// reference, on the scale of the bar's colours, as the painter is given them (their values).
TEST(FuzzyBeamOfTheResult, MarksTheAmountAndTheReferenceWhereTheyLie) {
  gui::EnsureApplication();
  COutfit outfit;
  outfit.m_bands = DefaultBands();
  CKDResultRow row;
  row.definition.m_code = "ZE";
  row.definition.m_kind = kLimitNorm;
  row.definition.m_count = 4;
  row.definition.m_ref = 50;
  row.definition.m_low = 40;
  row.definition.m_upper = 60;
  row.definition.m_bad = 80;
  const auto quantity = [](double value) {
    CQuantity q(',', 3, 1);
    q.SetUnit("g");
    q.m_value = value;
    return q;
  };
  // The mean column of a colour in a row of the canvas, -1 without one.
  const auto mean_x = [](morvax_test::MemoryCanvas& canvas, int y, COLORREF colour) {
    int sum = 0, count = 0;
    for (int x = 0; x < kWidth; ++x)
      if (canvas.Pixel(x, y) == colour) sum += x, ++count;
    return count ? sum / count : -1;
  };
  constexpr int kBeamHeight = 20;
  int reference_x = -1;
  for (const double amount : {25.0, 50.0, 75.0}) {
    morvax_test::MemoryCanvas canvas(kWidth, kBeamHeight);
    Bar2000Painter(row, outfit, quantity(50), quantity(amount), "50 g", "")
        .Draw(&canvas.dc, RECT{0, 0, kWidth, kBeamHeight});
    const int navy = mean_x(canvas, 0, RGB(0, 0, 128)), black = mean_x(canvas, kBeamHeight - 1, RGB(0, 0, 0));
    ASSERT_GT(navy, 10) << amount;
    if (reference_x < 0) reference_x = navy;
    EXPECT_NEAR(reference_x, navy, 1) << amount;
    // The scale starts a quarter of the height in from the left.
    const int x0 = kBeamHeight / 4;
    EXPECT_NEAR(x0 + (navy - x0) * amount / 50, black, 2) << amount;
  }
}

class ResultDisplayBands : public result_test::ResultTest {
 protected:
  void TearDown() override {
    KDDAOClose();
    WritePrivateProfileString(kSection, nullptr, nullptr, KTGetLocalProfileFile());
    ResultTest::TearDown();
  }
  CDisperse BandsAfterInit() {
    CommonBlock block;
    block.key = key_;
    KDDAOClose();
    KDDAOInit(20004, &block, nullptr);
    const CKDDisplayAnalysisOptimization* model = morvax::CurrentResult();
    return model ? model->m_outfit.m_bands : CDisperse();
  }
  static constexpr const char* kSection = "fuzzy beam display options";
};

TEST_F(ResultDisplayBands, SettingsWithoutBandsGiveTheResetsColoursAndOwnBandsStay) {
  WritePrivateProfileString(kSection, nullptr, nullptr, KTGetLocalProfileFile());
  const CDisperse fresh = BandsAfterInit();
  ASSERT_EQ(17, fresh.GetCount());
  EXPECT_EQ(RGB(0, 255, 0), fresh.GetColor(0.95));
  EXPECT_EQ(RGB(255, 255, 0), fresh.GetColor(0.5));
  EXPECT_EQ(RGB(255, 0, 0), fresh.GetColor(0.0));

  // The reset writes three numbers a band: value, red, green.
  WritePrivateProfileString(kSection, "color1", "50,   0, 255", KTGetLocalProfileFile());
  WritePrivateProfileString(kSection, "color2", " 0, 255,   0", KTGetLocalProfileFile());
  const CDisperse own = BandsAfterInit();
  ASSERT_EQ(2, own.GetCount());
  EXPECT_EQ(RGB(0, 255, 0), own.GetColor(0.7));
  EXPECT_EQ(RGB(255, 0, 0), own.GetColor(0.2));
}

}  // namespace
