#pragma once
// Allocations of the test program's own thread made to fail: the failure any export can meet.

namespace failing_allocations {

// While on, every allocation of this thread fails.
void FailAll(bool on);
// The allocation after the next `skip` ones fails, once; the others succeed.
void FailOnce(int skip = 0);

}  // namespace failing_allocations
