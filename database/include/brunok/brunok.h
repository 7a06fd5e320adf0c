#pragma once
// The database library: every table of the system through its record classes, on the database engine
// of platform/dbengine; the texts library gives it table paths, settings and error reports. Forms,
// dialogs and the other libraries reach the data only through these exports.

#include "common/allergy/al_flags.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CChunkBuffer;
class CPointerArray;

#define BRUNOK_API extern "C" __attribute__((visibility("default")))

// ---- Engine start and end ----

// Starts the engine and opens the standard database with the data folder as network control folder;
// 1 when the database is open.
BRUNOK_API LONG KLBDEInit(LONG start_engine, LONG close_database_on_exit);
BRUNOK_API LONG KLBDEInit2(const char* working_directory, SHORT force_local, LONG start_engine,
                           LONG close_database_on_exit);
BRUNOK_API void KLBDEExit();
BRUNOK_API void KLBDEExitSpezial();

// Writes the allergy text with every allergen and trace flag set into a buffer holding 24 or more characters.
BRUNOK_API void KLSetAllFlagsInBuffer(char* buffer);

// ---- Table files ----
// The completeness of the table files that lie in the folder of an alias (":DATEN:"), for the start-up
// check of the data folders: each table defined there needs its file, that file every index its
// definition names, and the search table of foods at least one record. A missing file outweighs a lacking
// index, which outweighs an empty search table.

inline constexpr LONG kTableFilesComplete = 0;
inline constexpr LONG kTableFileLacksIndex = 1;
inline constexpr LONG kTableFileMissing = 2;  // also: the alias is not set or names no folder
inline constexpr LONG kSearchTableEmpty = 3;

BRUNOK_API LONG BrunokCheckTableFolder(const char* alias);

// ---- Foodstuff energy and optimisation strength ----

// Grams of a macronutrient for an energy, and the energy of a mass, by the kilojoules per gram that the
// settings give its energy code (GBF, GBK, GBE, GBA, GBO, GBKA, GBZB); 0 for any other code.
BRUNOK_API double KLMasse_Aus_Energie(const char* code, double energy);
BRUNOK_API double KLEnergie_Aus_Masse(const char* code, double mass);
// The optimisation strength of a Hamming distance: 0 weak, 1 normal, 2 strong, by the three distance
// settings.
BRUNOK_API LONG Brunok_H_Dist_To_Switch(LONG distance);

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

struct PlanItemList;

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
  PlanItemList* m_plan_items = nullptr;  // stored plans only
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

// Paging through the recipes in table order: 1 when there is (test) or, after the move, still is a recipe
// in that direction; the key becomes the neighbour's when it moved.
BRUNOK_API LONG KLTestPrevNextRecipe(CFK* key, LONG previous);
BRUNOK_API LONG KLGetNextRecipe(CFK* key);
BRUNOK_API LONG KLGetPrevRecipe(CFK* key);
// A recipe's picture in blocks of 24000 bytes: a new block list (freed by the remove call), null when the
// recipe has none.
BRUNOK_API CChunkBuffer* KLGetRecipePicture(const CFK* key);
BRUNOK_API LONG KLSetRecipePicture(const CFK* key, const CChunkBuffer* picture);
BRUNOK_API LONG KLRemoveRecipePictureBlob(CChunkBuffer* picture);

// ---- Kitchen units, servings, alternative names and the take-over of food-table changes ----
// A serving (BLS-SRVL) weighs one kitchen unit (BLS_KU) or mass unit (BLS_MU) of a food; an alternative
// name (BLS-ANML) is a name the user gave a food. Consumption rows, standard positions, ingredients and
// result rows choose them by their per-food numbers, 0 meaning none. A new serving or name number lies
// above every number such a row still holds, so a number is never given again while anything refers to it.

