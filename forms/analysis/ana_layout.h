#pragma once
// Where the result form's controls stand for its size: the bottom row of buttons, the client line, the
// text of diets and modifiers and the list on the left, the marks with their icons on the right.

#include "framework/gdi_types.h"
#include "gui_controls/control_layer.h"

struct AnaLayoutInput {
  int width = 0;   // the form's client width
  int height = 0;  // and height
  int margin = 4;
  int extra_height = 8;
  int window_mode = 0;   // setting 10066
  int vscroll = 16;      // SM_CXVSCROLL
  int dialog_frame = 3;  // SM_CXDLGFRAME
};

struct AnaLayout {
  CRect list;
  int mark_edge = 0;  // V, the left edge of the mark block
};

AnaLayout LayOutAnalysisControls(gui::ControlLayer& controls, const AnaLayoutInput& in);
