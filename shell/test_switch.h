#pragma once
// The program's test switch: with QUILLAR_SNAPSHOT set, quillar shows what it would show a person, then
// saves the composed frame as PREFIX.png and a listing of its windows as PREFIX.txt and ends normally.
// The value is PREFIX, or "key:PREFIX" to press a key on the view once the start has ended (which
// opens the menu). The pictures are taken once the menu is shown, or once the start has ended when no
// menu came up.

#include <string>

#include "framework/types.h"

class CQuillarApp;

// Reads the variable and hooks the end of the start; false when it is not set.
bool InstallTestSwitch(CQuillarApp& app);

// Each window of the process's tree, top-level windows topmost first, a child indented by two blanks
// under its parent: class, control id, text, visible, enabled.
std::string ListWindows();
// The frame with the other visible top-level windows of the process drawn over it at their places.
bool SaveComposedFrame(HWND frame, const std::string& path);
