// The evaluation-mark settings of a session, handed to the fuzzy-set library.

#include "fuzzyset/fuzzyset.h"
#include "library/module_tag.h"
#include "morvax/morvax.h"
#include "win/export_guard.h"

void KDFuzzySetSetGlobals(SHORT operator_kind, float lp, float sw3, SHORT curve, float start_slope, float end_slope) {
  win::GuardExport(kMorvaxModule, __func__,
                   [&] { FUZZYSET_SetGlobals(operator_kind, lp, sw3, curve, start_slope, end_slope); });
}
