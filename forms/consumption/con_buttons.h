#pragma once
// The consumption form's buttons, declared once in the forms' button table: faces, captions, shortcut
// labels and hints.

#include <span>

#include "controls/button_table.h"

std::span<const FormButtonRow> ConsumptionButtons();
