#pragma once
// The mark of what the office layer exports to the libraries above it; all else stays hidden.

#define OFFICE_API __attribute__((visibility("default")))
