#pragma once
// The standard controls, dialogs and data exchange of the window layer in one include.

#include "gui_controls/bitmap_button.h"
#include "gui_controls/button.h"
#include "gui_controls/combo_box.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/ddx.h"
#include "gui_controls/dialog.h"
#include "gui_controls/dialog_template.h"
#include "gui_controls/edit.h"
#include "gui_controls/list_box.h"
#include "gui_controls/static.h"
