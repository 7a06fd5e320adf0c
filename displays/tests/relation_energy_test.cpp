// The energy model of the relation window: the split of a food's energy into energy and mass per
// nutrient, the label texts with their percentages, the settings that shape them, and the drag updates.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "relation/energy_split.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

// Writes the setting to the local profile file and reads the files again. Without the second step
// the program would go on with the values it has already read.
void SetSetting(const char* section, const char* key, const char* value) {
  WritePrivateProfileString(section, key, value, KTGetLocalProfileFile());
  KTReadIniFiles();
}

// Fixes kilojoules and three significant digits as the starting point of each test. The profile
// file outlives a test, so TearDown writes both settings again, with calories back on.
class EnergySplit : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSetting("output options", "calories", "no");
    SetSetting("output options", "significant digits for quantities", "3");
  }
  void TearDown() override {
    SetSetting("output options", "calories", "yes");
    SetSetting("output options", "significant digits for quantities", "3");
  }
};

std::string Text(const CString& text) { return text.str(); }

TEST_F(EnergySplit, ComputeGivesEachNutrientItsShareOfTheEnergyAndTheMassByItsFactor) {
  CKDEnergySplit split;
  // With 17 kJ in all, the fat's half is 8.5 kJ, or 8.5 / 37 = 0.2297 g; the carbohydrates' fifth
  // is 3.4 kJ, or 3.4 / 17 = 0.2 g. The six shares add up to 1.
  split.total_energy = 17;
  CKDEnergyShares shares;
  shares.SetFat(0.5);
  shares.SetCarbohydrate(0.2);
  shares.SetProtein(0.1);
  shares.SetAlcohol(0.1);
  shares.SetOrganicAcids(0.05);
  shares.SetSugarAlcohols(0.05);
  split.Compute(shares);
  struct Case {
    const char* name;
    double energy, mass, share;
  } cases[] = {
      {"fat", split.fat_energy, split.fat_mass, 0.5 * 17 / 37},
      {"carbohydrates", split.carbohydrate_energy, split.carbohydrate_mass, 0.2 * 17 / 17},
      {"protein", split.protein_energy, split.protein_mass, 0.1 * 17 / 17},
      {"alcohol", split.alcohol_energy, split.alcohol_mass, 0.1 * 17 / 29},
      {"organic acids", split.organic_acids_energy, split.organic_acids_mass, 0.05 * 17 / 13},
      {"sugar alcohols", split.sugar_alcohols_energy, split.sugar_alcohols_mass, 0.05 * 17 / 10},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.mass, c.share, 1e-12) << c.name;
  EXPECT_NEAR(split.fat_energy, 8.5, 1e-12);
  // ShareOf is the way back from an energy to its share: 8.5 / 17 = 0.5.
  EXPECT_NEAR(split.ShareOf(split.fat_energy), 0.5, 1e-12);
}

TEST_F(EnergySplit, WithoutEnergyEverythingIsZeroAndEveryLabelADash) {
  CKDEnergySplit split;
  CKDEnergyShares shares;
  split.Compute(shares);
  EXPECT_EQ(split.ShareOf(0.0), 0.0);
  // Even a positive energy has the share 0 when the total is 0, so the division by the total must
  // not take place.
  EXPECT_EQ(split.ShareOf(5.0), 0.0);
  for (const double value : {split.fat_energy, split.fat_mass, split.alcohol_mass, split.sugar_alcohols_energy})
    EXPECT_EQ(value, 0.0);
  CString fat, carbohydrates, protein, acids, sugar, alcohol;
  // The labels are filled through the arguments, which all have the same type. Their order is
  // therefore a matter of care: acids and sugar alcohols come before alcohol, and the compiler
  // would not notice a swap.
  split.FormatLabels(2, fat, carbohydrates, protein, acids, sugar, alcohol, FALSE);
  EXPECT_EQ(Text(fat), "Fett:\n-\n-\n-\n");
  EXPECT_EQ(Text(alcohol), "Alkohol:\n-\n-\n-\n");
  EXPECT_EQ(Text(acids), "Org. S\xE4uren:\n-\n-\n-\n");
  EXPECT_EQ(Text(sugar), "Zuckeralkohole:\n-\n-\n-\n");
}

TEST_F(EnergySplit, AMassOfZeroOrLessShowsDashesWhateverItsShare) {
  CKDEnergySplit split;
  // Share and energy are both positive here, so the mass alone decides, and it blanks all three
  // lines.
  for (const double mass : {0.0, -0.2}) EXPECT_EQ(Text(split.FormatSegment(2, 0.4, 1.0, mass, FALSE)), "-\n-\n-\n");
}

