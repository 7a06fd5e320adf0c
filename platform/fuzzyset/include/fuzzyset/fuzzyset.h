#pragma once
// The fuzzy-set library: rates an amount of a nutrient or indicator between 0 and 1 under the curve of a
// fuzzy definition. One store of numbered curve slots for the whole process (a shared library, so every
// deliverable sees the same slots); a slot keeps its curve until it is set again. No call fails. It sits
// on the framework layer alone; the analysis output draws the ratings it gives.
//
// Curves by the limit kind (0 NORM, anything else LIMIT) and the limits:
// - NORM with REF or LOW: NULL at amount 0 rising to 0.5 at LOW and to 1 at REF; 1 up to UPPER; falling
//   to 0.5 half-way to BAD and to 0 at BAD; 0 beyond. NULL is a value 0..1 (0 when not given).
// - NORM with REF and LOW 0: 1 up to UPPER, 0.5 half-way to BAD, 0 from BAD on.
// - LIMIT: 1 up to LOW, 0.5 at REF, 0 from 2 REF - LOW on.
// Limits out of order are pulled into order (each at least the one before it, LOW at least 0); a limit
// that is not a number counts as 0. A slot that was never set rates every amount 1.
//
// The curve kind (set with the session's globals) shapes each half of a flank between the limits:
// 1 hyperbolic-parabolic (parabolic at the 1 level, hyperbolic towards the floor), 2 parabolic (smooth at
// both ends), 3 straight lines, 4 the rising flank hyperbolic-parabolic and each falling flank one cubic
// with the start slope P1 and the end slope P2 (values per flank length); 0, 5 and every other kind the
// standard curve: kind 4 with both slopes 0 ("Standard Kurve (hyp.-para. kub.)").

#include "framework/types.h"

// The mark of what the fuzzy-set layer exports: C functions, as the system calls them.
#define FUZZYSET_API __attribute__((visibility("default")))

extern "C" {

// Any 32-bit number names a slot.
FUZZYSET_API void FUZZYSET_SelectIndex(LONG index);
FUZZYSET_API void FUZZYSET_SetParameters(LONG limit, double ref, double low, double upper, double bad,
                                         double null_value);
// The rating of the amount under the selected slot's curve, 0..1; negative amounts rate as 0, an amount
// that is not a number rates 0.
FUZZYSET_API double FUZZYSET_GetValueAt(double amount);

// The evaluation-mark settings of a session: operator kind, its LP and Swiss-3 parameters, curve kind
// and the two slopes of kind 4. They hold for every slot.
FUZZYSET_API void FUZZYSET_SetGlobals(short operator_kind, float lp, float sw3, short curve, float start_slope,
                                      float end_slope);
// Any output may be null: operator kind, Swiss-3 parameter, curve kind, start slope P1, end slope P2.
FUZZYSET_API void FUZZYSET_GetGlobals(short* operator_kind, float* sw3, short* curve, float* p1, float* p2);

// The harmonic-minimum total of ratings: the geometric mean of their minimum and their harmonic mean,
// 0..1. Values are taken within 0..1 (not a number as 0); no values (or none given) give 1.
FUZZYSET_API double xyFUZZYSET_TotalFuzzyMinHarmonic(const double* values, LONG count);
}
