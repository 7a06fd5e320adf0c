// The analysis cells of headline rows by their pixels and texts: the per-cent bar of 100, 150 and 250 %,
// the lines that stay empty for the fatty-acid sum, the daily average, the shares taken from the same row
// whatever the column order, the profile untouched by a paint, and no box for a formula error.

#include "grid/analysis_cells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "../../fuzzy/tests/memory_canvas.h"
#include "common/formula/formula_node.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "common/grid/grid_cell.h"
#include "common/grid/grid_print.h"
#include "grid/beam_cells.h"
#include "grid/plan_grid.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "velmo_fixture.h"

namespace velmo_test {
namespace {

constexpr int kWidth = 200;
constexpr int kLine = 20;

using AnalysisCanvas = morvax_test::MemoryCanvas;

std::unique_ptr<CKDFuzzy> Definition(const char* code, double ref, double low, double upper, double bad) {
  auto d = std::make_unique<CKDFuzzy>();
  d->m_code = code;
  d->m_kind = kLimitNorm;
  d->m_count = 4;
  d->m_ref = ref;
  d->m_low = low;
  d->m_upper = upper;
  d->m_bad = bad;
  return d;
}

// A block as the grid builds it for a nutrient cell of a headline of the days with the given lines.
CBeamCellData Block(LONG options, const char* code, int index, double value, LONG days, LONG persons = 1) {
  CBeamLine layout;
  layout.Reset();
  layout.Build(
      kBeamCleared,
      {options & kBeamRecommendation ? "" : nullptr, options & kBeamEvaluationValue ? "" : nullptr,
       options & kBeamEvaluationBar ? "" : nullptr,
       options & (kBeamPercentValue | kBeamPercentInOneLine) ? "" : nullptr,
       options & (kBeamPercentBar | kBeamPercentInOneLine) ? "" : nullptr, options & kBeamNewFuzzyBar ? "" : nullptr});
  layout.Build(options);
  CBeamConfig config;
  config.Init(persons, "123 g", days, index, code, value, &layout);
  CBeamCellData block;
  block.Init(nullptr, nullptr, &config, 0, 0);
  return block;
}

class AnalysisCellsTest : public VelmoTest {
 protected:
  void SetUp() override {
    VelmoTest::SetUp();
    profile_.m_definitions.push_back(Definition("EIW", 50, 40, 60, 80));
    profile_.m_definitions.push_back(Definition("FUPS", 10, 5, 20, 30));
    CAnalysisPainter::Instance().RegisterProfile(&profile_);
  }
  void TearDown() override {
    CAnalysisPainter::Instance().RegisterProfile(nullptr);
    VelmoTest::TearDown();
  }
  void Draw(AnalysisCanvas& canvas, CBeamCellData& block, const CAnalysisReferences& refs = {}) {
    CGridCell cell;
    cell.SetBackColor(RGB(255, 255, 255));
    const RECT rect{0, 0, kWidth, kLine * static_cast<int>(block.config.total)};
    CAnalysisPainter::Instance().DrawCell(&canvas.dc, rect, cell, block, 0, 0, nullptr, DefaultAnalysisColours(), refs);
  }
  CKDEsser profile_;
};

TEST_F(AnalysisCellsTest, ThePerCentBarEndsAtTheMiddleForTheRecommendationAndTurnsRedBeyondTwice) {
  constexpr COLORREF kBar = RGB(192, 0, 0), kRed = RGB(255, 0, 0), kBack = RGB(128, 0, 255), kMark = RGB(255, 255, 128);
  const int y = kLine / 2;
  const struct {
    double percent;
    int probe;
    COLORREF expected;
  } cases[] = {
      {100, 50, kBar},  {100, 98, kBar},  {100, 100, kMark}, {100, 102, kBack}, {100, 150, kBack},
      {150, 120, kBar}, {150, 148, kBar}, {150, 152, kBack}, {150, 180, kBack}, {250, 50, kBar},
      {250, 120, kRed}, {250, 180, kRed}, {250, 198, kRed},  {0, 50, kBack},
  };
  for (const auto& c : cases) {
    // Seven days of one person: the recommendation of 50 g a day is 350 g.
    CBeamCellData block = Block(kBeamPercentBar, "EIW", 0, 350 * c.percent / 100, 7);
    AnalysisCanvas canvas(kWidth, kLine * 2);
    Draw(canvas, block);
    if (c.percent == 150) canvas.Save("analysis-percent-bar-150.png");
    EXPECT_EQ(c.expected, canvas.Pixel(c.probe, y)) << c.percent << " % at " << c.probe;
  }
}

TEST_F(AnalysisCellsTest, ThePerCentValueCountsPerDayAndPersonAndTheDailyAverageRecommendsOneDay) {
  const struct {
    double value;
    LONG days, persons;
    const char* percent;
  } cases[] = {{350, 7, 1, "100 %"}, {700, 7, 2, "100 %"}, {75, 1, 1, "150 %"}, {875, 7, 1, "250 %"}};
  for (const auto& c : cases) {
    const CBeamCellData block = Block(kBeamPercentValue, "EIW", 0, c.value, c.days, c.persons);
    EXPECT_STREQ(c.percent, CAnalysisPainter::Instance().LineText(block, 3, {}).c_str()) << c.value;
  }
  CBeamCellData week = Block(kBeamRecommendation, "EIW", 0, 350, 7);
  const CString whole = CAnalysisPainter::Instance().RecommendationText(week, week.config.layouts[0].options);
  const CString daily =
      CAnalysisPainter::Instance().RecommendationText(week, week.config.layouts[0].options | kBeamDailyAverage);
  EXPECT_NE(std::string::npos, whole.str().find("350")) << whole.c_str();
  EXPECT_NE(std::string::npos, daily.str().find("50")) << daily.c_str();
  EXPECT_EQ(std::string::npos, daily.str().find("350")) << daily.c_str();
}

// With every value in one unit the recommendation stands as a bare number in the unit of its column's
// heading (sodium in mg, protein in g), rounded to the display's decimals; the unit switch alone names
// the default unit.
TEST_F(AnalysisCellsTest, TheRecommendationTakesTheUnitOfItsColumn) {
  profile_.m_definitions.push_back(Definition("MNA", 2880, 2300, 5000, 7000));
  profile_.m_definitions.push_back(Definition("ZE", 50, 40, 90, 120));  // mg, shown in g
  const struct {
    const char* code;
    int index;
    LONG days, same_units, decimals;
    bool unit_switch;
    const char* expected;
  } cases[] = {
      {"MNA", 2, 1, 1, 0, false, "2880"}, {"MNA", 2, 5, 1, 0, false, "14400"}, {"MNA", 2, 7, 1, 1, false, "20160,0"},
      {"ZE", 3, 1, 1, 2, false, " 0,05"}, {"ZE", 3, 7, 1, 1, false, " 0,4"},   {"ZE", 3, 1, 0, 0, true, " 0,05 g"},
  };
  CAnalysisPainter& painter = CAnalysisPainter::Instance();
  for (const auto& c : cases) {
    CBeamCellData block = Block(kBeamRecommendation, c.code, c.index, 0, c.days);
    block.sameUnits = c.same_units;
    block.decimals = c.decimals;
    painter.m_unitSwitch = c.unit_switch;
    EXPECT_STREQ(c.expected, painter.RecommendationText(block, block.config.layouts[0].options).c_str())
        << c.code << " " << c.days << " days";
  }
  painter.m_unitSwitch = false;
}

TEST_F(AnalysisCellsTest, TheFattyAcidSumShowsNoRatingAndACellWithoutDefinitionItsLabels) {
  CBeamCellData fups = Block(kBeamRecommendation | kBeamPercentValue | kBeamPercentBar, "FUPS", 1, 300, 7);
  EXPECT_STREQ("", CAnalysisPainter::Instance().LineText(fups, 0, {}).c_str());
  EXPECT_STREQ("", CAnalysisPainter::Instance().LineText(fups, 3, {}).c_str());
  AnalysisCanvas canvas(kWidth, kLine * 4);
  Draw(canvas, fups);
  // The bar line is only its background: no bar, no marker.
  for (int x : {2, 50, 100, 150}) EXPECT_EQ(RGB(128, 0, 255), canvas.Pixel(x, kLine * 2 + kLine / 2)) << x;

  CBeamCellData unknown = Block(kBeamPercentValue, "EIW", -1, 350, 7);
  std::strcpy(unknown.config.layouts[0].slots[3].text, "Prozent");
  EXPECT_STREQ("Prozent", CAnalysisPainter::Instance().LineText(unknown, 3, {}).c_str());
}

TEST_F(AnalysisCellsTest, APaintLeavesTheProfileAsItWasAlsoForAShareWithItsConversion) {
  profile_.m_definitions.push_back(Definition("GJZB", 8000, 7000, 9000, 10000));
  profile_.m_definitions.push_back(Definition("PBF", 30, 25, 35, 40));
  const CKDFuzzy before = *profile_.m_definitions[3];
  CBeamCellData share = Block(kBeamPercentValue | kBeamPercentBar | kBeamEvaluationBar, "PBF", 3, 500, 7);
  CAnalysisReferences refs;
  refs.energy = 2000;
  refs.energyIndex = 2;
  AnalysisCanvas canvas(kWidth, kLine * 4);
  Draw(canvas, share, refs);
  const CKDFuzzy& after = *profile_.m_definitions[3];
  EXPECT_TRUE(after.LimitsEqual(before));
  EXPECT_EQ(before.m_ref, after.m_ref);
  EXPECT_EQ(before.m_bad, after.m_bad);
  EXPECT_EQ(nullptr, after.m_owner) << "the definition is not told of a profile while painting";
}

TEST_F(AnalysisCellsTest, AShareCellTakesItsEnergyFromItsOwnRowWhateverTheColumnOrder) {
  profile_.m_definitions.push_back(Definition("GJZB", 8000, 7000, 9000, 10000));
  profile_.m_definitions.push_back(Definition("PBF", 30, 25, 35, 40));
  CAnalysisReferences refs;
  refs.energy = 2000;
  refs.energyIndex = 2;
  const CBeamCellData share = Block(kBeamPercentValue, "PBF", 3, 500, 7);
  const CString with_energy = CAnalysisPainter::Instance().LineText(share, 3, refs);
  // Another row's energy drawn in between changes nothing: each cell carries its row's references.
  CAnalysisReferences other;
  other.energy = 99999;
  other.energyIndex = 2;
  CAnalysisPainter::Instance().LineText(share, 3, other);
  EXPECT_STREQ(with_energy.c_str(), CAnalysisPainter::Instance().LineText(share, 3, refs).c_str());
  EXPECT_STRNE(with_energy.c_str(), CAnalysisPainter::Instance().LineText(share, 3, {}).c_str())
      << "without its energy the share is evaluated unconverted";
}

TEST_F(AnalysisCellsTest, AFormulaErrorWhilePaintingGoesToTheTraceNotIntoABox) {
  {
    CFormulaErrorsToTrace quiet;
    ReportFormulaRuntimeError("<<< Runtime Error - Domain of power is exceeded >>>");
  }
  EXPECT_TRUE(driver_.boxes().empty());
  driver_.AnswerBox("Runtime Error", IDOK);
  ReportFormulaRuntimeError("<<< Runtime Error - Domain of power is exceeded >>>");
  EXPECT_EQ(1u, driver_.boxes().size()) << "outside a paint the box still opens";
}

TEST_F(AnalysisCellsTest, MonochromePrintingDrawsTheLinesBlackOnWhiteAndKeepsTheBar) {
  CBeamCellData block = Block(kBeamPercentBar, "EIW", 0, 350, 7);
  AnalysisCanvas canvas(kWidth, kLine * 2);
  {
    CGridPrintBlackWhite mono;
    Draw(canvas, block);
  }
  EXPECT_EQ(RGB(192, 0, 0), canvas.Pixel(50, kLine / 2));
  EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(150, kLine / 2));
}

}  // namespace
}  // namespace velmo_test