TEST_F(EnergySplit, ThePercentLineRoundsHalfUpToItsDecimals) {
  // At least one decimal is written even when rounding to none: 12.04 becomes 12 and shows as
  // "12,0". At 12.5 rounding half up gives 13, where rounding half to even would give 12. The
  // separator is passed in, not taken from the locale.
  struct Case {
    double share;
    int decimals;
    const char* line;
  } cases[] = {
      {0.1236, 1, "12,4 %\n"}, {0.12956, 1, "13,0 %\n"}, {0.1205, 2, "12,05 %\n"}, {0.1204, 0, "12,0 %\n"},
      {0.1250, 0, "13,0 %\n"}, {0.0, 1, "0,0 %\n"},      {1.0, 3, "100,000 %\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(FormatPercentLine(c.share, c.decimals, ',')), c.line) << c.share << " with " << c.decimals;
}

TEST_F(EnergySplit, Setting10007ChoosesTheDecimalsOnlyInTheAnalysisAndOptimisationModes) {
  struct Case {
    const char* digits;
    // The decimals expected in modes 3 and 4. They are the digits less two for settings 3 to 5 and
    // none for 1 and 2, while the setting 7 falls back to one.
    int analysis;
  } cases[] = {{"1", 0}, {"2", 0}, {"3", 1}, {"4", 2}, {"5", 3}, {"7", 1}};
  for (const Case& c : cases) {
    SetSetting("output options", "significant digits for quantities", c.digits);
    EXPECT_EQ(PercentDecimals(3), c.analysis) << c.digits;
    EXPECT_EQ(PercentDecimals(4), c.analysis) << c.digits;
    // The other modes keep one decimal whatever the setting is.
    for (const int mode : {0, 2, 6}) EXPECT_EQ(PercentDecimals(mode), 1) << "mode " << mode;
  }
  SetSetting("output options", "significant digits for quantities", "4");
  CKDEnergySplit split;
  // Four digits give two decimals in mode 3, so 12.05 stays; mode 2 has one decimal and rounds it
  // up to 12,1. The substring lengths, 8 and 7, cover the percent line with its line break.
  EXPECT_EQ(Text(split.FormatSegment(3, 0.1205, 0.1, 0.01, FALSE)).substr(0, 8), "12,05 %\n");
  EXPECT_EQ(Text(split.FormatSegment(2, 0.1205, 0.1, 0.01, FALSE)).substr(0, 7), "12,1 %\n");
}

TEST_F(EnergySplit, PerHundredGramsMultipliesBy100AndPerAmountByTheAmount) {
  // Energy and mass are given per gram. The last argument chooses the multiplier: 2 kJ becomes 200
  // kJ per 100 g but 500 kJ for the amount of 250, and 0.1 g becomes 10 g or 25 g.
  CKDEnergySplit split;
  split.amount = 250;
  EXPECT_EQ(Text(split.FormatSegment(2, 0.5, 2.0, 0.1, FALSE)), "50,0 %\n200 kJ\n10 g\n");
  EXPECT_EQ(Text(split.FormatSegment(2, 0.5, 2.0, 0.1, TRUE)), "50,0 %\n500 kJ\n25 g\n");
  split.amount = 0;
  EXPECT_EQ(Text(split.FormatSegment(2, 0.5, 2.0, 0.1, FALSE)), "50,0 %\n200 kJ\n10 g\n")
      << "per 100 g does not look at the amount";
}

TEST_F(EnergySplit, WithCaloriesTheEnergyLineIsInKcalAndTheMassLineUnchanged) {
  SetSetting("output options", "calories", "yes");
  CKDEnergySplit split;
  // 4.1868 kJ per gram makes 418.68 kJ per 100 g, which is 100 kcal at 4.1868 kJ to the kcal.
  const std::string text = Text(split.FormatSegment(2, 0.5, 4.1868, 0.1, FALSE));
  EXPECT_EQ(text, "50,0 %\n100 kcal\n10 g\n");
}

// A share of little energy beside the others' kcal reads in kcal too, not in cal (nor in J beside kJ).
TEST_F(EnergySplit, ASmallEnergyKeepsTheKiloUnitOfTheOtherLabels) {
  // 0.001 kJ per gram is 0.1 kJ per 100 g, or 0.1 / 4.1868 = 0.02389 kcal, shown with three
  // significant digits as 0,0239.
  const struct {
    const char* calories;
    std::string energy_line;
  } cases[] = {{"no", "0,1 kJ"}, {"yes", "0,0239 kcal"}};
  for (const auto& c : cases) {
    SetSetting("output options", "calories", c.calories);
    CKDEnergySplit split;
    const std::string text = Text(split.FormatSegment(2, 0.001, 0.001, 0.5, FALSE));
    const std::size_t first = text.find('\n');
    // Cuts out the second line, the text between the first and the second line break.
    EXPECT_EQ(c.energy_line, text.substr(first + 1, text.find('\n', first + 1) - first - 1)) << c.calories;
  }
}

TEST_F(EnergySplit, AFactorOfZeroOrLessCountsAsItsDefault) {
  SetSetting("output options", "kilojoule/g fat", "0");
  SetSetting("output options", "kilojoule/g alcohol", "-3");
  SetSetting("output options", "kilojoule/g protein", "20");
  // The split is built while the odd settings are in force. They are put back before the checks,
  // so the factors found below must have been read at construction; restoring first also spares
  // later tests when a check fails.
  CKDEnergySplit split;
  SetSetting("output options", "kilojoule/g fat", "37");
  SetSetting("output options", "kilojoule/g alcohol", "29");
  SetSetting("output options", "kilojoule/g protein", "17");
  EXPECT_EQ(split.fat_factor, 37);
  EXPECT_EQ(split.alcohol_factor, 29);
  EXPECT_EQ(split.protein_factor, 20) << "a positive setting is taken";
  split.total_energy = 10;
  CKDEnergyShares shares;
  shares.SetFat(1);
  split.Compute(shares);
  // A factor of 0 used as it stands would make the mass infinite.
  EXPECT_TRUE(std::isfinite(split.fat_mass));
  EXPECT_NEAR(split.fat_mass, 10.0 / 37, 1e-12);
}

TEST(EnergyShares, BoundariesRunCounterClockwiseFromTheStartWithTheCirclesOwnTurn) {
  CKDEnergyShares shares;
  EXPECT_EQ(shares.Boundary(0), 0.0);
  // Default shares are a sixth each, so boundary 1 lies at 1.0472 and boundary 5 at 5.2358. The
  // full turn is 6.283, not 2π; with the exact value the tolerance of 1e-12 would fail.
  EXPECT_NEAR(shares.Boundary(1), 6.283 / 6, 1e-12);
  EXPECT_NEAR(shares.Boundary(5), 5 * 6.283 / 6, 1e-12);
}

// The table pairs each update method with the share it writes, both as member pointers, so one
// loop covers five of the segments. The alcohol is checked apart because its update moves the
// start as well.
TEST(EnergyShares, EachDragUpdateSetsOneShareFromItsBoundaryAndTheMouseAngle) {
  struct Case {
    const char* name;
    void (CKDEnergyShares::*update)(double);
    double CKDEnergyShares::*share;
    int boundary;  // the boundary the new share is measured from
  } cases[] = {
      {"sugar alcohols", &CKDEnergyShares::SetSugarAlcoholsFromAngle, &CKDEnergyShares::sugar_alcohols, 2},
      {"organic acids", &CKDEnergyShares::SetOrganicAcidsFromAngle, &CKDEnergyShares::organic_acids, 3},
      {"protein", &CKDEnergyShares::SetProteinFromAngle, &CKDEnergyShares::protein, 4},
      {"carbohydrates", &CKDEnergyShares::SetCarbohydrateFromAngle, &CKDEnergyShares::carbohydrates, 5},
      {"fat", &CKDEnergyShares::SetFatFromAngle, &CKDEnergyShares::fat, 0},
  };
  for (const Case& c : cases) {
    CKDEnergyShares shares;
    // Read before the update, because changing a share can move the boundaries after it. For the
    // sugar alcohols it is 2.0943, and the angle 0.5 gives the share (2.0943 - 0.5) / 6.283 =
    // 0.2537.
    const double from = shares.Boundary(c.boundary);
    (shares.*c.update)(0.5);
    EXPECT_NEAR(shares.*c.share, (from - 0.5) / 6.283, 1e-12) << c.name;
    int others = 0;
    // Exact comparison is right here: an untouched share still holds the very value it was
    // initialised with. The update does not rebalance the other shares, so the six need not add up
    // to 1 afterwards.
    for (double CKDEnergyShares::*field :
         {&CKDEnergyShares::fat, &CKDEnergyShares::carbohydrates, &CKDEnergyShares::protein,
          &CKDEnergyShares::organic_acids, &CKDEnergyShares::sugar_alcohols, &CKDEnergyShares::alcohol})
      if (field != c.share && shares.*field == 1.0 / 6) ++others;
    EXPECT_EQ(others, 5) << c.name << ": no other share changes";
    EXPECT_EQ(shares.start, 0.0);
  }
  CKDEnergyShares shares;
  const double b1 = shares.Boundary(1);
  // Start and share change together so that boundary 1 stays put: the start goes from 0 to 0.3 and
  // the alcohol's share shrinks to (1.0472 - 0.3) / 6.283 = 0.1189.
  shares.SetAlcoholAndStartFromAngle(0.3);
  EXPECT_EQ(shares.start, 0.3);
  EXPECT_NEAR(shares.Boundary(1), b1, 1e-12) << "only the start of the alcohol segment moved";
  EXPECT_NEAR(shares.alcohol, (b1 - 0.3) / 6.283, 1e-12);
}

}  // namespace
