#pragma once
// Small helpers of the beam and page drawing: the sense of the y axis of a device context, frames and
// the height of a text line.

#include "framework/gdi_types.h"

class CDC;
class COutfit;

namespace layout {

// +1 when y grows downwards, -1 in the mapping modes whose y axis points up; every vertical offset is
// multiplied by it.
int VerticalSense(const CDC* dc);
// The height of a rectangle, positive in either sense.
LONG HeightOf(const RECT& rect, int sense);
// The frame of an element: a rectangle around it at the layout's frame distance, none for 0 or less.
void DrawFrame(CDC* dc, const COutfit& layout, const RECT& rect, int sense);
// The height of the text "Ag" in the selected font.
LONG LineHeight(CDC* dc);
// A rectangle with left <= right and top <= bottom.
RECT Normalized(const RECT& rect);

}  // namespace layout
