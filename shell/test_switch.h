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

class CQuillarApp;

// Reads the variables and hooks the end of the start; false when QUILLAR_SNAPSHOT is not set.
bool InstallTestSwitch(CQuillarApp& app);

// Each window of the process's tree, top-level windows topmost first, a child indented by two blanks
// under its parent: class, control id, text, visible, enabled. With places the texts are UTF-8 and each
// line goes on with the screen rectangle (left,top,right,bottom), "focus" and "foreground" where they
// hold, and the X window of a top-level window on screen as "x=0x...".
std::string ListWindows(bool places = false);
// The frame with the other visible top-level windows of the process drawn over it at their places.
bool SaveComposedFrame(HWND frame, const std::string& path);
