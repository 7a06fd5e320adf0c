#pragma once
// The recommendation text of a nutrient for its eater profile: the diet library answers it, the profile's
// users ask through this hook (set when the diet library starts; null before).

#include "framework/types.h"

class CKDFuzzy;

// Into out (256 bytes): the recommendation of the definition for the presentation (a negative one -p - 1
// without formulas), factor and same-unit flag, rounded to the decimals with the same unit; answers out.
using RecommendationTextHook = char* (*)(char* out, const CKDFuzzy* definition, LONG presentation, double factor,
                                         LONG same_unit, LONG decimals);

inline RecommendationTextHook& RecommendationHook() {
  static RecommendationTextHook hook = nullptr;
  return hook;
}
