/*
 * Counts the living StopRefused scopes, so nested ones add up; StopAsked needs zero.
 */
#include "core/work_stop.h"

namespace {

int& Refusals() {
  static int refusals = 0;
  return refusals;
}

}  // namespace

StopRefused::StopRefused() { ++Refusals(); }
StopRefused::~StopRefused() { --Refusals(); }

bool StopAsked(LONG bar_answer) { return bar_answer != 0 && Refusals() == 0; }
