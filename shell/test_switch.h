#pragma once
// The program's test switch: with QUILLAR_SNAPSHOT set, quillar shows what it would show a person, then
// saves the composed frame as PREFIX.png and a listing of its windows as PREFIX.txt and ends normally.
// The value is PREFIX, or "key:PREFIX" to press a key on the view once the start has ended (which
// opens the menu). The pictures are taken once the menu is shown, or once the start has ended when no
// menu came up.
// With QUILLAR_WINDOWS=PATH the program runs as usual and keeps PATH holding the listing of its windows
// with their places (ListWindows(true)), rewritten whole whenever it changes.

#include <string>

#include "framework/types.h"
#include "gui_frame/window_listing.h"

class CQuillarApp;

// Reads the variables and hooks the end of the start; false when QUILLAR_SNAPSHOT is not set.
bool InstallTestSwitch(CQuillarApp& app);
