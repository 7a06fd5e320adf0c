/*
 * Draws two fuzzy curves over an amount axis and does the pixel arithmetic through which a slider
 * or a mouse press changes the edited set. SetChartCurves must come first: it loads both sets into
 * the shared curve slots, which DrawFuzzyChart and BuildCurveTable only select and read.
 * DrawFuzzyChart leaves the marker pixels and the scale with its caller, and the slider and press
 * functions work on those markers, so their results fit the last drawing only. ApplyOperationAt
 * changes the set but not the slots, so they have to be filled again before the next drawing.
 */
#include "modules/last/dialogs/last_chart.h"

#include <algorithm>
#include <cmath>

#include "common/layout/outfit.h"
#include "common/numbers/format_number.h"
#include "fuzzyset/fuzzyset.h"
#include "gui/gdi.h"
#include "modules/last/last_changes.h"
#include "tamsil/tamsil.h"

namespace {

// The upper bound for a limit that has no neighbour to its right.
constexpr double kLargest = 99999999;

bool IsLimit(const CKDFuzzy& set) { return set.m_kind != kLimitNorm; }
// With REF and LOW both 0 only UPPER and BAD are left to move, so the shift range and the press
// zones leave out the other two.
bool FallsAtOnce(const CKDFuzzy& set) { return !IsLimit(set) && set.m_ref == 0 && set.m_low == 0; }

// The index k (0 LOW, 1 REF, 2 UPPER, else BAD) is shared with MarkerOf and with the bits of the
// label masks; a change of order has to be made in all of them.
double MarkerValue(const CKDFuzzy& set, int k) {
  switch (k) {
    case 0:
      return set.m_low;
    case 1:
      return set.m_ref;
    case 2:
      return set.m_upper;
    default:
      return set.m_bad;
  }
}

int& MarkerOf(ChartMarkers& markers, int k) {
  switch (k) {
    case 0:
      return markers.low;
    case 1:
      return markers.ref;
    case 2:
      return markers.upper;
    default:
      return markers.bad;
  }
}

// Both ends belong to an interval, so labels that share a single pixel column count as
// overlapping.
bool Apart(const std::pair<int, int>& a, const std::pair<int, int>& b) {
  return a.second < b.first || b.second < a.first;
}

// Writes through the caller's quantity and so overwrites its value. For BMI, 10 is added after the
// conversion to the presentation, so only the text differs and the marker keeps its place.
CString LabelText(CKDFuzzy& set, double value, int presentation, bool bmi, ChartFormat& format) {
  format.quantity.m_value = set.GetPresentationValue(value, presentation, 0) + (bmi ? 10 : 0);
  char text[16] = {};
  return format.quantity.Format(text, sizeof text);
}

}  // namespace

double SetReach(const CKDFuzzy& set) { return set.GetUpperEnd(); }
double SetZoomReach(const CKDFuzzy& set) { return set.GetScaleMaximum(); }

double LargerReach(const CKDFuzzy& edited, const CKDFuzzy& base) {
  const double mine = SetReach(edited), theirs = SetReach(base);
  return mine >= theirs ? mine : theirs;
}

// Tries the strongest zoom first and takes the first that still shows the whole zoom reach. With a
// larger reach of 100 and a zoom reach of 30, step 4 shows 20 and fails, step 3 shows 50 and is
// taken. Step 0, twice the larger reach, remains when no other fits.
int AutoZoomStep(const CKDFuzzy& edited, const CKDFuzzy& base) {
  const double a = SetZoomReach(edited), r = LargerReach(edited, base);
  for (int step = 10; step >= 1; --step)
    if (r / kChartZoom[static_cast<size_t>(step)] >= a) return step;
  return 0;
}

ChartRanges RangesOf(const CKDFuzzy& edited, const CKDFuzzy& base, int step) {
  const double r = LargerReach(edited, base);
  ChartRanges ranges;
  ranges.visible = r / kChartZoom[static_cast<size_t>(std::clamp(step, 0, 10))];
  // The operation range never falls below 1.4 times the reach, so a limit can be moved past the
  // visible part. For a reach of 100, step 3 gives 50 visible and 140 for operations; step 0 gives
  // 200 for both.
  ranges.operation = std::max(ranges.visible, 1.4 * r);
  return ranges;
}

