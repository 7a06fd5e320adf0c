#pragma once
// The client data form's buttons in one table: faces, captions, hints, shortcut texts and the keys that
// press them (the keyboard dispatches from it, the form makes and sets up its buttons from it).

#include <span>

#include "controls/button_table.h"

std::span<const FormButtonRow> ClientDataButtons();
