/*
 * Sets the fuzzy set parameters through the morvax call and reads five back through
 * FUZZYSET_GetGlobals; distinct numbers reveal swapped arguments, and sw3 is the third argument,
 * 0.25.
 */
#include <gtest/gtest.h>

#include "fuzzyset/fuzzyset.h"
#include "morvax/morvax.h"

TEST(FuzzySetGlobals, TheSixValuesReachTheFuzzySetLibrary) {
  KDFuzzySetSetGlobals(3, 0.5F, 0.25F, 4, 1.5F, 2.5F);
  short operator_kind = 0;
  float sw3 = 0;
  short curve = 0;
  float start_slope = 0;
  float end_slope = 0;
  FUZZYSET_GetGlobals(&operator_kind, &sw3, &curve, &start_slope, &end_slope);
  EXPECT_EQ(operator_kind, 3);
  EXPECT_FLOAT_EQ(sw3, 0.25F);
  EXPECT_EQ(curve, 4);
  EXPECT_FLOAT_EQ(start_slope, 1.5F);
  EXPECT_FLOAT_EQ(end_slope, 2.5F);
}
