#pragma once
// The one owner of the process's Qt application: only EnsureQtApplication makes it, on the first need of
// whatever needs Qt first (drawing text, printing, the display layer showing a window), and every later
// call answers the same application.

#include "framework/types.h"
#include "gui/api.h"

class QApplication;

namespace gui {

// Makes the application when there is none: on X when a display is set (also under Wayland), else off
// screen, so that nothing aborts for want of a screen. Afterwards the C run-time's locale is the "C" one
// again, so that a German desktop never writes "1,5" into a file that wants "1.5". Answers nullptr when
// another part made an application without widgets.
GUI_API QApplication* EnsureQtApplication();

}  // namespace gui