double MovedValue(const CKDFuzzy& set) { return IsLimit(set) ? set.m_ref : set.m_bad; }

double OperationValue(const CKDFuzzy& set, int operation) {
  switch (operation) {
    case 2:
      return set.m_low;
    case 3:
      return set.m_ref;
    case 4:
      return set.m_upper;
    case 5:
      return set.m_bad;
    default:
      return MovedValue(set);
  }
}

void ApplyOperationAt(CKDFuzzy& set, int operation, double b) {
  const double moved = MovedValue(set);
  // Shifting and scaling keep the moved limit at 0.1 or more; the limit operations below have
  // bounds of their own.
  const double at_least = b < 0.1 ? 0.1 : b;
  switch (operation) {
    case 0:
      set.Shift(at_least - moved);
      break;
    case 1:
      // Guards the division: a moved value that rounds to zero has no usable factor, and the set
      // stays as it is.
      if (RoundHundredths(moved) != 0) set.Scale(at_least / moved);
      break;
    case 2:
      // Each limit keeps 0.01 from its neighbours. With LOW 2 and UPPER 8, a REF of 9 becomes 7.99
      // and one of 1 becomes 2.01. The lower bound is applied last and wins when the gap is too
      // narrow for both.
      set.m_low = std::max(0.01, std::min(b, set.m_ref - 0.01));
      break;
    case 3:
      set.m_ref = std::max(set.m_low + 0.01, std::min(b, IsLimit(set) ? kLargest : set.m_upper - 0.01));
      break;
    case 4:
      set.m_upper = std::max(set.m_ref + 0.01, std::min(b, set.m_bad - 0.01));
      break;
    case 5:
      set.m_bad = std::max(set.m_upper + 0.01, std::min(b, kLargest));
      break;
    default:
      break;
  }
}

OperationRange OperationRangeOf(const CKDFuzzy& set, int operation, const ChartMarkers& m, double V,
                                const OperationRange& before) {
  int minimum = m.origin, maximum = m.end;
  double low_value = 0, high_value = V;
  switch (operation) {
    case 0:
      if (IsLimit(set)) {
        // The moved limit can go left only until the lowest limit reaches amount 0. With the
        // origin at 50, LOW at 90 and REF at 150, the minimum is 110, and its value is REF minus
        // LOW.
        minimum = m.ref - m.low + m.origin, low_value = set.m_ref - set.m_low;
      } else if (!FallsAtOnce(set)) {
        minimum = m.bad - m.low + m.origin, low_value = set.m_bad - set.m_low;
      } else {
        minimum = m.bad - m.upper + m.origin, low_value = set.m_bad - set.m_upper;
      }
      break;
    case 1:
      break;
    case 2:
      maximum = m.ref, high_value = set.m_ref;
      break;
    case 3:
      minimum = m.low, low_value = set.m_low;
      if (!IsLimit(set)) maximum = m.upper, high_value = set.m_upper;
      break;
    case 4:
      minimum = m.ref, maximum = m.bad, low_value = set.m_ref, high_value = set.m_bad;
      break;
    case 5:
      minimum = m.upper, low_value = set.m_upper;
      break;
    default:
      break;
  }
  // Starting from the earlier range keeps its mapping when the new one has no length, and it
  // avoids the division by zero below.
  OperationRange range = before;
  if (maximum - minimum <= 0) {
    range.enabled = false;
    return range;
  }
  range.enabled = true;
  range.minimum = minimum, range.maximum = maximum;
  range.value_at_minimum = low_value;
  // Amount per pixel: 400 pixels for an amount of 200 give 0.5, and a page of ten pixels gives 5.
  range.step = (high_value - low_value) / (maximum - minimum);
  range.page = 10 * range.step;
  return range;
}

int OperationMarker(const CKDFuzzy& set, int operation, const ChartMarkers& m) {
  switch (operation) {
    case 2:
      return m.low;
    case 3:
      return m.ref;
    case 4:
      return m.upper;
    case 5:
      return m.bad;
    default:
      return IsLimit(set) ? m.ref : m.bad;
  }
}