// One kitchen-unit portion as the libraries exchange it; each entry allocated on its own.
struct PortionListEntry {
  PortionListEntry() { m_key.SetFromText(nullptr, 'b'); }
  // Absent texts (null) and an absent key keep what the entry holds; the name flag goes with a name only.
  void Set(const CFK* key, LONG unit_id, const char* singular, const char* plural, LONG changed, LONG portion,
           double grams, LONG name_flag, const char* name, LONG second_flag, double second_value) {
    if (key) m_key = *key;
    m_unit_id = unit_id;
    if (singular) m_singular = singular;
    if (plural) m_plural = plural;
    m_changed = changed;
    m_portion = portion;
    m_grams = grams;
    if (name) {
      m_name_flag = name_flag;
      m_name = name;
    }
    m_second_flag = second_flag;
    m_second_value = second_value;
  }

  CFK m_key;
  LONG m_unit_id = 0;
  CString m_singular;
  CString m_plural;
  LONG m_portion = 0;  // non-zero: the grams are given
  LONG m_changed = 0;  // set by a dialog that changed the entry
  double m_grams = 0;
  LONG m_name_flag = 0;  // non-zero: the name is to be used
  CString m_name;
  LONG m_second_flag = 0;
  double m_second_value = 0;
};

// One entry of a naming list: an alternative name, or the source name with its origin mark (number 0).
struct NamingListEntry {
  CString m_name;
  CString m_second_text;
  CString m_third_text;
  CFK m_key;
  LONG m_number = 0;
};

// One serving of a sizing list with its kitchen unit's names; the list text is singular, TAB, grams, " g".
struct SizingListEntry {
  CString m_singular;
  CString m_plural;
  CString m_third_text;
  CString m_list_text;
  CString m_grams_text;
  double m_grams = 0;
  CFK m_key;
  LONG m_reserved = 0;
  LONG m_serving = 0;
  LONG m_unit_id = 0;
};

// Servings. Portion weight lists hold separately allocated doubles; kitchen-unit and portion weight lists
// belong to the caller, the library appends to them and its remove calls empty them.
// The serving's grams, 0.0 when there is none; its unit id when asked for.
BRUNOK_API double KLGetHelpingFromServingList(const CFK* key, LONG serving, LONG* unit_id);
// Appends the food's distinct non-zero portion weights in ascending order; the list's count afterwards.
// With a serving number, the index of that serving's weight (when its unit matches) goes to index.
BRUNOK_API LONG KLGetPortionsList(const CFK* key, CPointerArray* list, LONG serving, LONG unit_id, LONG* index);
BRUNOK_API LONG KLRemovePortionsList(CPointerArray* list);
// The number of the food's serving of that unit (by its singular) and grams, found or created with the
// unit; 0 on failure.
BRUNOK_API LONG KLTestAndOverTake(const CFK* key, const PortionListEntry* unit, double grams);
// The food's name and portion grams and the serving's grams and unit names; always 0.
BRUNOK_API LONG KLGetNewBLSAend(const CFK* key, LONG serving, LONG name_number, double* serving_grams,
                                CString* singular, CString* plural, CString* text, LONG value, double* food_grams,
                                CString* food_name, LONG* unit_id);
BRUNOK_API LONG KLGetNewBLSAendMin(const CFK* key, LONG serving, LONG name_number, double* serving_grams,
                                   CString* singular, CString* plural, CString* text);
// The serving and name numbers a referring row holds (the first in index order), 0 when none does.
BRUNOK_API LONG KLGetSVLNummerFromVerzehr(const CFK* owner, const CFK* key);
BRUNOK_API LONG KLGetBezNummerFromVerzehr(const CFK* owner, const CFK* key);
BRUNOK_API LONG KLGetSVLNummerFromStdd(const CFK* owner, const CFK* key);
BRUNOK_API LONG KLGetBezNummerFromStdd(const CFK* owner, const CFK* key);
BRUNOK_API LONG KLGetSVLNummerFromRez(const CFK* owner, const CFK* key);
BRUNOK_API LONG KLGetBezNummerFromRez(const CFK* owner, const CFK* key);
BRUNOK_API LONG KLGetSVLNummerFromErgVerz(const CFK* key);
BRUNOK_API LONG KLGetBezNummerFromErgVerz(const CFK* key);
// Plans keep no serving numbers: always 0.
BRUNOK_API LONG KLGetSVLNummerFromPlan(const CFK* owner, const CFK* key, LONG position);
BRUNOK_API LONG KLBezSVLNummerFromPlan(const CFK* owner, const CFK* key, LONG position);

