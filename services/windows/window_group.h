#pragma once
// Counted disabling of the shell's windows: nested modal phases each disable them, and only the end of the
// outermost phase gives each window back the enabled state it had before the first.

#include "framework/types.h"

namespace zentor {

void HoldWindowDisabled(HWND window);
void ReleaseWindow(HWND window);

}  // namespace zentor
