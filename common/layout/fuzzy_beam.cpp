// The fuzzy beam of one nutrient: the curve of its definition in coloured stripes, a black marker at the
// second value, a navy one at the first, and the two labels in the largest font that fits.

#include <algorithm>
#include <cmath>

#include "common/fuzzy/fuzzy.h"
#include "common/layout/beam_bar.h"
#include "common/layout/beam_drawing.h"
#include "common/layout/drawing_helpers.h"
#include "fuzzyset/fuzzyset.h"
#include "gui/dc.h"

namespace {

constexpr int kLabelLength = 48;
constexpr COLORREF kNavy = 0x800000;

LONG Round(double value) { return static_cast<LONG>(std::lround(value)); }

// The label with "%s" replaced by the quantity's text.
CString LabelText(const char* label, const CQuantity& quantity) {
  // The cut comes before the replacement, so the inserted number can take the text beyond 48
  // characters. A null label becomes an empty text, which counts as no label later.
  CString text = CString(label ? label : "").Left(kLabelLength);
  if (text.Find("%s") >= 0) {
    CQuantity copy = quantity;
    char number[64] = {};
    copy.Format(number, sizeof number);
    text.Replace("%s", number);
  }
  return text;
}

struct LabelBox {
  CString text;
  RECT box{};
  UINT align = DT_LEFT;
};

// A label beside its marker in a band, on the side with more room, shrunk by a tenth of the band.
LabelBox PlaceLabel(const CString& text, LONG marker, LONG middle, const RECT& rect, LONG band_top, LONG band_bottom,
                    int sense) {
  LabelBox label;
  label.text = text;
  if (marker > middle) {
    label.box = RECT{rect.left, band_top, marker, band_bottom};
    label.align = DT_RIGHT;
  } else {
    label.box = RECT{marker, band_top, rect.right, band_bottom};
    label.align = DT_LEFT;
  }
  // The band height is negative when y points up, hence the absolute value. A band 100 high gives
  // d = 10: the box loses 20 at each side and 10 at top and bottom.
  const LONG d = std::max<LONG>(1, Round(0.1 * std::abs(band_bottom - band_top)));
  label.box.left += 2 * d;
  label.box.right -= 2 * d;
  label.box.top += d * sense;
  label.box.bottom -= d * sense;
  return label;
}

// 2 when a label is larger than its box, 1 when both fit and one nearly fills its box, else 0.
int LabelFit(CDC* dc, const LabelBox* labels, int count) {
  bool near_full = false;
  for (int i = 0; i < count; ++i) {
    if (labels[i].text.IsEmpty()) continue;
    const RECT box = layout::Normalized(labels[i].box);
    const double width = box.right - box.left, height = box.bottom - box.top;
    const CSize size = dc->GetTextExtent(labels[i].text);
    if (size.cx > width || size.cy > height) return 2;
    if (size.cx > 0.97 * width || size.cy > 0.97 * height) near_full = true;
  }
  return near_full ? 1 : 0;
}

void DrawMarkers(CDC* dc, const RECT& rect, LONG h, LONG first_x, LONG second_x, LONG y2, bool with_first, BOOL compact,
                 int sense) {
  // For h = 40 in the full form, with top 0 and y downwards, b = 30, t = 20, o = 5 and k = 1: a
  // tip at 20, a base 10 wide at 30 and a stem 2 wide down to the bottom edge.
  const LONG b = rect.top + (compact ? h : Round(0.75 * h)) * sense;
  const LONG t = rect.top + (h + 1) / 2 * sense;
  const LONG o = ((compact ? h : Round(0.75 * h)) - (h + 1) / 2 + 1) / 2;
  const LONG k = Round(0.2 * o);
  const LONG u = second_x;
  const POINT arrow[] = {{u - o, b},           {u, t},    {u + o, b}, {u + k, b}, {u + k, rect.bottom},
                         {u - k, rect.bottom}, {u - k, b}};
  CGdiObject* old_brush = dc->SelectStockObject(BLACK_BRUSH);
  const int old_fill = dc->SetPolyFillMode(ALTERNATE);
  // The first three points are the arrow head alone; in the compact form its base already lies on
  // the bottom edge, so no stem is needed.
  dc->Polygon(arrow, compact ? 3 : 7);
  dc->SetPolyFillMode(old_fill);
  if (old_brush) dc->SelectObject(old_brush);

  if (!with_first) return;
  CBrush navy_brush(kNavy);
  CPen navy_pen(PS_SOLID, 1, kNavy);
  CBrush* previous_brush = dc->SelectObject(&navy_brush);
  CPen* previous_pen = dc->SelectObject(&navy_pen);
  const LONG half = Round(0.1 * o);
  const LONG corner = Round(0.25 * o);
  if (half < 2 || !dc->RoundRect(first_x - half, rect.top, first_x + half, y2, corner, corner)) {
    dc->MoveTo(first_x, rect.top);
    dc->LineTo(first_x, y2);
  }
  // The pen and brush are locals and must leave the device context before they are destroyed.
  if (previous_pen) dc->SelectObject(previous_pen);
  if (previous_brush) dc->SelectObject(previous_brush);
}

}  // namespace

