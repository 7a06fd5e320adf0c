#include <algorithm>
#include <cmath>

#include "common/layout/beam_bar.h"
#include "common/layout/drawing_helpers.h"
#include "common/layout/outfit.h"
#include "common/layout/output_elements.h"
#include "gui/dc.h"

double CBeamElement::Threshold(double value, BOOL ten_point_scale) {
  // The lowering belongs to the scale the value is on, so 9 on the ten-point scale draws like 0.9 does.
  double t = ten_point_scale ? value * 0.1 : value;
  if (t >= 0.8 && t <= 1) t = 0.8;
  return t;
}

double CBeamElement::PositionValue(const COutfit& layout, LONG u) const {
  double p = 2.0 * (u - m_left) / m_width;
  if (p > 1) p = 2 - p;
  return layout.ValueAt(p);
}

void CBeamElement::Draw(CDC* dc, const COutfit& layout, const RECT& rect) {
  m_sense = layout::VerticalSense(dc);
  const LONG rect_width = rect.right - rect.left;
  const LONG d = layout.StripeWidth(rect_width);
  const LONG minimum = layout.MinimumWidth(rect_width);
  m_left = rect.left;
  m_centre = (rect.left + rect.right) / 2;
  m_width = std::max<LONG>(rect_width, 2);
  layout::DrawFrame(dc, layout, rect, m_sense);

  const double t = Threshold(m_value, layout.m_tenPointScale);
  CBeamBar bar;
  LONG drawn = 0;
  auto stripe = [&](LONG x) {
    const double value = PositionValue(layout, x + d / 2);
    if (!bar.IsStarted()) {
      const bool near_centre = 2 * std::abs(m_centre - x) <= minimum;
      if (value < t && !near_centre) return;
      bar.Start(Mirrored(x), rect.top, rect.bottom);
    }
    bar.Draw(dc, layout.m_bands.GetColor(value), Mirrored(x + d));
    drawn += d;
  };
  LONG x = m_left;
  for (; x < m_centre; x += d) stripe(x);
  // Too short a beam goes on past the middle until it has its minimum width.
  for (; drawn < minimum && x < m_left + m_width; x += d) stripe(x);
  bar.Finish(dc);
}
