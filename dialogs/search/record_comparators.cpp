/*
 * Copies one 32-bit field out of each record with memcpy, which needs no alignment, and compares
 * rather than subtracts, so that extreme values cannot overflow.
 */
#include "search/record_comparators.h"

#include <cstdint>
#include <cstring>

namespace {

int CompareField(const void* first, const void* second, int index) {
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::memcpy(&a, static_cast<const char*>(first) + index * sizeof a, sizeof a);
  std::memcpy(&b, static_cast<const char*>(second) + index * sizeof b, sizeof b);
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

int CompareFirstInt(void* first, void* second) { return CompareField(first, second, 0); }
// Index 6 starts at byte 24, so both records need at least 28 bytes.
int CompareSeventhInt(void* first, void* second) { return CompareField(first, second, 6); }
