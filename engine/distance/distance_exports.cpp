// Distances between two locations of the host, each shown with its input and result (traced in the
// headless mode).

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/text/string_helpers.h"
#include "frame/library.h"
#include "orvenal/orvenal.h"
#include "win/interaction.h"

namespace {

// The root of |dy² - dx²|, the differences in 64 bits so that no pair of 32-bit values overflows.
double Distance(LONG x1, LONG y1, LONG x2, LONG y2) {
  const double dx = static_cast<double>(static_cast<std::int64_t>(x1) - x2);
  const double dy = static_cast<double>(static_cast<std::int64_t>(y1) - y2);
  return std::sqrt(std::fabs(dy * dy - dx * dx));
}

void ShowDistance(double distance) { OrvenalBox(CString("Dist: ") + DoubleToString(distance), MB_OK); }

void ShowLocations(const char* first, LONG x1, LONG y1, LONG x2, LONG y2) {
  CString text;
  text.Format("%s( %d, %d ), Loc2( %d, %d )", first, x1, y1, x2, y2);
  OrvenalBox(text, MB_OK);
}

}  // namespace

ORVENAL_API void InitLocation(Location* location) {
  RunExport(__func__, [&] {
    if (!location) return;
    location->x = 50;
    location->y = 50;
  });
}

ORVENAL_API LONG GetGetDistanceArray(LONG* count, Location** locations) {
  return RunExport(__func__, LONG{3}, [&]() -> LONG {
    if (!count || !locations) return 3;
    *count = 3;
    // The host frees it with free(): the library offers no export for it.
    auto* array = static_cast<Location*>(std::malloc(3 * sizeof(Location)));
    if (!array) return 3;
    for (int i = 0; i < 3; ++i) array[i] = Location{50 * (i + 1), 50 * (i + 1)};
    *locations = array;
    return 3;
  });
}

ORVENAL_API double GetDistance(LONG x1, LONG y1, LONG x2, LONG y2) {
  return RunExport(__func__, 0.0, [&] {
    ShowLocations("Loc1", x1, y1, x2, y2);
    const double distance = Distance(x1, y1, x2, y2);
    ShowDistance(distance);
    return distance;
  });
}

ORVENAL_API double GetDistanceArray(LONG count, const Location* locations) {
  return RunExport(__func__, -1.0, [&]() -> double {
    if (count != 2 || !locations) {
      CString text;
      text.Format("iNum: %d - muss 2 sein.", count);
      OrvenalBox(text, MB_OK);
      return -1.0;
    }
    const Location& a = locations[0];
    const Location& b = locations[1];
    ShowLocations("Loc 1", a.x, a.y, b.x, b.y);
    const double distance = Distance(a.x, a.y, b.x, b.y);
    ShowDistance(distance);
    return distance;
  });
}
