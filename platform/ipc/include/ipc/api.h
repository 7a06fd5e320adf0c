#pragma once
// The mark of what the bus layer exports to the layers and libraries above it; all else stays hidden.

#define IPC_API __attribute__((visibility("default")))
