// The nutrient relation's record, its calculator over a profile and the pie's geometry.
#include "modules/pool/relation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pool_fixture.h"

namespace {

using pool_test::Bytes;
using pool_test::Profile;

// Each row is a code followed by its reference, lower, upper and fourth limit. Only the energy row
// follows the argument, so 8000 gives 8000, 5600, 10400 and 16000 while the three nutrients stay
// the same.
std::unique_ptr<CKDEsser> EnergyProfile(double requirement) {
  return Profile({{"GJZB", requirement, requirement * 0.7, requirement * 1.3, requirement * 2},
                  {"ZF", 64000, 45000, 90000, 130000},
                  {"ZK", 250000, 180000, 350000, 500000},
                  {"ZE", 48000, 34000, 67000, 96000}});
}

TEST(Relation, RecordsReadNormaliseAndTakeTheirShares) {
  struct Case {
    const char* what;
    double fat, carbohydrate, protein;
    const char* text;
  };
  CKDRelation stored;
  CByteBuffer block;
  // Four doubles make exactly 32 bytes: fat, carbohydrate, protein and a fourth value of 0.
  Bytes().Double(0.30).Double(0.55).Double(0.15).Double(0).Into(block);
  ASSERT_TRUE(stored.Read(block));
  CKDRelation normalised;
  // Fat is cut to 0.98 because the other two shares must keep 0.01 each. Carbohydrate then has
  // room for no more than 0.01, and protein takes the rest.
  normalised.m_fat = 0.995, normalised.m_carbohydrate = 0.2;
  normalised.Normalize();
  CKDRelation fat = stored;
  // The setter holds protein at 0.15 and leaves carbohydrate its floor, so 0.9 becomes 1 - 0.15 -
  // 0.01 = 0.84.
  fat.SetFat(0.9);
  CKDRelation protein = stored;
  // Here carbohydrate stays at 0.55 and fat gives way down to 0.01, which limits protein to 0.44.
  protein.SetProtein(0.5);
  CKDRelation carbohydrate = stored;
  // The value is raised to 0.01, fat keeps 0.30 and protein takes the remaining 0.69.
  carbohydrate.SetCarbohydrate(0.005);
  const struct {
    const char* what;
    // The table refers to the records instead of copying them, so they must outlive it.
    const CKDRelation& record;
    Case expected;
  } cases[] = {
      {"a 32-byte record", stored, {"", 0.30, 0.55, 0.15, "30:55:15"}},
      {"fat 0.995 and carbohydrate 0.2", normalised, {"", 0.98, 0.01, 0.01, "98:1:1"}},
      {"fat 0.9 beside protein 0.15", fat, {"", 0.84, 0.01, 0.15, "84:1:15"}},
      {"protein 0.5 beside carbohydrate 0.55", protein, {"", 0.01, 0.55, 0.44, "1:55:44"}},
      {"carbohydrate below its floor", carbohydrate, {"", 0.30, 0.01, 0.69, "30:1:69"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.record.m_fat, c.expected.fat, 1e-9);
    EXPECT_NEAR(c.record.m_carbohydrate, c.expected.carbohydrate, 1e-9);
    EXPECT_NEAR(c.record.m_protein, c.expected.protein, 1e-9);
    EXPECT_EQ(c.record.GetText(), CString(c.expected.text));
  }
  EXPECT_EQ(stored.m_fatIndex + stored.m_carbohydrateIndex + stored.m_proteinIndex, 3) << "32 bytes: indices 1";
  block.SetSize(33);
  // The copy holds 0.98 for fat and the block 0.30, so a refused read that still wrote to the
  // record would show.
  CKDRelation kept = normalised;
  EXPECT_FALSE(kept.Read(block));
  EXPECT_EQ(kept.m_fat, normalised.m_fat);
  EXPECT_EQ(ClampShare(0.5, 0.005), 0.01) << "a limit below the floor gives the floor";
  EXPECT_NEAR(ClampShare(0.123456789, 1), 0.1234568, 1e-15) << "seven decimals";
}

TEST(Relation, TheCalculatorReadsTheDivisionAtTheMarkedLimitsAndScalesToANewOne) {
  auto plain = EnergyProfile(8000);
  CKDRelationCalc calculator(*plain);
  ASSERT_TRUE(calculator.IsValid());
  // The limit 64000 enters as 64, giving 2368 / 8000 = 0.296.
  EXPECT_NEAR(calculator.Current().m_fat, 64 * 37 / 8000.0, 1e-6);
  EXPECT_NEAR(calculator.Current().m_carbohydrate, 250 * 17 / 8000.0, 1e-6);

  auto marked = EnergyProfile(8000);
  // The label on a definition selects the limit the calculator reads: 90000 for fat here instead
  // of the reference 64000, and 180000 for carbohydrate below.
  marked->FindDefinition("ZF")->SetLabel(kUpperMark);
  marked->FindDefinition("ZK")->SetLabel(kLowerMark);
  CKDRelationCalc at_limits(*marked);
  ASSERT_TRUE(at_limits.IsValid());
  EXPECT_NEAR(at_limits.Current().m_fat, 90 * 37 / 8000.0, 1e-6) << "fat at UPPER";
  EXPECT_NEAR(at_limits.Current().m_carbohydrate, 180 * 17 / 8000.0, 1e-6) << "carbohydrate at LOW";
  CKDRelation record = at_limits.Current();
  at_limits.Apply(record);
  EXPECT_EQ(record.m_fatIndex, 3);
  EXPECT_EQ(record.m_carbohydrateIndex, 2);
  EXPECT_EQ(record.m_proteinIndex, 3);
  // Index 3 puts a "<" before the share, whereas the record with indices 1 above printed bare
  // numbers.
  EXPECT_EQ(record.GetText().Left(1), CString("<"));
  CString fat, carbohydrate, protein;
  at_limits.GetTexts(fat, carbohydrate, protein);
  EXPECT_EQ(fat.Left(5), CString("Fett:"));
  // The share 0.41625 is rounded to 42, and 0.3825 in the next check to 38. The upper mark reads
  // "<" and the lower one ">".
  EXPECT_NE(fat.Find("\n< 42 %\n"), -1) << fat.c_str();
  EXPECT_NE(carbohydrate.Find("\n> 38 %\n"), -1) << carbohydrate.c_str();
  EXPECT_NE(fat.Find(" g\n"), -1) << "the grams close the text";

  auto tiny = EnergyProfile(0.5);
  CKDRelationCalc invalid(*tiny);
  EXPECT_FALSE(invalid.IsValid());
  CKDRelation any = invalid.Current();
  // The changed share gives Apply something to write, so the unchanged limit below proves that it
  // did nothing.
  any.SetFat(0.5);
  invalid.Apply(any);
  // The strings still hold the texts of the calculator above and must be emptied, or the check
  // could not tell that GetTexts left them alone.
  fat.Empty(), carbohydrate.Empty(), protein.Empty();
  invalid.GetTexts(fat, carbohydrate, protein);
  EXPECT_TRUE(fat.IsEmpty() && carbohydrate.IsEmpty() && protein.IsEmpty());
  EXPECT_EQ(tiny->FindDefinition("ZF")->m_ref, 64000) << "an invalid calculator changes nothing";
  EXPECT_EQ(any.m_fatIndex, 1);
}

TEST(Relation, ThePiesGeometryCountsAnglesCounterClockwiseFromUp) {
  struct Case {
    const char* what;
    int x, y;
    double radius, angle;
    bool in_ring;
  };
  // A pie of half width 100: the centre at (100, 100).
  const Case cases[] = {
      {"straight up", 100, 50, 0.5, 0, true},
      {"to the left", 50, 100, 0.5, 1.57079633, true},
      {"straight down", 100, 150, 0.5, 3.14159265, true},
      {"to the right", 150, 100, 0.5, kRelationTurn - 1.57079633, true},
      {"near the centre", 103, 96, 0.05, 0, false},
      {"at 0.96", 100, 4, 0.96, 0, false},
      {"at 0.95", 100, 5, 0.95, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The radius is the distance from the centre divided by the half width: (103, 96) is 3 and 4
    // away, so 5 / 100 = 0.05. So close to the centre the angle is reported as 0, although the
    // point lies to the right of up.
    const PiePoint point = PiePointOf(c.x, c.y, 100);
    EXPECT_NEAR(point.radius, c.radius, 1e-9);
    EXPECT_NEAR(point.angle, c.angle, 1e-6);
    EXPECT_EQ(InRing(point), c.in_ring);
  }
  EXPECT_TRUE(NearAngle(6.2, 0.1)) << "across 0: 0.183 apart";
  EXPECT_TRUE(NearAngle(0.1, 6.2));
  EXPECT_FALSE(NearAngle(6.2, 0.3));
  // A difference of a twenty-fourth of a turn, about 0.262, still counts as near, while 6.2 and
  // 0.3 are about 0.383 apart.
  EXPECT_TRUE(NearAngle(1.0, 1.0 + kRelationTurn / 24));
  // The distance runs one way, from the first angle up to the second and through 0 if need be.
  // Swapping the arguments therefore gives 5.5 and not the same 0.783.
  EXPECT_DOUBLE_EQ(AngleDistance(6.0, 0.5), 0.5 + kRelationTurn - 6.0);
  EXPECT_DOUBLE_EQ(AngleDistance(0.5, 6.0), 5.5);
  EXPECT_DOUBLE_EQ(NormalizedAngle(-1), kRelationTurn - 1);
  EXPECT_DOUBLE_EQ(NormalizedAngle(7), 7 - kRelationTurn);
}

}  // namespace
