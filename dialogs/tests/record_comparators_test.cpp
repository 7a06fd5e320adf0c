// The record orders of the progress dialog's lists, on records of seven 32-bit fields.

#include "search/record_comparators.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/arrays/growable_arrays.h"

namespace {

// The comparators know nothing of this type and go by position alone: the first field is at byte
// 0, the seventh at byte 24.
struct Record {
  std::int32_t fields[7];
};

TEST(RecordComparators, CompareTheFirstAndTheSeventhFieldSigned) {
  struct Case {
    std::int32_t a, b;
    int expected;
  };
  // Read as unsigned, -1 would be the largest value and its pairs with 0 and 2147483647 would come
  // out reversed.
  const Case cases[] = {{5, 5, 0}, {-1, 0, -1}, {0, -1, 1}, {-1, 2147483647, -1}, {-2147483647 - 1, -1, -1}, {7, 3, 1}};
  for (const Case& c : cases) {
    Record a{{c.a, 9, 9, 9, 9, 9, c.a}};
    // The fields between hold 9 against 1, so a comparator that read one of them would return 1
    // for every pair.
    Record b{{c.b, 1, 1, 1, 1, 1, c.b}};
    EXPECT_EQ(c.expected, CompareFirstInt(&a, &b)) << c.a << " " << c.b;
    EXPECT_EQ(c.expected, CompareSeventhInt(&a, &b)) << c.a << " " << c.b;
  }
  // Each reads its own field only.
  Record a{{1, 0, 0, 0, 0, 0, 2}};
  Record b{{2, 0, 0, 0, 0, 0, 1}};
  EXPECT_EQ(-1, CompareFirstInt(&a, &b));
  EXPECT_EQ(1, CompareSeventhInt(&a, &b));
}

TEST(RecordComparators, NewRecordsWithMinusOneSortBeforeEveryPlacedOne) {
  Record records[] = {{{0, 0, 0, 0, 0, 0, 4}},
                      {{0, 0, 0, 0, 0, 0, -1}},
                      {{0, 0, 0, 0, 0, 0, 0}},
                      {{0, 0, 0, 0, 0, 0, -1}},
                      {{0, 0, 0, 0, 0, 0, 2}}};
  // The list holds pointers, so sorting reorders these and leaves the records in place.
  CPointerArray list;
  for (Record& r : records) list.Add(&r);
  list.ShellSort(CompareSeventhInt);
  const std::int32_t expected[] = {-1, -1, 0, 2, 4};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], static_cast<Record*>(list.GetAt(i))->fields[6]) << i;
}

}  // namespace
