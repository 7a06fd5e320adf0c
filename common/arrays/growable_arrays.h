#pragma once
// CDoubleArray and CPointerArray: the system's growable arrays of plain values. The capacity is always
// the count rounded up to a multiple of 16, in both directions; slots a reallocation adds are zero,
// slots between count and capacity keep what they held. Reading or writing beyond the end grows the
// array; a negative index throws the framework's user exception, memory exhaustion its memory exception.

#include <cstdlib>
#include <cstring>

#include "framework/exceptions.h"
#include "framework/types.h"

namespace common_detail {

// The shared mechanics; T is a plain value copied as raw memory.
template <typename T>
class GrowableArray {
 public:
  GrowableArray() = default;
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;
  GrowableArray(GrowableArray&& other) noexcept : count_(other.count_), capacity_(other.capacity_), data_(other.data_) {
    other.count_ = other.capacity_ = 0;
    other.data_ = nullptr;
  }
  GrowableArray& operator=(GrowableArray&& other) noexcept {
    if (this != &other) {
      std::free(data_);
      count_ = other.count_, capacity_ = other.capacity_, data_ = other.data_;
      other.count_ = other.capacity_ = 0;
      other.data_ = nullptr;
    }
    return *this;
  }
  ~GrowableArray() { std::free(data_); }

  int GetCount() const { return count_; }
  int GetSize() const { return count_; }
  int GetCapacity() const { return capacity_; }
  T* GetData() { return data_; }
  const T* GetData() const { return data_; }
  // Empties the array without freeing its block, which whoever took GetData() now owns.
  void Forget() {
    count_ = capacity_ = 0;
    data_ = nullptr;
  }

  void SetSize(int n) {
    if (n < 0 || n == count_) return;
    if (n == 0) {
      std::free(data_);
      data_ = nullptr;
      count_ = capacity_ = 0;
      return;
    }
    const int target = n % 16 == 0 ? n : n - n % 16 + 16;
    count_ = n;
    if (target == capacity_) return;
    T* block = static_cast<T*>(std::malloc(sizeof(T) * static_cast<std::size_t>(target)));
    if (block == nullptr) AfxThrowMemoryException();
    const int kept = capacity_ < target ? capacity_ : target;
    if (kept > 0) std::memcpy(block, data_, sizeof(T) * static_cast<std::size_t>(kept));
    if (kept < target) std::memset(block + kept, 0, sizeof(T) * static_cast<std::size_t>(target - kept));
    std::free(data_);
    data_ = block;
    capacity_ = target;
  }

  // Element access: grows the array when the index lies at or beyond the count.
  T& operator[](int index) {
    if (index < 0) AfxThrowUserException();
    if (index >= count_) SetSize(index + 1);
    return data_[index];
  }
  T* ElementAt(int index) { return &(*this)[index]; }
  // Reads without growing: 0 at or beyond the count.
  T GetAt(int index) const {
    if (index < 0) AfxThrowUserException();
    return index < count_ ? data_[index] : T{};
  }
  void SetAt(int index, T value) { (*this)[index] = value; }
  int Add(T value) {
    const int index = count_;
    (*this)[index] = value;
    return index;
  }

  // An index beyond the count stores the value there, the slots in between zero.
  void InsertAt(int index, T value) {
    if (index < 0) AfxThrowUserException();
    if (index >= count_) {
      (*this)[index] = value;
      return;
    }
    SetSize(count_ + 1);
    for (int i = count_ - 1; i > index; --i) data_[i] = data_[i - 1];
    data_[index] = value;
  }

  void RemoveAt(int index) {
    if (index < 0) AfxThrowUserException();
    if (index >= count_) return;
    for (int i = index; i < count_ - 1; ++i) data_[i] = data_[i + 1];
    data_[count_ - 1] = T{};
    SetSize(count_ - 1);
  }

  void RemoveAll() { SetSize(0); }

 protected:
  void CopyFrom(const GrowableArray& other) {
    if (this == &other) return;
    SetSize(other.count_);
    if (other.count_ > 0) std::memcpy(data_, other.data_, sizeof(T) * static_cast<std::size_t>(other.count_));
  }

 private:
  LONG count_ = 0;
  LONG capacity_ = 0;
  T* data_ = nullptr;
};

}  // namespace common_detail

class CDoubleArray : public common_detail::GrowableArray<double> {
 public:
  CDoubleArray& Copy(const CDoubleArray& other) {
    CopyFrom(other);
    return *this;
  }
  // Every element takes the value; the count stays.
  void Fill(double value) {
    for (int i = 0; i < GetCount(); ++i) (*this)[i] = value;
  }
};

// Elements are pointers; a number kept in the array travels as a pointer-sized value.
class CPointerArray : public common_detail::GrowableArray<void*> {
 public:
  using Compare = int (*)(void* a, void* b);
  using CompareWithData = int (*)(void* a, void* b, INT_PTR data);
  // 0 means "this is the element".
  using Test = int (*)(void* element, INT_PTR data);
  using KeyCompare = int (*)(void* element, void* key);

  CPointerArray& Copy(const CPointerArray& other) {
    CopyFrom(other);
    return *this;
  }

  void* GetAtOrNull(int index) const { return GetAt(index); }

  // Frees every element and the block with the C run-time free.
  void FreeAll();

  // Stable; a compare result above 0 puts a after b.
  void BubbleSort(Compare compare);
  void BubbleSortWithData(CompareWithData compare, INT_PTR data);
  void ShellSort(Compare compare);
  void ShellSortWithData(CompareWithData compare, INT_PTR data);
  int FindIf(Test test, INT_PTR data) const;
  int BinarySearch(KeyCompare compare, void* key) const;
  // Appends each element of other for which FindIf(test, element) finds nothing.
  void AppendMissing(Test test, const CPointerArray& other);
};
