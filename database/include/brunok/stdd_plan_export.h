#pragma once
// The standard protocol's positions for the office program's standard protocol document.

#include "brunok/api.h"
#include "common/key/foodstuff_key.h"

// Writes the protocol's positions into K1STDD.TXT of the Word folder as a form table (food, count, sum,
// kitchen unit; a heading record followed by the column heads): 0 done, 7602 the file could not be
// made, 7603 the protocol has no position (the file is left empty). A null key returns 0.
BRUNOK_API LONG KLExportStddPlan(HWND window, const CFK* key);
