#pragma once
// The gui dialogs library: the common file dialogs, the font dialog and the find and replace dialogs, with
// the answers that tests and the headless mode give them. It sits on the controls library; the services
// library, the grid and the dialogs library use it.

#include "gui_dialogs/file_dialog.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "gui_dialogs/find_replace_dialog.h"
#include "gui_dialogs/font_dialog.h"
#include "gui_dialogs/registered_message.h"
