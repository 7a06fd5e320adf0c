#pragma once
// The standard controls, dialogs and data exchange of the window layer in one include.

#include "gui/bitmap_button.h"
#include "gui/button.h"
#include "gui/combo_box.h"
#include "gui/control_messages.h"
#include "gui/ddx.h"
#include "gui/dialog.h"
#include "gui/dialog_template.h"
#include "gui/edit.h"
#include "gui/list_box.h"
#include "gui/static.h"
