/*
 * Sorts, searches, merges and frees pointer arrays, leaving the meaning of the elements to
 * callbacks. The sorts exchange pointers in place through two shared templates, for which the
 * public methods turn a compare result above 0 into "greater".
 */
#include "common/arrays/growable_arrays.h"

#include <utility>

void CPointerArray::FreeAll() {
  // Each element must come from the C heap and occur once, or it would be freed twice.
  for (int i = 0; i < GetCount(); ++i) std::free(GetData()[i]);
  SetSize(0);
}

namespace {

template <typename Greater>
void BubbleSortSlots(void** slot, int count, Greater greater) {
  if (count < 2) return;
  int limit = count - 1;
  while (limit > 0) {
    int last = 0;
    for (int i = 0; i < limit; ++i) {
      if (greater(slot[i], slot[i + 1])) {
        std::swap(slot[i], slot[i + 1]);
        last = i;
      }
    }
    // Behind the last exchange everything is in order, so the next pass stops there; a pass
    // without exchanges ends the sort.
    limit = last;
  }
}

template <typename Greater>
void ShellSortSlots(void** slot, int count, Greater greater) {
  if (count < 2) return;
  // Bubble passes over elements gap apart, with the gap halved down to 1. Equal elements can
  // change order: in 2a, 2b, 1, 3 the first gap of 2 exchanges 2a with 1 and puts it behind 2b.
  for (int gap = count / 2; gap > 0;) {
    int limit = count - gap - 1;
    int last = 0;
    do {
      last = 0;
      for (int i = 0; i <= limit; ++i) {
        if (greater(slot[i], slot[i + gap])) {
          std::swap(slot[i], slot[i + gap]);
          last = i;
        }
      }
      limit = last - gap;
    } while (last > 0);
    gap /= 2;
  }
}

}  // namespace

void CPointerArray::BubbleSort(Compare compare) {
  BubbleSortSlots(GetData(), GetCount(), [compare](void* a, void* b) { return compare(a, b) > 0; });
}

void CPointerArray::BubbleSortWithData(CompareWithData compare, INT_PTR data) {
  BubbleSortSlots(GetData(), GetCount(), [compare, data](void* a, void* b) { return compare(a, b, data) > 0; });
}

void CPointerArray::ShellSort(Compare compare) {
  ShellSortSlots(GetData(), GetCount(), [compare](void* a, void* b) { return compare(a, b) > 0; });
}

void CPointerArray::ShellSortWithData(CompareWithData compare, INT_PTR data) {
  ShellSortSlots(GetData(), GetCount(), [compare, data](void* a, void* b) { return compare(a, b, data) > 0; });
}

int CPointerArray::FindIf(Test test, INT_PTR data) const {
  for (int i = 0; i < GetCount(); ++i)
    if (test(GetData()[i], data) == 0) return i;
  return -1;
}

// The array must be ascending in the order compare uses. Among several matches, whichever is hit
// first is returned, not necessarily the lowest index.
int CPointerArray::BinarySearch(KeyCompare compare, void* key) const {
  int lo = 0;
  int hi = GetCount() - 1;
  while (hi >= lo) {
    const int mid = lo + (hi - lo) / 2;
    const int r = compare(GetData()[mid], key);
    if (r == 0) return mid;
    if (r < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

void CPointerArray::AppendMissing(Test test, const CPointerArray& other) {
  for (int i = 0; i < other.GetCount(); ++i) {
    void* element = other.GetData()[i];
    // The element itself is the test's data. The search covers elements just appended, so matching
    // ones within other are added once.
    if (FindIf(test, reinterpret_cast<INT_PTR>(element)) == -1) (*this)[GetCount()] = element;
  }
}
