#pragma once
// The plan-item cache, the tests over all stored plans, key changes and key maintenance.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Plan-item cache, tests over all stored plans, key changes, key maintenance ----
// Which stored plans use a foodstuff key, learnt by loading every plan once and kept per process; the
// key changes carried into every table and stored plan; the clean-up of own foods without values.

// Frees the cache after applying the key changes that wait for it.
BRUNOK_API void BrunokDeleteRBCache();
// The plan no longer uses the item (its row was deleted in the plan module).
BRUNOK_API void BrunokRemoveRecipeFromPlan(const CFK* plan, const CFK* item);
// 1 when a stored plan uses the key; progress -1 shows an own bar above 10 plans, 1 or more is the share
// of the caller's bar. The Info form writes the first plan's text into text when its blank-filled length
// suffices ("?" when no plan key is asked for).
BRUNOK_API LONG BrunokTestAllPlanItem(HWND window, LONG progress_mode, const CFK* key);
BRUNOK_API LONG BrunokTestAllPlanItemInfo(HWND window, LONG progress_mode, const CFK* key, char* text);
// The number of foodstuff keys the cache holds; of rows of the session table.
BRUNOK_API LONG BrunokGetRBPAllItemNumber();
BRUNOK_API LONG BrunokGetAllSitzungNumber();
BRUNOK_API LONG KLGetNumberSitzung();
// Session keys (new CFK blocks) appended to the list, all of them or those with a stored plan; the
// remove call deletes the blocks and empties the list, which stays the caller's. 1 always.
BRUNOK_API LONG KLGetClientList2_All(CPointerArray* list);
BRUNOK_API LONG KLGetClientList2(CPointerArray* list);
BRUNOK_API LONG KLGetClientList2_PlanOnly(CPointerArray* list);
BRUNOK_API LONG KLRemoveClientList2(CPointerArray* list);
// Changes a food-table code in every stored plan (queued while the cache is complete, applied by the
// next KLChangeAllPlanItemsFromCache): 0, or the number of plans that could not be rewritten.
BRUNOK_API LONG KLChangeKeyInAllPlanItems(HWND window, const char* old_code, const char* new_code, LONG batch,
                                          LONG* total, LONG* done);
BRUNOK_API LONG KLChangeAllPlanItemsFromCache(HWND window, LONG progress, LONG* total, LONG* counter);
// The upkeep of a changed or vanished foodstuff key. Modes (low 16 bits): 1 begin (tables opened),
// 2 continue, 3 end, 4 single call; 2 and 3 without a begin do nothing and give 0. Keys from three texts:
// type and provider (non-blank) with the ident, else a food-table code of type b.
// Moves every use of the old key to the new one (ingredients, consumption, standard positions, BLS change
// records, stored plans): 0, or 1001 (same key), 1011-1044 (the table that failed).
BRUNOK_API LONG BrunokKey_Change(HWND window, LONG mode, const char* old_type, const char* old_provider,
                                 const char* old_ident, const char* new_type, const char* new_provider,
                                 const char* new_ident, LONG caller_progress, LONG* total, LONG* done);
// -1 when a stored plan, recipe, consumption row or standard position uses the key, 0 when none does, or
// an error code; for recipes and own foods (R, X) text receives where. count: the number of keys to come
// (modes 1 and 4), the index of this one (mode 2).
BRUNOK_API LONG BrunokKey_In_Use(LONG mode, const char* type, const char* provider, const char* ident, CString* text,
                                 CFK* key, LONG count_or_index);
// Deletes the key's BLS change records in every mode: 0, 1041 or 1042.
BRUNOK_API LONG BrunokKey_Delete(LONG mode, const char* type, const char* provider, const char* ident);
// Removes own foods without entered values (or with "GKB" alone) that nothing uses (modes 2 and 4).
BRUNOK_API LONG BrunokBLSEXT_Reinigen(LONG mode);
// BrunokKey_In_Use with a plain text buffer of 1024 bytes, cut to fit.
BRUNOK_API LONG BrunokKey_In_UsePI(LONG unused, LONG mode, const char* type, const char* provider, const char* ident,
                                   char* text, CFK* key);
