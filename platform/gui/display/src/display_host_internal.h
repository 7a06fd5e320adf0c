#pragma once
// What the application and the input path need of the host inside this layer.

#include "framework/types.h"

class QWidget;

namespace gui::detail {

// Installs the host's work source (Qt events handled at the start of every pass).
void StartHost();
// Brings the widgets up to date with the model.
void SyncHost();
// Raises the shown pop-ups without a caption (the menu) owned by the window's owner above it.
void RaisePopupsOfOwner(HWND window);
// The top-level window above the window (the window itself for a top-level one).
HWND TopLevelOf(HWND window);

}  // namespace gui::detail
