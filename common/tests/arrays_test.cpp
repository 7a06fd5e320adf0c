/*
 * Exercises growable arrays of doubles and pointers: how capacity follows the count, what slots
 * hold after growing and shrinking, and how sorting, searching and merging behave. Small integers
 * stand in for pointers, so contents can be compared as plain number lists through the helpers
 * that fill an array and read it back. Sorts and searches take callbacks that report equality as
 * 0. The table of sizes runs on one array in sequence, so its rows depend on their order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/arrays/growable_arrays.h"

namespace {

// The integer is only carried in the pointer's bits. Such pointers must not be dereferenced or
// passed to FreeAll.
void* P(std::intptr_t v) { return reinterpret_cast<void*>(v); }
std::intptr_t V(void* p) { return reinterpret_cast<std::intptr_t>(p); }

std::vector<std::intptr_t> Values(const CPointerArray& a) {
  std::vector<std::intptr_t> out;
  // Reads the raw block up to the count, because indexing the array itself can grow it and so
  // change what is being checked.
  for (int i = 0; i < a.GetCount(); ++i) out.push_back(V(a.GetData()[i]));
  return out;
}

CPointerArray Filled(std::vector<std::intptr_t> values) {
  CPointerArray a;
  for (auto v : values) a.Add(P(v));
  return a;
}

}  // namespace

TEST(GrowableArray, CapacityFollowsCountInStepsOfSixteen) {
  struct Case {
    int size;
    int count;
    int capacity;
  };
  // Applied in order to one array.
  const Case cases[] = {{17, 17, 32}, {16, 16, 16}, {-1, 16, 16}, {16, 16, 16}, {1, 1, 16},
                        {33, 33, 48}, {32, 32, 32}, {0, 0, 0},    {0, 0, 0}};
  CDoubleArray a;
  for (const Case& c : cases) {
    a.SetSize(c.size);
    EXPECT_EQ(c.count, a.GetCount()) << c.size;
    EXPECT_EQ(c.capacity, a.GetCapacity()) << c.size;
  }
  EXPECT_EQ(nullptr, a.GetData());
}

TEST(GrowableArray, NewSlotsAreZeroAndShrinkingKeepsValues) {
  CDoubleArray a;
  a.SetSize(17);
  // Runs to the capacity of 32, not the count of 17, since the spare slots must be zero as well.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(0.0, a.GetData()[i]) << i;
  for (int i = 0; i < 17; ++i) a[i] = i + 0.5;
  // Going from 17 to 16 crosses a step, so capacity drops from 32 to 16 and the remaining values
  // have to survive that.
  a.SetSize(16);
  ASSERT_EQ(16, a.GetCapacity());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i + 0.5, a[i]);
}

TEST(GrowableArray, SlotsBeyondTheCountKeepTheirValues) {
  CPointerArray a;
  for (int i = 0; i < 20; ++i) a[i] = P(i + 100);
  // 18 and 20 both round up to 32, so the block stays and slots 18 and 19 still hold 118 and 119.
  // Lowering the count does not clear them.
  a.SetSize(18);
  a.SetSize(20);
  EXPECT_EQ(32, a.GetCapacity());
  EXPECT_EQ(118, V(a[18]));
  EXPECT_EQ(119, V(a[19]));
}

TEST(GrowableArray, AccessBeyondTheEndGrows) {
  CDoubleArray a;
  for (int i = 0; i < 3; ++i) a[i] = 1.0;
  // Writing at index 40 makes the count 41, which rounds up to 48. The skipped slots 3 to 39 must
  // read as zero.
  a[40] = 7.0;
  EXPECT_EQ(41, a.GetCount());
  EXPECT_EQ(48, a.GetCapacity());
  for (int i = 3; i < 40; ++i) EXPECT_EQ(0.0, a[i]) << i;
  EXPECT_EQ(7.0, *a.ElementAt(40));
}

TEST(GrowableArray, NegativeIndexThrowsUserException) {
  CPointerArray a = Filled({1, 2});
  EXPECT_THROW(a[-1], CUserException);
  EXPECT_THROW(a.ElementAt(-1), CUserException);
  EXPECT_THROW(a.InsertAt(-1, P(5)), CUserException);
  EXPECT_THROW(a.RemoveAt(-1), CUserException);
  EXPECT_THROW(a.GetAtOrNull(-1), CUserException);
  CDoubleArray d;
  EXPECT_THROW(d[-3], CUserException);
  // A rejected index must leave the array as it was, with neither count nor elements changed.
  EXPECT_EQ((std::vector<std::intptr_t>{1, 2}), Values(a));
}

TEST(GrowableArray, InsertAndRemoveCases) {
  struct Case {
    const char* what;
    std::vector<std::intptr_t> start;
    int insert_at;  // -2: remove instead
    int remove_at;
    std::vector<std::intptr_t> expected;
  };
  const Case cases[] = {
      {"insert in front", {1, 2, 3}, 0, -1, {9, 1, 2, 3}},
      {"insert in the middle", {1, 2, 3}, 1, -1, {1, 9, 2, 3}},
      {"insert at the count appends", {1, 2, 3}, 3, -1, {1, 2, 3, 9}},
      {"insert beyond the count stores the value", {1, 2}, 4, -1, {1, 2, 0, 0, 9}},
      {"insert into an empty array", {}, 0, -1, {9}},
      {"remove the first", {1, 2, 3}, -2, 0, {2, 3}},
      {"remove the last", {1, 2, 3}, -2, 2, {1, 2}},
      {"remove at the count does nothing", {1, 2, 3}, -2, 3, {1, 2, 3}},
      {"remove the only one frees the block", {1}, -2, 0, {}},
  };
  for (const Case& c : cases) {
    CPointerArray a = Filled(c.start);
    // Insert rows leave remove_at unused. The marker is -2, and the indices handed to either call
    // are all valid or beyond the end, never negative.
    if (c.insert_at != -2)
      a.InsertAt(c.insert_at, P(9));
    else
      a.RemoveAt(c.remove_at);
    EXPECT_EQ(c.expected, Values(a)) << c.what;
  }
}

TEST(GrowableArray, RemoveClearsTheVacatedSlot) {
  CPointerArray a = Filled({1, 2, 3});
  a.RemoveAt(0);
  // Growing back to 3 stays within the same 16 slots, so slot 2 shows what RemoveAt left there. It
  // has to be null, not the old 3, unlike a slot given up through SetSize.
  a.SetSize(3);
  EXPECT_EQ(0, V(a[2]));
}

TEST(PointerArray, GetAtOrNullNeverGrows) {
  CPointerArray a = Filled({5, 6});
  EXPECT_EQ(6, V(a.GetAtOrNull(1)));
  EXPECT_EQ(nullptr, a.GetAtOrNull(2));
  EXPECT_EQ(nullptr, a.GetAtOrNull(1000));
  EXPECT_EQ(2, a.GetCount());
}

TEST(PointerArray, CopyTakesCountAndElements) {
  CPointerArray a = Filled({1, 2, 3});
  // Eighteen elements need 32 slots. After copying three, the capacity must be 16, so the target
  // shrinks as well as taking the values.
  CPointerArray b = Filled({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
  b.Copy(a);
  EXPECT_EQ((std::vector<std::intptr_t>{1, 2, 3}), Values(b));
  EXPECT_EQ(16, b.GetCapacity());
  CDoubleArray x, y;
  x[2] = 2.5;
  y.Copy(x);
  EXPECT_EQ(3, y.GetCount());
  EXPECT_EQ(2.5, y[2]);
}

namespace {

// Compares instead of subtracting, as a difference of two pointer-sized integers may not fit into
// the int result.
int CompareValues(void* a, void* b) { return V(a) > V(b) ? 1 : V(a) < V(b) ? -1 : 0; }
// Elements carry a key in the tens and an identity in the units.
int CompareTens(void* a, void* b) { return CompareValues(P(V(a) / 10), P(V(b) / 10)); }
// The extra argument scales the result, so passing -1 turns the order round.
int CompareDescending(void* a, void* b, INT_PTR sign) { return int(sign) * CompareValues(a, b); }
// Returns 0 for a match, like a comparison, and not a true value.
int IsEqualTo(void* element, INT_PTR data) { return V(element) == data ? 0 : 1; }
int CompareToKey(void* element, void* key) { return CompareValues(element, key); }

}  // namespace

TEST(PointerArray, Sorts) {
  struct Case {
    const char* what;
    std::vector<std::intptr_t> start;
    void (*sort)(CPointerArray&);
    std::vector<std::intptr_t> expected;
  };
  // In the stability row the keys are the tens: 21, 11, 22, 12 compare as 2, 1, 2, 1. Equal keys
  // must keep their order, so the units still run 1, 2, 3 within each group.
  const Case cases[] = {
      {"shell sort", {5, 1, 4, 2, 3}, [](CPointerArray& a) { a.ShellSort(CompareValues); }, {1, 2, 3, 4, 5}},
      {"shell sort, reversed",
       {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
       [](CPointerArray& a) { a.ShellSort(CompareValues); },
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"shell sort with data",
       {5, 1, 4, 2, 3},
       [](CPointerArray& a) { a.ShellSortWithData(CompareDescending, -1); },
       {5, 4, 3, 2, 1}},
      {"bubble sort", {5, 1, 4, 2, 3}, [](CPointerArray& a) { a.BubbleSort(CompareValues); }, {1, 2, 3, 4, 5}},
      {"bubble sort is stable",
       {21, 11, 22, 12, 23, 13},
       [](CPointerArray& a) { a.BubbleSort(CompareTens); },
       {11, 12, 13, 21, 22, 23}},
      {"bubble sort with data",
       {1, 3, 2},
       [](CPointerArray& a) { a.BubbleSortWithData(CompareDescending, -1); },
       {3, 2, 1}},
      {"one element", {4}, [](CPointerArray& a) { a.ShellSort(CompareValues); }, {4}},
      {"empty", {}, [](CPointerArray& a) { a.BubbleSort(CompareValues); }, {}},
  };
  for (const Case& c : cases) {
    CPointerArray a = Filled(c.start);
    c.sort(a);
    EXPECT_EQ(c.expected, Values(a)) << c.what;
  }
}

TEST(PointerArray, FindAndSearch) {
  CPointerArray empty;
  EXPECT_EQ(-1, empty.FindIf(IsEqualTo, 3));
  EXPECT_EQ(-1, empty.BinarySearch(CompareToKey, P(3)));
  CPointerArray a = Filled({2, 4, 6, 8, 10, 12});
  EXPECT_EQ(2, a.FindIf(IsEqualTo, 6));
  EXPECT_EQ(-1, a.FindIf(IsEqualTo, 7));
  // Value 2 * i + 2 sits at index i, so every position is found once, including both ends. The
  // misses that follow lie between two elements, below the first and above the last.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(i, a.BinarySearch(CompareToKey, P(2 * i + 2)));
  EXPECT_EQ(-1, a.BinarySearch(CompareToKey, P(7)));
  EXPECT_EQ(-1, a.BinarySearch(CompareToKey, P(1)));
  EXPECT_EQ(-1, a.BinarySearch(CompareToKey, P(13)));
}

TEST(PointerArray, AppendMissingAddsOnlyNewElements) {
  CPointerArray a = Filled({1, 3});
  const CPointerArray other = Filled({3, 4, 1, 5});
  // 3 and 1 are already present and are skipped. 4 and 5 go to the end in the order of the other
  // array.
  a.AppendMissing(IsEqualTo, other);
  EXPECT_EQ((std::vector<std::intptr_t>{1, 3, 4, 5}), Values(a));
}

TEST(PointerArray, FreeAllFreesElementsAndEmpties) {
  CPointerArray a;
  // FreeAll releases the elements themselves, so each one has to be a heap block of its own here.
  for (int i = 0; i < 20; ++i) a.Add(std::malloc(16));
  a.FreeAll();
  EXPECT_EQ(0, a.GetCount());
  EXPECT_EQ(0, a.GetCapacity());
  EXPECT_EQ(nullptr, a.GetData());
}
