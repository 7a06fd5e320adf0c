#pragma once
// The mark of what the archiver layer exports to the layers and libraries above it; all else stays hidden.

#define ZIP_API __attribute__((visibility("default")))
