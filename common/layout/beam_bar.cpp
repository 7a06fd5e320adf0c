/*
 * Collects neighbouring steps of one colour into a single filled rectangle. Start sets the y range
 * and the first edge, Draw moves the open edge and fills the pending run when the colour changes,
 * and Finish fills what is left.
 */
#include "common/layout/beam_bar.h"

#include <algorithm>

#include "common/layout/drawing_helpers.h"
#include "gui/dc.h"

void CBeamBar::Start(int x, int y1, int y2) {
  if (m_started) return;
  m_started = true;
  m_firstCall = true;
  m_color = kNoColor;
  m_stripe = RECT{x, std::min(y1, y2), x, std::max(y1, y2)};
}

void CBeamBar::FillStripe(CDC* dc) const {
  if (m_color == kNoColor || m_stripe.left == m_stripe.right) return;
  // A caller may draw towards smaller x, which leaves right below left.
  const RECT stripe = layout::Normalized(m_stripe);
  dc->FillSolidRect(&stripe, m_color);
}

void CBeamBar::Draw(CDC* dc, COLORREF color, int x) {
  if (!m_started) return;
  if (m_firstCall) {
    m_firstCall = false;
    m_color = color;
  } else if (color != m_color) {
    FillStripe(dc);
    m_stripe.left = m_stripe.right;
    m_color = color;
  }
  m_stripe.right = x;
}

void CBeamBar::Finish(CDC* dc) {
  if (!m_started) return;
  if (!m_firstCall) FillStripe(dc);
  m_started = false;
  m_color = kNoColor;
}