void DrawFuzzyBeam(CDC* dc, const RECT& rect, const COutfit& layout, const CKDFuzzy& fuzzy, const CQuantity& first,
                   const CQuantity& second, const char* first_label, const char* second_label, int font_height,
                   BOOL compact) {
  if (fuzzy.Validate() != 0) return;
  const int sense = layout::VerticalSense(dc);
  // GetValueAt takes just a position, so the set and its parameters have to be in place before the
  // sampling loop.
  FUZZYSET_SelectIndex(0);
  FUZZYSET_SetParameters(fuzzy.m_kind, fuzzy.m_ref, fuzzy.m_low, fuzzy.m_upper, fuzzy.m_bad,
                         fuzzy.m_count == 5 ? fuzzy.m_fifth : 0.0);
  const double value1 = first.m_entered, value2 = second.m_entered;
  // Including both values keeps either marker from passing x1: with 120 and 80 against a curve
  // maximum of 100 the scale ends at 120, so the first marker sits at x1 and the second two thirds
  // along.
  const double scale_end = std::max({value1, value2, fuzzy.GetScaleMaximum()});

  const LONG h = layout::HeightOf(rect, sense);
  const LONG y1 = rect.top + Round(h * (compact ? 0.1 : 0.3333333)) * sense;
  const LONG y2 = rect.top + Round(h * (compact ? 0.9 : 0.6666667)) * sense;
  const LONG margin = Round(h * (compact ? 0.25 : 0.125));
  const LONG x0 = rect.left + margin, x1 = rect.right - margin;
  const LONG c = layout.StripeWidth(x1 - x0);
  auto pixel_of = [&](double value) { return x0 + Round(value * (x1 - x0) / scale_end); };

  if (x0 != x1) {
    CBeamBar bar;
    bar.Start(x0, y1, y2);
    // x is the middle of a stripe, where the rating is sampled. With x0 = 10 and c = 4 the samples
    // lie at 12 and 16 and the stripes end at 14 and 18; the last end is capped at x1. StripeWidth
    // returns at least 2, so the loop advances.
    for (LONG x = x0 + c / 2; x <= x1 + c / 2; x += c) {
      const double rating = FUZZYSET_GetValueAt(static_cast<double>(x - x0) * scale_end / (x1 - x0));
      bar.Draw(dc, layout.m_bands.GetColor(rating), std::min(x + c / 2, x1));
    }
    bar.Finish(dc);
  }

  const CString text1 = LabelText(first_label, first), text2 = LabelText(second_label, second);
  const LONG u1 = pixel_of(value1), u2 = pixel_of(value2);
  DrawMarkers(dc, rect, h, u1, u2, y2, !text1.IsEmpty(), compact, sense);
  if (compact) return;

  const LONG middle = (x0 + x1) / 2;
  const LabelBox labels[] = {PlaceLabel(text1, u1, middle, rect, rect.top, y1, sense),
                             PlaceLabel(text2, u2, middle, rect, y2, rect.bottom, sense)};
  // With two empty labels LabelFit would answer 0 for each height and drive the search up to 255
  // for nothing.
  if (text1.IsEmpty() && text2.IsEmpty()) return;
  // The font outlives the saved state, so that restoring it never leaves a deleted font selected.
  CFont font;
  const int saved = dc->SaveDC();
  // The returned height is not needed: it is the one tried last, and its font is still selected.
  layout::SearchFontHeight(font_height, [&](int height) {
    // Selecting the stock font releases the previous trial font, which can then be deleted and
    // created anew in the same object.
    dc->SelectStockObject(SYSTEM_FONT);
    font.DeleteObject();
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    dc->SelectObject(&font);
    return LabelFit(dc, labels, 2);
  });
  const RECT clip = layout::Normalized(rect);
  // At the smallest height a label may still exceed its box; the clip keeps it inside the beam's
  // rectangle.
  dc->IntersectClipRect(&clip);
  dc->SetBkMode(TRANSPARENT);
  for (const LabelBox& label : labels) {
    if (label.text.IsEmpty()) continue;
    RECT box = label.box;
    dc->DrawText(label.text, &box, label.align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  dc->RestoreDC(saved);
}
