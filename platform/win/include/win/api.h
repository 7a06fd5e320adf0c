#pragma once
// The mark of what the win layer exports to the layers and libraries above it; all else stays hidden.

#define PLATFORM_WIN_API __attribute__((visibility("default")))
