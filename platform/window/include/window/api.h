#pragma once
// The mark of what the window layer exports to the layers and libraries above it; all else stays hidden.

#define WINDOW_API __attribute__((visibility("default")))
