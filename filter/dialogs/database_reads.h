#pragma once
// What the filter dialogs read from the database library, in one place: the BLS kinds and the items of the
// current plan. The defaults call its exports; the dialogs' tests put fixtures in their place.

#include <functional>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

struct FilterDatabaseReads {
  // One text per kind, its one-character code, a blank and its name, in ascending order.
  std::function<std::vector<CString>()> kinds;
  // The number of items of the current plan, only the consumed ones when asked.
  std::function<int(BOOL consumed_only)> plan_items;
};

FilterDatabaseReads& DatabaseReads();
// The exports' versions, which the defaults are.
FilterDatabaseReads DatabaseLibraryReads();
