/*
 * Keeps the item sizes next to a Fenwick tree of their prefix sums, so that a changed size, an
 * offset or a search by distance costs about log n steps instead of a walk over the items.
 * Changing a size adds the difference to the tree entries that cover it, while inserting or
 * erasing rebuilds the tree in linear time. In uniform mode both arrays stay empty and the answers
 * come from the default size by multiplication and division.
 */
#include "common/grid/grid_geometry.h"

#include <algorithm>

void GridAxis::SwitchToUniform() {
  uniform_ = true;
  sizes_.clear();
  sizes_.shrink_to_fit();
  tree_.clear();
  tree_.shrink_to_fit();
}

void GridAxis::SwitchToPerItem() {
  uniform_ = false;
  sizes_.assign(count_, default_size_);
  Rebuild();
}

void GridAxis::Resize(int count) {
  const int old = count_;
  count_ = std::max(count, 0);
  if (uniform_ || count_ == old) return;
  if (count_ < old) {
    // A tree entry covers only items at or before it: the shorter tree is the old one cut off.
    sizes_.resize(count_);
    tree_.resize(count_ + 1);
    return;
  }
  if (count_ > 2 * old + 16) {
    sizes_.resize(count_, default_size_);
    Rebuild();
    return;
  }
  // Rows appended one at a time stay cheap: each new entry from two prefix sums.
  sizes_.resize(count_, default_size_);
  tree_.resize(count_ + 1, 0);
  for (int i = old + 1; i <= count_; ++i) {
    // low is the lowest set bit of i, and entry i covers the last low items up to i: for i = 12
    // that is 4, items 9 to 12 counted from one.
    const int low = i & -i;
    tree_[i] = default_size_ + Offset(i - 1) - Offset(i - low);
  }
}

int GridAxis::Size(int index) const { return uniform_ ? default_size_ : sizes_[index]; }

void GridAxis::SetSize(int index, int size) {
  // In uniform mode the index is ignored: the new size becomes the size of every item.
  if (uniform_) {
    default_size_ = size;
    return;
  }
  const int64_t delta = int64_t{size} - sizes_[index];
  sizes_[index] = size;
  for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
}

void GridAxis::Insert(int index, int size) {
  ++count_;
  if (uniform_) return;
  sizes_.insert(sizes_.begin() + index, size);
  Rebuild();
}

void GridAxis::Erase(int index) {
  --count_;
  if (uniform_) return;
  sizes_.erase(sizes_.begin() + index);
  Rebuild();
}

int64_t GridAxis::Offset(int index) const {
  if (uniform_) return int64_t{index} * default_size_;
  int64_t sum = 0;
  for (std::size_t i = index; i > 0; i -= i & (~i + 1)) sum += tree_[i];
  return sum;
}

int GridAxis::LowerBound(int64_t value) const {
  if (value <= 0) return 0;
  if (uniform_) {
    if (default_size_ <= 0) return count_ + 1;
    // Rounds up: distance 25 at size 10 gives k = 3, as Offset(3) = 30 is the first to reach it.
    const int64_t k = (value + default_size_ - 1) / default_size_;
    return k > count_ ? count_ + 1 : static_cast<int>(k);
  }
  // Descend the tree to the largest position whose prefix stays below the value.
  std::size_t position = 0;
  int64_t remaining = value;
  std::size_t step = 1;
  while (step * 2 <= static_cast<std::size_t>(count_)) step *= 2;
  for (; step > 0; step /= 2) {
    const std::size_t next = position + step;
    if (next <= static_cast<std::size_t>(count_) && tree_[next] < remaining) {
      position = next;
      remaining -= tree_[next];
    }
  }
  return position + 1 > static_cast<std::size_t>(count_) ? count_ + 1 : static_cast<int>(position + 1);
}

void GridAxis::Rebuild() {
  tree_.assign(sizes_.size() + 1, 0);
  for (std::size_t i = 1; i < tree_.size(); ++i) {
    tree_[i] += sizes_[i - 1];
    const std::size_t parent = i + (i & (~i + 1));
    if (parent < tree_.size()) tree_[parent] += tree_[i];
  }
}
