/*
 * Draws the result table's graphic cells straight into the rectangle the table hands over. Bar and
 * strip geometry is derived from that rectangle, so it follows the cell size on screen and printer
 * alike. The fonts and the pen selected here are put back before Draw returns, and the two fuzzy
 * bars leave their drawing to the shared beam and outfit functions.
 */
#include "result/cell_painters.h"

#include <algorithm>

#include "common/layout/beam_drawing.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "result/result_model.h"

void GroupHeadingPainter::Draw(CDC* dc, const RECT& rect) {
  // bold_ refers to the model's pointer and is read only now; while it is null, the font already
  // in the DC is used.
  CFont* old = bold_ ? dc->SelectObject(bold_) : nullptr;
  const COLORREF old_color = dc->SetTextColor(RGB(0, 0, 255));
  dc->SetBkMode(TRANSPARENT);
  RECT place = rect;
  dc->DrawText(name_, &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  dc->SetTextColor(old_color);
  if (old) dc->SelectObject(old);
}

void ClassicBarPainter::Draw(CDC* dc, const RECT& rect) {
  DrawOutfitLine(outfit_, dc, rect, static_cast<float>(rating_), high_, FALSE, CQuantity('.', 2, 1));
}

void PercentPainter::Draw(CDC* dc, const RECT& rect) {
  dc->FillSolidRect(&rect, RGB(192, 192, 192));
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const int half = width / 2;
  const int middle = rect.left + half;
  const RECT band{rect.left, rect.top + height / 4, rect.right, rect.bottom - height / 4};
  if (percent_ > 200) dc->FillSolidRect(middle, band.top, rect.right - middle, band.bottom - band.top, RGB(255, 0, 0));
  // The middle of the cell stands for 100 percent and the bar ends at 200: in a cell 80 wide, 150
  // percent reaches 60 pixels, 250 stops at 80, and a negative value draws no bar.
  const int reach = static_cast<int>(std::min(std::max(percent_, 0.0) / 100, 2.0) * half);
  dc->FillSolidRect(rect.left, band.top, reach, band.bottom - band.top, RGB(192, 0, 0));
  const RECT bar{rect.left, band.top, rect.left + reach, band.bottom};
  CBrush frame;
  frame.CreateSolidBrush(RGB(192, 0, 0));
  if (reach > 0) dc->FrameRect(&bar, &frame);
  CPen yellow;
  yellow.CreatePen(PS_SOLID, 1, RGB(255, 255, 128));
  CPen* old = dc->SelectObject(&yellow);
  dc->MoveTo(middle, rect.top);
  dc->LineTo(middle, rect.bottom);
  // The pen must leave the DC before its destructor deletes it.
  dc->SelectObject(old);
}

void Bar2000Painter::Draw(CDC* dc, const RECT& rect) {
  CString label;
  // An empty label stays empty, without the prefix.
  if (!label_.IsEmpty())
    label = CString(row_.recommendation.reference_source != 0 ? "Referenz/Tag" : "Hesk-Empfehlung") + ": " + label_;
  // The beam places its marks at the quantities' entered values; ours are given as values.
  CQuantity reference = reference_, amount = amount_;
  reference.m_entered = reference.m_value;
  amount.m_entered = amount.m_value;
  DrawFuzzyBeam(dc, rect, outfit_, row_.definition, reference, amount, label.c_str(), amount_text_.c_str(), 0, TRUE);
}

void ColorStripPainter::Draw(CDC* dc, const RECT& rect) {
  CFont* old = small_ ? dc->SelectObject(small_) : nullptr;
  const int width = std::max<int>(rect.right - rect.left, 1);
  for (int x = 0; x < width; ++x) {
    // Samples the outfit once per pixel column, at fractions from 0 to just below 1: column 50 of
    // 200 asks for 0.25.
    const COLORREF color = outfit_.m_bands.GetColor(outfit_.ValueAt(static_cast<double>(x) / width));
    dc->FillSolidRect(rect.left + x, rect.top + 1, 1, rect.bottom - rect.top - 2, color);
  }
  if (old) dc->SelectObject(old);
}
