#pragma once
// The mark of what the gui frame library exports to the libraries and programs above it; all else stays hidden.

#define GUI_FRAME_API __attribute__((visibility("default")))
