#pragma once
// The sizes of a grid's columns or rows along one axis. Prefix sums over the sizes answer offsets and
// "which item lies at this distance" in logarithmic time, so that moves, paging, limits and hit tests
// cost the same in a grid of ten rows and one of a million. In uniform mode every item has the default
// size and no per-item array exists.

#include <cstdint>
#include <vector>

class GridAxis {
 public:
  explicit GridAxis(int default_size) : default_size_(default_size) {}

  int Count() const { return count_; }
  bool IsUniform() const { return uniform_; }
  // The size of new items, and of every item in uniform mode.
  int DefaultSize() const { return default_size_; }
  void SetDefaultSize(int size) { default_size_ = size; }

  // Drops the per-item array for good: every item now has the default size.
  void SwitchToUniform();
  // Back to per-item sizes, every item at the default size.
  void SwitchToPerItem();
  // New items get the default size; remaining ones keep theirs.
  void Resize(int count);

  // index must lie in 0 to Count()-1.
  int Size(int index) const;
  void SetSize(int index, int size);
  // A new item of the given size before index (0 to Count()); the later ones move up by one.
  void Insert(int index, int size);
  void Erase(int index);

  // The sum of the sizes of the items before index (0 to Count()).
  int64_t Offset(int index) const;
  int64_t Sum(int first, int end) const { return Offset(end) - Offset(first); }
  // The smallest k in 0 to Count() with Offset(k) >= value; Count()+1 when there is none.
  int LowerBound(int64_t value) const;
  // The smallest k with Offset(k) > value; Count()+1 when there is none.
  int UpperBound(int64_t value) const { return LowerBound(value + 1); }

 private:
  void Rebuild();

  int count_ = 0;
  int default_size_;
  bool uniform_ = false;
  std::vector<int> sizes_;
  std::vector<int64_t> tree_;  // Fenwick tree over sizes_, one-based
};
