// What a plan line prints: its unit text, a headline reduced to its date, values for the line's amount.
#include <gtest/gtest.h>

#include "common/plan/plan_items.h"
#include "plans/plan_line_texts.h"
#include "tamsil/tamsil.h"

namespace {

// At 100 percent text 4 goes before text 3; at other amounts text 6 goes before text 5. With only
// text 3 filled, both 100 and 150 fall back to it. The result is a blank and never an empty
// string.
TEST(PlanLineTexts, TheUnitTextFallsBackFromServingToFurtherTextsAndToABlank) {
  const struct {
    LONG percent;
    const char* texts[4];  // texts 3 to 6
    const char* unit;
  } cases[] = {
      {100, {"Scheibe", "", "", ""}, "Scheibe"},
      {150, {"Scheibe", "", "", ""}, "Scheibe"},
      {100, {"Scheibe", "Scheiben", "g", "Gramm"}, "Scheiben"},
      {150, {"Scheibe", "Scheiben", "g", "Gramm"}, "Gramm"},
      {150, {"Scheibe", "Scheiben", "g", ""}, "g"},
      {100, {"", "", "g", ""}, "g"},
      {100, {"", "", "", ""}, " "},
      {0, {"", "", "", ""}, " "},
  };
  for (const auto& c : cases) {
    CFK key;
    CPlanFoodItem item(key);
    item.m_nNumber = c.percent;
    // Index 0 to 3 of the table fills texts 3 to 6 of the item.
    for (int n = 0; n < 4; ++n) item.Text(n + 3) = c.texts[n];
    CString out;
    EXPECT_STREQ(c.unit, GetPortionsBez(out, item)) << c.percent << " " << c.texts[0] << c.texts[1] << c.texts[2];
    EXPECT_EQ(c.unit, out.str());
  }
}

// With the flag set, the part after the first comma is kept, a leading period is dropped and a
// further comma becomes a period: 1,12,2024 gives 12.2024. A text without a comma stays whole.
TEST(PlanLineTexts, AHeadlineIsReducedToTheDateAfterItsFirstComma) {
  const struct {
    const char* text;
    bool date_flag;
    const char* exported;
  } cases[] = {
      {"Montag, 12.03.2024", true, "12.03.2024"},
      {"Montag, 12.03.2024", false, "Montag, 12.03.2024"},
      {"Woche 3", true, "Woche 3"},
      {"1,12,2024", true, "12.2024"},
      {"Tag ,.010203", true, "010203"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    ExportOptions options{};
    options.denotation_numbers_only = c.date_flag ? 1 : 0;
    EXPECT_EQ(c.exported, HeadlineDateText(c.text, options).str()) << c.text << " " << c.date_flag;
  }
}

// The calls share energy and fatty_acids by reference, so their order matters: GJZB and FUPS must
// come before the shares that divide by them.
TEST(PlanLineTexts, SharesReferToTheEnergyAndFattyAcidsPassedBeforeThem) {
  double energy = 0, fatty_acids = 0;
  EXPECT_EQ(0, NutrientValueForAmount("FAC", 4, 200, energy, fatty_acids)) << "no fatty-acid sum yet";
  EXPECT_EQ(0, NutrientValueForAmount("PBE", 4, 200, energy, fatty_acids)) << "no energy yet";
  EXPECT_EQ(0, NutrientValueForAmount("ZE", 10, 0, energy, fatty_acids)) << "no amount";
  EXPECT_DOUBLE_EQ(3000, NutrientValueForAmount("GJZB", 1500, 200, energy, fatty_acids));
  // The energy is kept as passed, 1500, not scaled to the 200 g. PBE therefore gives 300 / 1500 =
  // 0.2, and FXS 4 / 8 = 0.5.
  EXPECT_EQ(1500, energy);
  EXPECT_EQ(8, NutrientValueForAmount("FUPS", 8, 200, energy, fatty_acids));
  EXPECT_DOUBLE_EQ(0.5, NutrientValueForAmount("FXS", 4, 200, energy, fatty_acids));
  EXPECT_DOUBLE_EQ(0.5, NutrientValueForAmount("FAC", 4, 200, energy, fatty_acids));
  EXPECT_DOUBLE_EQ(0.2, NutrientValueForAmount("PBE", 300, 200, energy, fatty_acids));
  EXPECT_DOUBLE_EQ(20, NutrientValueForAmount("ZE", 10, 200, energy, fatty_acids));
  EXPECT_DOUBLE_EQ(6, NutrientValueForAmount("FM", 3, 200, energy, fatty_acids)) << "other F codes by amount";
}

}  // namespace
