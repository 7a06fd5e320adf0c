/*
 * Does the arithmetic for the relation window's layout without touching a window: each function
 * turns measured sizes into offsets, points or rectangles. The screen adjustment and the legend
 * places depend on the mode, and the circle is fitted into the room below the labels.
 * SegmentEndPoints and PieRect then work on a finished circle rectangle. No state is kept between
 * calls, so the caller has to pass label bottoms and margins that match the current layout.
 */
#include "relation/relation_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

// The recipe panel and the two other panels are corrected differently for low screens. The
// nutrient view gets only the small screen flag, and other modes are left as they are.
ScreenAdjustment AdjustForScreen(int mode, int screen_height, int caption_height, int base_unit_height) {
  ScreenAdjustment a;
  const int C = caption_height;
  if (mode == kRelationNutrient) {
    a.small_screen = screen_height <= 1024 && C == 17;
    return a;
  }
  if (!IsRelationPanel(mode)) return a;
  const bool recipe = mode == kRelationRecipe;
  if (screen_height <= 480 || screen_height <= 600) {
    a.vertical_offset = recipe ? -16 : -8;
    // The recipe panel loses 32 on both sizes. The others lose 32 up to 480 lines and 48 up to
    // 600.
    a.height_correction = recipe || screen_height <= 480 ? -32 : -48;
  } else if (screen_height <= 768) {
    if (base_unit_height == 20) {
      if (C > 26) {
        // With a caption of 30 the recipe panel gets 10 for both values, the other panels -10 and
        // -20.
        a.vertical_offset = recipe ? C - 20 : 20 - C;
        a.height_correction = recipe ? C - 20 : 40 - 2 * C;
      } else if (!recipe) {
        a.height_correction = -16;
      }
    } else if (base_unit_height == 16) {
      if (recipe) {
        a.height_correction = -4;
        a.picture_gap = 40;
      } else {
        a.vertical_offset = -4;
        a.height_correction = -36;
        if (C >= 17) {
          // A caption of 18 gives an offset of -4 and a correction of -40.
          a.vertical_offset = 2 * (16 - C);
          a.height_correction = a.vertical_offset - 36;
        }
      }
    } else if (C >= 17) {
      a.small_screen = true;
      a.vertical_offset = recipe ? 0 : -12;
      a.height_correction = recipe ? -16 : -46;
    } else if (recipe) {
      a.vertical_offset = 20 - C;
    } else {
      a.height_correction = -16;
    }
  } else if (recipe) {
    a.vertical_offset = 16;
    a.height_correction = 16;
  }
  return a;
}

// Spreads the six labels over one to three rows, depending on how many fit side by side. With
// label width 90 and width 500 a place takes 120, so 4 fit, the margin is 5, and the rows hold 4
// and 2 labels.
LegendPlaces LayoutLegend(const LegendInput& in) {
  LegendPlaces out;
  const int place = in.label_width + 30;
  int n = place > 0 ? (in.width - 10) / place : 0;
  n = std::max(n, 0);
  if (in.max_per_row > 0) n = std::min(n, in.max_per_row);
  out.per_row = n;
  out.margin = (in.width - place * n - 10) / 2;
  const int row_top[3] = {in.top + 5, in.top + in.label_height + 10, in.top + 2 * in.label_height + 15};
  // Places count from 1. The label width cancels out for the first one, which starts 35 right of
  // the margin: in the example at left + 40, the second at left + 160.
  const auto x_of = [&](int i) { return in.left + i * place + out.margin - in.label_width + 5; };
  // Which row each label stands in and its place in that row (from 1).
  int row[kLegendCount] = {}, slot[kLegendCount] = {};
  if (n >= kLegendCount) {
    for (int k = 0; k < kLegendCount; ++k) row[k] = 0, slot[k] = k + 1;
    out.rows = 1;
    out.widest = 5;
  } else if (n >= 3) {
    for (int k = 0; k < kLegendCount; ++k) row[k] = k < n ? 0 : 1, slot[k] = k < n ? k + 1 : k - n + 1;
    out.rows = 2;
    // This is the index of the last label in the first row, counted from 0, not a width.
    out.widest = n - 1;
  } else if (n >= 1) {
    for (int k = 0; k < kLegendCount; ++k) {
      // With two places a row the six labels fall into rows 0, 0, 1, 1, 2, 2.
      row[k] = k < n ? 0 : k < 2 * n ? 1 : 2;
      slot[k] = k < n ? k + 1 : k < 2 * n ? k - n + 1 : k - 2 * n + 1;
    }
    out.rows = 3;
    out.widest = n - 1;
  } else {
    // Not even one place: all six side by side at the third row's height.
    for (int k = 0; k < kLegendCount; ++k) row[k] = 2, slot[k] = k + 1;
    out.rows = 3;
    out.widest = 5;
  }
  for (int k = 0; k < kLegendCount; ++k) {
    POINT p{x_of(slot[k]), row_top[row[k]]};
    if (in.small_screen && in.mode == kRelationAnalysis && row[k] == 0) p.x += 88, p.y += 24;
    if (in.small_screen && in.mode == kRelationNutrient && row[k] <= 1) p.y += 24;
    out.labels[static_cast<std::size_t>(k)] = p;
  }
  // With top 0, label height 16 and two rows this gives 37; a panel then comes to 11.
  out.frame_top = in.top + in.label_height * out.rows + 5;
  if (IsRelationPanel(in.mode)) out.frame_top += in.label_height - 42;
  return out;
}

