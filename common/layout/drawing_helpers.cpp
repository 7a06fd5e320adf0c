/*
 * Lets the drawing code work in mapping modes with either direction of the y axis: VerticalSense
 * gives the sign that HeightOf and DrawFrame multiply their vertical distances by.
 */
#include "common/layout/drawing_helpers.h"

#include <algorithm>

#include "common/layout/outfit.h"
#include "gui/dc.h"

namespace layout {

int VerticalSense(const CDC* dc) {
  const int mode = dc->GetMapMode();
  return mode >= MM_LOMETRIC && mode <= MM_TWIPS ? -1 : 1;
}

LONG HeightOf(const RECT& rect, int sense) { return (rect.bottom - rect.top) * sense; }

void DrawFrame(CDC* dc, const COutfit& layout, const RECT& rect, int sense) {
  if (layout.m_frameDistance <= 0) return;
  const LONG d = layout.m_frameDistance;
  // The null brush leaves the inside unpainted, so a frame does not cover content that is already
  // there.
  CGdiObject* old_brush = dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(rect.left - d, rect.top - d * sense, rect.right + d, rect.bottom + d * sense);
  if (old_brush) dc->SelectObject(old_brush);
}

LONG LineHeight(CDC* dc) { return dc->GetTextExtent("Ag", 2).cy; }

RECT Normalized(const RECT& rect) {
  return RECT{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
              std::max(rect.top, rect.bottom)};
}

}  // namespace layout
