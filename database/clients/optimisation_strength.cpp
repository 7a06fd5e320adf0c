// The strength of an optimisation chosen by a Hamming distance: weak, normal or strong by the midpoints
// between the three distances of the settings.

#include <algorithm>

#include "brunok/planner.h"
#include "core/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

constexpr LONG kWeakDistance = 10068;
constexpr LONG kNormalDistance = 10069;
constexpr LONG kStrongDistance = 10070;

LONG DistanceSetting(LONG id) {
  LONG value = 0;
  KTGetIniInteger(id, &value);
  return std::clamp<LONG>(value, 0, 999);
}

LONG StrengthOfDistance(LONG distance) {
  const LONG weak = DistanceSetting(kWeakDistance);
  const LONG normal = DistanceSetting(kNormalDistance);
  const LONG strong = DistanceSetting(kStrongDistance);
  if ((weak + normal) / 2 >= distance) return 0;
  if ((normal + strong) / 2 < distance) return 2;
  return 1;
}

}  // namespace

BRUNOK_API LONG Brunok_H_Dist_To_Switch(LONG distance) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return StrengthOfDistance(distance); });
}