// Too little room can turn a rectangle inside out; a single pixel at the origin stands in for it,
// so later steps get a positive size.
RECT CollapseSmall(RECT rect) {
  if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2) return RECT{0, 0, 1, 1};
  return rect;
}

namespace {

RECT Shrunk(RECT r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace

CircleRects CalcCircleRect(const CircleInput& in) {
  CircleRects out;
  const int client_width = in.client.right - in.client.left;
  switch (in.mode) {
    case kRelationNutrient: {
      const int top = in.alcohol_bottom - in.caption_height;
      const int h = in.reference_line - top;
      RECT square{};
      // If the height is the limit, the square fills it and is centred across. Otherwise it keeps
      // 10 free on each side and is centred between top and reference line.
      if (in.window_width > h) {
        const int left = (client_width - h) / 2;
        square = RECT{left, top, left + h, top + h};
      } else {
        const int side = client_width - 20;
        const int y = top + (h - side) / 2;
        square = RECT{10, y, 10 + side, y + side};
      }
      // A larger margin makes the circle smaller, a negative one lets it grow.
      square = Shrunk(square, in.size_margin + 4);
      square.top -= 8;
      square.bottom -= 8;
      out.circle = square;
      break;
    }
    case kRelationAnalysis:
    case kRelationOptimization: {
      const int top = in.lowest_label_bottom;
      const int side = in.client.bottom - 3 - top;
      if (in.mode == kRelationAnalysis) {
        const int left = (client_width - side) / 2;
        out.circle = Shrunk(RECT{left, top, left + side, top + side}, 1);
      } else {
        // The two circles share three equal gaps: width 620 and side 250 give gaps of 40 and a
        // second circle from 330.
        const int gap = (client_width - 2 * side) / 3;
        out.circle = Shrunk(RECT{gap, top, gap + side, top + side}, 1);
        const int second = gap + side + gap;
        out.second = CollapseSmall(Shrunk(RECT{second, top, second + side, top + side}, 1));
      }
      break;
    }
    case kRelationRecipe: {
      // The lowest 129 pixels stay free. The picture takes the right side, and the circle ends 10
      // left of it.
      const int bottom = in.client.bottom - 129;
      const int picture_side = bottom - in.first_label_bottom;
      const int picture_right = client_width - 2;
      out.picture =
          CollapseSmall(Shrunk(RECT{picture_right - picture_side, in.first_label_bottom, picture_right, bottom}, 1));
      const int side = bottom - in.lowest_label_bottom;
      const int right = picture_right - picture_side - 10;
      out.circle = Shrunk(RECT{right - side, in.lowest_label_bottom, right, bottom}, 1);
      break;
    }
    default: {
      const RECT f = in.circle_frame;
      RECT r{f.left - in.border - 2, f.top - in.border - in.caption_height - 1, f.right - in.border - 2,
             f.bottom - in.border - in.caption_height - 1};
      // The shorter side decides, and the square stays at the frame's top left corner.
      const int side = std::min(r.right - r.left, r.bottom - r.top);
      out.circle = Shrunk(RECT{r.left, r.top, r.left + side, r.top + side}, 1);
      break;
    }
  }
  out.circle = CollapseSmall(out.circle);
  return out;
}

// Angles are in radians, from the top and counterclockwise. With centre (100, 100) and radius 100,
// angle 0 gives (100, 0) and a quarter turn (0, 100). The radius comes from the width alone, so
// the rectangle should be square.
SegmentPoints SegmentEndPoints(const RECT& rect, double from, double to) {
  const int r = (rect.right - rect.left) / 2;
  const POINT centre{rect.left + r, rect.top + r};
  const auto point = [&](double theta) {
    return POINT{centre.x - RoundHalf(r * std::sin(theta)), centre.y - RoundHalf(r * std::cos(theta))};
  };
  return {point(from), point(to)};
}

RECT PieRect(const RECT& rect) {
  const int w = rect.right - rect.left;
  // Leaves about 95 percent of the width: 200 gives 100 - 95 = 5 off each side.
  return Shrunk(rect, RoundHalf(w / 2.0) - RoundHalf(0.95 * w / 2.0));
}

CString SizeText(int size_margin) {
  // The sign is turned round because a smaller margin means a larger circle: margin -4 reads "+4",
  // margin 4 reads "-4". The literal is split because the "e" would otherwise be read as part of
  // the hex escape.
  return CString(
             "Gr\xF6\xDF"
             "e: ") +
         (size_margin < 0 ? "+" : "") + CString(std::to_string(-size_margin));
}
