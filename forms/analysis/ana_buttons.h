#pragma once
// The result form's buttons: faces, captions, shortcut labels and hints.

#include <span>

#include "controls/button_table.h"

std::span<const FormButtonRow> AnalysisButtons();