// The borders lie halfway between neighbouring markers. With markers at 100, 200, 300 and 400 a
// press at 260 lies between 250 and 350 and selects 4, UPPER. Sets with only two movable limits
// use the one border between those.
int OperationAtPress(const CKDFuzzy& set, int x, const ChartMarkers& m) {
  if (x < m.origin || x >= m.end) return -1;
  const int lr = (m.low + m.ref) / 2, ru = (m.ref + m.upper) / 2, ub = (m.upper + m.bad) / 2;
  if (IsLimit(set)) return x < lr ? 2 : 3;
  if (FallsAtOnce(set)) return x < ub ? 4 : 5;
  return x < lr ? 2 : x < ru ? 3 : x < ub ? 4 : 5;
}

// Places labels greedily in every order of the markers, so each order favours other labels. Bits 0
// to 3 stand for the edited curve, 4 to 7 for the base; the curves have separate rows and are
// tested only against their own labels. If LOW overlaps REF and REF overlaps UPPER, the edited
// curve yields masks 5 (LOW and UPPER) and 2 (REF). Without any label the result is the single
// mask 0.
std::vector<BYTE> BuildLabelVariants(const LabelExtents& extents) {
  std::array<int, 4> order = {0, 1, 2, 3};
  std::vector<BYTE> masks;
  do {
    BYTE mask = 0;
    for (int curve = 0; curve < 2; ++curve) {
      const auto& own = extents[static_cast<size_t>(curve)];
      for (const int k : order) {
        if (!HasExtent(own[static_cast<size_t>(k)])) continue;
        bool free = true;
        for (int other = 0; other < 4; ++other)
          if (mask & (1 << (other + 4 * curve)) && !Apart(own[static_cast<size_t>(k)], own[static_cast<size_t>(other)]))
            free = false;
        if (free) mask = static_cast<BYTE>(mask | 1 << (k + 4 * curve));
      }
    }
    masks.push_back(mask);
  } while (std::next_permutation(order.begin(), order.end()));
  std::sort(masks.begin(), masks.end());
  masks.erase(std::unique(masks.begin(), masks.end()), masks.end());
  return masks;
}

// The fifth parameter is passed only when the set counts at least five; otherwise 0 goes in its
// place. Slot 1 stays selected afterwards.
void SetChartCurves(const CKDFuzzy& edited, const CKDFuzzy& base) {
  const CKDFuzzy* sets[] = {&edited, &base};
  for (LONG slot = 0; slot < 2; ++slot) {
    const CKDFuzzy& set = *sets[slot];
    FUZZYSET_SelectIndex(slot);
    FUZZYSET_SetParameters(set.m_kind, set.m_ref, set.m_low, set.m_upper, set.m_bad,
                           set.m_count >= 5 ? set.m_fifth : 0);
  }
}

CString FormatFuzzyValue(double value, bool comma) {
  CString text = FormatNumber(value, 2, 4);
  if (comma) text.Replace('.', ',');
  return text;
}

