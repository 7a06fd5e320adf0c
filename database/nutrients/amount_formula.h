#pragma once
// The amount formulas of protocol items' minimum and maximum marks: "MIN(IST,number)", or operands
// (numbers, the actual amount IST and the strength factor I) joined by +, - and *, evaluated from left
// to right without precedence.

#include "framework/collections.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CVerzehrRec;

using AmountFormulaVariables = framework::MapStringTo<double>;

inline constexpr LONG kAmountFormulaEmpty = 11500;
inline constexpr LONG kAmountFormulaOperandMissing = 11501;
inline constexpr LONG kAmountFormulaOperandUnknown = 11502;

// Trims the formula in place and evaluates it with IST the actual amount and I the factor of the
// distance's optimisation strength (1, 2 or 4). 1 when it was evaluated without error; 0 for a formula
// that is empty after trimming (nothing stored) or faulty (stored as far as it got, with a stop box).
BOOL InterpretAmountFormula(CString& formula, double actual, LONG distance, double* result);
// The stop box's text for a formula the language refuses: the formula, the reason and what is allowed.
CString AmountFormulaRefusal(const CString& formula, LONG error, const CString& error_text);
// The value of a formula (upper-cased in place); error and error_text tell what stopped it.
double EvaluateAmountFormula(CString& formula, const AmountFormulaVariables& variables, LONG& error,
                             CString& error_text);

// The consumption record's limits from their formulas on its amount: field 14 from the formula of
// field 16, field 13 from that of field 17; negative limits become 0, an empty or faulty formula a
// blank 0.
void RecalcMinMaxAmounts(CVerzehrRec& row, LONG distance);
