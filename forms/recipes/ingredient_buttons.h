#pragma once
// The ingredient form's bitmap buttons: faces, captions with their insets, shortcut labels and hints.

#include <span>

#include "controls/button_table.h"

std::span<const FormButtonRow> IngredientButtons();
