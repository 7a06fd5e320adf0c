#pragma once
// The lists of entries the standard protocol exports hand out: a CPointerArray owning its entries, freed
// with them unless handed out, and the free that the matching delete export calls.

#include <memory>

#include "common/arrays/growable_arrays.h"
#include "core/array_data.h"

template <typename Entry>
void DeleteEntryList(CPointerArray* list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<Entry*>(list->GetAt(i));
  FreeArrayData(*list);
  delete list;
}

template <typename Entry>
class EntryList {
 public:
  EntryList() : list_(new CPointerArray) {}
  void Add(std::unique_ptr<Entry> entry) {
    list_->Add(entry.get());
    entry.release();
  }
  CPointerArray& operator*() const { return *list_; }
  int GetCount() const { return list_->GetCount(); }
  CPointerArray* HandOut() { return list_.release(); }

 private:
  struct Remover {
    void operator()(CPointerArray* list) const { DeleteEntryList<Entry>(list); }
  };
  std::unique_ptr<CPointerArray, Remover> list_;
};
