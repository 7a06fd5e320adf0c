#include "failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool fail_all = false;
thread_local int fail_once_after = -1;  // allocations to let pass before the one that fails; -1 none

bool FailsNow() {
  if (fail_all) return true;
  if (fail_once_after < 0) return false;
  return fail_once_after-- == 0;
}

}  // namespace

void* operator new(std::size_t size) {
  if (FailsNow()) throw std::bad_alloc();
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

namespace failing_allocations {

void FailAll(bool on) { fail_all = on; }
void FailOnce(int skip) { fail_once_after = skip; }

}  // namespace failing_allocations
