#pragma once
// The user's own foods: their master and nutrient rows, kinds and groups.

#include "brunok/api.h"
#include "common/allergy/al_flags.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

class ShopListItem;

// ---- Own foods ----
// The user's own foods (type X, "BLS-Erweiterung"): a master row in BLSEXTS and one nutrient row per code
// of list mask 2 in BLSEXTI. Every change ends with the food's search entry and its cache mark.

// One own food of the list of a provider.
struct BLSExtSEntry {
  CFK m_key;
  CFK m_second_key;  // always the empty key of type b
  CString m_name;
  double m_portion = 0;
  CString m_kind;
  CString m_group;
  CAlFlags m_flags;
  LONG m_in_use = 0;  // nutrient rows in use
};

// One nutrient row of an own food; the value as shown, with the configured decimal character.
struct BLSExtIEntry {
  CFK m_key;
  CFK m_second_key;  // always the empty key of type b
  CString m_code;
  CString m_value;
  LONG m_in_use = 0;
  LONG m_group = 0;
  LONG m_sort = 0;
};

// A code no own food of the type and provider uses, counted up from "2000000" (range 0) or "4900000";
// 1 while it lies below the range's end ("4900000", "5000000"), else 0. The buffer (8 bytes) gets the
// last code tried.
BRUNOK_API LONG KLGetNewFoodKey(const char* type, const char* provider, char* code, LONG range);
// 1 when an own food of the key's type and provider has the code.
BRUNOK_API LONG KLDoesKeyExist(const CFK* key, const char* code);

// Creates the own food, empty or copied from the source food; the portion and the name (82 bytes) are
// written only when it is created. 0 for a key that has a row.
BRUNOK_API LONG KLAddFoodstuff(const char* plan_text, const CFK* key, double* portion, char* name, const CFK* source);
BRUNOK_API LONG KLEditFoodName(const CFK* key, const char* name);
// The eight flag words, the contains group first.
BRUNOK_API LONG KLEditFoodAllergy(const CFK* key, const DWORD* words);
// Copies the food's flag words when it is found (the words stay as they are otherwise); always 0.
BRUNOK_API LONG KLGetFoodAllergy(const CFK* key, DWORD* words);
// A portion not above 0 changes nothing and gives 0.
BRUNOK_API LONG KLEditFoodPortion(const CFK* key, double grams);
// The own foods (BLSExtSEntry) of the key's type and provider; null when there are none.
BRUNOK_API CPointerArray* KLGetBLSExtSList(const CFK* key);
BRUNOK_API void KLRemoveBLSExtSList(CPointerArray** list);
// The food's source as a fresh line named as in the search table; 1 when the source is listed there.
BRUNOK_API LONG KLGetBLSExtSource(const CFK* key, ShopListItem* item);
// 1 when the own food names a source with an ident.
BRUNOK_API LONG KLTestSourceForBLSExt(const CFK* key);

// The food's nutrient rows (BLSExtIEntry) whose codes its nutrient list knows, by sort number; null when
// it has no rows.
BRUNOK_API CPointerArray* KLGetBLSExtIList(const char* plan_text, const CFK* key);
BRUNOK_API void KLRemoveBLSExtIList(CPointerArray** list);
BRUNOK_API LONG KLGetBLSExtIEntry(const CFK* key, const char* code, BLSExtIEntry* entry);
// The row into use, out of use, or a new value text; the result of the write (0 without a row).
BRUNOK_API LONG KLAddBLSExtIList(const CFK* key, const char* code);
BRUNOK_API LONG KLDeleteBLSExtIList(const CFK* key, const char* code);
BRUNOK_API LONG KLSetIngredientAmount(const CFK* key, const char* code, const char* value);
// Writes every entry of the list back to its row; the result of the last write (0 when none was made).
BRUNOK_API LONG KLModifyBLSExtIList(const CFK* key, CPointerArray* list);

// Enters the new key's kind and group when missing and removes the old key's when no own food uses
// them any more; 1, or the result of the last insert or delete.
BRUNOK_API LONG KLTesteArtundGruppeBLSExtGruppen(const CFK* new_key, const CFK* old_key);
// Removes the listed keys' kinds that no own food uses; 1, or 0 at the first failed delete.
BRUNOK_API LONG KLRemoveBLSExtArten(CPointerArray* keys);
// Removes every unused group of the listed keys' kinds; 1, or the result of the last delete.
BRUNOK_API LONG KLRemoveBLSExtGruppen(CPointerArray* keys);
// The own foods of the listed keys' kinds as two parallel lists (keys, names); with no list of kinds it
// frees the two lists. Always 1.
BRUNOK_API LONG KLGetBLSExtGruppenInhalt(CPointerArray* keys, CPointerArray** food_keys, CPointerArray** names);

// Gives own foods the rows of F182 and F183, estimated from FP while they hold no value: every own food
// for a null or empty code (1 when all were repaired), else the food of the 7-character code.
BRUNOK_API LONG KLBLSExtRepairF182F183(const char* type, const char* provider, const char* code);
