#pragma once
// The Qt form of a menu, for the display's popup (exported for the layer's tests).

#include "gui_display/api.h"
#include "gui_display/menu.h"

class QMenu;

namespace gui::detail {

// Fills the QMenu with the menu's items: texts from Windows-1252 with their "&" mnemonics, separators,
// pop-ups, grayed and checked items; each command's action carries its id as data.
GUI_DISPLAY_API void FillQtMenu(HMENU menu, QMenu& qt_menu);

}  // namespace gui::detail
