#pragma once
// Where the library's dialogs appear.

#include "framework/types.h"

namespace morvax {

// Centres the dialog over the window (nothing for no window).
void CenterOver(HWND dialog, HWND over);

}  // namespace morvax
