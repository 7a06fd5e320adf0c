#pragma once
// Where the library's dialogs appear.

#include "framework/types.h"

namespace morvax {

// Centres the dialog on the top-level window the window lies in, inside the work area (nothing for no
// window).
void CenterOver(HWND dialog, HWND over);

}  // namespace morvax
