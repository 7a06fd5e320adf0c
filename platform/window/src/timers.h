#pragma once
// The loop's side of the timers.

namespace window::detail {

int DispatchDueTimers();
// -1 when no timer is set.
int MillisecondsToNextTimer();

}  // namespace window::detail
