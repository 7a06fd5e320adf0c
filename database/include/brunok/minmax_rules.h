#pragma once
// The minimum and maximum amounts of a session's consumption rows set by rule before an optimisation:
// the customer settings for every row, and both bounds of one row directly.

#include "brunok/brunok.h"

// Special products (branded diet-line and special food-table products): rule 1 fixes them at zero, 2
// frees them, any other value leaves them. Every other row of type B, R or X: rule 1 minimum from its
// formula and maximum the amount, 2 both from the formulas, 3 as 1 with an open maximum for the
// extensions and food-table groups that have one, 4 both the amount, any other value unchanged. One unit
// of work: 0 when done (or nothing to do), 47 and no row changed when a write failed.
BRUNOK_API LONG KLSetCorvalleSpecialMinMaxSettings(HWND unused, const CFK* session, LONG special_rule, LONG row_rule);
// Both bounds of the foodstuff's row; a bound of exactly 0 with its clear flag becomes blank. 0, also
// for a missing row; 47 when the write failed.
BRUNOK_API LONG KLSetSpecialMinMaxSettings(HWND unused, const CFK* session, const CFK* food, double minimum,
                                           LONG clear_minimum, double maximum, LONG clear_maximum);
