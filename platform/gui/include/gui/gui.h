#pragma once
// The gui core: window objects (CWnd), device contexts with their drawing objects, bitmaps, window
// surfaces, the system's metrics and printing, on Qt. It sits on the window and win layers; the display
// library above it shows the windows and feeds them input, and the controls and dialogs build on that.

#include "gui/dc.h"
#include "gui/dib.h"
#include "gui/gdi.h"
#include "gui/printing.h"
#include "gui/qt_application.h"
#include "gui/qt_interaction.h"
#include "gui/resources.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui/window_placement.h"
#include "gui/wnd.h"