int DrawFuzzyChart(CDC& dc, const COutfit* beam, const CRect& given, CKDFuzzy& base, CKDFuzzy& edited,
                   ChartMarkers& markers, double V, double W, int variant, ChartFormat& format) {
  const double reach = LargerReach(edited, base);
  // A negative V or W asks for a default: 1.1 times the larger reach for V, and V itself for W.
  if (V < 0) V = 1.1 * reach;
  if (W < 0) W = V;
  CFont font;
  font.CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  CFont* old_font = dc.SelectObject(&font);
  const CSize number = dc.GetTextExtent("0,000000", 4);
  const int hb = dc.GetTextExtent("Ag", 2).cy;
  const int half = number.cy / 2, margin = number.cx + 8;
  // The bottom keeps two label rows free, the upper for the base and the lower for the edited set.
  CRect plot(given.left + margin, given.top + half, given.right - 2, given.bottom - 2 * (hb + 3));
  plot.DeflateRect(2, 2);
  if (beam) plot.bottom -= 12;
  const int left = plot.left, right = plot.right, top = plot.top, bottom = plot.bottom;
  const double per_unit = W > 0 ? (right - left) / W : 0;
  // Negative because pixel rows grow downwards: fuzzy value 1 falls on the top edge, 0 on the
  // bottom.
  const double per_fuzzy = top - bottom;
  format.scale = ChartScale{left, per_unit, bottom, per_fuzzy};
  markers.origin = left;
  const int presentation = base.GetSelectedPresentation();
  format.quantity.SetUnit(base.GetPresentationUnit(presentation));
  const bool bmi = base.m_code == "@BMI";
  const bool equal = SameCurve(edited, base);
  // Equal curves are drawn once, as the base. The markers come from the first curve drawn, so from
  // the edited set only when it differs.
  std::vector<int> curves = equal ? std::vector<int>{1} : std::vector<int>{0, 1};
  CKDFuzzy* sets[] = {&edited, &base};

  LabelExtents extents;
  for (auto& curve : extents) curve.fill({1, 0});
  std::array<std::array<CString, 4>, 2> labels;
  for (const int curve : curves) {
    CKDFuzzy& set = *sets[curve];
    for (int k = 0; k < 4; ++k) {
      const double v = MarkerValue(set, k);
      if (v <= 0.09) continue;
      // An edited limit within 0.1 of the base's gets no label of its own.
      if (curve == 0 && std::fabs(v - MarkerValue(base, k)) <= 0.1) continue;
      const CString text = LabelText(set, v, presentation, bmi, format);
      labels[static_cast<size_t>(curve)][static_cast<size_t>(k)] = text;
      const int x = left + static_cast<int>(v * per_unit);
      const int h = (dc.GetTextExtent(text).cx + 2) / 2;
      // Labels that would leave the drawing keep the empty extent and so never enter a mask.
      if (x - h >= left - margin && x + h <= right) extents[static_cast<size_t>(curve)][static_cast<size_t>(k)] = {x - h, x + h};
    }
  }
  const std::vector<BYTE> variants = BuildLabelVariants(extents);
  const int count = static_cast<int>(variants.size());
  const BYTE mask = count ? variants[static_cast<size_t>(std::clamp(variant, 0, count - 1))] : 0;

  std::vector<int> y_labels{0};
  bool first = true;
  CPen black;
  black.CreatePen(PS_SOLID, 1, kBaseColour);
  for (const int curve : curves) {
    CKDFuzzy& set = *sets[curve];
    const COLORREF colour = curve == 0 ? kEditedColour : kBaseColour;
    FUZZYSET_SelectIndex(curve);
    CPen solid, dotted;
    solid.CreatePen(PS_SOLID, 1, colour);
    dotted.CreatePen(PS_DOT, 1, colour);
    CPen* old_pen = dc.SelectObject(&solid);
    dc.SetBkMode(TRANSPARENT);
    for (int k = 0; k < 4; ++k) {
      const double v = MarkerValue(set, k);
      if (v <= 0.09) {
        if (first) MarkerOf(markers, k) = left;
        continue;
      }
      const double f = FUZZYSET_GetValueAt(v);
      const int x = left + static_cast<int>(v * per_unit);
      const int y = bottom + static_cast<int>(f * per_fuzzy);
      // Stored before the test against the right edge, since the slider also needs markers outside
      // the plot.
      if (first) MarkerOf(markers, k) = x;
      const bool shown = (mask >> (k + 4 * curve)) & 1;
      const int row = curve == 0 ? bottom + hb + 6 : bottom + 6;
      if (shown) {
        const CString& text = labels[static_cast<size_t>(curve)][static_cast<size_t>(k)];
        dc.SetTextColor(colour);
        dc.TextOut(x - dc.GetTextExtent(text).cx / 2, row, text);
      }
      if (x > right) continue;
      y_labels.push_back(static_cast<int>(f * 1000));
      if (shown) {
        dc.SelectObject(&black);
        dc.MoveTo(x, row);
        dc.LineTo(x, bottom);
      }
      dc.SelectObject(&dotted);
      dc.MoveTo(x, bottom);
      dc.LineTo(x, y);
      dc.FillSolidRect(x - 2, y - 2, 5, 5, kBaseColour);
      if (bottom - y > 3) {
        dc.MoveTo(x, y);
        dc.LineTo(left, y);
      }
      dc.SelectObject(&solid);
    }
    if (set.m_count == 5) y_labels.push_back(static_cast<int>(set.m_fifth * 1000));
    // Without a scale each pixel counts as amount 0, which avoids a division by zero.
    const auto amount_at = [&](int x) { return per_unit > 0 ? (x - left) / per_unit : 0.0; };
    // The colour band follows the first curve only. Neighbouring samples of one colour are joined
    // into one rectangle, and the last run is filled after the loop.
    if (beam && first) {
      const int band_top = given.bottom - 14, band_bottom = given.bottom - 2;
      int run_start = left;
      COLORREF run_colour = beam->m_bands.GetColor(FUZZYSET_GetValueAt(0));
      for (int x = left + 1; x <= right; x += 3) {
        const COLORREF here = beam->m_bands.GetColor(FUZZYSET_GetValueAt(amount_at(x)));
        if (here == run_colour) continue;
        dc.FillSolidRect(run_start, band_top, x - run_start, band_bottom - band_top, run_colour);
        run_start = x, run_colour = here;
      }
      dc.FillSolidRect(run_start, band_top, right + 1 - run_start, band_bottom - band_top, run_colour);
    }
    std::vector<POINT> points{{left, bottom + static_cast<int>(FUZZYSET_GetValueAt(0) * per_fuzzy)}};
    for (int x = left + 1; x <= right; x += 3)
      points.push_back({x, bottom + static_cast<int>(FUZZYSET_GetValueAt(amount_at(x)) * per_fuzzy)});
    dc.Polyline(points.data(), static_cast<int>(points.size()));
    // The pens of this pass are destroyed at its end and must not be selected in the DC then.
    dc.SelectObject(old_pen);
    first = false;
  }

  std::sort(y_labels.begin(), y_labels.end());
  dc.SetTextColor(kBaseColour);
  CPen* old_pen = dc.SelectObject(&black);
  int lower_edge = top - half;
  // Runs from the highest value down and skips a label that would touch the one above it. Values
  // within half a text height of the axis are also left out, unless they lie exactly on it.
  for (auto value = y_labels.rbegin(); value != y_labels.rend(); ++value) {
    const int y = bottom + static_cast<int>(*value / 1000.0 * per_fuzzy);
    if (y - half < lower_edge) continue;
    if (!(bottom - y > half || bottom == y)) continue;
    // Four characters are what the left margin was measured for.
    const CString text = FormatFuzzyValue(*value / 1000.0, format.comma).Left(4);
    dc.TextOut(left - margin, y - half, text);
    dc.MoveTo(left - 8, y);
    dc.LineTo(left, y);
    lower_edge = y - half + number.cy;
  }
  dc.MoveTo(right, bottom);
  dc.LineTo(left, bottom);
  dc.LineTo(left, top);
  dc.SelectObject(old_pen);
  // Lies right of the plot when V is larger than W.
  markers.end = left + static_cast<int>(V * per_unit);
  dc.SelectObject(old_font);
  return count;
}

