#pragma once
// The lists of standard-protocol keys and foodstuff lines the host gets and gives back: one allocator for
// both kinds, so that one export frees either.

#include <cstdlib>
#include <new>

#include "common/arrays/growable_arrays.h"

template <typename Record>
Record* NewListRecord(const Record& value) {
  void* block = std::malloc(sizeof(Record));
  if (!block) throw std::bad_alloc();
  return new (block) Record(value);
}

struct GmoPosition;
// The portion size and amount a position is written with: a tiny portion size (below 0.001, not 0) from the
// amount and the number of portions, kept when there are none; a missing amount from portion size and
// number of portions.
struct WrittenValues {
  double portion = 0;
  double amount = 0;
};
WrittenValues ValuesToWrite(const GmoPosition& position);

// Frees every record of a list made of NewListRecord, and the list.
void FreeRecordList(CPointerArray* list);
