#pragma once
// A window made with the vertical bar style (WS_VSCROLL) has its bar as a child control of this id. A
// system draws such a bar beside the client area; here the window model moves the control to the right
// edge of the client area and gives it the window's height whenever the window changes size, before
// WM_SIZE.

#include "framework/types.h"

namespace window {

inline constexpr UINT kOwnVerticalBarId = 0xFFF1;

}  // namespace window
