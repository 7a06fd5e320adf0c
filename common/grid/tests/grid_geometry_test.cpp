/*
 * Holds GridAxis, which converts between item indices and pixel offsets, against a slow walk over
 * a plain vector. Each change is made to both the axis and the vector, and ExpectMatchesWalk then
 * compares offsets and searches. The uniform and empty cases are also checked with fixed numbers.
 */
#include "common/grid/grid_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The answers a plain walk over the sizes gives, to hold the prefix sums against.
int64_t WalkOffset(const std::vector<int>& sizes, int index) {
  int64_t sum = 0;
  for (int i = 0; i < index; ++i) sum += sizes[i];
  return sum;
}

// Finds the first index whose offset is at least the value, or the item count plus 1 if even the
// total is smaller. Sizes 20 and 20 have the offsets 0, 20 and 40, so 21 gives 2 and 41 gives 3.
int WalkLowerBound(const std::vector<int>& sizes, int64_t value) {
  for (int k = 0; k <= static_cast<int>(sizes.size()); ++k)
    if (WalkOffset(sizes, k) >= value) return k;
  return static_cast<int>(sizes.size()) + 1;
}

void ExpectMatchesWalk(const GridAxis& axis, const std::vector<int>& sizes) {
  ASSERT_EQ(axis.Count(), static_cast<int>(sizes.size()));
  const int64_t total = WalkOffset(sizes, static_cast<int>(sizes.size()));
  for (int i = 0; i <= axis.Count(); ++i) EXPECT_EQ(axis.Offset(i), WalkOffset(sizes, i)) << "offset " << i;
  // The range goes past both ends to cover values before the first item and beyond the total.
  for (int64_t v = -2; v <= total + 2; ++v) {
    EXPECT_EQ(axis.LowerBound(v), WalkLowerBound(sizes, v)) << "lower bound " << v;
    // Offsets are whole numbers, so the first offset above v is the first one of at least v + 1.
    EXPECT_EQ(axis.UpperBound(v), WalkLowerBound(sizes, v + 1)) << "upper bound " << v;
  }
}

TEST(GridAxis, PrefixSumsAgreeWithAWalkThroughEditsAndHiddenItems) {
  GridAxis axis(20);
  axis.Resize(7);
  std::vector<int> sizes(7, 20);
  ExpectMatchesWalk(axis, sizes);

  // Zero sizes (hidden rows) and a tall one; then structural edits.
  axis.SetSize(2, 0);
  sizes[2] = 0;
  axis.SetSize(3, 0);
  sizes[3] = 0;
  axis.SetSize(5, 75);
  sizes[5] = 75;
  ExpectMatchesWalk(axis, sizes);

  axis.Insert(0, 13);
  sizes.insert(sizes.begin(), 13);
  // The first insertion made eight items, so index 8 appends at the end. Index 4 then names one of
  // the two hidden items.
  axis.Insert(8, 4);
  sizes.insert(sizes.end(), 4);
  axis.Erase(4);
  sizes.erase(sizes.begin() + 4);
  ExpectMatchesWalk(axis, sizes);

  axis.Resize(3);
  sizes.resize(3);
  // Items added by growing get the default size, not the sizes cut off before.
  axis.Resize(5);
  sizes.resize(5, 20);
  ExpectMatchesWalk(axis, sizes);
}

TEST(GridAxis, ItemsAppendedOneAtATimeKeepThePrefixSums) {
  GridAxis axis(20);
  std::vector<int> sizes;
  for (int i = 0; i < 70; ++i) {
    axis.Resize(i + 1);
    sizes.push_back(20);
    if (i % 3 == 0) {
      axis.SetSize(i, i % 7);
      sizes[i] = i % 7;
    }
  }
  ExpectMatchesWalk(axis, sizes);
  // Item 33 had the size 5 (33 % 7) before the cut and must return with the default 20.
  axis.Resize(33);
  sizes.resize(33);
  axis.Resize(34);
  sizes.push_back(20);
  ExpectMatchesWalk(axis, sizes);
}

TEST(GridAxis, UniformModeGivesEveryItemTheDefaultSize) {
  GridAxis axis(20);
  axis.Resize(4);
  axis.SetSize(1, 50);
  axis.SwitchToUniform();
  EXPECT_EQ(axis.Size(1), 20);
  axis.Resize(1000000);
  EXPECT_EQ(axis.Offset(1000000), 20000000);
  // The offsets are multiples of 20: 60 is the first at or above 41 and also the first above 40,
  // hence index 3 twice.
  EXPECT_EQ(axis.LowerBound(41), 3);
  EXPECT_EQ(axis.UpperBound(40), 3);
  EXPECT_EQ(axis.LowerBound(20000001), 1000001);

  // Setting one size in uniform mode sets them all.
  axis.SetSize(5, 30);
  EXPECT_EQ(axis.DefaultSize(), 30);
  EXPECT_EQ(axis.Offset(10), 300);

  // With size 0 all offsets are 0, so a search that divided by the size would fail here; no index
  // reaches 1.
  axis.SetDefaultSize(0);
  EXPECT_EQ(axis.LowerBound(0), 0);
  EXPECT_EQ(axis.LowerBound(1), 1000001);

  axis.SetDefaultSize(20);
  axis.Resize(6);
  axis.SwitchToPerItem();
  ExpectMatchesWalk(axis, std::vector<int>(6, 20));
}

TEST(GridAxis, AnEmptyAxisHasNoItemsToFind) {
  GridAxis axis(20);
  EXPECT_EQ(axis.Offset(0), 0);
  EXPECT_EQ(axis.LowerBound(0), 0);
  // The only offset is 0, so any larger value gives the count plus 1.
  EXPECT_EQ(axis.LowerBound(1), 1);
}

}  // namespace
