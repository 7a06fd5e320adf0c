#pragma once
// The foodstuff search: the filter's search, its spaces and kinds, the best-nutrient list and the open
// plan as a search space.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Foodstuff search: the filter's search, its spaces and kinds ----
// The filter library's records travel by pointer: conditions are CKLFCompareValue, flag conditions
// CKLFAllergenPart, result lists CPointerArray of CKLFResultListEntry made through its callbacks.

// A food of a search space and its amount; made by the list exports, freed by their remove exports.
struct FoodAmountEntry {
  CFK key;
  double amount = 0;
};

// Finds foods (words: CString pointers; kinds: 37 flags, or null) in the whole search table or in the
// space list into the result list; search type 1 tolerant, 2 anywhere, 3 at the end, 4 at the beginning
// of the name. A window of -1 shows no progress bar. 0 always (the hits are in the list).
BRUNOK_API LONG KLFoodstuffFilter(HWND window, CPointerArray* space_list, const LONG* kinds, CPointerArray* words,
                                  CPointerArray* conditions, CPointerArray* flag_conditions, const CFK* space_key,
                                  LONG search_type, LONG restricted, LONG space_in_use, CPointerArray* result_list);
// Forwarded to the filter library.
BRUNOK_API void BrunokDeleteParle(CPointerArray* result_list, LONG index);
BRUNOK_API LONG BrunokParleRemoveAll(CPointerArray* result_list);
BRUNOK_API LONG BrunokFlagFilterRemoveAll(CPointerArray* flag_list);

// Search spaces: FoodAmountEntry lists, written from index 0 on into the caller's empty list.
// Kinds as texts ("code name"), one per kind of recipes and own foods by first character.
BRUNOK_API void KLGetAllARTEN(CPointerArray* list);
BRUNOK_API void KLDeleteARTEN(CPointerArray* list);
// The consumption rows of a session (positive_only: amounts above 0); the number of entries.
BRUNOK_API LONG KLGetVERZEHR(const CFK* session, CPointerArray* list, LONG positive_only);
BRUNOK_API LONG KLGetERGVERZ(const CFK* unused, CPointerArray* list, LONG positive_only);
BRUNOK_API void KLDeleteResultList(CPointerArray* list);
BRUNOK_API void KLGetSTDDPOS(const CFK* standard_protocol, CPointerArray* list);
BRUNOK_API void KLGetREZ_ZUT(const CFK* recipe, CPointerArray* list);
// The recipes that contain the searched foods, with the foods' largest values, into the recipe list.
BRUNOK_API void KLBuildResultListForIngredientsSearch(HWND window, CPointerArray** searched, CPointerArray** recipes);

// The best-nutrient food list of a session's consumption: Init, AddNut per nutrient, RunFilter, GetNext
// (key buffer of 10, text buffer of 128 characters) until 0, Close.
BRUNOK_API LONG KLBNLInit(const CFK* session);
BRUNOK_API void KLBNLAddNut(const char* code);
BRUNOK_API LONG KLBNLRunFilter();
BRUNOK_API LONG KLBNLGetNext(char* key_buffer, char* text_buffer);
BRUNOK_API void KLBNLClose();

// ---- The open plan as a search space (quick plan) ----
// The plan module hands the foodstuff rows of its open plan over before the filter opens and null when it
// closes; the library reads each row's key and amount and writes its filter mark.
class CPlanFoodItem;
struct QPlanEntry {
  CPlanFoodItem* item = nullptr;
};
struct QPlan {
  LONG found = 0;                    // 1 when the last search marked a row
  CPointerArray* entries = nullptr;  // QPlanEntry pointers, sorted by key text
};
// Stores the plan and answers it; Get answers the plan stored (initially null).
BRUNOK_API QPlan* KLFoodstuffFilterSetQPlan(QPlan* plan);
BRUNOK_API QPlan* KLFoodstuffFilterGetQPlan();
// The foods of a session's stored plan (a C to H key) into the list, as type-b keys with amounts; the
// list's count afterwards. An empty session part is reported and searched for all the same.
BRUNOK_API LONG KLGetQPLANbyFK(HWND window, const CFK* session, CPointerArray* list, LONG positive_only);
// The rows of the stored quick plan, appended as FoodAmountEntry; freed by KLGetQPLANRemoveList.
BRUNOK_API void KLGetQPLAN(CPointerArray* list, LONG positive_only);
BRUNOK_API void KLGetQPLANRemoveList(CPointerArray* list);
// Marks the quick plan's rows that the result list holds (within the second result list when given, with
// an amount above 0 when positive_only) and sets its found flag; an empty result list changes nothing.
BRUNOK_API void KLFilterResultInQPlan(CPointerArray* result_list, LONG positive_only, CPointerArray* within);
