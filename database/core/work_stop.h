#pragma once
// Whether long work of the library stops when the user pressed the progress bar's "Abbrechen": it does,
// unless a caller that must finish (a restore, whose data would be half taken over) runs it under a
// StopRefused scope.

#include "framework/types.h"

class StopRefused {
 public:
  StopRefused();
  ~StopRefused();
  StopRefused(const StopRefused&) = delete;
  StopRefused& operator=(const StopRefused&) = delete;
};

// The bar's answer to a move (non-zero: the user asked to stop) as the work takes it.
bool StopAsked(LONG bar_answer);
