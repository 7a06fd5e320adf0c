#pragma once
// The mark of what the database engine layer exports to the layers and libraries above it; all else stays hidden.

#define DBENGINE_API __attribute__((visibility("default")))
