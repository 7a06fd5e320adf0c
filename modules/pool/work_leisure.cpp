#include "modules/pool/work_leisure.h"

namespace {

struct Band {
  double from, to;
  PalBand texts;
};

constexpr Band kBands[] = {
    {1.15, 1.25, {2600012, 2600013}}, {1.35, 1.55, {2600014, 2600015}}, {1.55, 1.75, {2600016, 2600017}},
    {1.75, 1.95, {2600018, 2600019}}, {1.95, 2.45, {2600020, 2600021}},
};
constexpr PalBand kNoBand{2600022, 2600023};

// The PAL moves in steps of 0.05 by the bar: a sum of them must not miss a limit by its last bit.
constexpr double kTolerance = 1e-9;

}  // namespace

PalBand PalBandOf(double pal, bool sport) {
  const double p = sport ? pal - kSportAllowance : pal;
  for (const Band& band : kBands)
    if (p >= band.from - kTolerance && p <= band.to + kTolerance) return band.texts;
  return kNoBand;
}
