// The reference person's height and weight by age band, as the evaluation of a person without measured
// values uses them.

#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

struct AgeBand {
  SHORT last_age;  // the oldest age of the band
  SHORT height0;
  LONG weight0;
  SHORT height_other;
  LONG weight_other;
};

constexpr AgeBand kBands[] = {
    {3, 91, 13000, 93, 14000},       {6, 114, 20000, 115, 20000},  {9, 132, 29000, 134, 29000},
    {12, 151, 42000, 149, 41000},    {14, 162, 54000, 167, 56000}, {18, 166, 60000, 178, 69000},
    {24, 166, 60000, 179, 71000},    {50, 165, 60000, 179, 71000}, {64, 163, 58000, 177, 69000},
    {32767, 161, 57000, 174, 67000},
};

}  // namespace

void KTGetHeskRefHeightWeight(LONG sex, LONG age, SHORT* height, LONG* weight) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    const bool first_sex = (sex & 0xFFFF) == 0;
    const SHORT years = static_cast<SHORT>(age);
    for (const AgeBand& band : kBands) {
      if (years > band.last_age) continue;
      if (height) *height = first_sex ? band.height0 : band.height_other;
      if (weight) *weight = first_sex ? band.weight0 : band.weight_other;
      return;
    }
  });
}
