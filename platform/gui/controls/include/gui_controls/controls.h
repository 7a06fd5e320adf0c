#pragma once
// The gui controls library: the standard controls (buttons, statics, edits, list and combo boxes), the
// dialogs made from template files with their keyboard navigation, and data exchange. It sits on the
// display library; the dialogs library, the grid and the system's forms build on it.

#include "gui_controls/bitmap_button.h"
#include "gui_controls/button.h"
#include "gui_controls/combo_box.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/ddx.h"
#include "gui_controls/dialog.h"
#include "gui_controls/dialog_template.h"
#include "gui_controls/edit.h"
#include "gui_controls/list_box.h"
#include "gui_controls/number_edit.h"
#include "gui_controls/static.h"
#include "gui_controls/up_down.h"
