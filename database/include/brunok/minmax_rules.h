#pragma once
// The minimum and maximum amounts of a session's consumption rows set by rule before an optimisation:
// the customer settings for every row, both bounds of one row directly, and the branded diet line's first
// step.

#include "brunok/api.h"
#include "common/key/foodstuff_key.h"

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

// What the branded diet line's first step asks of the diet library, which lies above this one: the product
// that stands for a pseudo-nutrient code, all the line's products (foodstuff keys, appended, then deleted)
// and whether a modifier is a vitamin product. The diet library hands them over before it calls the step.
class CPointerArray;
struct KLBrandedLineLookups {
  const char* (*productOfCode)(const char* code, double* amount, const CPointerArray* diets, const char** second_key,
                               double* second_amount) = nullptr;
  LONG (*allProducts)(CPointerArray* list) = nullptr;
  void (*removeAllProducts)(CPointerArray* list) = nullptr;
  LONG (*isVitaminProduct)(LONG modifier) = nullptr;
};
// Null forgets them; the step then only applies the customer settings.
BRUNOK_API void KLSetBrandedLineLookups(const KLBrandedLineLookups* lookups);
// The customer settings with the special products fixed at zero (row rule 4 with fix_others, else 3);
// then, of the fuzzy sets (CKDFuzzy*, sorted by their zero value), those up to a zero value of 0.5 fix their
// products at the portion x multiplier x factor and the others free them; a vitamin product among the
// diets (KDDietEntry*) frees the vitamin product. product_key gets the last product's key. One unit of
// work: 1 when done, 0 for a null session or no fuzzy sets, 47 and no row changed when a write failed.
BRUNOK_API LONG KLSetMinMaxForNuvessa_FirstStep(HWND first, const CFK* session, const CPointerArray* fuzzy_sets,
                                                const CPointerArray* diets, const LONG* multiplier, CFK* product_key,
                                                LONG fix_others);