// Kitchen units. Lists are of PortionListEntry; -1 when the list is null or the table empty or unreadable.
BRUNOK_API LONG KLGetKUPortion(LONG unit_id, CString* singular, CString* plural);
BRUNOK_API LONG KLGetHelpingNames(LONG unit_id, CString* singular, CString* plural);
// 1 when a unit's singular is exactly the name (case counts).
BRUNOK_API LONG KLKUPortionTest(LONG reserved, const char* name);
// Unit id 0 creates a unit (absent names "PG??x"), another renames it (absent names "PG???x"); the id, 0
// on failure.
BRUNOK_API LONG KLKUPortion(LONG unit_id, const char* singular, const char* plural);
BRUNOK_API LONG KLGetAllPortion(CPointerArray* list);
// Selector non-zero: the units no serving refers to; 0: the units some serving refers to.
BRUNOK_API LONG KLGetAllUnUsedPortion(CPointerArray* list, LONG selector);
// Deletes the listed units that no serving refers to; the number deleted, -1 without a list.
BRUNOK_API LONG KLDeleteSelectedPortionFromDB(HWND parent, CPointerArray* list);
BRUNOK_API LONG KLRemoveAllPortion(CPointerArray* list);

// Alternative names: 1 and the name when the food has one of that number.
BRUNOK_API LONG KLGetBezFromBezList(const CFK* key, LONG number, CString* name);
// Naming lists (NamingListEntry) are created when null is passed and freed, list and all, by the remove
// call.
BRUNOK_API CPointerArray* KLFSGetNamingList(const CFK* key, CPointerArray* list);
BRUNOK_API LONG KLFSRemoveNamingList(CPointerArray* list);
// 1 and the new number when added; 0 when the food has exactly this name already.
BRUNOK_API LONG KLAddBezToBezList(const CFK* key, LONG* number, CString name);
// 0 when the food has no name of that number or it reads so already.
BRUNOK_API LONG KLChangeBezInBezList(const CFK* key, LONG number, CString name);
// 1 when a consumption row, standard position or ingredient outside the owner uses the name; the owner
// key becomes the using owner when one of another kind was found, else an empty key of type b.
BRUNOK_API LONG KLFSTestIsBezLInUse(const CFK* key, LONG number, CFK* owner);
BRUNOK_API LONG KLFSDeleteBezL(const CFK* key, LONG number);

// Sizing lists (SizingListEntry): the servings on kitchen units, by singular, then grams. A null list is
// created; the remove call frees list and all.
BRUNOK_API CPointerArray* KLFSGetSizingList(const CFK* key, CPointerArray* list);
BRUNOK_API CPointerArray* KLFSGetSizingListKU(const CFK* key, CPointerArray* list);
BRUNOK_API CPointerArray* KLFSGetSizingListKUALL(CPointerArray* list);
// Selector non-zero: the servings of foods some recipe, standard protocol or consumption holds; 0: the others.
BRUNOK_API CPointerArray* KLFSGetSizingListKUALL_Unused(CPointerArray* list, LONG selector);
BRUNOK_API LONG KLFSRemoveSizingList(CPointerArray* list);
// The number of listed servings deleted; -1 for a null or empty list or an empty serving list.
BRUNOK_API LONG KLFSDeleteViewSizingListKU_SVL(HWND parent, CPointerArray* list);
BRUNOK_API LONG KLFSDeleteSRVL(const CFK* key, LONG serving);

// The change rows of older databases (BLS_AEND) taken over after a restore, for the owners of the key list
// (records that begin with a key) or all rows: kitchen units and servings, then the serving numbers of rows
// that have none; alternative names, then the name numbers of rows that have none. The count of rows
// changed, negative after a failure.
BRUNOK_API LONG KLOverTakeBLSAendTOKUAndServList(HWND parent, LONG all_rows, CPointerArray* keys);
BRUNOK_API LONG KLOverTakeBLSAendTOBezList(HWND parent, LONG all_rows, CPointerArray* keys);
