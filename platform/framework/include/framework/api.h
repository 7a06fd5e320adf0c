#pragma once
// The mark of what the framework layer exports to the layers and libraries above it; all else stays hidden.

#define FRAMEWORK_API __attribute__((visibility("default")))
