#pragma once
// The relation window's placement rules without a window: the screen adjustments, where the legend labels
// and the circle frame go, the circle's square for each mode, the end points of a pie segment and the size
// text. The window measures its controls and screen and hands the numbers in; tests drive the rules alone.

#include <array>

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/types.h"

// The window's uses: test display, the nutrient display's energy view, the analysis and optimisation
// panels, the recipe panel.
enum RelationMode : int {
  kRelationTest = 0,
  kRelationNutrient = 2,
  kRelationAnalysis = 3,
  kRelationOptimization = 4,
  kRelationRecipe = 6
};

inline bool IsRelationPanel(int mode) {
  return mode == kRelationAnalysis || mode == kRelationOptimization || mode == kRelationRecipe;
}

// R(x): half added, truncated toward zero.
inline int RoundHalf(double x) { return static_cast<int>(x + 0.5); }

struct ScreenAdjustment {
  int vertical_offset = 0;
  int height_correction = 0;
  int picture_gap = 0;
  bool small_screen = false;
};
ScreenAdjustment AdjustForScreen(int mode, int screen_height, int caption_height, int base_unit_height);

// The six legend labels in the legend table's order: fat, carbohydrates, protein, organic acids, sugar
// alcohols, alcohol.
inline constexpr int kLegendCount = 6;

struct LegendInput {
  int mode = kRelationNutrient;
  int width = 0;  // client width (of one half in the optimisation panel's two legends)
  int label_width = 0;
  int label_height = 0;
  int top = 0;   // the rows' base: window top + item list height + caption height used (+ 30 in mode 2)
  int left = 0;  // added to every x (the window's left edge, or the second half's start)
  bool small_screen = false;
  int max_per_row = 0;  // 0: no limit (mode 4 limits to 6, its halves to 3)
};
struct LegendPlaces {
  std::array<POINT, kLegendCount> labels{};
  int per_row = 0;
  int rows = 0;
  int margin = 0;     // d, also the captions' offset in the optimisation panel
  int widest = 5;     // the label whose text measures the capture area (alcohol when all stand in one row)
  int frame_top = 0;  // the circle frame's y: label height × rows + 5 from the base
};
LegendPlaces LayoutLegend(const LegendInput& in);

struct CircleInput {
  int mode = kRelationNutrient;
  RECT client{};
  int window_width = 0;
  int caption_height = 0;
  int alcohol_bottom = 0;       // the alcohol label's bottom (window coordinates)
  int lowest_label_bottom = 0;  // panels
  int first_label_bottom = 0;   // recipe panel
  int reference_line = 0;       // mode 2: the y of the amount text
  int size_margin = 0;
  RECT circle_frame{};  // mode 0: the circle frame in window coordinates
  int border = 1;
};
struct CircleRects {
  RECT circle{0, 0, 1, 1};
  RECT second{0, 0, 1, 1};   // mode 4
  RECT picture{0, 0, 1, 1};  // recipe panel
};
CircleRects CalcCircleRect(const CircleInput& in);
// A rectangle narrower or lower than 2 pixels becomes (0, 0, 1, 1).
RECT CollapseSmall(RECT rect);

// The points a pie segment runs between (counter-clockwise from the first) in the square's circle.
struct SegmentPoints {
  POINT from{};
  POINT to{};
};
SegmentPoints SegmentEndPoints(const RECT& rect, double from, double to);
// The pie's rectangle: the circle's square less the 5 % ring the segments leave free.
RECT PieRect(const RECT& rect);

// "Größe: +1" for the margin -1: the negated margin, "+" when the margin is negative.
CString SizeText(int size_margin);
