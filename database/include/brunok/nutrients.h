#pragma once
// The nutrients of any foodstuff key and the nutrient cache both programs share; the energy of a
// macronutrient.

#include "brunok/api.h"
#include "common/allergy/al_flags.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Foodstuff energy ----

// Grams of a macronutrient for an energy, and the energy of a mass, by the kilojoules per gram that the
// settings give its energy code (GBF, GBK, GBE, GBA, GBO, GBKA, GBZB); 0 for any other code.
BRUNOK_API double KLMasse_Aus_Energie(const char* code, double energy);
BRUNOK_API double KLEnergie_Aus_Masse(const char* code, double mass);

// ---- Nutrients of foods, recipes, own foods and protocols; the nutrient cache ----
// One call gives the nutrients of any key: a food-table food from the food table, everything else (recipes,
// own foods, the consumption of a client or session, stored plans) from its entry in the nutrient cache
// LMCACHE, trusted until marked dirty and then built again. Both programs share LMCACHE.

// One entry of a nutrient record: the code (NUL-ended) and its value per 100 g.
struct FoodstuffNutrientEntry {
  char m_code[8];
  double m_value;
};
static_assert(sizeof(FoodstuffNutrientEntry) == 16);

struct PlanSummary;

// The nutrients of one food as the displays, forms and the plan module receive them; owned by the caller,
// its entry array by the library's record calls below.
struct FoodstuffNutrients {
  CFK m_key;
  LONG m_count = 0;            // entries the entry array holds
  LONG m_with_changes = 1;     // 1: the user's changes of the food are looked for
  LONG m_sized_by_reader = 1;  // 1: a read sizes the entry array to its list
  FoodstuffNutrientEntry* m_entries = nullptr;
  CString m_extra_text;           // the user's name of the food
  double m_reference_amount = 0;  // GP in grams; 100 when the source gives none
  CString m_name;
  LONG m_computed = 0;  // 1 when the values had to be computed for this read
  LONG m_days = 0;
  LONG m_persons = 0;
  CAlFlags m_flags;
  LONG m_client_value = 0;
  CString m_first_change_text;
  CString m_second_change_text;
  PlanSummary* m_plan_summary = nullptr;  // stored plans (E, H) only, for the time of one request
};

// One line of a recipe's nutrient list: the nutrient's sort number, its value for the amount with unit,
// its long name (German headings with line breaks) and its code.
struct RecipeNutrientLine {
  LONG m_sort = 0;
  CString m_value;
  CString m_name;
  CString m_code;
};

// The mode the next cache object takes: non-zero writes entries (initially 1), 0 keeps what it computes
// for the object's life only.
BRUNOK_API LONG KLFoodstuffSetCacheMode(LONG mode);
BRUNOK_API void KLFoodstuffCacheReadOnly();
// Keeps the cache open from one call to the other, for callers that read many foods in a row; 0.
BRUNOK_API LONG KLFoodstuffOpenReader();
BRUNOK_API LONG KLFoodstuffCloseReader();
// Marks the key's entry and every entry that contains it (recipes, through every level, and the
// consumption of clients) dirty; 1 on success, 0 when a mark could not be written (nothing is marked).
BRUNOK_API LONG KLFoodstuffDirtyFK(const CFK* key);
BRUNOK_API LONG KLFoodstuffChangeFK(const CFK* old_key, const CFK* new_key);
// The cached name, cut to 60 characters; 1 when the name is null or the key has no entry.
BRUNOK_API LONG KLFoodstuffChangeNameFK(const CFK* key, const char* name);
BRUNOK_API LONG KLFoodstuffDeleteFK(const CFK* key);
// 0 when the cache table is empty afterwards, 1 when it could not be emptied.
BRUNOK_API LONG KLFoodstuffEmptyCacheTable();
// Empties the cache table and builds every own food, recipe and client consumption again; 1 when the
// table holds an entry afterwards.
BRUNOK_API LONG KLFoodstuffRebuildAll();
// The filter's client-nutrient setting: kept in the cache until the next call closes it.
BRUNOK_API void KLFoodstuffFilterSetKundeNut(const char* text);

// The record of a key: the old one (or null) is destroyed; null without a key.
BRUNOK_API FoodstuffNutrients* KLFoodstuffNewFoodList(FoodstuffNutrients* old_record, const CFK* key);
BRUNOK_API void KLFoodstuffInitNutList(FoodstuffNutrients* record, const CFK* key);
BRUNOK_API void KLFoodstuffPrepareNutList(FoodstuffNutrients* record);
// Releases the text buffers; 1 <= count <= 207 also cuts or grows the entries to count.
BRUNOK_API void KLFoodstuffReleaseNutList(FoodstuffNutrients* record, LONG count);
// The nutrients of the record's key for list 1 (with plan keys) or the caller's list mask: the number of
// entries filled, 0 when the food has none, -1 after an error (shown).
BRUNOK_API LONG KLFoodstuffGetNutrients(const char* plan_text, FoodstuffNutrients* record, CPointerArray* items,
                                        LONG plan_flag);
BRUNOK_API LONG KLFoodstuffGetNutrientList(const char* plan_text, FoodstuffNutrients* record, DWORD mask);
// The recipe's nutrient lines (RecipeNutrientLine) for an amount in grams, sorted by sort number; the
// reference amount and the name (at most 60 characters and the NUL) when given. Freed by the delete call.
BRUNOK_API CPointerArray* KLFoodstuffNutrientListForRecipe(const CFK* key, double amount, double* reference,
                                                           char* name);
BRUNOK_API LONG KLFoodstuffNutrientListForRecipeDelete(CPointerArray* list);
// 11 when inserting b into recipe a would make a contain itself; else the nested recipes met (at most 10);
// 0 when a or b is no recipe. Needs no open cache.
BRUNOK_API LONG KLFoodstuffRecipeDeepFK(const CFK* a, const CFK* b);
