#pragma once
// Where the parts of a scroll bar lie: the two arrows, the shaft on either side of the thumb and the thumb,
// along the bar's length; and the position a thumb at a place stands for.

#include "framework/gdi_types.h"
#include "gui_display/api.h"
#include "gui_display/scroll_bar.h"

namespace gui::detail {

enum class ScrollZone { none, line_up, page_up, thumb, page_down, line_down };

struct ScrollLayout {
  int length = 0;     // along the bar
  int arrow = 0;      // length of each arrow button
  int thumb_top = 0;  // from the bar's start; thumb_size 0: no thumb
  int thumb_size = 0;
};

// The largest position: nMax - max(nPage - 1, 0), not below nMin.
GUI_DISPLAY_API int ScrollLimit(const SCROLLINFO& info);
// (Exported for the layer's tests.) position: where the thumb is drawn (the track position while dragging).
GUI_DISPLAY_API ScrollLayout LayOut(int length, int thickness, const SCROLLINFO& info, int position, bool enabled);
GUI_DISPLAY_API ScrollZone ZoneAt(const ScrollLayout& layout, int along);
// The position for a thumb whose start lies at thumb_top.
GUI_DISPLAY_API int PositionForThumb(const ScrollLayout& layout, const SCROLLINFO& info, int thumb_top);

}  // namespace gui::detail
