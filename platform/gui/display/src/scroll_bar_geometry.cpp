/*
 * Turns a scroll bar's range, page and position into pixel places along its length, and back
 * again. LayOut computes the places once; ZoneAt and PositionForThumb then read that layout, so
 * they must be given the one that matches the bar as drawn. ScrollLimit supplies the same upper
 * end to both directions, which keeps drawing and dragging in step.
 */
#include "scroll_bar_geometry.h"

#include <algorithm>

#include "gui/system_metrics.h"

namespace gui::detail {
namespace {

constexpr int kMinThumb = 8;

}  // namespace

int ScrollLimit(const SCROLLINFO& info) {
  const int page = std::max(static_cast<int>(info.nPage) - 1, 0);
  return std::max(info.nMin, info.nMax - page);
}

ScrollLayout LayOut(int length, int thickness, const SCROLLINFO& info, int position, bool enabled) {
  ScrollLayout layout;
  layout.length = std::max(length, 0);
  // The arrows are as long as the bar is thick, shrinking to half the bar each when it is short.
  layout.arrow = std::min(thickness, layout.length / 2);
  const int shaft = layout.length - 2 * layout.arrow;
  // Widened before subtracting, since a range from a large negative to a large positive number
  // does not fit an int.
  const long long range = static_cast<long long>(info.nMax) - info.nMin + 1;
  const int limit = ScrollLimit(info);
  // Besides hiding a useless thumb, these tests protect the arithmetic below: limit above nMin
  // keeps the divisor from being zero, and a shaft of at least kMinThumb keeps the clamp's bounds
  // in order.
  if (!enabled || range <= 0 || limit <= info.nMin || shaft < kMinThumb) return layout;
  if (info.nPage == 0) {
    layout.thumb_size = std::min(thickness, shaft);
  } else {
    // For length 200, thickness 16, range 0 to 99 and page 10 the shaft is 168 and the thumb 168 *
    // 10 / 100 = 16. Position 45 of limit 90 then puts it at 16 + 152 * 45 / 90 = 92.
    layout.thumb_size = static_cast<int>(shaft * static_cast<long long>(info.nPage) / range);
    layout.thumb_size = std::clamp(layout.thumb_size, kMinThumb, shaft);
  }
  const int travel = shaft - layout.thumb_size;
  const int clamped = std::clamp(position, info.nMin, limit);
  layout.thumb_top =
      layout.arrow + static_cast<int>(static_cast<long long>(travel) * (clamped - info.nMin) / (limit - info.nMin));
  return layout;
}

ScrollZone ZoneAt(const ScrollLayout& layout, int along) {
  if (along < 0 || along >= layout.length) return ScrollZone::none;
  if (along < layout.arrow) return ScrollZone::line_up;
  if (along >= layout.length - layout.arrow) return ScrollZone::line_down;
  if (layout.thumb_size == 0) return ScrollZone::none;
  if (along < layout.thumb_top) return ScrollZone::page_up;
  if (along >= layout.thumb_top + layout.thumb_size) return ScrollZone::page_down;
  return ScrollZone::thumb;
}

int PositionForThumb(const ScrollLayout& layout, const SCROLLINFO& info, int thumb_top) {
  const int limit = ScrollLimit(info);
  const int travel = layout.length - 2 * layout.arrow - layout.thumb_size;
  if (travel <= 0 || limit <= info.nMin) return info.nMin;
  const int offset = std::clamp(thumb_top - layout.arrow, 0, travel);
  // Rounded to the nearest position, so that the thumb lands where it was let go.
  const long long span = static_cast<long long>(limit) - info.nMin;
  // A thumb at 92 in that bar has offset 76, and (76 * 90 + 76) / 152 gives 45 again.
  return info.nMin + static_cast<int>((offset * span + travel / 2) / travel);
}

}  // namespace gui::detail
