#pragma once
// The standard protocol form's buttons: faces, captions, shortcut labels, hints and keys.

#include <span>

#include "controls/button_table.h"

std::span<const FormButtonRow> StandardProtocolButtons();
