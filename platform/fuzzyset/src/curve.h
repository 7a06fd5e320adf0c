#pragma once
// One fuzzy curve: the limits of a definition brought into order, evaluated under a curve kind.

namespace fuzzyset {

enum class CurveShape { kHyperbolicParabolic = 1, kParabolic = 2, kStraight = 3, kCubic = 4 };

struct CurveStyle {
  CurveShape shape = CurveShape::kCubic;
  double start_slope = 0;
  double end_slope = 0;
};

// The style that a curve kind of the globals stands for.
CurveStyle StyleOfKind(int kind, double start_slope, double end_slope);

class Curve {
 public:
  Curve(bool limit, double ref, double low, double upper, double bad, double null_value);
  double ValueAt(double amount, const CurveStyle& style) const;

 private:
  // From the point where the value leaves 1 over the half-way point (0.5) to the point where it reaches
  // its floor; inner and outer may lie either way round.
  struct Flank {
    double inner, middle, outer, floor;
  };
  static double FlankValue(const Flank& flank, double amount, CurveShape shape);
  static double CubicValue(const Flank& flank, double amount, const CurveStyle& style);

  bool has_rising_ = false;
  Flank rising_{};
  Flank falling_{};
};

}  // namespace fuzzyset
