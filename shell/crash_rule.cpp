/*
 * Works from its arguments alone; storing the counter and restoring the data are left to the
 * caller.
 */
#include "crash_rule.h"

CrashDecision ApplyCrashRule(bool detection_on, LONG counter, LONG maximum, bool after_setup) {
  CrashDecision decision;
  if (!detection_on) return decision;
  decision.write_counter = true;
  if (counter >= maximum || after_setup) {
    decision.restore = true;
    decision.counter = 0;
  } else {
    // A negative counter is treated like 0: both -5 and 0 give 1.
    decision.counter = counter < 0 ? 1 : counter + 1;
  }
  return decision;
}
