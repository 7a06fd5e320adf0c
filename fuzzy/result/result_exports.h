#pragma once
// The library's one result model and its column list, as the result-display exports keep them.

#include "result/result_model.h"

namespace morvax {

// The current result model; null when none is open.
CKDDisplayAnalysisOptimization* CurrentResult();
// Deletes the model and its column list; the library's end calls it.
void CloseResult();
// The density rows of the current model for the period's days and totals; nothing without a model.
void ComputeEnergyDensityRows(double days, const PeriodTotals& totals);

}  // namespace morvax
