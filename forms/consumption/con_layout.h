#pragma once
// The consumption form's layout: it has no fixed geometry. The form fills the area the shell gives to data
// forms; its controls stand one gap apart, placed from the sizes of their bitmaps, and the list takes the
// rest. The test buttons of the helper functions go beside the bottom row on a wide shell frame and into
// the left column otherwise. The column widths give the name column what the others leave.

#include <functional>
#include <vector>

#include "framework/gdi_types.h"
#include "gui_controls/control_layer.h"

struct ConsumptionLayoutMeasures {
  int width = 0;  // the form's placement (W, H)
  int height = 0;
  int frame_width = 0;  // the shell frame window's width
  int gap = 6;
  int position_height = 16;  // the position box
  int dialog_frame = 0;      // SM_CXDLGFRAME
};

// Wider than this, the shell frame leaves room for the test buttons beside the bottom row.
inline constexpr int kWideFrameWidth = 1410;

struct ConsumptionLayout {
  int list_left = 0;
  CRect list;
};

// Places every control of the form but the list through the layer; answers the list's place.
ConsumptionLayout LayOutConsumptionControls(gui::ControlLayer& controls, const ConsumptionLayoutMeasures& measures);

struct ConsumptionColumns {
  int plot_columns = 0;     // P: 2 in the variation mode, else 0
  int portion_columns = 0;  // Q: 1 with the portion-size column
  bool min_max = false;
  bool formulas = false;
  int column_count = 0;
  int list_width = 0;  // without the vertical scroll bar
};

// Every column's width, the name column's included; scale is the list style's width scaling.
std::vector<int> ConsumptionColumnWidths(const ConsumptionColumns& columns, const std::function<int(int)>& scale);

struct ConsumptionPrintColumns {
  int plot_columns = 0;
  int portion_columns = 0;
  bool min_max = false;
  bool formulas = false;  // the formula columns stand after the minimum and maximum
  bool landscape = false;
  int printable_width = 0;
  std::vector<int> widths;  // the list's
};

struct ConsumptionPrintWidths {
  std::vector<int> widths;
  // Above 1 the whole print shrinks so that the name column keeps its least width.
  double zoom = 1.0;
};

inline constexpr int kLeastPrintedNameWidth = 300;

// The widths of the printed columns: the plot columns hidden, the values narrow, the name column taking
// what the printable width leaves.
ConsumptionPrintWidths ConsumptionPrintColumnWidths(const ConsumptionPrintColumns& columns);
