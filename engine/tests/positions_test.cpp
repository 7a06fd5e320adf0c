// The values a foodstuff line of the host is written with.

#include "protocols/positions.h"

#include <gtest/gtest.h>

#include "orvenal/orvenal.h"

namespace {

// A tiny portion is replaced by amount over portions, 10 / 4 = 2.5, and a zero amount by portion
// times portions, 50 * 3 = 150. With zero portions there is nothing to divide by, so 0.0005 is
// written unchanged. When both are given neither is recomputed: 45 stays although 30 * 2 is 60.
TEST(PositionValues, TinyPortionsComeFromTheAmountAndMissingAmountsFromThePortions) {
  const struct {
    double portion, portions, amount;
    double written_portion, written_amount;
    const char* what;
  } kCases[] = {
      {0.0005, 4, 10, 2.5, 10, "a tiny portion from the amount"},
      {50, 3, 0, 50, 150, "no amount from the portions"},
      {0.0005, 0, 10, 0.0005, 10, "no portions: the portion size stays"},
      {0, 2, 0, 0, 0, "nothing to take"},
      {30, 2, 45, 30, 45, "both given"},
  };
  for (const auto& c : kCases) {
    GmoPosition position;
    position.m_portionSize = c.portion;
    position.m_numberOfPortions = c.portions;
    position.m_amount = c.amount;
    const WrittenValues values = ValuesToWrite(position);
    EXPECT_DOUBLE_EQ(c.written_portion, values.portion) << c.what;
    EXPECT_DOUBLE_EQ(c.written_amount, values.amount) << c.what;
  }
}

}  // namespace
