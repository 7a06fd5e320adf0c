#pragma once
// The checks of a new number of persons in the ingredient form, and the words of a rejected one.

#include <vector>

#include "framework/cstring.h"

// With the amount per portion kept: the ingredients scale by persons / old_persons. 0 accepts; -5 an
// ingredient below 0.1 g, -6 one above the largest amount (the first such row decides); -4 and -3 a
// portion above or below its limits. Note entries are left out by the caller.
int CheckPersonsScaling(const std::vector<double>& amounts, int persons, int old_persons);
// With the total kept: -2 a sum above the largest total, 0 a sum of at least 0.1 g, -1 (accepted) below.
int CheckAmountSum(const std::vector<double>& amounts);
// The box's text of a number the own check rejected with the code (-6 to -2).
CString PersonsErrorText(int persons, int code);
// The box's text of a number the database's pre-test rejected: for -7 and -8 the limits of persons, for
// others the library's text, then the sentence about the previous number put back.
CString PersonsPreTestText(int persons, int code, int previous);
