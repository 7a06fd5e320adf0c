#pragma once
// What the filter dialogs read from the database library, in one place: the BLS kinds, the items of the
// current plan, the foods of a search space, the search itself and the plan marks of taken foods. The
// defaults call its exports; the dialogs' tests put fixtures in their place.

#include <functional>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

class CFK;
class CPointerArray;

struct FilterDatabaseReads {
  // One text per kind, its one-character code, a blank and its name, in ascending order.
  std::function<std::vector<CString>()> kinds;
  // The number of items of the current plan, only the consumed ones when asked.
  std::function<int(BOOL consumed_only)> plan_items;
  // The foods of the scope of search spaces 0, 1, 2 and 4 into the list (FoodAmountEntry pointers), freed
  // by free_scope_list.
  std::function<void(LONG search_space, const CFK* context_key, CPointerArray* list, BOOL consumed_only)> scope_list;
  std::function<void(CPointerArray* list)> free_scope_list;
  // The foodstuff search into the result list (kinds: 36 flags and the all-kinds flag); 0 when it ran.
  std::function<LONG(HWND window, CPointerArray* scope, const LONG* kinds, CPointerArray* patterns,
                     CPointerArray* conditions, CPointerArray* allergen_parts, const CFK* context_key, LONG mode,
                     LONG restricted, LONG scope_in_use, CPointerArray* results)>
      search;
  // The recipes whose ingredients hold the found foods into the recipe list.
  std::function<void(HWND window, CPointerArray* found, CPointerArray* recipes)> recipes_of_ingredients;
  // Whether the plan module keeps a plan to mark, and the marks of the taken foods in it.
  std::function<bool()> has_quick_plan;
  std::function<void(CPointerArray* results, BOOL consumed_only, CPointerArray* keys)> mark_in_plan;
};

FilterDatabaseReads& DatabaseReads();
// The exports' versions, which the defaults are.
FilterDatabaseReads DatabaseLibraryReads();
