#include "dialogs/database_reads.h"

#include "brunok/brunok.h"
#include "common/arrays/growable_arrays.h"

FilterDatabaseReads DatabaseLibraryReads() {
  FilterDatabaseReads reads;
  reads.kinds = [] {
    CPointerArray list;
    KLGetAllARTEN(&list);
    std::vector<CString> kinds;
    for (int i = 0; i < list.GetCount(); ++i) kinds.push_back(*static_cast<const CString*>(list.GetAt(i)));
    KLDeleteARTEN(&list);
    return kinds;
  };
  reads.plan_items = [](BOOL consumed_only) {
    CPointerArray list;
    KLGetQPLAN(&list, consumed_only);
    const int count = list.GetCount();
    KLGetQPLANRemoveList(&list);
    return count;
  };
  return reads;
}

FilterDatabaseReads& DatabaseReads() {
  static FilterDatabaseReads reads = DatabaseLibraryReads();
  return reads;
}
