/*
 * Checks the maps, arrays and lists, above all the properties callers can observe: iteration
 * order, growth and which positions survive a change. The order of a map follows from its hash and
 * table size, so the expected sequences are computed by hand from the bucket numbers. Invalid
 * indices and access to an empty list must throw.
 */
#include "framework/collections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Keys(const CMapStringToString& map) {
  std::vector<std::string> keys;
  CString key, value;
  // GetNextAssoc moves pos on and sets it to null after the last entry, which ends the loop.
  for (POSITION pos = map.GetStartPosition(); pos;) {
    map.GetNextAssoc(pos, key, value);
    keys.push_back(key.str());
  }
  return keys;
}

TEST(CMapStringToString, IteratesByBucketNewestFirstWithinABucket) {
  // Buckets of 17: "ab" 1, "q" 11, "a" and "r" 12, "b" 13, "c" 14.
  CMapStringToString map;
  // "a" hashes to 97 and "r" to 114, and both leave 12 when divided by 17. "r" was added later and
  // so comes first in that bucket. "ab" hashes to 3299 and lands in bucket 1, ahead of all others.
  for (const char* key : {"a", "b", "c", "r", "q", "ab"}) map[key] = CString(key) + "!";
  EXPECT_EQ(17u, map.GetHashTableSize());
  EXPECT_EQ((std::vector<std::string>{"ab", "q", "r", "a", "b", "c"}), Keys(map));

  EXPECT_TRUE(map.RemoveKey("r"));
  EXPECT_FALSE(map.RemoveKey("r"));
  map["a"] = "new";  // an existing key keeps its place
  EXPECT_EQ((std::vector<std::string>{"ab", "q", "a", "b", "c"}), Keys(map));
  CString value;
  ASSERT_TRUE(map.Lookup("a", value));
  EXPECT_EQ(CString("new"), value);
  // Keys are case-sensitive.
  EXPECT_FALSE(map.Lookup("A", value));
  EXPECT_EQ(5, map.GetCount());
}

TEST(CMapStringToString, HashTableSizeChangesTheOrder) {
  // Buckets of 7: "b" 0, "c" 1, "r" 2, "a" 6.
  CMapStringToString map;
  // The size is set while the map is still empty, so every key is placed by the remainder of 7.
  map.InitHashTable(7);
  for (const char* key : {"a", "b", "c", "r"}) map[key] = key;
  EXPECT_EQ((std::vector<std::string>{"b", "c", "r", "a"}), Keys(map));
  EXPECT_EQ(17u, CMapStringToPtr().GetHashTableSize());
}

TEST(FrameworkHash, AddsThirtyThreeTimesTheHashAndEachSignedByte) {
  EXPECT_EQ(97u, framework::HashKey("a"));
  EXPECT_EQ(97u * 33 + 98, framework::HashKey("ab"));
  // The byte 0xE4 counts as -28, not 228, and the sum wraps as unsigned.
  EXPECT_EQ(UINT(-28), framework::HashKey("\xE4"));
}

TEST(CMapStringToPtr, EmptyMapHasNoStartPosition) {
  CMapStringToPtr map;
  EXPECT_EQ(nullptr, map.GetStartPosition());
  void* value = nullptr;
  EXPECT_FALSE(map.Lookup("x", value));
  int target = 0;
  map.SetAt("x", &target);
  ASSERT_TRUE(map.Lookup("x", value));
  EXPECT_EQ(&target, value);
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
}

TEST(CPtrArray, InsertAtBeyondTheEndGrowsWithZeros) {
  CPtrArray array;
  int a = 0, b = 0;
  array.InsertAt(2, &a);
  ASSERT_EQ(3, array.GetSize());
  EXPECT_EQ(nullptr, array[0]);
  EXPECT_EQ(&a, array[2]);
  // The array is now b, b, null, null, a; removing the first two later brings a back to index 2.
  array.InsertAt(0, &b, 2);
  EXPECT_EQ(5, array.GetSize());
  EXPECT_EQ(&b, array[1]);
  array.RemoveAt(0, 2);
  EXPECT_EQ(&a, array[2]);
  EXPECT_THROW(array.GetAt(3), CInvalidArgException);
  // Index 2 is valid, but two elements from there would reach past the size of 3.
  EXPECT_THROW(array.RemoveAt(2, 2), CInvalidArgException);
  array.SetAtGrow(5, &b);
  EXPECT_EQ(6, array.GetSize());
}

TEST(CStringArray, CopiesAndAppendsInOrder) {
  CStringArray first, second;
  first.Add("eins");
  first.Add("zwei");
  second.Copy(first);
  second.Append(first);
  ASSERT_EQ(4, second.GetSize());
  EXPECT_EQ(CString("zwei"), second[3]);
  second.SetSize(1);
  EXPECT_EQ(1, second.GetSize());
  // Slot 2 held "eins" before the array shrank; growing again must give an empty string, not the
  // old text.
  second.SetSize(3);
  EXPECT_TRUE(second[2].IsEmpty());
}

TEST(CObList, KeepsOrderAndPositionsAcrossInsertAndRemove) {
  CPtrList list;
  int v[4] = {};
  const POSITION p1 = list.AddTail(&v[1]);
  list.AddHead(&v[0]);
  const POSITION p3 = list.AddTail(&v[3]);
  list.InsertBefore(p3, &v[2]);
  std::vector<void*> order;
  for (POSITION pos = list.GetHeadPosition(); pos;) order.push_back(list.GetNext(pos));
  EXPECT_EQ((std::vector<void*>{&v[0], &v[1], &v[2], &v[3]}), order);
  // Removing one node leaves the other positions valid, so p3 can still be compared below.
  list.RemoveAt(p1);
  EXPECT_EQ(3, list.GetCount());
  EXPECT_EQ(p3, list.Find(&v[3]));
  EXPECT_EQ(nullptr, list.Find(&v[1]));
  EXPECT_EQ(&v[2], list.GetAt(list.FindIndex(1)));
  POSITION back = list.GetTailPosition();
  // GetPrev returns the element at the position and then steps back, so back now refers to the one
  // before.
  EXPECT_EQ(&v[3], list.GetPrev(back));
  EXPECT_EQ(&v[2], list.GetAt(back));
  EXPECT_EQ(&v[0], list.RemoveHead());
  EXPECT_EQ(&v[3], list.RemoveTail());
  list.RemoveAll();
  EXPECT_THROW(list.GetHead(), CInvalidArgException);
}

}  // namespace
