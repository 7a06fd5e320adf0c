#pragma once
// The bounds of a food's amount that the consumption form and the plan module keep alike, and their German
// texts: an amount beyond the largest is refused, one above the plausible grams of a day and person is
// asked about before it is taken (a slip of the finger, 150 portions for 150 g, is seldom meant).

#include "framework/cstring.h"

inline constexpr double kLargestFoodGrams = 999999.9;
inline constexpr double kPlausibleGramsPerDay = 1000.0;

// Grams with one decimal in the settings' decimal character ("999999,9"), a negative amount with its sign.
CString FoodGramsText(double grams);
// The box text that refuses an amount below 0 or above the largest; empty for an amount that may be taken.
CString FoodAmountRefusal(double grams);
// The question before an unusually large amount of the named food is taken.
CString LargeFoodAmountQuestion(double grams, const CString& food);
