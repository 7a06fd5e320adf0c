/*
 * Rates an amount by the flank of the curve on which it lies. The constructor puts the limits in
 * order and turns them into a falling flank and, for a NORM with REF or LOW, a rising one; ValueAt
 * picks the flank and leaves the value to FlankValue, which works in two halves, or to CubicValue,
 * which spans the whole falling flank. The style comes with each call, so one curve can be drawn
 * under any kind.
 */
#include "curve.h"

#include <algorithm>
#include <cmath>

namespace fuzzyset {
namespace {

double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

// The part of the way from the point at which the value leaves `from` level to the point `to`, 0..1.
double Fraction(double from, double to, double amount) { return std::clamp((amount - from) / (to - from), 0.0, 1.0); }

// Steepness of the hyperbolic half: the value leaves the half-way level four times faster than a line.
constexpr double kHyperbola = 3.0;

}  // namespace

// Only kind 4 takes the slopes over. They are made finite because an infinite slope could turn the
// cubic into something that is not a number.
CurveStyle StyleOfKind(int kind, double start_slope, double end_slope) {
  switch (kind) {
    case 1:
      return {CurveShape::kHyperbolicParabolic, 0, 0};
    case 2:
      return {CurveShape::kParabolic, 0, 0};
    case 3:
      return {CurveShape::kStraight, 0, 0};
    case 4:
      return {CurveShape::kCubic, Finite(start_slope), Finite(end_slope)};
    default:
      return {CurveShape::kCubic, 0, 0};
  }
}

Curve::Curve(bool limit, double ref, double low, double upper, double bad, double null_value) {
  ref = Finite(ref), low = Finite(low), upper = Finite(upper), bad = Finite(bad);
  const double floor_at_zero = std::clamp(Finite(null_value), 0.0, 1.0);
  if (limit) {
    // Each limit is raised to the one already corrected before it, so the order of these steps
    // matters here and in the branches below.
    low = std::max(low, 0.0);
    ref = std::max(ref, low);
    // The end mirrors LOW about REF: LOW 1 and REF 2 give 3.
    falling_ = {low, ref, 2 * ref - low, 0.0};
  } else if (ref != 0 || low != 0) {
    low = std::max(low, 0.0);
    ref = std::max(ref, low);
    upper = std::max(upper, ref);
    bad = std::max(bad, upper);
    has_rising_ = true;
    rising_ = {ref, low, 0.0, floor_at_zero};
    falling_ = {upper, (upper + bad) / 2, bad, 0.0};
  } else {
    upper = std::max(upper, 0.0);
    bad = std::max(bad, upper);
    falling_ = {upper, (upper + bad) / 2, bad, 0.0};
  }
}

// Works with distances from the inner point, so it serves the rising flank, whose inner point is
// the larger one, as well as the falling one. For a flank 3, 4, 5 and amount 3.5, t is 0.5:
// straight gives 0.75, the other shapes 0.875.
double Curve::FlankValue(const Flank& flank, double amount, CurveShape shape) {
  const double inner_length = std::abs(flank.middle - flank.inner);
  const double outer_length = std::abs(flank.outer - flank.middle);
  const double way = std::abs(amount - flank.inner);
  if (way == 0) return 1.0;
  if (way <= inner_length) {
    const double t = Fraction(flank.inner, flank.middle, amount);
    const double s = shape == CurveShape::kStraight ? t : t * t;
    return 1.0 - 0.5 * s;
  }
  // Has to come before the division below: an outer half of length 0 ends here, as does an
  // infinite amount.
  if (way - inner_length >= outer_length) return flank.floor;
  const double t = Fraction(flank.middle, flank.outer, amount);
  double s = t;
  if (shape == CurveShape::kParabolic) s = 1 - (1 - t) * (1 - t);
  if (shape == CurveShape::kHyperbolicParabolic || shape == CurveShape::kCubic)
    s = (1 + kHyperbola) * t / (1 + kHyperbola * t);
  // With t 0.5 the hyperbolic s is 2 / 2.5 = 0.8, so a floor of 0.2 gives 0.2 + 0.3 * 0.2 = 0.26.
  return flank.floor + (0.5 - flank.floor) * (1 - s);
}

double Curve::CubicValue(const Flank& flank, double amount, const CurveStyle& style) {
  const double length = std::abs(flank.outer - flank.inner);
  const double way = std::abs(amount - flank.inner);
  if (way == 0) return 1.0;
  // Also catches a flank of length 0 before it would be divided by.
  if (way >= length) return flank.floor;
  const double t = way / length, t2 = t * t, t3 = t2 * t;
  // Hermite form from 1 to the floor with the slopes at both ends, per flank length.
  const double value = (2 * t3 - 3 * t2 + 1) + (t3 - 2 * t2 + t) * style.start_slope +
                       (-2 * t3 + 3 * t2) * flank.floor + (t3 - t2) * style.end_slope;
  // Steep slopes overshoot: with both at 5 and t 0.25 the sum is 1.3125, held to 1.
  return std::clamp(value, 0.0, 1.0);
}

double Curve::ValueAt(double amount, const CurveStyle& style) const {
  // Tested first, since a value that is not a number would pass through max and fail every
  // comparison after it.
  if (std::isnan(amount)) return 0.0;
  amount = std::max(amount, 0.0);
  if (has_rising_ && amount < rising_.inner) {
    const CurveShape shape = style.shape == CurveShape::kCubic ? CurveShape::kHyperbolicParabolic : style.shape;
    return FlankValue(rising_, amount, shape);
  }
  if (amount <= falling_.inner) return 1.0;
  if (style.shape == CurveShape::kCubic) return CubicValue(falling_, amount, style);
  return FlankValue(falling_, amount, style.shape);
}

}  // namespace fuzzyset
