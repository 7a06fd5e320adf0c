#pragma once
// Derived nutrients: the codes whose values are sums of others, with their formula texts.

#include "framework/types.h"

namespace tamsil {

// The formula text of a derived nutrient, or null for any other code.
const char* DerivedFormula(const char* code);

}  // namespace tamsil
