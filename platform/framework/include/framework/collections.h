/*
 * Provides growable arrays over std::vector, linked lists over std::list and chained hash tables
 * keyed by strings as templates, then fixes their element types in concrete classes. Lists and
 * maps are walked with an opaque POSITION, which is really the address of a list node or map
 * entry: a start call yields it, a step returns one element and moves it on, and null marks the
 * end. This relies on nodes and entries keeping their address from insertion to removal. Array
 * elements, by contrast, may move whenever the array grows. Searches that find nothing answer with
 * null or false, while a bad array index or a null position to be read throws.
 */
#pragma once
// The framework's collections: arrays, lists and string-keyed maps. Arrays and lists keep the framework's
// operations; the maps keep its hash and bucket order, since listings show the order of iteration.
// Containers of pointers never own what the pointers point at.

#include <cstddef>
#include <list>
#include <memory>
#include <vector>

#include "framework/api.h"
#include "framework/cstring.h"
#include "framework/exceptions.h"
#include "framework/object.h"

class CArchive;

// Declared only to give positions a pointer type of their own; list and map code casts it to and
// from the real node type.
struct PositionTag;
using POSITION = PositionTag*;

namespace framework {

// The shared body of the framework's arrays. An index outside the array throws CInvalidArgException.
template <typename T>
class ArrayOf : public CObject {
 public:
  INT_PTR GetSize() const { return INT_PTR(items_.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  // Gives -1 for an empty array, so a loop up to and including this bound does not run.
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  // New elements are zero (empty for strings); grow_by is kept for the callers' sake only.
  void SetSize(INT_PTR new_size, INT_PTR grow_by = -1) {
    (void)grow_by;
    // Checked before the cast, since a negative size would turn into a huge unsigned one.
    if (new_size < 0) AfxThrowInvalidArgException();
    items_.resize(std::size_t(new_size));
  }
  void FreeExtra() { items_.shrink_to_fit(); }
  void RemoveAll() { items_.clear(); }

  const T& GetAt(INT_PTR index) const { return items_.at(Checked(index)); }
  T& ElementAt(INT_PTR index) { return items_.at(Checked(index)); }
  void SetAt(INT_PTR index, const T& value) { items_.at(Checked(index)) = value; }
  const T& operator[](INT_PTR index) const { return GetAt(index); }
  T& operator[](INT_PTR index) { return ElementAt(index); }
  const T* GetData() const { return items_.data(); }
  T* GetData() { return items_.data(); }

  void SetAtGrow(INT_PTR index, const T& value) {
    if (index < 0) AfxThrowInvalidArgException();
    // With 2 elements and index 5 the array grows to 6; elements 2 to 4 are zero or empty.
    if (std::size_t(index) >= items_.size()) items_.resize(std::size_t(index) + 1);
    items_[std::size_t(index)] = value;
  }
  INT_PTR Add(const T& value) {
    items_.push_back(value);
    return GetUpperBound();
  }
  INT_PTR Append(const ArrayOf& other) {
    const INT_PTR first = GetSize();
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    return first;
  }
  void Copy(const ArrayOf& other) {
    if (&other != this) items_ = other.items_;
  }
  // Beyond the end the array grows to the index first, as the framework does.
  void InsertAt(INT_PTR index, const T& value, INT_PTR count = 1) {
    if (index < 0 || count < 0) AfxThrowInvalidArgException();
    // With 2 elements, index 4 and count 1, the array first grows to 4 and then takes the value at
    // index 4, ending with 5.
    if (std::size_t(index) > items_.size()) items_.resize(std::size_t(index));
    items_.insert(items_.begin() + index, std::size_t(count), value);
  }
  void InsertAt(INT_PTR index, const ArrayOf* other) {
    if (!other || index < 0) AfxThrowInvalidArgException();
    // Copied first, so that an array can be inserted into itself: growing or shifting items_ would
    // invalidate iterators into the source.
    const std::vector<T> copy = other->items_;
    if (std::size_t(index) > items_.size()) items_.resize(std::size_t(index));
    items_.insert(items_.begin() + index, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    // An index equal to the size passes only with a count of 0, which removes nothing.
    if (index < 0 || count < 0 || std::size_t(index + count) > items_.size()) AfxThrowInvalidArgException();
    items_.erase(items_.begin() + index, items_.begin() + index + count);
  }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  // Tests the sign before the unsigned comparison and throws the framework's own exception, so the
  // range check of at() behind it never fires.
  std::size_t Checked(INT_PTR index) const {
    if (index < 0 || std::size_t(index) >= items_.size()) AfxThrowInvalidArgException();
    return std::size_t(index);
  }
  std::vector<T> items_;
};

// The shared body of the framework's lists; a POSITION names one element until that element is removed.
template <typename T>
class ListOf : public CObject {
  struct Node;
  using Nodes = std::list<Node>;
  // Each node carries its own list iterator, so a POSITION, which is just the node's address,
  // leads back to the place in the list without a search. The iterator stays valid while other
  // elements come and go.
  struct Node {
    T value;
    typename Nodes::iterator self;
  };

 public:
  ListOf() = default;
  // Copied nodes would carry iterators that still point into the source list, so copying is ruled
  // out.
  ListOf(const ListOf&) = delete;
  ListOf& operator=(const ListOf&) = delete;

  INT_PTR GetCount() const { return INT_PTR(nodes_.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  bool IsEmpty() const { return nodes_.empty(); }

  T& GetHead() { return NonEmpty().front().value; }
  const T& GetHead() const { return NonEmpty().front().value; }
  T& GetTail() { return NonEmpty().back().value; }
  const T& GetTail() const { return NonEmpty().back().value; }
  T RemoveHead() {
    T value = NonEmpty().front().value;
    nodes_.pop_front();
    return value;
  }
  T RemoveTail() {
    T value = NonEmpty().back().value;
    nodes_.pop_back();
    return value;
  }
  POSITION AddHead(const T& value) { return Place(nodes_.begin(), value); }
  POSITION AddTail(const T& value) { return Place(nodes_.end(), value); }
  void AddTail(const ListOf* other) {
    // A list added to itself is ignored; the loop would otherwise keep meeting the nodes it has
    // just appended.
    if (other && other != this)
      for (const Node& node : other->nodes_) AddTail(node.value);
  }
  void AddHead(const ListOf* other) {
    // Walks backwards to keep the order: putting 1, 2 in front of 3 adds 2 first and then 1,
    // giving 1, 2, 3.
    if (other && other != this)
      for (auto it = other->nodes_.rbegin(); it != other->nodes_.rend(); ++it) AddHead(it->value);
  }
  void RemoveAll() { nodes_.clear(); }

  POSITION GetHeadPosition() const { return nodes_.empty() ? nullptr : PositionOf(nodes_.front()); }
  POSITION GetTailPosition() const { return nodes_.empty() ? nullptr : PositionOf(nodes_.back()); }
  T& GetNext(POSITION& pos) {
    Node& node = At(pos);
    // The position moves on before the value is returned, so a caller that kept the old position
    // may remove that element and continue the walk.
    pos = Following(node);
    return node.value;
  }
  const T& GetNext(POSITION& pos) const { return const_cast<ListOf*>(this)->GetNext(pos); }
  T& GetPrev(POSITION& pos) {
    Node& node = At(pos);
    // The first node has to be caught here, as stepping back from begin() is undefined.
    pos = node.self == nodes_.begin() ? nullptr : PositionOf(*std::prev(node.self));
    return node.value;
  }
  const T& GetPrev(POSITION& pos) const { return const_cast<ListOf*>(this)->GetPrev(pos); }
  T& GetAt(POSITION pos) { return At(pos).value; }
  const T& GetAt(POSITION pos) const { return const_cast<ListOf*>(this)->At(pos).value; }
  void SetAt(POSITION pos, const T& value) { At(pos).value = value; }
  void RemoveAt(POSITION pos) { nodes_.erase(At(pos).self); }
  // A null position means the head here and the tail in InsertAfter, instead of throwing as At
  // does.
  POSITION InsertBefore(POSITION pos, const T& value) { return pos ? Place(At(pos).self, value) : AddHead(value); }
  POSITION InsertAfter(POSITION pos, const T& value) {
    return pos ? Place(std::next(At(pos).self), value) : AddTail(value);
  }
  // The first element equal to value after start_after (from the head when null).
  POSITION Find(const T& value, POSITION start_after = nullptr) const {
    // The search begins behind start_after, so passing each result back in visits all equal
    // elements in turn.
    auto it = start_after ? std::next(reinterpret_cast<Node*>(start_after)->self) : FirstIterator();
    for (; it != nodes_.end(); ++it)
      if (it->value == value) return PositionOf(*it);
    return nullptr;
  }
  POSITION FindIndex(INT_PTR index) const {
    // Out of range yields null rather than an exception; a valid index is reached by walking from
    // the head, in linear time.
    if (index < 0 || index >= GetCount()) return nullptr;
    auto it = FirstIterator();
    std::advance(it, index);
    return PositionOf(*it);
  }

 private:
  static POSITION PositionOf(const Node& node) { return reinterpret_cast<POSITION>(const_cast<Node*>(&node)); }
  // Undoes the cast of PositionOf. Only null is detected, so the position must name an element
  // still in this list.
  Node& At(POSITION pos) {
    if (!pos) AfxThrowInvalidArgException();
    return *reinterpret_cast<Node*>(pos);
  }
  POSITION Following(const Node& node) const {
    auto next = std::next(node.self);
    return next == nodes_.end() ? nullptr : PositionOf(*next);
  }
  typename Nodes::iterator FirstIterator() const { return const_cast<Nodes&>(nodes_).begin(); }
  POSITION Place(typename Nodes::iterator where, const T& value) {
    auto it = nodes_.insert(where, Node{value, {}});
    // The iterator exists only once the node is in the list, hence the empty self here and its
    // assignment afterwards.
    it->self = it;
    return PositionOf(*it);
  }
  Nodes& NonEmpty() {
    if (nodes_.empty()) AfxThrowInvalidArgException();
    return nodes_;
  }
  const Nodes& NonEmpty() const {
    if (nodes_.empty()) AfxThrowInvalidArgException();
    return nodes_;
  }
  Nodes nodes_;
};

// The framework's string hash, over the characters as signed bytes as its compiler read them.
constexpr UINT HashKey(const char* key) {
  UINT hash = 0;
  // Multiplies by 33 and adds the byte, wrapping on overflow. "ab" gives 97, then 97 * 33 + 98 =
  // 3299, which is bucket 1 of 17. Byte 0xFC counts as -4; unsigned characters would put such keys
  // in other buckets and change the order of iteration.
  for (; *key; ++key) hash = (hash << 5) + hash + UINT(static_cast<signed char>(*key));
  return hash;
}

// The shared body of the string-keyed maps: 17 buckets unless InitHashTable says otherwise, a new key at
// the head of its bucket, iteration bucket by bucket.
template <typename V>
class MapStringTo : public CObject {
  struct Assoc {
    CString key;
    V value{};
    // Kept so that iteration can tell the entry's bucket without hashing the key again.
    UINT hash = 0;
    std::unique_ptr<Assoc> next;
  };

 public:
  MapStringTo() = default;
  MapStringTo(const MapStringTo&) = delete;
  MapStringTo& operator=(const MapStringTo&) = delete;
  ~MapStringTo() override { RemoveAll(); }

  INT_PTR GetCount() const { return count_; }
  INT_PTR GetSize() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  UINT GetHashTableSize() const { return table_size_; }
  // Takes effect while the map is empty, as in the framework.
  void InitHashTable(UINT size) {
    if (count_ == 0 && size > 0) {
      // Removing the last key leaves the old buckets allocated; dropping them makes the next
      // insertion allocate the new size. A size of 0 is ignored because it would be the divisor in
      // the bucket calculation.
      buckets_.clear();
      table_size_ = size;
    }
  }

  bool Lookup(const char* key, V& value) const {
    const Assoc* assoc = Find(key);
    if (!assoc) return false;
    value = assoc->value;
    return true;
  }
  // Adds an absent key with a null or empty value, so use Lookup to test for one. The reference
  // holds until the key is removed, since entries are never moved or rehashed.
  V& operator[](const char* key) {
    if (Assoc* assoc = Find(key)) return assoc->value;
    if (buckets_.empty()) buckets_.resize(table_size_);
    const UINT hash = HashKey(key);
    auto assoc = std::make_unique<Assoc>();
    assoc->key = key;
    assoc->hash = hash;
    std::unique_ptr<Assoc>& head = buckets_[hash % table_size_];
    // The old chain must hang on the new entry before head is overwritten, or it would be
    // destroyed.
    assoc->next = std::move(head);
    head = std::move(assoc);
    ++count_;
    return head->value;
  }
  void SetAt(const char* key, const V& value) { (*this)[key] = value; }
  bool RemoveKey(const char* key) {
    if (buckets_.empty()) return false;
    // Follows the owning pointers rather than the entries, so the first entry of a bucket and a
    // later one are unlinked in the same way.
    for (std::unique_ptr<Assoc>* link = &buckets_[HashKey(key) % table_size_]; *link; link = &(*link)->next) {
      if ((*link)->key == key) {
        *link = std::move((*link)->next);
        --count_;
        return true;
      }
    }
    return false;
  }
  void RemoveAll() {
    // Chains are unlinked one by one, so that a long bucket does not recurse.
    for (auto& head : buckets_)
      while (head) head = std::move(head->next);
    buckets_.clear();
    count_ = 0;
  }

  POSITION GetStartPosition() const { return count_ == 0 ? nullptr : FirstFrom(0); }
  void GetNextAssoc(POSITION& pos, CString& key, V& value) const {
    if (!pos) AfxThrowInvalidArgException();
    const Assoc* assoc = reinterpret_cast<const Assoc*>(pos);
    key = assoc->key;
    value = assoc->value;
    // At the end of a chain the walk goes on with the next bucket: after hash 3299 in a table of
    // 17 it resumes at bucket 2. As pos has already moved on, the key just returned may be
    // removed.
    pos = assoc->next ? ToPosition(assoc->next.get()) : FirstFrom(assoc->hash % table_size_ + 1);
  }

 private:
  static POSITION ToPosition(const Assoc* assoc) { return reinterpret_cast<POSITION>(const_cast<Assoc*>(assoc)); }
  POSITION FirstFrom(std::size_t bucket) const {
    for (; bucket < buckets_.size(); ++bucket)
      if (buckets_[bucket]) return ToPosition(buckets_[bucket].get());
    return nullptr;
  }
  // Different keys can share a bucket, so the key text decides. The key must not be null, as
  // HashKey reads through it.
  Assoc* Find(const char* key) const {
    if (buckets_.empty()) return nullptr;
    for (Assoc* assoc = buckets_[HashKey(key) % table_size_].get(); assoc; assoc = assoc->next.get())
      if (assoc->key == key) return assoc;
    return nullptr;
  }
  // Either empty or exactly table_size_ long; allocated by the first insertion and released by
  // RemoveAll.
  std::vector<std::unique_ptr<Assoc>> buckets_;
  // Must not change while entries exist, because their bucket is the hash modulo this number.
  UINT table_size_ = 17;
  INT_PTR count_ = 0;
};

}  // namespace framework

class FRAMEWORK_API CPtrArray : public framework::ArrayOf<void*> {};
class FRAMEWORK_API CDWordArray : public framework::ArrayOf<DWORD> {
  DECLARE_SERIAL(CDWordArray)
 public:
  void Serialize(CArchive& ar) override;
};
class FRAMEWORK_API CStringArray : public framework::ArrayOf<CString> {
  DECLARE_SERIAL(CStringArray)
 public:
  void Serialize(CArchive& ar) override;
};
// Holds the element pointers only; the owner deletes the elements.
class FRAMEWORK_API CObArray : public framework::ArrayOf<CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  // A count (WORD, or 0xFFFF and a DWORD), then each element as an object.
  void Serialize(CArchive& ar) override;
};

class FRAMEWORK_API CPtrList : public framework::ListOf<void*> {};
class FRAMEWORK_API CObList : public framework::ListOf<CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  void Serialize(CArchive& ar) override;
};

// Removing a key frees the entry but leaves the object behind the pointer alone.
class FRAMEWORK_API CMapStringToPtr : public framework::MapStringTo<void*> {};
class FRAMEWORK_API CMapStringToOb : public framework::MapStringTo<CObject*> {};
// Holds its values as strings of its own, so Lookup and GetNextAssoc hand out copies.
class FRAMEWORK_API CMapStringToString : public framework::MapStringTo<CString> {};

// Typed overloads are needed because a pointer to a derived class does not bind to the archive's
// CObject*& operator.
FRAMEWORK_API CArchive& operator>>(CArchive& ar, CDWordArray*& object);
FRAMEWORK_API CArchive& operator>>(CArchive& ar, CStringArray*& object);
FRAMEWORK_API CArchive& operator>>(CArchive& ar, CObArray*& object);
FRAMEWORK_API CArchive& operator>>(CArchive& ar, CObList*& object);
