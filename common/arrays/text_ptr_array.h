#pragma once
// CTextPtrArray: a growable array of texts it owns, in the order they were added.

#include <memory>
#include <vector>

#include "framework/cstring.h"

class CTextPtrArray {
 public:
  int Add(const CString& text) {
    texts_.push_back(std::make_unique<CString>(text));
    return GetCount() - 1;
  }
  int GetCount() const { return static_cast<int>(texts_.size()); }
  int GetCapacity() const { return static_cast<int>(texts_.capacity()); }
  const CString& GetAt(int index) const { return *texts_[static_cast<std::size_t>(index)]; }
  // Deletes every text and frees the storage: count and capacity are 0 afterwards.
  void RemoveAll() { std::vector<std::unique_ptr<CString>>().swap(texts_); }

 private:
  std::vector<std::unique_ptr<CString>> texts_;
};
