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
// The end of the library, before KLBDEExit: frees its objects (the nutrient cache closed even in reader
// mode, the client marks saved), the item clipboard, and closes the database. Once; later calls do nothing.
BRUNOK_API void BrunokShutdown();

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

// ---- Clearing folders from their templates ----
// Types: 0 ":DATEN:" from ":VIRGIN:" (its two lock files kept), 1 ":TEMPDATEN:" from ":VIRGIN2:", 2 its
// nutrient cache only, 3 ":GRAFIK:" from ":VIRGIN4:", 4 ":VIRGIN2:" from ":VIRGIN3:", 5 the semaphore files
// from ":VIRGIN4:". Types 1 and 2 refill an incomplete ":VIRGIN2:" from ":VIRGIN3:" first and set the flag
// (when given) to 1, else 0.

inline constexpr LONG kClearDeleteFailed = 87000001;        // a target file could not go; nothing was copied
inline constexpr LONG kClearTemplateIncomplete = 87000002;  // the template lacks files, also after a refill
inline constexpr LONG kClearUnknownType = 87000003;
inline constexpr LONG kClearNoDeliveredTemplate = 87000024;  // ":VIRGIN3:" gave no file
inline constexpr LONG kClearDoneWithFlag = 87000130;         // type 1 with a flag: success

BRUNOK_API LONG Brunok_SerClearDatabase(SHORT type, SHORT* flag);
BRUNOK_API LONG Brunok_Temp_Data_Restore(SHORT* flag);
BRUNOK_API LONG Brunok_Temp_All_Data_Restore();
BRUNOK_API LONG Grafik_Data_Restore();

// ---- Search tables ----
// Builds BLSKURZ from the food table and sets the shown names of GRUPPEN and ARTEN to the installation's
// language, each only when it does not hold that language yet; 0 or a code from 88000011 to 88000031.
BRUNOK_API LONG Brunok_Init_BLSKURZ(HWND owner);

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
