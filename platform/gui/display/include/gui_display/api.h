#pragma once
// The mark of what the gui display library exports to the layers and libraries above it; all else stays hidden.

#define GUI_DISPLAY_API __attribute__((visibility("default")))
