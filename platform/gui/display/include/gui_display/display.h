#pragma once
// The gui display library: the Qt host of the windows with their input, cursors, menus and scroll bars,
// the clipboard, and the event loop the window model's loops wait in. It sits on the gui core; the
// controls and dialogs libraries build on it.

#include "gui_display/application.h"
#include "gui_display/clipboard.h"
#include "gui_display/cursor.h"
#include "gui_display/display_host.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"
#include "gui_display/scroll_bar.h"
