/*
 * Draws two kinds of bar directly on a DC: a beam for a value, optionally with its number on top,
 * and a percentage bar whose middle stands for 100 %. The two functions share no state, and each
 * puts back the background mode it changes for its text.
 */
#include <cmath>
#include <cstdio>

#include "common/layout/beam_drawing.h"
#include "common/layout/output_elements.h"
#include "gui/dc.h"

void DrawOutfitLine(const COutfit& layout, CDC* dc, const RECT& rect, float value, BOOL right_side, BOOL show_value,
                    const CQuantity& format) {
  CBeamElement beam(value, right_side);
  beam.Draw(dc, layout, rect);
  if (!show_value) return;
  CQuantity quantity = format;
  // Values under 0.001, negative ones included, are shown as 0, while the beam above is built from
  // the unchanged value.
  quantity.m_value = quantity.m_entered = value < 0.001f ? 0.0 : static_cast<double>(value);
  char text[8] = {};
  quantity.Format(text, sizeof text);
  RECT box = rect;
  const int old_mode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc->SetBkMode(old_mode);
}

void DrawRatioBar(CDC* dc, const RECT& rect, COLORREF background, COLORREF text_color, double ratio, BOOL show_text) {
  constexpr COLORREF kDarkRed = RGB(192, 0, 0), kRed = RGB(255, 0, 0), kLightYellow = 0x80FFFF;
  // NaN and infinity count as 0 too, so lround below gets a number it can convert.
  if (!std::isfinite(ratio) || ratio < 0) ratio = 0;
  dc->FillSolidRect(&rect, background);
  const LONG height = rect.bottom - rect.top;
  RECT band = rect;
  if (show_text) {
    band.top += 3;
    band.bottom -= 2;
  } else {
    band.top += height / 4;
    band.bottom -= height / 4;
  }
  if (band.bottom <= band.top) return;
  const LONG half = (rect.right - rect.left) / 2;
  const LONG middle = rect.left + half;
  // A ratio of 1 ends at the middle and 2 at the right edge: in a bar 200 wide, half is 100 and a
  // ratio of 0.5 fills 50.
  const RECT filled{band.left, band.top, band.left + static_cast<LONG>(std::lround(std::min(ratio, 2.0) * half)),
                    band.bottom};
  dc->FillSolidRect(&filled, kDarkRed);
  if (ratio > 2) {
    const RECT over{middle, band.top, band.right, band.bottom};
    dc->FillSolidRect(&over, kRed);
  }
  CBrush frame(kDarkRed);
  dc->FrameRect(&band, &frame);

  CString text;
  CSize text_size;
  if (show_text) {
    text.Format("%d %%", static_cast<int>(ratio * 100));
    text_size = dc->GetTextExtent(text);
  }
  // The 100 % line, left open where the text stands.
  CPen marker(PS_SOLID, 1, kLightYellow);
  CPen* old_pen = dc->SelectObject(&marker);
  if (show_text) {
    // With a rectangle from 0 to 20 and text 12 high the gap runs from 4 to 16, so the marker is
    // drawn from 3 to 4 and from 16 to 18.
    const LONG gap_top = (rect.top + rect.bottom - text_size.cy) / 2;
    const LONG gap_bottom = gap_top + text_size.cy;
    if (gap_top > band.top) {
      dc->MoveTo(middle, band.top);
      dc->LineTo(middle, gap_top);
    }
    if (gap_bottom < band.bottom) {
      dc->MoveTo(middle, gap_bottom);
      dc->LineTo(middle, band.bottom);
    }
  } else {
    dc->MoveTo(middle, band.top);
    dc->LineTo(middle, band.bottom);
  }
  if (old_pen) dc->SelectObject(old_pen);
  if (show_text) {
    RECT box = rect;
    const COLORREF old_color = dc->SetTextColor(text_color);
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetBkMode(old_mode);
    dc->SetTextColor(old_color);
  }
}
