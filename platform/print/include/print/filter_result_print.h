#pragma once
// The filter result's printout: the description lines of the search, then the shown columns of the
// result list as a table under its heading line, over as many pages as it needs.

#include "framework/types.h"

#ifndef PRINT_API
#define PRINT_API __attribute__((visibility("default")))
#endif

extern "C" {
// descriptions and lines are arrays ending in a null pointer; each line is the tab-separated key, name
// and visible values of one result line, the heading names those columns. 1 printed, 0 not.
PRINT_API LONG KPrintFilterResultListString(const char* const* descriptions, const char* heading,
                                            const char* const* lines, HWND owner);
}
