#pragma once
// The mark of what the gui dialogs library exports to the layers and libraries above it; all else stays hidden.

#define GUI_DIALOGS_API __attribute__((visibility("default")))
