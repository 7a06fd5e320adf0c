// The analysis cells of headline rows by their pixels and texts: the per-cent bar of 100, 150 and 250 %,
// the lines that stay empty for the fatty-acid sum, the daily average, the shares taken from the same row
// whatever the column order, the profile untouched by a paint, and no box for a formula error; on single
// cells and on a client's plan in the running program.

#include "grid/analysis_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
#include "gui/surface.h"
#include "plan_grid_input.h"
#include "test_paths.h"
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

// The new fuzzy bar of several days and persons draws both markers on the one scale of its colours: the
// recommendation's marker where one day of one person is recommended, the intake's per day and person.
TEST_F(AnalysisCellsTest, TheNewFuzzyBarsMarkersShareOneScaleForAnyDaysAndPersons) {
  constexpr COLORREF kNavy = RGB(0, 0, 128), kBlack = RGB(0, 0, 0);
  // The mean x of the pixels of a colour in a row, -1 without one.
  const auto mean_x = [](AnalysisCanvas& canvas, int y, COLORREF colour) {
    int sum = 0, count = 0;
    for (int x = 0; x < kWidth; ++x)
      if (canvas.Pixel(x, y) == colour) sum += x, ++count;
    return count ? sum / count : -1;
  };
  const struct {
    double value;
    LONG days, persons;
    double percent;
  } cases[] = {{50, 1, 1, 100},  {350, 7, 1, 100}, {700, 7, 2, 100},
               {250, 5, 1, 100}, {525, 7, 1, 150}, {75, 1, 1, 150}};
  int recommended_x = -1, full_x = -1, more_x = -1;
  for (const auto& c : cases) {
    CBeamCellData block = Block(kBeamNewFuzzyBar, "EIW", 0, c.value, c.days, c.persons);
    const CBeamLine& layout = block.config.layouts[0];
    int line = -1;
    for (int k = 0; k < layout.count; ++k)
      if (layout.slots[layout.order[k]].flag == kBeamNewFuzzyBar) line = k;
    ASSERT_GE(line, 0);
    AnalysisCanvas canvas(kWidth, kLine * static_cast<int>(block.config.total));
    Draw(canvas, block);
    if (c.days == 7 && c.persons == 2) canvas.Save("analysis-new-fuzzy-bar-week.png");
    const int navy = mean_x(canvas, kLine * line + 1, kNavy), black = mean_x(canvas, kLine * (line + 1) - 1, kBlack);
    const std::string what = std::to_string(c.value) + " over " + std::to_string(c.days) + " days, " +
                             std::to_string(c.persons) + " persons";
    ASSERT_GE(navy, 0) << what;
    ASSERT_GE(black, 0) << what;
    if (recommended_x < 0) recommended_x = navy;
    EXPECT_NEAR(recommended_x, navy, 1) << what;
    int& intake_x = c.percent == 100 ? full_x : more_x;
    if (intake_x < 0) intake_x = black;
    EXPECT_NEAR(intake_x, black, 1) << what;
    if (c.percent == 100) {
      EXPECT_NEAR(navy, black, 1) << what;
    }
  }
  EXPECT_GT(more_x, full_x + 10) << "150 % stands right of the recommendation";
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

// A rating is written with the decimal character of the settings and the fuzzy digits, zeros kept: as a
// number of its own and inside its bar, where the number is the same text drawn over the same bar.
TEST_F(AnalysisCellsTest, ARatingReadsWithTheDecimalCommaAndItsDigitsInItsLineAndInItsBar) {
  const struct {
    double value;
    const char* rating;
  } cases[] = {{350, "1,0"}, {320, "0,91"}, {280, "0,50"}, {0, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rating);
    const CBeamCellData rated = Block(kBeamEvaluationValue, "EIW", 0, c.value, 7);
    EXPECT_STREQ(c.rating, CAnalysisPainter::Instance().LineText(rated, 1, {}).c_str());

    CBeamCellData in_bar = Block(kBeamEvaluationValue | kBeamEvaluationInOneLine, "EIW", 0, c.value, 7);
    AnalysisCanvas drawn(kWidth, kLine * 2);
    Draw(drawn, in_bar);
    CBeamCellData bar = Block(kBeamEvaluationBar, "EIW", 0, c.value, 7);
    AnalysisCanvas expected(kWidth, kLine * 2);
    Draw(expected, bar);
    RECT line{0, 0, kWidth, kLine};
    expected.dc.SetBkMode(TRANSPARENT);
    expected.dc.SetTextColor(DefaultAnalysisColours().text[1]);
    expected.dc.DrawText(c.rating, -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (c.value == 320) drawn.Save("analysis-rating-in-bar.png");
    int differing = 0;
    for (int y = 1; y < kLine; ++y)
      for (int x = 0; x < kWidth; ++x) differing += drawn.Pixel(x, y) != expected.Pixel(x, y);
    EXPECT_EQ(0, differing);
  }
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

namespace velmo_test {
namespace {

// A memory DC that refuses every font: a paint breaks off at its first text.
class FontRefusingCanvas : public CDC {
 public:
  using CDC::SelectObject;
  FontRefusingCanvas(int width, int height) {
    screen_.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CreateCompatibleDC(&screen_);
    bitmap_.CreateCompatibleBitmap(&screen_, width, height);
    old_ = SelectObject(&bitmap_);
    FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  }
  ~FontRefusingCanvas() override { SelectObject(old_); }
  CFont* SelectObject(CFont*) override { throw std::runtime_error("no font"); }

 private:
  CDC screen_;
  CBitmap bitmap_;
  CBitmap* old_ = nullptr;
};

COLORREF PixelOf(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Limits around a reference, as the profile's NORM sets have them.
void SetLimits(CKDFuzzy& d, double ref) {
  d.m_kind = kLimitNorm;
  d.m_count = 4;
  d.m_ref = ref;
  d.m_low = ref * 0.8;
  d.m_upper = ref * 1.2;
  d.m_bad = ref * 1.6;
}

// A client's plan in the running program: a week with two foods and every analysis line, five working days
// with the bars alone and a meal without days; energy, the fat share beside it, the fatty-acid sum with a
// fatty acid's share, protein, carbohydrates and sodium as columns, each rated by the client's profile.
class AnalysisPlanTest : public PlanInputTest {
 protected:
  static constexpr int kWeek = 0, kWorkingDays = 3, kMeal = 5;
  static constexpr LONG kBars = kBeamEvaluationBar | kBeamPercentBar | kBeamNewFuzzyBar;

  void SetUp() override {
    PlanInputTest::SetUp();
    for (const char* code : {"PBF", "FUPS", "FXS"}) KNutSetFlagAtLong(KNutMakeId(code), 16, 1);
    auto plan = std::make_unique<CVelmoMain>();
    plan->AppendChain(new CPlanHeadlineItem(1, "Woche", kBeamLabelOptions, 7));
    for (int f = 1; f <= 2; ++f) {
      auto* food = new CPlanFoodItem(Food(f));
      food->m_dAmount = 100.0 * f;
      plan->AppendChain(food);
    }
    plan->AppendChain(new CPlanHeadlineItem(1, "Werktage", kBars, 5));
    auto* third = new CPlanFoodItem(Food(3));
    third->m_dAmount = 250;
    plan->AppendChain(third);
    plan->AppendChain(new CPlanHeadlineItem(1, "Mahlzeit", kBeamLabelOptions, 0));
    auto* fourth = new CPlanFoodItem(Food(4));
    fourth->m_dAmount = 120;
    plan->AppendChain(fourth);
    Frame().MoveWindow(0, 0, 1800, 900);
    Show(std::move(plan));
    // The fat share is rated by the fat's set only while energy carriers are rated.
    Grid().m_bEnergySourceValuation = 1;
    auto profile = std::make_unique<CKDEsser>();
    for (const char* code : {"GJZB", "ZE", "ZF", "ZK", "MNA", "FUPS", "FXS"}) {
      auto d = std::make_unique<CKDFuzzy>();
      d->m_code = code;
      SetLimits(*d, 1000);
      profile->m_definitions.push_back(std::move(d));
    }
    std::sort(profile->m_definitions.begin(), profile->m_definitions.end(),
              [](const auto& a, const auto& b) { return Number(a->m_code) < Number(b->m_code); });
    Grid().m_pEsser = std::move(profile);
    // A fatty acid at 150 mg of 1000 mg fatty acids a day: its share is recommended at 15 %.
    SetLimits(DefinitionOf("FXS"), 150);
    Grid().ChangeNutrientSelection(0, 0);
    Go(1, 1);
  }
  static int32_t Number(const CString& code) {
    char field[4] = {};
    for (int i = 0; i < 4 && i < code.GetLength(); ++i) field[i] = code[i];
    int32_t number = 0;
    std::memcpy(&number, field, 4);
    return number;
  }
  CKDFuzzy& DefinitionOf(const char* code) {
    for (auto& d : Grid().m_pEsser->m_definitions)
      if (d->m_code == code) return *d;
    ADD_FAILURE() << code;
    return *Grid().m_pEsser->m_definitions.front();
  }
  CBeamCellData& BlockAt(int row, const char* code) {
    CGridCell cell;
    Grid().GetCellRaw(ColumnOf(code), row, &cell);
    EXPECT_TRUE(MyCug::IsAnalysisCell(cell)) << code << " in row " << row;
    block_ = *static_cast<const CBeamCellData*>(cell.GetExtraData());
    return block_;
  }
  // The recommendation set so that the week's sum is the per cent of it (a hair above, so that the cut
  // per-cent text shows the whole number).
  void Rate(const char* code, double percent) {
    const CBeamCellData& block = BlockAt(kWeek, code);
    ASSERT_GT(block.config.value, 0) << code;
    SetLimits(DefinitionOf(code), block.config.value / 7 / (percent / 100) * (1 - 1e-9));
  }
  QImage Painted() {
    Grid().InvalidateAll();
    Pump();
    return gui::ComposeWindow(Grid().Area().m_hWnd);
  }
  // The line of the cell's block that shows the element, in the cell's rectangle.
  RECT LineOf(int row, const char* code, LONG kind) {
    const CBeamCellData& block = BlockAt(row, code);
    RECT cell{};
    Grid().GetCellRect(ColumnOf(code), row, &cell);
    const CBeamLine& layout = block.config.layouts[0];
    int line = -1;
    for (int k = 0; k < layout.count; ++k)
      if (layout.slots[layout.order[k]].flag == kind) line = k;
    EXPECT_GE(line, 0) << code;
    const int height = cell.bottom - cell.top, total = block.config.total;
    return RECT{cell.left, cell.top + height * line / total, cell.right, cell.top + height * (line + 1) / total};
  }
  // The share of the line's width the per-cent bar fills, read off its middle.
  static double BarShare(const QImage& image, const RECT& line) {
    int filled = 0;
    const int y = (line.top + line.bottom) / 2;
    for (int x = line.left; x < line.right; ++x) {
      const COLORREF c = PixelOf(image, x, y);
      filled += c == RGB(192, 0, 0) || c == RGB(255, 0, 0);
    }
    return static_cast<double>(filled) / (line.right - line.left);
  }
  // The texts of the share's lines and the share of its bar, with the share column where it stands now.
  std::pair<std::vector<std::string>, double> ShareSeen(const char* code, const QImage& image) {
    const CBeamCellData& block = BlockAt(kWeek, code);
    std::vector<std::string> texts;
    for (int element = 0; element < 4; ++element)
      texts.push_back(CAnalysisPainter::Instance().LineText(block, element, ReferencesOf(block)).str());
    const RECT line = LineOf(kWeek, code, kBeamPercentBar);
    EXPECT_LE(line.right, image.width()) << code << " stands in the window";
    return {texts, BarShare(image, line)};
  }
  // The two codes' columns exchanged, the plan's values written again.
  void SwapColumns(const char* a, const char* b) {
    MyCug& grid = Grid();
    const int column_a = ColumnOf(a), column_b = ColumnOf(b);
    std::vector<std::pair<int, int>> pairs;
    for (int column = kFixedColumns; column <= grid.m_nLastNutCol; ++column)
      pairs.emplace_back(column == column_a   ? column_b
                         : column == column_b ? column_a
                                              : column,
                         grid.m_pNutColumns->IndexOfColumn(column));
    grid.m_pNutColumns->ClearColumns();
    for (const auto& [column, index] : pairs)
      grid.m_pNutColumns->AssignColumn(grid.m_pNutCodes + index * CNutColumnList::kCodeBytes, column, index);
    grid.SetColumnHeadings(-1);
    grid.RecalcAndRefresh();
    Pump();
  }
  CBeamCellData block_{};
};

TEST_F(AnalysisPlanTest, ThePerCentBarOfTheWeekEndsAtTheMiddleForTheRecommendationAndTurnsRedBeyondTwice) {
  Rate("ZE", 100);
  Rate("ZK", 150);
  Rate("MNA", 250);
  const QImage image = Painted();
  image.save(QString::fromStdString(std::string(quillar_test::kArtifacts) + "/analysis-plan-week.png"), "PNG");
  const COLORREF back = Grid().AnalysisColours().back[3];
  constexpr COLORREF kBar = RGB(192, 0, 0), kRed = RGB(255, 0, 0);
  const struct {
    const char* code;
    const char* percent;
    double at;
    COLORREF expected;
  } cases[] = {
      {"ZE", "100 %", 0.25, kBar}, {"ZE", "100 %", 0.45, kBar}, {"ZE", "100 %", 0.6, back},
      {"ZE", "100 %", 0.9, back},  {"ZK", "150 %", 0.6, kBar},  {"ZK", "150 %", 0.7, kBar},
      {"ZK", "150 %", 0.8, back},  {"ZK", "150 %", 0.9, back},  {"MNA", "250 %", 0.25, kBar},
      {"MNA", "250 %", 0.6, kRed}, {"MNA", "250 %", 0.9, kRed},
  };
  for (const auto& c : cases) {
    const CBeamCellData& block = BlockAt(kWeek, c.code);
    EXPECT_STREQ(c.percent, CAnalysisPainter::Instance().LineText(block, 3, ReferencesOf(block)).c_str()) << c.code;
    const RECT line = LineOf(kWeek, c.code, kBeamPercentBar);
    const int x = line.left + static_cast<int>((line.right - line.left) * c.at);
    EXPECT_EQ(c.expected, PixelOf(image, x, (line.top + line.bottom) / 2)) << c.code << " at " << c.at;
  }
  // The working days show their three bars over the sum; the meal without days only its sum.
  EXPECT_EQ(4, BlockAt(kWorkingDays, "ZE").config.total);
  CGridCell meal;
  Grid().GetCellRaw(ColumnOf("ZE"), kMeal, &meal);
  EXPECT_FALSE(MyCug::IsAnalysisCell(meal));
  int meal_height = 0, week_height = 0;
  Grid().GetRowHeight(kMeal, &meal_height);
  Grid().GetRowHeight(kWeek, &week_height);
  EXPECT_EQ(Grid().m_nRowHeight, meal_height);
  EXPECT_EQ(Grid().m_nRowHeight * 7, week_height) << "six lines over the sum";
}

// The fat share beside the energy and a fatty acid's share beside the fatty-acid sum show the same
// left or right of their references; the sum itself shows no rating.
TEST_F(AnalysisPlanTest, TheSharesShowTheSameLeftOrRightOfTheirReferences) {
  for (const auto& [share, reference] : {std::pair{"PBF", "GJZB"}, std::pair{"FXS", "FUPS"}}) {
    SCOPED_TRACE(share);
    const CBeamCellData& block = BlockAt(kWeek, share);
    EXPECT_STRNE(CAnalysisPainter::Instance().LineText(block, 3, {}).c_str(),
                 CAnalysisPainter::Instance().LineText(block, 3, ReferencesOf(block)).c_str())
        << "the share is rated against its reference";
    const auto [right_texts, right_bar] = ShareSeen(share, Painted());
    EXPECT_GT(right_bar, 0.1);
    ASSERT_GT(ColumnOf(share), ColumnOf(reference));
    SwapColumns(share, reference);
    ASSERT_LT(ColumnOf(share), ColumnOf(reference));
    const auto [left_texts, left_bar] = ShareSeen(share, Painted());
    EXPECT_EQ(right_texts, left_texts);
    EXPECT_NEAR(right_bar, left_bar, 0.05);
    SwapColumns(share, reference);
  }
  const CBeamCellData& sum = BlockAt(kWeek, "FUPS");
  for (int element = 0; element < 4; ++element)
    EXPECT_STREQ("", CAnalysisPainter::Instance().LineText(sum, element, ReferencesOf(sum)).c_str()) << element;
}

// A paint of the working days' fat share that breaks off at its sum line (its bars drawn) leaves every
// set of the client's profile as it was.
TEST_F(AnalysisPlanTest, APaintThatBreaksOffLeavesTheProfileAsItWas) {
  std::vector<CKDFuzzy> before;
  for (const auto& d : Grid().m_pEsser->m_definitions) before.push_back(*d);
  CGridCell cell;
  Grid().GetCellRaw(ColumnOf("PBF"), kWorkingDays, &cell);
  ASSERT_TRUE(MyCug::IsAnalysisCell(cell));
  cell.SetFontHandle(static_cast<HFONT>(Grid().m_font->GetSafeHandle()));
  const RECT rect{0, 0, kWidth, kLine * 4};
  FontRefusingCanvas canvas(kWidth, kLine * 4);
  EXPECT_THROW(Grid().DrawAnalysisCell(&canvas, rect, cell, Grid().GetCellType(kCellTypeStandard), 0, 0),
               std::runtime_error);
  EXPECT_EQ(RGB(192, 0, 0), canvas.GetPixel(4, kLine + kLine / 2)) << "the per-cent bar was drawn";
  const auto& after = Grid().m_pEsser->m_definitions;
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_TRUE(after[i]->LimitsEqual(before[i])) << before[i].m_code.c_str();
    EXPECT_EQ(before[i].m_ref, after[i]->m_ref) << before[i].m_code.c_str();
    EXPECT_EQ(nullptr, after[i]->m_owner) << before[i].m_code.c_str();
  }
}

// A presentation formula that fails while the grid paints the protein's recommendation goes to the
// trace: no box opens.
TEST_F(AnalysisPlanTest, AFormulaErrorWhileTheGridPaintsOpensNoBox) {
  CKDFuzzy& protein = DefinitionOf("ZE");
  protein.EnsurePresentation();
  protein.m_presentations.front().SetFormulas("(X-X)^(0-1)", "Y");
  Painted();
  EXPECT_TRUE(driver_.boxes().empty()) << "paint";
  Grid().RecalcAndRefresh();
  EXPECT_TRUE(driver_.boxes().empty()) << "recalc";
  Painted();
  EXPECT_TRUE(driver_.boxes().empty()) << driver_.boxes().front().text.c_str();
}

}  // namespace
}  // namespace velmo_test
