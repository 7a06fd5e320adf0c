#pragma once
// The mark of what the gui core exports to the layers and libraries above it; all else stays hidden.

#define GUI_API __attribute__((visibility("default")))
