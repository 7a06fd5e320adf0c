#pragma once
// The mark of what the gui controls library exports to the layers and libraries above it; all else stays hidden.

#define GUI_CONTROLS_API __attribute__((visibility("default")))
