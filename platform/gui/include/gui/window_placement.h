#pragma once
// Where dialogs and boxes go on the screen. A top-level window's rectangle is its own area; a window
// manager puts its frame (the caption above, borders around) outside it. A dialog or box is centred on
// the part of its owner inside the work area and kept, frame and caption included, inside the work area.

#include "framework/gdi_types.h"
#include "gui/api.h"

namespace gui {

// What a window manager's frame adds on each side of a top-level window's own rectangle.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The screen less the desktop's panels (SetScreenMetrics); the classic screen less its task bar until a
// display tells the real one.
GUI_API RECT WorkArea();

// The frame the window manager gave the program's shown top-level windows, the widest on each side; none
// without a window manager or without a display.
GUI_API FrameMargins DecorationMargins();

// The rectangle moved so that it lies with its frame inside the work area, the caption's edge and the
// left edge winning when it cannot; one larger than the work area is shrunk to it, not below the minimum.
GUI_API RECT KeepInWorkArea(const RECT& rect, const FrameMargins& frame, const RECT& work_area, SIZE minimum = {});

// A rectangle of the size centred on the part of the owner that lies inside the work area; on the work
// area when the owner is empty or wholly outside it.
GUI_API RECT CentreOn(SIZE size, const RECT& owner, const RECT& work_area);

}  // namespace gui
