/*
 * Binds the reads the filter dialogs need to the database library's exports and keeps them in one
 * replaceable set. Lists fetched for the kinds and the plan count are given back to the library
 * inside the same function; a scope list stays with the caller until free_scope_list.
 */
#include "dialogs/database_reads.h"

#include "brunok/food_search.h"
#include "common/arrays/growable_arrays.h"

FilterDatabaseReads DatabaseLibraryReads() {
  FilterDatabaseReads reads;
  reads.kinds = [] {
    CPointerArray list;
    KLGetAllARTEN(&list);
    std::vector<CString> kinds;
    // The texts are copied out, because KLDeleteARTEN below gives up the list they came from.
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
  reads.scope_list = [](LONG search_space, const CFK* context_key, CPointerArray* list, BOOL consumed_only) {
    // A search space without a case leaves the list as it came.
    switch (search_space) {
      case 0:
        KLGetVERZEHR(context_key, list, consumed_only);
        break;
      case 1:
        KLGetSTDDPOS(context_key, list);
        break;
      case 2:
        KLGetREZ_ZUT(context_key, list);
        break;
      case 4:
        KLGetQPLAN(list, consumed_only);
        break;
      default:
        break;
    }
  };
  reads.free_scope_list = [](CPointerArray* list) { KLGetQPLANRemoveList(list); };
  reads.search = KLFoodstuffFilter;
  reads.recipes_of_ingredients = [](HWND window, CPointerArray* found, CPointerArray* recipes) {
    KLBuildResultListForIngredientsSearch(window, &found, &recipes);
  };
  reads.has_quick_plan = [] { return KLFoodstuffFilterGetQPlan() != nullptr; };
  reads.mark_in_plan = KLFilterResultInQPlan;
  return reads;
}

FilterDatabaseReads& DatabaseReads() {
  // Built at the first call and handed out by reference, so an entry replaced by a caller stays
  // replaced for later ones.
  static FilterDatabaseReads reads = DatabaseLibraryReads();
  return reads;
}
