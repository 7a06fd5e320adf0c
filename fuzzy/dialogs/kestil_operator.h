#pragma once
// The evaluation-mark operator of a session (dialog 130): the aggregation operator, the curve shape, the
// LP and Swiss-3 parameters and the two slopes of a curve, stored in the session record; the dialog may
// also end asking for the analysis or the optimisation to run again. Each way that stores the choice
// sends the session's key to the plan module's window (206), whose open plan of it then rates with it.

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

namespace morvax {

inline constexpr SHORT kKestilAnalysis = 10;
inline constexpr SHORT kKestilOptimisation = 11;
// 1 OK, 2 Cancel, 10 analysis or 11 optimisation requested, -1 when the dialog could not be made. The out
// values get the parameters the session held when the dialog opened.
SHORT RunKestilOperatorDialog(HWND parent, const CFK& session, double* lp, double* sw3);

}  // namespace morvax