void DrawChartTitles(CDC& dc, const CRect& area, const CString& name) {
  CFont upwards, plain;
  upwards.CreateFont(18, 0, 900, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  plain.CreateFont(18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  CFont* old = dc.SelectObject(&upwards);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kBaseColour);
  const CString title = T(2900040);
  // The font is turned by 90 degrees (900 tenths), so the text starts at its lower end, one text
  // length below the top.
  dc.TextOut(area.left, area.top + dc.GetTextExtent(title).cx, title);
  dc.SelectObject(&plain);
  const CSize size = dc.GetTextExtent(name);
  dc.TextOut(area.right - size.cx, area.bottom - size.cy, name);
  dc.SelectObject(old);
}

CString BuildCurveTable(const CKDFuzzy& base, const CKDFuzzy& edited, double range, int lines) {
  if (range < 0) range = 1.1 * LargerReach(edited, base);
  // Eleven lines over a range of 100 give steps of 10 and end at 100. The fallback of 2 keeps a
  // single line from dividing by zero.
  const double divisor = lines - 1 > 1 ? lines - 1 : 2;
  const double step = range / divisor;
  const bool equal = SameCurve(edited, base);
  CString table;
  double x = 0;
  char number[64] = {};
  for (int line = 0; line < lines; ++line, x += step) {
    KTExportFormat(number, x);
    table += number;
    for (const LONG slot : equal ? std::vector<LONG>{1} : std::vector<LONG>{0, 1}) {
      FUZZYSET_SelectIndex(slot);
      KTExportFormat(number, FUZZYSET_GetValueAt(x));
      table += "\t";
      table += number;
    }
    table += "\r";
  }
  return table;
}
