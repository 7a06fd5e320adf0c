#pragma once
// The chart of the last changes: the edited set (curve slot 0, blue) against its base (slot 1, black) over
// the nutrient amount, with markers and value labels for LOW, REF, UPPER and BAD. The drawing and the
// arithmetic of the sliders and the mouse live here, apart from the dialog, so that they are tried alone.

#include <array>
#include <vector>

#include "common/fuzzy/fuzzy.h"
#include "common/numbers/quantity.h"
#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "gui/dc.h"

class COutfit;

inline constexpr std::array<double, 11> kChartZoom = {0.5, 0.75, 1, 2, 5, 10, 20, 50, 100, 200, 500};
inline constexpr COLORREF kEditedColour = RGB(0, 0, 255);
inline constexpr COLORREF kBaseColour = RGB(0, 0, 0);

// The amount beyond which a set's curve is 0, and the amount the zoom must show.
double SetReach(const CKDFuzzy& set);
double SetZoomReach(const CKDFuzzy& set);
// The larger reach of the two sets: the edited one's when it is at least the base's.
double LargerReach(const CKDFuzzy& edited, const CKDFuzzy& base);
// The zoom step that shows the edited set's zoom reach in the larger reach.
int AutoZoomStep(const CKDFuzzy& edited, const CKDFuzzy& base);
// The visible range W and the operation range V of a zoom step.
struct ChartRanges {
  double visible = 0;
  double operation = 0;
};
ChartRanges RangesOf(const CKDFuzzy& edited, const CKDFuzzy& base, int step);

// Marker positions in chart pixels: amount 0, the four limits and the end of the operation range.
struct ChartMarkers {
  int origin = 0, low = 0, ref = 0, upper = 0, bad = 0, end = 0;
};
// Pixel scale of the last drawing.
struct ChartScale {
  int x0 = 0;
  double per_unit = 1;
  int y0 = 0;
  double per_fuzzy = -1;  // negative: up is positive
};

// The value the operations 0 and 1 move: REF of a LIMIT set, else BAD.
double MovedValue(const CKDFuzzy& set);
// The operation's value of a set (the limit it moves).
double OperationValue(const CKDFuzzy& set, int operation);
// The set changed by an operation at the value b.
void ApplyOperationAt(CKDFuzzy& set, int operation, double b);

// The mapping of the operation slider: positions are chart pixels.
struct OperationRange {
  bool enabled = false;
  int minimum = 0, maximum = 0;
  double value_at_minimum = 0;
  double step = 0, page = 0;
  double ValueAt(int position) const { return value_at_minimum + (position - minimum) * step; }
};
// The range for an operation; a range of no length leaves the mapping as it was (enabled false).
OperationRange OperationRangeOf(const CKDFuzzy& set, int operation, const ChartMarkers& markers, double V,
                                const OperationRange& before);
// The marker position the operation moves.
int OperationMarker(const CKDFuzzy& set, int operation, const ChartMarkers& markers);
// The operation a press at x selects; -1 for none.
int OperationAtPress(const CKDFuzzy& set, int x, const ChartMarkers& markers);

// Label intervals of the two curves' four markers; none as {1, 0}.
using LabelExtents = std::array<std::array<std::pair<int, int>, 4>, 2>;
inline bool HasExtent(const std::pair<int, int>& extent) { return extent.first <= extent.second; }
// The masks of labels that do not overlap, over the 24 orders of the markers; ascending and distinct.
std::vector<BYTE> BuildLabelVariants(const LabelExtents& extents);

// What the chart writes its numbers with.
struct ChartFormat {
  CQuantity quantity{'.', 3, -1};
  bool comma = false;
  ChartScale scale;
};

// Draws the two curves into the plot rectangle (slot 0 the edited set, slot 1 the base, as set before);
// the number of label variants.
int DrawFuzzyChart(CDC& dc, const COutfit* beam, const CRect& plot, CKDFuzzy& base, CKDFuzzy& edited,
                   ChartMarkers& markers, double V, double W, int variant, ChartFormat& format);
// The two titles: "Fuzzywert" upwards at the left, the name at the bottom right.
void DrawChartTitles(CDC& dc, const CRect& area, const CString& name);
// Slot 0 the edited set, slot 1 the base.
void SetChartCurves(const CKDFuzzy& edited, const CKDFuzzy& base);
// The curve table: n lines of the amount and the curves' values, each ending in a carriage return.
CString BuildCurveTable(const CKDFuzzy& base, const CKDFuzzy& edited, double range, int lines);
// The fuzzy value of a pixel row, 0..1, as text.
CString FormatFuzzyValue(double value, bool comma);
