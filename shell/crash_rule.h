#pragma once
// The crash rule of the start: a counter in the settings, raised at each start while crash detection is
// on; at its maximum, or on the first start after set-up, it starts again at 0 and this start restores
// the temporarily saved data.

#include "framework/types.h"

struct CrashDecision {
  bool restore = false;
  bool write_counter = false;
  LONG counter = 0;
};

CrashDecision ApplyCrashRule(bool detection_on, LONG counter, LONG maximum, bool after_setup);
