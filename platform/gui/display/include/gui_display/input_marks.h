#pragma once
// Marks a driver of the program sets after its input (the end-to-end scenarios, through the test switch):
// a property named _QUILLAR_MARK_<n> set on the X root window. The X server hands the program the mark's
// notice after every event the driver's input made, so once the program has handled what came before the
// notice and is idle, it has taken the mark: a driver that waits for it waits on no guessed time.

#include "gui_display/api.h"

namespace gui {

// Takes the marks seen by now, and answers the number of the last one taken (0 before the first; always 0
// on a platform without X). Called where the program is idle: the windows' pending pictures are drawn and
// the X server is through with them first, so that a look at the screen after the mark sees what the input
// made. The first call starts the watch of the root window; the marks set before it count as seen.
GUI_DISPLAY_API long TakeInputMarks();

}  // namespace gui
