#pragma once
// What the work-and-leisure dialog shows of a PAL: the band of its description and examples, the steps
// of its bar and the energy it gives.

#include "framework/types.h"

struct PalBand {
  LONG description;  // text ids
  LONG examples;
};

// The first band that holds the PAL, less the sport allowance of 0.3 when sport is taken; limits
// inclusive. A PAL in no band gets the texts that say so.
PalBand PalBandOf(double pal, bool sport);

inline constexpr double kPalStep = 0.05;
inline constexpr double kPalLowest = 0.5;
inline constexpr double kPalHighest = 9.9;
inline constexpr double kSportAllowance = 0.3;
inline double PalUp(double pal) { return pal + kPalStep > kPalHighest ? kPalHighest : pal + kPalStep; }
inline double PalDown(double pal) { return pal - kPalStep < kPalLowest ? kPalLowest : pal - kPalStep; }
