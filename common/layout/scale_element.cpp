/*
 * Draws two page elements into a caller's rectangle: a scale mirrored about its middle, falling
 * from 1 or 10 there to 0 at both edges, and a framed line of centred text. The scale first
 * measures a sample label to decide how many labels fit, then fixes the label line and the base
 * line, and last draws ticks and labels through lambdas that share these values. Offsets from an
 * edge are multiplied by m_sense, so it must be set first.
 */
#include <cmath>

#include "common/layout/drawing_helpers.h"
#include "common/layout/outfit.h"
#include "common/layout/output_elements.h"
#include "gui/dc.h"

namespace {

struct ScaleTick {
  double value;
  const char* label;
  const char* ten_point_label;
};

}  // namespace

void CScaleElement::Draw(CDC* dc, const COutfit& layout, const RECT& rect) {
  m_sense = layout::VerticalSense(dc);
  m_centre = (rect.left + rect.right) / 2;
  m_halfWidth = (rect.right - rect.left) / 2;
  const CSize sample = dc->GetTextExtent("-0,0+", 5);
  const LONG s = sample.cx, e = sample.cy;
  // With a sample 30 wide, a half width above 150 labels three values a side, one above 90 only
  // the 0.5 mark, and a smaller one none.
  int density = 5 * s < m_halfWidth ? 2 : (3 * s < m_halfWidth ? 1 : 0);

  // Ticks run from the bottom up to the label line, or to the top when there is no room for labels.
  const LONG height = layout::HeightOf(rect, m_sense);
  m_labels = density > 0;
  LONG label_line = rect.top + e * m_sense;
  if (height <= e + 3) {
    m_labels = FALSE;
    label_line = rect.top;
  }
  if (!m_labels) density = 0;

  layout::DrawFrame(dc, layout, rect, m_sense);
  // The bottom edge lies outside the rectangle; the base line runs on the last row inside.
  const LONG base = rect.bottom - m_sense;
  // For a rectangle from 0 to 200 this is 199, the last column inside. LineTo leaves out its end
  // point, hence the + 1 below.
  const LONG right_end = m_centre + m_halfWidth - 1;
  dc->MoveTo(rect.left, base);
  dc->LineTo(right_end + 1, base);
  auto tick = [&](LONG x, LONG top) {
    dc->MoveTo(x, base);
    dc->LineTo(x, top);
  };
  tick(rect.left, label_line);
  tick(m_centre, label_line);
  tick(right_end, label_line);

  const int old_mode = dc->SetBkMode(TRANSPARENT);
  const UINT old_align = dc->SetTextAlign(TA_CENTER | TA_TOP);
  auto label = [&](LONG x, const char* text) {
    if (m_labels) dc->TextOut(x, rect.top, text, -1);
  };
  label(rect.left, " 0  -");
  label(m_centre, layout.m_tenPointScale ? "- 10 +" : "- 1 +");
  label(right_end, "+  0 ");

  // Inner ticks reach a third of the way from the label line towards the bottom.
  const LONG inner_top = label_line + (base - label_line) / 3;
  auto ticks_at = [&](double f, LONG top) {
    // Values grow towards the middle: 0.8 with a half width of 100 lies 20 from the centre.
    const LONG offset = static_cast<LONG>(std::lround((1 - f) * m_halfWidth));
    tick(m_centre - offset, top);
    tick(m_centre + offset, top);
    return offset;
  };
  // The 0.5 mark must stay first, as density 1 draws only that entry.
  const ScaleTick labelled[] = {{0.5, "0,5", "5"}, {0.2, "0,2", "2"}, {0.8, "0,8", "8"}};
  auto labelled_tick = [&](const ScaleTick& t) {
    const LONG offset = ticks_at(t.value, inner_top);
    const char* text = layout.m_tenPointScale ? t.ten_point_label : t.label;
    label(m_centre - offset, text);
    label(m_centre + offset, text);
  };
  if (density == 1) labelled_tick(labelled[0]);
  if (density == 2)
    for (const ScaleTick& t : labelled) labelled_tick(t);
  if (!m_labels && m_halfWidth > 30) {
    ticks_at(0.5, inner_top);
    const LONG fine_top = base - (base - inner_top) / 2;
    for (int i = 1; i <= 9; ++i) ticks_at(i / 10.0, fine_top);
  }
  dc->SetTextAlign(old_align);
  dc->SetBkMode(old_mode);
}

void CTextElement::Draw(CDC* dc, const COutfit& layout, const RECT& rect) {
  m_sense = layout::VerticalSense(dc);
  layout::DrawFrame(dc, layout, rect, m_sense);
  RECT box = rect;
  const int old_mode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(m_text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc->SetBkMode(old_mode);
}
