#pragma once
// The database library: every table of the system through its record classes, on the database engine
// of platform/dbengine; the texts library gives it table paths, settings and error reports. Forms,
// dialogs and the other libraries reach the data only through these exports.

#include "common/allergy/al_flags.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CChunkBuffer;
class ShopListItem;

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
// definition names, and the search table of foods at least one record. A file that does not open as its
// table outweighs a missing file, which outweighs a lacking index, which outweighs an empty search table;
// a folder without any of its table files is absent.

inline constexpr LONG kTableFilesComplete = 0;
inline constexpr LONG kTableFileLacksIndex = 1;
inline constexpr LONG kTableFileMissing = 2;  // some of the folder's table files, not all
inline constexpr LONG kSearchTableEmpty = 3;
inline constexpr LONG kTableFileDamaged = 4;  // a file in a table's place that does not open as that table
inline constexpr LONG kTableFilesAbsent = 5;  // none of them; also: the alias is not set or names no folder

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

// ---- Plans ----

// The data generation of the plans this database holds (2): how old plans' short codes become keys.
BRUNOK_API LONG BrunokGetDBVersion();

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

// ---- The condensator of the shopping list ----
// Replaces an item's food by the base entry of its family in the search table, converting the amount
// to buy in mode 2 (by a nutrient ratio) or 3 (by fixed factors).
BRUNOK_API void BrunokOpenBLSCondensator(LONG mode, LONG recipes_resolved);
BRUNOK_API void BrunokCloseBLSCondensator();
// A new empty item for null; else destroys the item and gives null.
BRUNOK_API ShopListItem* BrunokGetCondensedNumFK(ShopListItem* item);
// 1 when the result item holds a condensed food.
BRUNOK_API LONG BrunokUseBLSCondensator(const ShopListItem* in, ShopListItem* out);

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
// KLFSTestIsBezLInUse for a serving number: 1 when a row outside the owner holds the food with it.
BRUNOK_API LONG KLFSTestIsSRVLInUse(const CFK* key, LONG serving, CFK* owner);

// The change rows of older databases (BLS_AEND) taken over after a restore, for the owners of the key list
// (records that begin with a key) or all rows: kitchen units and servings, then the serving numbers of rows
// that have none; alternative names, then the name numbers of rows that have none. The count of rows
// changed, negative after a failure.
BRUNOK_API LONG KLOverTakeBLSAendTOKUAndServList(HWND parent, LONG all_rows, CPointerArray* keys);
BRUNOK_API LONG KLOverTakeBLSAendTOBezList(HWND parent, LONG all_rows, CPointerArray* keys);

// ---- Clients: the client and session record ----
// One client's personal data and one of its sessions' data, each value with a change flag (0 unchanged)
// beside it, so that a caller writes back exactly what it changed. Members in their fixed order; every
// library that shares the record compiles this one layout. K and S name the client (KUNDE) and session
// (SITZUNG) fields a value comes from.

struct ClientDataRecord {
  CFK Key{nullptr, 'b'};  // carries nothing here
  LONG Spare2 = 0;
  CString Salutation, Surname, FirstName;  // K4, K5, K6
  LONG SalutationChanged = 0, SurnameChanged = 0, FirstNameChanged = 0;
  CString Street, Postcode, Town, Telephone, Mobile, Fax, EMail;  // K7 to K10, K37, K38, K32
  LONG StreetChanged = 0, PostcodeChanged = 0, TownChanged = 0, TelephoneChanged = 0, MobileChanged = 0, FaxChanged = 0,
       EMailChanged = 0;
  CString Occupation, InsuranceNumber, Insurer;  // K33, K35, K34
  LONG OccupationChanged = 0, InsuranceNumberChanged = 0, InsurerChanged = 0;
  LONG Birthday = 0;  // K12, a Julian day number
  LONG BirthdayChanged = 0;
  CString ClientMemo;  // K26
  LONG ClientMemoChanged = 0;
  LONG Sex = 0;  // K30: 0 female, 1 male, 2 catering group
  LONG SexChanged = 0;
  CString PlanFolder;  // K36
  LONG PlanFolderChanged = 0;
  LONG SessionSex = 0;  // S24, the same codes
  LONG SessionSexChanged = 0;
  LONG SessionDate = 0;  // S5, seconds since 1970
  LONG SessionDateChanged = 0;
  SHORT AgeMonths = 0;  // S7
  LONG AgeMonthsChanged = 0;
  double Height = 0, Weight = 0, BodyFat = 0;  // S8 metres, S9 kilograms, S10 percent
  LONG HeightChanged = 0, WeightChanged = 0, BodyFatChanged = 0;
  CString SpareText;  // carries nothing here
  CString Diet;       // S11: recommendation group and modifiers in the diet model's text form
  LONG SpareTextChanged = 0, DietChanged = 0;
  CFK StandardProtocol{nullptr, 'b'};  // S15 type, S16 provider, S17 ident
  LONG StandardProtocolChanged = 0;
  SHORT Session21 = 0, Session22 = 0;  // S21, S22
  LONG Session21Changed = 0, Session22Changed = 0;
  SHORT PlanningDays = 0, Persons = 0;                  // S12, S23
  SHORT OptimisationStrength = 0, HammingDistance = 0;  // S14 (0 "wenig", 1 "normal", 2 "viel"), S13
  LONG PlanningDaysChanged = 0, PersonsChanged = 0, OptimisationStrengthChanged = 0, HammingDistanceChanged = 0;
  CString SessionMemo;  // S20
  LONG SessionMemoChanged = 0;
  CString Title, PlanName, FirstWeek, LastWeek, SessionText32, SessionText33;  // S6, S27, S30, S31, S32, S33
  LONG TitleChanged = 0, PlanNameChanged = 0, FirstWeekChanged = 0, LastWeekChanged = 0, SessionText32Changed = 0,
       SessionText33Changed = 0;
  SHORT WeekMode = 0;  // S29: 0 "von KW" to "bis KW", 1 "für KW"
  LONG WeekModeChanged = 0;
  SHORT OperatorKind = 0, CurveForm = 0, ShiftMode = 0;  // S35, S43 (0 when blank), S42
  LONG Session34Flag = 0;                                // S34
  LONG OperatorKindChanged = 0, CurveFormChanged = 0, ShiftModeChanged = 0, Session34FlagChanged = 0;
  LONG Spare91 = 0;
  LONG ConsumptionCounter = 0, PlanCounter = 0;  // S36, S37: entries plus 1, read only
  LONG LPChanged = 0, SW3Changed = 0, InitialSlopeChanged = 0, EndSlopeChanged = 0, MinMarksRemovedChanged = 0,
       MaxMarksRemovedChanged = 0;
  double LP = 10.0, SW3 = 8.0;                     // S38, S39
  double InitialSlope = 0, EndSlope = 0;           // S44, S45
  SHORT MinMarksRemoved = 0, MaxMarksRemoved = 0;  // S40, S41

  // Every client change flag, and every session change flag, set to the value.
  void SetIntFieldsA(LONG value) {
    for (LONG* flag :
         {&SalutationChanged, &SurnameChanged, &FirstNameChanged, &StreetChanged, &PostcodeChanged, &TownChanged,
          &TelephoneChanged, &MobileChanged, &FaxChanged, &EMailChanged, &OccupationChanged, &InsuranceNumberChanged,
          &InsurerChanged, &BirthdayChanged, &ClientMemoChanged, &SexChanged, &PlanFolderChanged})
      *flag = value;
  }
  void SetIntFieldsB(LONG value) {
    for (LONG* flag : {&SessionSexChanged,
                       &SessionDateChanged,
                       &AgeMonthsChanged,
                       &HeightChanged,
                       &WeightChanged,
                       &BodyFatChanged,
                       &SpareTextChanged,
                       &DietChanged,
                       &StandardProtocolChanged,
                       &Session21Changed,
                       &Session22Changed,
                       &PlanningDaysChanged,
                       &PersonsChanged,
                       &OptimisationStrengthChanged,
                       &HammingDistanceChanged,
                       &SessionMemoChanged,
                       &TitleChanged,
                       &PlanNameChanged,
                       &FirstWeekChanged,
                       &LastWeekChanged,
                       &SessionText32Changed,
                       &SessionText33Changed,
                       &WeekModeChanged,
                       &OperatorKindChanged,
                       &CurveFormChanged,
                       &ShiftModeChanged,
                       &Session34FlagChanged,
                       &LPChanged,
                       &SW3Changed,
                       &InitialSlopeChanged,
                       &EndSlopeChanged,
                       &MinMarksRemovedChanged,
                       &MaxMarksRemovedChanged})
      *flag = value;
  }
};

// Fills the record from the client of the key and, when it exists, the key's session (the session part
// of a key of type C to H); 1 when the client was found. The flags stay as they are.
BRUNOK_API LONG BrunokClientGetData(const CFK* key, ClientDataRecord* record);
// Writes the flagged values: mode 1 the client row, 2 the session row, 3 both (the client first). 1 when
// written, after which the written group's flags are 0; 0 when a row is missing, a write fails, or for
// any other mode.
BRUNOK_API LONG BrunokClientPutData(const CFK* key, ClientDataRecord* record, LONG mode);
// Stores the consumption protocol's shift mode of the session; 1 when stored.
BRUNOK_API LONG BrunokSessionPutShiftModeVerzehr(const CFK* key, LONG mode);

// ---- Clients: creating, deleting, renumbering, copying and moving ----
// A client key names type (C a client, F a catering group), provider and client number. Delete, key
// change, copy and move each change all or nothing: the client row, its sessions, consumption records and
// measured values together. The progress flag comes from the bar's init (0: no bar), the total from the
// step counts below; each record handled adds one step to the caller's counter (which may be null).

// A client of the key's type and provider with the next free number, and with the session "0001" when
// asked for a client or catering group; the key becomes the new client's (or its session's). 1/0; on 0
// nothing was made and the key is as it was.
BRUNOK_API LONG BrunokNewClient(CFK* key, LONG with_session);
// 1 when the client row was deleted; its sessions, consumption and measured values go with it, also
// when it has no row (the result is 0 then).
BRUNOK_API LONG BrunokDeleteClient(const CFK* key, LONG progress, LONG total, LONG* counter);
// 1 when every record moved to the new key; 0, and nothing changed, when the new key is taken.
BRUNOK_API LONG BrunokChangeClient(const CFK* old_key, const CFK* new_key, LONG progress, LONG total, LONG* counter);
// Copies the client to the target key (a taken target gets the number after its provider's last client;
// the key shows the one used). With a name buffer of 192 bytes only the client row is copied and the
// source client's name written there. keep_diet 0 resets the diet texts between clients and groups. 1/0.
BRUNOK_API LONG BrunokCopyClient(const CFK* source, CFK* target, LONG progress, LONG total, LONG* counter,
                                 LONG keep_diet, char* name);
// A copy, keeping the contact texts and measured values, and the deletion of the source. 1/0.
BRUNOK_API LONG BrunokMoveClient(const CFK* source, CFK* target, LONG progress, LONG total, LONG* counter,
                                 LONG keep_diet);

// Step counts: the consumption records and sessions of a client; per client of the item clipboard 3
// more than that (the pointer is given back); a session's consumption records, twice for the codes 2 and 5.
BRUNOK_API void BrunokMoveOrChangeClientProgressBarTest(const CFK* key, LONG* count);
BRUNOK_API LONG* BrunokCopyOrDeleteClientProgressBarTest(LONG* count);
BRUNOK_API LONG BrunokCopyOrMoveOrDeleteSessionProgressBarTest(const CFK* key, LONG code);
// A bar only for more than 10 steps: 1 then (the progress flag), else 0. Destroy answers 0.
BRUNOK_API LONG BrunokCopyOrMoveOrDeleteClientProgressBarInit(HWND parent, LONG total, const char* title,
                                                              const char* text);
BRUNOK_API LONG BrunokCopyOrMoveOrDeleteClientProgressBarDestroy(LONG progress);

// ---- Clients: sessions ----
// A session key is a client key (C or F) with the session number "0001" upward. Every session operation
// changes all or nothing: the session row, its consumption records and its measured values.

class CVerzehrRec;

// The caller's progress of one session operation; the client forms open the bar only for more than 80
// entries and set active then.
struct CopyProgress {
  LONG total = 0;   // consumption records the operation will touch
  LONG count = 0;   // done so far
  LONG active = 0;  // nonzero while the caller's bar is open
  // One record done: the bar shows the share done and "count / total", after the row's food key.
  void Step(const CVerzehrRec* row);
};

BRUNOK_API LONG BrunokSessionExist(const CFK* key);
// The session after the client's last one, taking over its person and planning values, dated today;
// the key becomes the new session's. 1/0 (the key unchanged on 0).
BRUNOK_API LONG BrunokNewSession(CFK* key);
// 1 when the session row was deleted or was missing; its consumption and measured values go with it.
BRUNOK_API LONG BrunokDeleteSession(CopyProgress* progress, const CFK* key);
// The session under a free other key, with its consumption and measured values. 0 for a taken key.
BRUNOK_API LONG BrunokChangeSession(CopyProgress* progress, const CFK* old_key, const CFK* new_key);
// Copies the session with its consumption to the target client, as its session "0001" (replacing it)
// with as_first, else after its last one; the key shows the session used. opt_step names the copy the
// next optimisation step, keep_and_mark marks it as a copy and keeps the diet text. With as_first the
// source's standard protocol is handed out (stdd may be null). 1/0.
BRUNOK_API LONG BrunokCopySession(CopyProgress* progress, const CFK* source, CFK* target, LONG keep_and_mark,
                                  LONG opt_step, LONG as_first, CFK* stdd);
// A copy that takes the measured values along, and the deletion of the source. 1/0.
BRUNOK_API LONG BrunokMoveSession(CopyProgress* progress, const CFK* source, CFK* target, LONG keep_and_mark);
// The optimisation result (ERGVERZ) as the session's amounts, its limits computed again; 1/0.
BRUNOK_API LONG BrunokCopyOptimierungZurSession(CopyProgress* progress, const CFK* key);

// ---- Clients: stepping through clients and sessions, session values ----
// Previous and next in key order over the whole table; the caller's key stays, the new one goes out.
// A client step with a session key asked for lands on a catering group's first plan and on a client's
// last session (1 only when there is one; the key then has no session number); the flags say whether
// one more step in that direction would move.
BRUNOK_API LONG BrunokGetClientPrev(const CFK* key, CFK* session, LONG* more_sessions, LONG* more_clients);
BRUNOK_API LONG BrunokGetClientNext(const CFK* key, CFK* session, LONG* more_sessions, LONG* more_clients);
BRUNOK_API LONG BrunokGetSessionPrev(const CFK* key, CFK* session, LONG* more);
BRUNOK_API LONG BrunokGetSessionNext(const CFK* key, CFK* session, LONG* more);
// The session's standard protocol goes out; 1 when it names a protocol (type, provider and name).
BRUNOK_API LONG BrunokGetStddRecord(const CFK* key, CFK* stdd);
// The session date (seconds since 1970); 0 for a missing session.
BRUNOK_API LONG BrunokGetDateFromSitzung(const CFK* key);
// The evaluation-mark operator of the session: its kind is the result (0 for a missing session, when
// nothing is written); each out pointer may be null. Set leaves a value of a null pointer as it was.
BRUNOK_API LONG BrunokGetKestilOperator(const CFK* key, float* lp, float* sw3, short* curve, float* initial_slope,
                                        float* end_slope);
BRUNOK_API LONG BrunokSetKestilOperator(const CFK* key, LONG kind, const double* lp, const double* sw3, LONG curve,
                                        const double* initial_slope, const double* end_slope);
// The session's entry counters store the number of entries plus 1: the consumption entries counted, or
// given; the plan entries given (a negative number stores nothing and answers 1). 0 for a missing
// session, and when the consumption entries cannot be counted.
BRUNOK_API LONG BrunokSetNumberVerzProtCalcEntries(const CFK* key);
BRUNOK_API LONG BrunokSetNumberVerzProtEntries(const CFK* key, LONG n);
BRUNOK_API LONG BrunokSetNumberPlanEntries(const CFK* key, LONG n);

// ---- Clients: a key handed to a window ----
// A key is too long for one message: it goes as WM_USER messages of four characters each (the first in
// the lowest byte of lParam): 2003 the session part (of C to H), 2001 the type letter, 2002 the provider,
// 203 ident characters 1 to 4, then the command with characters 5 to 8. 204 opens the key's plan, 206
// sets the fuzzy values from its session; another command sends the parts and shows a box instead.
inline constexpr LONG KMSG_TRANSFER_CFK_KEY_OPENP = 204;
inline constexpr LONG KMSG_TRANSFER_CFK_KEY_FUZZY = 206;
BRUNOK_API void BrunokFFSendCFKAndCmd(HWND window, LONG command, const CFK* key);

// ---- Clients: client and session lists ----
class CPointerArray;

// One line of a client list (a client) or session list (a session), in the table's key order.
struct ClientListEntry {
  CFK Key;
  CFK KeyCopy;
  CString Name;                              // a group's plan folder, a client's name; a plan's name, a session's title
  CString Date;                              // the session date as a German date text; empty for clients
  LONG ConsumptionCount = 0, PlanCount = 0;  // the session's entries and plan items
  LONG Field34 = 0;
};

// The clients of the key's type (C or F only) and provider, and the sessions of one client; null when
// there are none. count_consumption counts the entries that a session's counter does not hold. Each
// list goes back to BrunokClientRemoveList (null is ignored; the result is 0).
BRUNOK_API CPointerArray* BrunokClientGetList(const CFK* key);
BRUNOK_API CPointerArray* BrunokClientGetSessionList(const CFK* key, LONG count_consumption);
BRUNOK_API LONG BrunokClientRemoveList(CPointerArray* list);

// ---- Item clipboard ----
// The rows the forms copy and paste (foodstuffs, recipes, groups, clients, sessions), one list per
// process, with the kind of rows it holds (mode), the cut mode, an iteration and the plan module's flags.
// Items stay the clipboard's; pointers to them stay valid until they are removed.

struct CClipItemInfo {
  CString Text1, Text2, Text3, Text4, Text5;
  double Value1 = 0, Value2 = 0;
};

struct CClipItem {
  CFK Key{nullptr, 'b'};
  CString Name;  // shown, copied to the system clipboard and sent to the plan module
  CString Text2, Text3;
  double Value1 = 0, Value2 = 0, Value3 = 0;
  LONG Extra = 0;  // the forms' mark on single items
  CClipItemInfo Info;
};

// Appends an item: its index, -1 for a null key.
BRUNOK_API LONG KLClipAdd(const CFK* key, const char* name);
BRUNOK_API LONG KLClipAdd2(const CFK* key, const char* name, LONG extra);
// A copy of the row record with the key; without a record an item of the key alone.
BRUNOK_API LONG KLClipAddI(const CFK* key, const CClipItem* row);
// Sorts by key text (bytes, unsigned); the finds below search the sorted list by halves.
BRUNOK_API void KLClipSort();
BRUNOK_API LONG KLClipFindIndex(const CFK* key);
BRUNOK_API LONG KLClipFind(const CFK* key);
BRUNOK_API CClipItem* KLFindItem(const CFK* key);
// The iteration in list order: the first item (null when empty), then the next ones, then null.
BRUNOK_API CClipItem* KLClipFindFirst();
BRUNOK_API CClipItem* KLClipFindFirstItem();
BRUNOK_API CClipItem* KLClipFindNext();
BRUNOK_API CClipItem* KLClipFindNextItem();
// An index outside the list does nothing.
BRUNOK_API void KLClipRemoveAt(LONG index);
// Empties the list and clears the cut mode and the plan-module flag; mode, changed flag and window stay.
BRUNOK_API void KLClipRemoveAll();
BRUNOK_API LONG KLClipGetSize();
BRUNOK_API LONG KLClipSetMode(LONG mode);
BRUNOK_API LONG KLClipGetMode();
BRUNOK_API LONG KLSetCutMode(LONG mode);
BRUNOK_API LONG KLGetCutMode();
BRUNOK_API void KLClipSetChangeForPlanmodul();
BRUNOK_API void KLClipResetChangeForPlanmodul();
BRUNOK_API LONG KLClipChangedForPlanmodul();
BRUNOK_API void KLSetPlanModul();
BRUNOK_API LONG KLGetPlanModul();
BRUNOK_API HWND KLClipSetHwnd(HWND window);
// Puts the items on the system clipboard as text: per item the key text, a tab, the name and CR LF, then
// one more CR LF. 0 for an empty list.
BRUNOK_API LONG KLClipCopyTo();

// ---- Backup and exchange archives ----
// Kinds: -1 the automatic full backup (no dialog, no closing message), 0 full backup, 1 own foods,
// 2 recipes, 3 recipe groups, 4 standard protocols, 5 clients. The key list holds CFK pointers; its
// first key tells all records of the part (no ident) from the given keys. 0 when there was nothing to
// do or the archive was written, 1 for an unknown kind, a cancel or a failure. A failed run leaves an
// earlier archive of the name as it was.
BRUNOK_API LONG KLSerOutCFK(HWND parent, const char* file_name, LONG kind, const CPointerArray* keys, LONG diary_kind);
// The same for the one key made of the parts (a food-table key of type b when type or provider is missing).
BRUNOK_API SHORT KLSerOutNewPARADOX(HWND parent, const char* file_name, LONG kind, const char* type,
                                    const char* provider, const char* code, const char* version);
// 1 when every table a backup reads can be opened.
BRUNOK_API LONG KLCanOpenDatabasePARADOX();

// ---- Consumption protocols ----
// What a client ate in one session (or a catering group's plan session): one VERZEHR row per foodstuff,
// recipe, own foodstuff or heading, in the order of field 15. The records below are shared with the forms
// and the engine interface in exactly this layout. Rebuilds and moves each change all or nothing.

// One row as read, with the names, portions and kitchen unit resolved. The protocol owns its positions.
struct ConsumptionPosition {
  CFK Key{nullptr, 'b'};
  CString Name;           // shown
  CString MasterName;     // of the food table, recipe, own foodstuff or heading
  CString AlternateName;  // of the change record, or chosen by the name number
  double Count = 0;       // field 10: servings or kitchen units
  double Amount = 0;      // field 11, grams ("IST"); 0 marks an unused row
  SHORT Popularity = 0;   // field 12
  double Portion = 0;     // grams in effect
  double StandardPortion = 0;
  double ServingWeight = 0;
  double Minimum = 0;  // field 14
  double Maximum = 0;  // field 13
  double EquivalentPortion = 0;
  LONG Order = 0;          // field 15
  LONG ServingNumber = 0;  // field 26 up to 20000000, else -1
  LONG UnitNumber = 0;     // field 26 above 20000000, else the serving's kitchen unit, else 0
  LONG NameNumber = 0;     // field 27
  CString UnitSingular, UnitPlural;
  CString MinimumFormula, MaximumFormula;  // fields 16 and 17
  LONG NameChanged = 0;
  LONG EquivalentMark = 0;
  LONG PortionChanged = 0;
  LONG MaximumBlank = 0, MinimumBlank = 0;
};

// A session's protocol in memory: a snapshot, not kept in step with the table.
struct ConsumptionProtocol {
  CFK SessionKey{nullptr, 'b'};
  CFK StandardProtocolKey{nullptr, 'b'};  // session fields 15 to 17
  CPointerArray Positions;                // ConsumptionPosition*, in order
  CString Title;                          // the client's name, or a plan's name
  LONG Days = 0;                          // session field 12
  LONG Persons = 0;                       // session field 23
  LONG SessionValue13 = 0;
  LONG MinRemoved = 0, MaxRemoved = 0;  // session fields 40 and 41
  LONG OrderNotFixed = 0;               // session field 42: insert after the current row
};

inline constexpr int kVerzehrFormulaSize = 16;
// Field 26 above this holds a serving-list number, at or below it a serving of the foodstuff.
inline constexpr LONG kServingListBase = 20000000;

// The values of one row as written, each with its change flag for a single-row write; owned by the caller.
struct VerzehrDatenSatz {
  CFK Key{nullptr, 'b'};
  double Count = 0, Amount = 0;
  LONG CountChanged = 0, AmountChanged = 0;
  LONG Popularity = 3;  // the low 16 bits are stored
  LONG PopularityChanged = 0;
  double ServingWeight = 0;  // field 23
  double Minimum = 0, Maximum = 0;
  LONG ServingChanged = 0, ServingWeightChanged = 0, NameNumberChanged = 0;
  LONG MinimumBlank = 0, MaximumBlank = 0;
  LONG MinimumChanged = 0, MaximumChanged = 0;
  LONG WorkingValue = 0;  // the caller's
  LONG Used = 0;          // set when an insertion or rebuild has taken the row over
  LONG ServingNumber = 0, UnitNumber = 0, NameNumber = 0;
  char MinimumFormula[kVerzehrFormulaSize] = {};
  char MaximumFormula[kVerzehrFormulaSize] = {};
  char UnitSingular[21] = {};
  char UnitPlural[20] = {};
};

// An element of the list that _BrunokWriteVerzehr@8 writes: the row and its order number (field 15).
struct OrderedVerzehrDatenSatz {
  VerzehrDatenSatz Row;
  LONG Order = 0;
};

// An element of the insert and delete lists. Lists searched by key are sorted by the key text's bytes.
struct LMEntry {
  CFK Key{nullptr, 'b'};
  LONG Order = -1;  // -1: no place yet
  char Text[128] = {};
  VerzehrDatenSatz* Values = nullptr;  // not owned; null without values
};

// A new empty protocol, handed back to BrunokDeleteVerzehr, which frees it with its positions (null: nothing).
BRUNOK_API ConsumptionProtocol* BrunokGetVerzehrPtr();
BRUNOK_API void BrunokDeleteVerzehr(ConsumptionProtocol* protocol);
// Appends the session's rows, resolved, and fills title and session values (also without rows). 1 when
// at least one row was read.
BRUNOK_API LONG BrunokGetVerzehr(const CFK* session, ConsumptionProtocol* protocol);
// Replaces the session's rows by the list of OrderedVerzehrDatenSatz*, all or nothing: 1 when every row
// was written; 0 for an empty list or a failure, which leaves the old rows.
BRUNOK_API LONG BrunokWriteVerzehr(const CFK* session, const CPointerArray* rows);
// The designations of a kitchen unit; emptied when it does not exist.
BRUNOK_API void BrunokGetPortionBez(LONG unit, CString* singular, CString* plural);
// Grams of a serving of the foodstuff (13.7 when not found) and its kitchen unit's designations.
BRUNOK_API double BrunokGetPortionAndBez(const CFK* key, LONG serving, LONG unused, CString* singular, CString* plural);

// One row, read anew (the caller sets the name) and handed back to KLDeleteSingleConsumPos.
BRUNOK_API ConsumptionPosition* KLGetSingleConsumPos(const CFK* session, const CFK* food);
BRUNOK_API void KLDeleteSingleConsumPos(ConsumptionPosition* position);
// Writes the flagged values of the row; 1 when the row was changed (a missing row is not inserted).
BRUNOK_API LONG KLWriteVerzehrDatenSatz(const CFK* session, const VerzehrDatenSatz* row);
// Moves the row by places (below 1: to the end or start) towards the end (1) or the start (0). 1 when
// stored, 0 and nothing changed otherwise.
BRUNOK_API LONG KLVerschiebenC(const CFK* session, const CFK* food, LONG towards_end, LONG places);
// Records a changed name of a food-table food: flag 2 stores the name, 0x40 sets the name-changed mark.
BRUNOK_API LONG KLEditBLSDescAend(const CFK* food, LONG flags, const char* name);
// Evaluates a minimum or maximum formula with IST the actual amount; 1 when it was evaluated.
BRUNOK_API LONG KLcan_Interpret_Formula(CString* formula, double actual, LONG mode, double* value);

// Inserts foodstuffs (LMEntry lists): after the row with the position key, or without one in the order of
// the standard protocol. 0 when something new went in (the caller records an undo step), 220 when every
// new foodstuff was already there, 204 or 0 otherwise as the variants say.
BRUNOK_API LONG KLInsertSomeFoodstuffC(HWND window, const CFK* session, const CFK* standard_protocol,
                                       const CFK* position, CPointerArray* current, CPointerArray* added,
                                       CFK* already_present, CFK* last_inserted, LONG take_values);

// Removes (remove 1) or recomputes from the formulas all minimum or all maximum values of the session.
// 0 when done, 1 when a write failed and nothing changed.
BRUNOK_API LONG KLRemoveOrRecalcAllMin(HWND window, const CFK* session, LONG remove);
BRUNOK_API LONG KLRemoveOrRecalcAllMax(HWND window, const CFK* session, LONG remove);
// Deletes the rows of amount 0 but headings and numbers the rest 1 to n; 0 when done, 1 after a failure.
BRUNOK_API LONG KLRemoveAllUnusedFoodstuffs(HWND window, const CFK* session);
// Rebuilds the protocol without the entries to delete (current: sorted by key, each with values). 1 when
// done, 0 after a failure, which leaves the protocol as it was.
BRUNOK_API LONG KLDeleteSomeLMC(HWND window, const CFK* session, LONG unused, CPointerArray* current,
                                CPointerArray* deleted);

// ---- Clients: the client and plan search ----
// The search dialog's criteria: two words, then texts counted from slot 1; slots the search does not name
// are the caller's own. Every text is matched literally as a part of its column (case, umlauts and "ß"
// folded); the limits are decimal numbers, "," or "." as the decimal mark, and one bound alone means
// exactly that value.
struct ClientSearchCriteria {
  enum Slot {
    kName = 4,
    kFirstName = 6,
    kStreet = 8,
    kPostcode = 12,
    kTown = 13,
    kProfession = 15,
    kInsurance = 17,
    kInsuranceNumber = 19,
    kSex = 20,
    kBirthday = 21,
    kAgeFrom = 22,  // years
    kAgeTo,
    kHeightFrom,  // metres
    kHeightTo,
    kWeightFrom,  // kilograms
    kWeightTo,
    kBmiFrom,
    kBmiTo,
    kFatFrom,  // per cent
    kFatTo,
    kKeyType,
    kProviderFrom,
    kProviderTo,
    kIdentFrom,
    kIdentTo,
    kSessionFrom,
    kSessionTo,
    kSlots = kSessionTo
  };
  DWORD Options = 0;
  LONG WithLimits = 0;  // non-zero: the found clients' sessions are tested against the limits
  CString Texts[kSlots];

  CString& operator[](Slot slot) { return Texts[slot - 1]; }
  const CString& operator[](Slot slot) const { return Texts[slot - 1]; }
};

struct SessionSearchCriteria {
  enum Slot {
    kPlanName = 2,
    kWeekFrom = 5,
    kWeekTo = 7,
    kKeyType = 8,
    kProviderFrom,
    kProviderTo,
    kIdentFrom,
    kIdentTo,
    kSessionFrom,
    kSessionTo,
    kPlanFolder = 18,
    kSlots = 28  // the dialog's measured-value limits, not applied to plans
  };
  DWORD Options = 0;
  LONG WithRanges = 0;  // non-zero: the plan-folder text and the key-part ranges apply
  CString Texts[kSlots];

  CString& operator[](Slot slot) { return Texts[slot - 1]; }
  const CString& operator[](Slot slot) const { return Texts[slot - 1]; }
};

// Client mode (non-zero) searches clients, or with limits their sessions; otherwise plan sessions. The
// keys (CFK) and the lines (CString, tab-separated columns, a blank for an empty one) are appended in
// step; both go back to BrunokClientSearchRemoveErgList. The result is always 0.
BRUNOK_API LONG BrunokClientSearch(const ClientSearchCriteria* clients, const SessionSearchCriteria* sessions,
                                   LONG client_mode, CPointerArray* keys, CPointerArray* lines);
// Frees every key and line and empties both lists; either may be null.
BRUNOK_API void BrunokClientSearchRemoveErgList(CPointerArray* keys, CPointerArray* lines);
// Diagnostic: one box listing each entry of a client or session list as its key text and its name.
BRUNOK_API void DumpNumFK(const CPointerArray* entries);

// ---- Search tables: own foods and recipes ----
// Enters the user's own foods, then the recipes with ingredients, with their groups and kinds into
// BLSKURZ, GRUPPEN and ARTEN; 0 or the code of the failed step (2300 to 3103, 7211 to 7241, 8002 to 8017).
BRUNOK_API LONG Brunok_Init_Recipes_And_BLS_Extension(HWND owner);

// ---- Recipes: categories, new recipes, counts, names and texts ----
// Keys are complete: these exports choose none. Failures are plain results; no box is shown.

// A category (PROVIDER, with the ARTEN kind of a recipe or own-food category) or a recipe group (REZ_GRP
// and GRUPPEN): 1 when every record was newly inserted, else 0. Keys of type S or with a blank in the
// provider write nothing.
BRUNOK_API LONG KLNewProviderOrGroup(const CFK* key);
// The empty record "<Neues Rezept>" under the key; 0 when a recipe of the key exists already.
BRUNOK_API LONG KLNewRecipe(const CFK* key);

BRUNOK_API LONG BrunokDoesRecipeExist(const CFK* key);
// Records per level of the key (type; type and provider; group, or client); null out values are skipped,
// a level whose range cannot be set is not written. 1 when the last level's range was set.
BRUNOK_API LONG BrunokGetRecipeNumbers(const CFK* key, int* by_type, int* by_provider, int* by_group);
BRUNOK_API LONG BrunokGetBLSExtNumbers(const CFK* key, int* by_type, int* by_provider);
BRUNOK_API LONG BrunokGetClientMenuNumbers(const CFK* key, int* by_type, int* by_provider, int* by_client);

// Renames what the key names: a recipe (ident set), a group (kind or group set), else the category. 1 when
// the record was modified.
BRUNOK_API LONG BrunokRecipeChangeName(const CFK* key, const CString* name);
// Writes the texts that are not null: 0 when written or when the recipe does not exist, 3001 when the
// write failed, -1 without a key.
BRUNOK_API LONG BrunokRecipeTexteAendern(const CFK* key, const char* description, const char* preparation);

// ---- Clients: person data for the planner ----

// A session's person data, in this order: sex (0 female, 1 male, 2 catering group), age in months, height
// in centimetres and weight in grams (-1 when not above 0), then three reserved words.
struct BOPersonData {
  LONG Sex = 0;
  SHORT Age = 0;
  SHORT Height = 0;
  LONG Weight = 0;
  SHORT Spare = 0;
  SHORT Reserved1 = 0;
  SHORT Reserved2 = 0;
};

// Fills the person data and copies the diet text into the buffer when the buffer's text is longer than the
// diet (else a box says so and the buffer stays). A session that does not exist leaves both untouched.
BRUNOK_API void KLGetClientData(const CFK* session, char* diet, BOPersonData* person);
// The deepest headline level of the plan in hand as recommendation days; 1 while none is known.
BRUNOK_API SHORT KLGetRecoDaysForActualPlan();

// ---- Clients: the run's common block, the stored result, the planner's hand-off files ----

// The person data of one client and session for an analysis or optimisation run. Made by
// BrunokGetCommonBlock, filled by BrunokDoesClientExist, freed by its creator with BrunokDeleteCommonBlock.
struct CommonBlock {
  CFK key;
  SHORT sex = 0;
  SHORT age = 0;               // months
  SHORT height = 0;            // centimetres
  SHORT strengthDistance = 0;  // the Hamming distance of the optimisation strength
  SHORT days = 0;              // the period
  SHORT persons = 0;
  SHORT value10 = 0;  // body fat in thousandths
  SHORT spare1 = -1;
  SHORT spare2 = 0;
  LONG weight = 0;  // grams
  double personDays = 0;
  LONG spare3 = 0;  // the optimisation's allergen flag, set by the caller
  LONG hasAmount = 0;
  LONG planMode = 0;  // set by the caller: the stored plan, not the consumption protocol
  LONG hasTwoAmounts = 0;
  LONG spare4 = 0;  // set by the caller: no check messages (the batch analysis)
  LONG callerValue = 0;
  SHORT column35 = 0;  // the evaluation-mark operator
  SHORT column43 = 0;  // the curve kind
  double lp = 0;
  double sw3 = 0;
  double column44 = 0;  // start slope
  double column45 = 0;  // end slope
  LONG column40 = 0;
  LONG column41 = 0;
  CString diet;
  CString name;
  CString fullName;
  CString spareText;
  LONG plannerProcess = 0;  // the interactive planner's process, for the menu's watch; 0 for none
};

// A new block of the key (numbers 0, spare1 -1, texts empty); null when out of memory.
BRUNOK_API CommonBlock* BrunokGetCommonBlock(const CFK* key);
BRUNOK_API LONG BrunokDeleteCommonBlock(CommonBlock* block);
// Fills the block from the client, its session and the consumption (or, with planMode, the stored plan);
// 1 when client and session exist.
BRUNOK_API LONG BrunokDoesClientExist(LONG caller_value, CommonBlock* block);

// One food row of the stored result (ERGVERZ).
struct AnalyseErgebnisRow {
  SHORT number = 0;
  CFK key;
  CString name;
  CString secondText;
  SHORT value = 0;
  CString analysisText;
  double analysisGrams = 0;
  CString analysisUnit;
  CString spare1;
  CString optimisationText;
  double optimisationGrams = 0;
  CString optimisationUnit;
  CString spare2;
  CString differenceText;
  CString spare3, spare4;
  LONG servingNumber = 0;
  LONG unitNumber = 0;
};

// The stored result of a client's last run: the summary row (ANAZUS) and the food rows (ERGVERZ).
struct AnalyseErgebnis {
  CFK key;
  double kestil1 = 0;
  double kestil2 = 0;
  double spareValue = 0;
  CString kestilText1;
  CString kestilText2;
  CString spareText;
  double hamming = 0;
  CString markText;
  CString shownText1;
  CString shownText2;
  CPointerArray rows;  // of AnalyseErgebnisRow*, the library's
};

BRUNOK_API AnalyseErgebnis* BrunokGetAnalyseErgebnisPtr(const CFK* key);
// 1 when the summary row was found; the food rows are appended in either case.
BRUNOK_API LONG BrunokGetAnalyseErgebnis(AnalyseErgebnis* result);
BRUNOK_API LONG BrunokDeleteAnalyseErgebnisPtr(AnalyseErgebnis* result);

// The text as the main frame's status line; nothing in the headless mode.
BRUNOK_API void KLMessage(const char* text);

// The planner's hand-off files ":OPT:MENU.MEN", ":OPT:REZEPT.REZ" and ":OPT:SPEISEN.EXT" for the session's
// consumption protocol or its stored plan: 0 written; 1 no entry above 0 (no menu file); 3 a file could not
// be made; 4 the protocol's order index is missing; 5 one entry above 0 (written); 11 to 14 a key missing
// in its table.
BRUNOK_API LONG KLWriteIntermediateFilesForTarvolinModul(HWND owner, const CFK* session, SHORT limits, LONG exclusion,
                                                         LONG write_all);
BRUNOK_API LONG KLWriteIntermediateFilesForPLANModul(HWND owner, const CFK* session, SHORT limits, LONG exclusion);
BRUNOK_API LONG KLGetNumberOfConsumEntries(const CFK* session);

// ---- Recipes: nested ingredient lists ----
// ShopListItem lines of a recipe (type R or a code beginning with "0") or a composite food of the food
// table (B or b with a code beginning with "X" or "Y"), amounts per gram of the food. Value 0: a recipe's
// own lines; 1: everything expanded with marker lines ("@" and the level, the framed name of the nested
// food, "--- Rezept Ende ---", "--- XY Rezept Ende ---"); 2: everything expanded and merged. A composite
// food is always merged. Returns the given (or a new) list when it holds a line, else frees it and gives
// null; without a key frees a given list, or gives a new empty one.
BRUNOK_API CPointerArray* KLGetXYIngredientsList(const CFK* key, CPointerArray* list, LONG value);
BRUNOK_API LONG KLTestXYIngredientsList(const CFK* key);

// ---- Recipes: the ingredient list of the editor, one ingredient ----

class CStringArray;

// One ingredient of a recipe or food-extension list; created and freed by this library only.
struct IngredientEntry {
  CFK Key{nullptr, 'b'};
  CPointerArray SubEntries;        // IngredientEntry*, owned
  CStringArray* Values = nullptr;  // owned texts, or null
  LONG Position = 0;
  LONG Second = 0;
  LONG Third = 0;
  LONG Marker = -1;
  LONG Fourth = 0;
  LONG Fifth = 0;
  double Amount = 0;
  double AmountCopy = 0;
  double UnitGrams = 0;  // grams of one unit of the measure, or of one portion
  CString Name, NameCopy;
  CString FirstUnitName, SecondUnitName;  // for exactly one unit, for any other count
  LONG SvlNumber = 0;
  LONG BezNumber = 0;
};

// The editor's picture of one recipe; an empty key of type b when the recipe was not found.
struct RecipeIngredientList {
  CFK Key{nullptr, 'b'};
  double TotalAmount = 0;
  double PortionSize = 0;
  CString Name, Description, Preparation;
  CPointerArray Entries;  // IngredientEntry*, in ascending position
  LONG Persons = 0;
  LONG IngredientCount = 0;
};

inline constexpr int kBuildIngredientList = 8;
inline constexpr int kFreeIngredientList = 9;

// Type 8 builds the list of the recipe (null without a key), type 9 frees the list handed back; null for
// type 9 and any other type.
BRUNOK_API RecipeIngredientList* BrunokGetZutListFromRecipe(LONG unused, const CFK* recipe, RecipeIngredientList* list,
                                                            int type);

// What the ingredient dialog shows of one ingredient of one recipe; handed back to KLDeleteSingleRecipePos.
struct SingleRecipePos {
  CFK Key{nullptr, 'b'};
  CString Spare;
  CString Name;         // the food's own name, or "kein BLS-Name", "kein Rezeptname", "kein BLS-Erweiterungsname"
  CString ChangedName;  // of the food's change record
  double Amount = 0;
  double PortionInUse = 0;
  double FoodPortion = 0;
  double UnitWeight = 0;
  double ChangedValue = 0;
  LONG SpareWord = 0;
  LONG RowValue17 = 0;  // the serving-list number of the row
  LONG RowValue18 = 0;  // the name number of the row
  CString FirstUnitName, SecondUnitName;
  LONG NameFlag = 0;
  LONG ChangeValue = 0;
  LONG Order = 0;
};

// Null when either key is null, the recipe or the ingredient row is missing or a table cannot be opened.
BRUNOK_API SingleRecipePos* KLGetSingleRecipePos(const CFK* recipe, const CFK* ingredient);
BRUNOK_API void KLDeleteSingleRecipePos(SingleRecipePos* position);
// The consumption rows and plan items of all sessions together, as the protocol code counts them.
BRUNOK_API LONG BrunokGetSitzungAssumeRecAndExtInMenus();

// ---- Clients: headings and separators ----
// The headings stand in consumption protocols (keys C, F, d) and standard protocols (S, g) like foods,
// with keys of type U; their texts live once in the heading table. A protocol key whose last part is not
// one to eight digits or capitals gives 0 everywhere.

// An element of a heading list; lists go back to BrunokUeTrRemoveList, which frees the elements.
struct UeTrEntry {
  CFK Key;
  CString Text;
};

// Append every heading, or those the protocol does not hold yet (all when it holds none), in key order;
// the number appended.
BRUNOK_API LONG BrunokUeTrGetList(CPointerArray* list);
BRUNOK_API LONG BrunokUeTrGetClientStdd(const CFK* protocol, CPointerArray* list);
// The number BrunokUeTrGetClientStdd would append.
BRUNOK_API LONG BrunokUeTrHasSome(const CFK* protocol);
// 1 when the protocol holds a heading and lacks at least one of the table's.
BRUNOK_API LONG BrunokUeTrHasToInsert(const CFK* protocol);
// A new heading with the provider's next code; a text already there asks first (only Yes adds). 1 when added.
BRUNOK_API LONG BrunokUeTrAdd(HWND owner, const char* text);
// Changes the heading's text, or inserts the heading with this key; 1 when written.
BRUNOK_API LONG BrunokUeTrUpdate(const CFK* heading, const char* text);
// The heading nearest to the position (the one before on equal distances) into out; 1 when found.
BRUNOK_API LONG BrunokUeTrGetNearestUeTr(const CFK* protocol, const CFK* position, CFK* out);
BRUNOK_API LONG BrunokUeTrUsedIn(const CFK* protocol, const CFK* heading);
// 1 when no protocol uses the heading; else 0 and, when message is given, the reason in German.
BRUNOK_API LONG BrunokCanBeUeTrDelete(const CFK* heading, const char* text, CString* message);
BRUNOK_API LONG BrunokUeTrDelete(const CFK* heading);
// The heading's text into out; the result points to it, or to an empty text when there is none.
BRUNOK_API const char* BrunokGetUeTrName(const CFK* heading, CString* out);
BRUNOK_API void BrunokUeTrRemoveList(CPointerArray* list);

// ---- Clients: indicator categories and measured values ----
// The categories selected for a client (in one or more units each) and their values per session. The
// category "Y006" holds two readings as first × 1000 + second; mode 1 lists it as two records, "s." and
// "d.". A category code has four characters; a unit is 0 or more.

// A category with one of its units and their texts; AOZUIV adds a session's value (Blank: none stored).
struct AOZUI {
  CString Category;
  LONG Unit = -1;
  CString Abbreviation, Name;  // of the category
  CString UnitName, UnitText;  // of the unit
};
struct AOZUIV {
  CString Category;
  LONG Unit = -1;
  CString Abbreviation, Name;
  CString UnitName, UnitText;
  double Value = 0;
  LONG Blank = 1;
};

// Frees the records of a list of AOZUI or AOZUIV and leaves it empty.
class CAOZIUV;
BRUNOK_API void BrunokRemoveAllAOZUI(CPointerArray* list);
BRUNOK_API void BrunokRemoveAllAOZUIV(CAOZIUV* list);

// A list of AOZUIV*; its records go with it.
class CAOZIUV : public CPointerArray {
 public:
  CAOZIUV() = default;
  ~CAOZIUV() { RemoveAll(); }
  CAOZIUV(const CAOZIUV&) = delete;
  CAOZIUV& operator=(const CAOZIUV&) = delete;
  void RemoveAll() { BrunokRemoveAllAOZUIV(this); }
};

// The number of selections (mode 1: "Y006" twice); -1 when the table cannot be read.
BRUNOK_API LONG BrunokGetNumIndiKatAndUnitsForClientSelect(const CFK* session, LONG mode);
// The selections with the session's values; -1 when the client has none.
BRUNOK_API LONG BrunokGetIndiKatAndUnitsForClientSelect(const CFK* session, CAOZIUV* list, LONG mode);
// The category and unit pairs not selected yet (list of AOZUI*).
BRUNOK_API LONG BrunokGetIndiKatAndUnitsForClientNotSel(const CFK* session, CPointerArray* list);
// Select and deselect (with the values of every session) always give -1.
BRUNOK_API LONG BrunokSetIndiKatToClient(const CFK* session, const char* category, LONG unit);
// 0 when deselecting would delete a stored value of any session, else 1.
BRUNOK_API LONG BrunokCanDelIndiKatFromClient(const CFK* session, const char* category, LONG unit);
BRUNOK_API LONG BrunokDelIndiKatFromClient(const CFK* session, const char* category, LONG unit);
// Writes the session's value of a selected category; 1 when written, else -1.
BRUNOK_API LONG BrunokWriteIndikatorValue(const CFK* session, const char* category, LONG unit, double value,
                                          LONG blank);
// Every value of the session, without splitting "Y006"; always -1, the list is the result.
BRUNOK_API LONG GetIndikatorValues(const CFK& session, CAOZIUV& list);
BRUNOK_API LONG BrunokGetIndikatorValues(const CFK* session, CAOZIUV* list);

// ---- Clients: plot values of the foodstuff variation mode ----
// Per client the 2D range and per foodstuff its 2D and 3D marks and its own 3D range, kept for the
// process and in ":SICHERUNG:PLOTDATA.DAT" (read at the library's start, saved at its shutdown; a save
// keeps the other processes' clients). Records are found by their key text. Pointers handed out stay
// valid until the library ends.

struct AOVDZPEFoodstuff {
  CFK Key;
  LONG Mark2D = 0, Mark3D = 0;
  LONG Row = -1;  // the row of the caller's grid; -1 when not set
  double Start = 0, End = 0, Steps = 0;
  LONG StartGiven = 0, EndGiven = 0, StepsGiven = 0;
};

struct AOVDZPEClientMenu {
  CFK Key;
  double Start = 0, End = 0, Steps = 0;
  LONG StartGiven = 0, EndGiven = 0, StepsGiven = 0;
  CPointerArray Foodstuffs;  // of AOVDZPEFoodstuff*, the library's
};

// The caller's exchange record. LM1 and LM2, filled with copies of the two 3D-marked entries, are freed
// by the caller with delete.
struct PlotValues {
  CFK Key;
  LONG Count2D = -1;
  double Start = 0, End = 0, Steps = 0;
  LONG StartGiven = 0, EndGiven = 0, StepsGiven = 0;
  CString Name1, Name2;
  AOVDZPEFoodstuff* LM1 = nullptr;
  AOVDZPEFoodstuff* LM2 = nullptr;
};

// The client's record, made when missing, becomes the current one; null (and none current) for null.
BRUNOK_API AOVDZPEClientMenu* BrunokGetSetAOVDZPEClientMenu(const CFK* client);
BRUNOK_API AOVDZPEClientMenu* BrunokGetActAOVDZPEClientMenu();
// The current record's entry of the foodstuff, or null.
BRUNOK_API AOVDZPEFoodstuff* BrunokGetAOVDZPEClientMenu(const CFK* foodstuff);
// Stores a copy of the entry (or an entry of the key alone) in the current record and sets its marks.
BRUNOK_API AOVDZPEFoodstuff* BrunokSetAOVDZPEClientMenu(const AOVDZPEFoodstuff* entry, const CFK* foodstuff,
                                                        LONG mark_2d, LONG mark_3d);
// The marked entries of the current record; the keys are appended to the list as copies the caller
// frees with free. 0 without the variation mode.
BRUNOK_API LONG BrunokGetNum3DMarks();
BRUNOK_API LONG BrunokGet3DChecked(CPointerArray* keys);
BRUNOK_API LONG BrunokGet2DChecked(CPointerArray* keys);
// The current record's 2D range, the 2D count and the two 3D entries into the record; null without the
// variation mode or a current record.
BRUNOK_API PlotValues* BrunokGetActualPlotValues(PlotValues* values);
// The 2D range and, when LM1 and LM2 are both given, their entries into the current record; 1 when stored.
BRUNOK_API LONG BrunokSetActualPlotValues(const PlotValues* values);

// ---- Standard protocols: tables, positions, insertion into consumption, editing, records ----
// A standard protocol (STDDPLAN) is a named, ordered list of foods and headings (STDD_POS) that serves as a
// template for consumption protocols and plans. Lists handed out here are handed back to their delete export.
// Every change of several rows is one unit of work: it changes all or nothing.

// An entry of the standard-plan list: the protocol's key and its description.
struct StddPlanEntry {
  CFK Key{nullptr, 'b'};
  CString Description;
};

// The protocols of the key's type and provider in key order; null when there are none.
BRUNOK_API CPointerArray* KLCreateStddPlanList(const CFK* key);
BRUNOK_API LONG KLDeleteStddPlanList(CPointerArray** list);
// 1 when the S protocol exists (also without positions), else 0.
BRUNOK_API LONG KLTestStddEmptyExist(const CFK* key);

// One position with everything the standard protocol form shows.
struct StddPosEntry {
  CFK ProtocolKey{nullptr, 'b'};
  CFK FoodKey{nullptr, 'b'};
  CString MinimumFormula, MaximumFormula;
  CString UnitName, UnitNamePlural;
  CString Name;         // the food's, or "kein BLS-Name" and the like when it is missing
  CString ChangedName;  // of the food-table change; a heading's text
  LONG Order = 0;
  LONG ServingNumber = 0;  // -1 when the position names a mass unit
  LONG UnitNumber = 0;
  LONG NameNumber = 0;
  double Portion = 0;
  double UnitGrams = 0;
  double ChangedPortion = 0;
  double ServingGrams = 0;
  LONG NameChanged = 0;
  LONG PortionChanged = 0;
  LONG UnitFlag = 0;
};

// The protocol's positions by order number; null when it has none (KLTestStddEmptyExist tells whether it
// exists).
BRUNOK_API CPointerArray* KLCreateStddPosList(const CFK* key);
BRUNOK_API LONG KLDeleteStddPosList(CPointerArray** list);
BRUNOK_API StddPosEntry* KLGetSingleStddPos(const CFK* protocol, const CFK* food);
BRUNOK_API LONG KLDeleteSingleStddPos(StddPosEntry* entry);

// Adds foods (LMEntry lists, each with a record) after the line of the position key, or at the top for a
// blank one, and renumbers the protocol 1 to n: 0 done, 1 a write failed (nothing changed), 220 none new.
BRUNOK_API LONG KLInsertSomeFoodstuff(HWND window, const CFK* protocol, const CFK* position, CPointerArray* entries,
                                      CFK* already_present, CFK* last_inserted);
// Adds one food after its predecessor (at the end when the predecessor is not in the protocol; first
// without one): 0 done, 204 already there, 1 a write failed.
BRUNOK_API LONG KLInsertFoodstuff(const CFK* protocol, const CFK* food, const CFK* predecessor);
// Deletes the foods and renumbers the rest 1 to n; the out key names the line to select. 1 when done, 0
// after a failure, which leaves the protocol as it was.
BRUNOK_API LONG KLDeleteSomeLM(HWND window, const CFK* protocol, LONG unused, CPointerArray* entries, CFK* selection);
// Deletes one food's row and leaves a gap in the numbers; nonzero unless the delete failed.
BRUNOK_API LONG KLDeleteFoodstuff(const CFK* protocol, const CFK* food);

// Moves a line down (nonzero) or up by places (below 1: to the end or top); nonzero when moved.
BRUNOK_API LONG KLVerschieben(const CFK* protocol, const CFK* food, LONG down, LONG places);
// Sets the min/max formulas (at most 15 characters each, else 0) or the serving and name numbers; 0 when
// the write failed, nonzero otherwise (also for a missing protocol or food).
BRUNOK_API LONG KLModifyMaxMinFormel(const CFK* protocol, const CFK* food, const char* min_formula,
                                     const char* max_formula);
BRUNOK_API LONG KLModifySVLBezNum(const CFK* protocol, const CFK* food, LONG serving, LONG name_number);
// Records a food-table food's changed name (mask 0x02) and portion (0x08, "12,5" or "12.5"), in force with
// 0x40 and 0x100; nonzero when written.
BRUNOK_API LONG KLEditBLSAend(const CFK* food, LONG mask, const char* name, LONG unused1, const char* portion,
                              LONG unused2, LONG unused3);

// Appends the standard protocol's foods that the session's protocol lacks, after its last row; 0 when
// done, 1 after a failure, which leaves the protocol as it was.
BRUNOK_API LONG KLInsertAllLMFromStddPlanC(HWND window, const CFK* session, const CFK* standard);
// Rebuilds the protocol in the standard protocol's order with the values of the current entries (LMEntry,
// sorted by key, with values); with chosen entries only those and the foods already there. 0 when done or
// nothing was asked, 84002001 for a standard protocol without positions, 1 after a failure (nothing changed).
BRUNOK_API LONG KLInsertSomeLMFromStddPlanC(HWND window, const CFK* session, const CFK* standard, LONG skip,
                                            CPointerArray* current, CPointerArray* chosen, CFK* taken_over,
                                            CFK* new_key);

// One protocol of the standard-record dialog: its key in the table and the key the dialog asks for.
struct StddRecordEntry {
  CFK StoredKey{nullptr, 'b'};
  CFK CurrentKey{nullptr, 'b'};  // new name, copy target or replacement
  CString Text1, Text2;          // the dialog's
  LONG Value1 = 0, Value2 = 0, Value3 = 0;
};

// Every protocol (S keys, g keys of the older one-column table, whose layout 1 or 2 goes to the out value);
// the previous list is freed then, and handed back unchanged when the table is empty.
BRUNOK_API CPointerArray* BrunokStddGetList(CPointerArray* previous, LONG* layout);
BRUNOK_API LONG BrunokStddRemoveList(CPointerArray* list);
// 1 rename (the positions go with it), 2 delete with the positions, 4 insert, 8 copy with the positions;
// the current key's provider category is made when missing. 1 when done, else 0 and nothing changed.
BRUNOK_API LONG BrunokStddModifyList(LONG code, StddRecordEntry* entry);
// Replace 0: 1 when no session refers to the stored key, else 0 and the owner of one. Replace 1: every such
// session refers to the current key instead (all or none); 1 when done, 0 when none was or a write failed.
BRUNOK_API LONG BrunokStddNotInUse(StddRecordEntry* entry, CFK* owner, LONG replace);

// ---- Stored plans and plan data ----
// The meal plan of a session (SITZUNG field 25) loaded, walked and stored by the library; the copies
// between it and the session's consumption protocol.

class CPlanFoodItem;
class CPlanNode;

// Works on the stored plan of the session key: operation 1 lists the plan's recipes (nested ones too)
// with their uses, 3 its foods with recipes expanded (mode the composite mode), 4 the same with empty
// rows and composite mode 2, each giving the number of ShopListItem entries; 2 and 5 free such a list (0). The copies
// (6, 7) need a consumption cursor this export cannot take: -1.
BRUNOK_API LONG BrunokGetRezListFromPlan(HWND window, const CFK* key, CPointerArray* list, LONG expand, LONG operation,
                                         LONG mode);
// The session's stored plan into its consumption protocol (keys of type C, E, F, H): the foods copied;
// after asking about rows already there, Yes replaces them, No adds. -1 when the user cancels, -2 when
// nothing could be done (nothing is changed then).
BRUNOK_API LONG KLCopyPlanToVerzehr(HWND window, const CFK* key);
// The session's protocol as a new chain (freed by the remove call): the number of rows; -2 as above.
BRUNOK_API LONG KLCopyVerzehrToPlan(HWND window, const CFK* key, CPlanNode** chain);
// Deletes the chain and sets the pointer to null; 0.
BRUNOK_API LONG KLRemoveCopyVerzehrToPlanList(CPlanNode** chain);
// The unit text of a plan row, kept in out; null without out or row.
BRUNOK_API const char* KLCLGetPortionsBez(CString* out, const CPlanFoodItem* item);

// ---- Restore of backup and exchange archives ----
// The full restore: every record of the text part, after a check pass that writes nothing when a record
// is broken (the kept error names it and its line). 1 when the whole text part was restored.
BRUNOK_API LONG RestoreAll(HWND parent, LONG overwrite, const char* file_name, LONG pictures, LONG progress_start,
                           LONG progress_end, LONG* archive_version);
// The line the last RestoreAll stopped at, for its error information.
BRUNOK_API LONG RestoreLastLine();
// The import under new keys: a reader from RestoreBegin to RestoreEnd, head lines through RestoreHead
// (tag of 3 bytes, type 2, provider 3, code 16), each record read and written on its own. All but
// RestoreBegin answer 0 without a reader.
BRUNOK_API LONG RestoreBegin(HWND parent, LONG overwrite, const char* file_name, LONG pictures, LONG progress_start,
                             LONG progress_end);
BRUNOK_API LONG RestoreEnd();
BRUNOK_API LONG RestoreHead(char* tag, char* type, char* provider, char* code, LONG* number);
BRUNOK_API LONG RestoreUeTr(const CFK* key);
BRUNOK_API LONG RestoreKU(LONG number);
BRUNOK_API LONG RestoreSvrl(const CFK* key);
BRUNOK_API LONG RestoreAnml(const CFK* key);
BRUNOK_API LONG RestoreChange(const CFK* key, DWORD flags);
BRUNOK_API LONG RestoreExt(const CFK* key);
BRUNOK_API LONG RestoreRecipe(const CFK* key, const char* text);
BRUNOK_API LONG RestoreRG(const char* type, const char* provider, char group);
BRUNOK_API LONG RestoreProvider(const char* type, const char* provider);
BRUNOK_API LONG RestoreStdd(const CFK* key);
// Records of the old key are read under the new one (both keys of one type); 1 with a reader.
BRUNOK_API LONG RestoreMapKey(const CFK* old_key, const CFK* new_key);

// ---- Selection lists ----
// The standard protocols, the positions of one standard protocol and all sessions as lists of keys with a
// display text for the selection dialogs; every list goes back to KLDelStddList.

// Portion data of one position, read by the standard-plan dialog and passed on to the plan insertion: the
// order and widths of the fields are shared with those libraries.
struct StddPosPortion {
  CFK Key;
  LONG Unset = 0;  // belongs to the receiver
  LONG Values1[4] = {};
  LONG Values2[2] = {};
  LONG Mode = 3;
  LONG Value3 = 0;
  double Grams = 0;  // of one portion
  LONG Values4[4] = {};
  unsigned char Block[20] = {};
  LONG Values5[4] = {};
  LONG ServingNumber = 0;
  LONG KitchenUnit = 0;
  LONG NameNumber = 0;
  // The 74-byte text block, zero-filled before the texts are copied.
  char TextA[16] = {};
  char TextB[16] = {};
  char UnitSingular[21] = {};
  char UnitPlural[21] = {};
};

// One line of a selection list; the portion is set only for positions and belongs to the entry.
struct StddListEntry {
  StddListEntry() = default;
  StddListEntry(const StddListEntry&) = delete;
  StddListEntry& operator=(const StddListEntry&) = delete;
  ~StddListEntry() { delete Portion; }

  CFK Key;
  LONG Number = -1;     // the position number, -1 in the other lists
  char Text[128] = {};  // at most 127 characters
  StddPosPortion* Portion = nullptr;
};

// S and g protocols with a name of 1 to 8 digits and upper-case letters; 1 when the table has rows (the list
// may be empty), else 0 and a null list.
BRUNOK_API LONG KLGetStddList(CPointerArray** list);
// The positions of the protocol (of every protocol for a null key) with valid food codes, their names and
// portion data; 1 when there were positions, else 0 and a null list.
BRUNOK_API LONG KLGetLMStddList(const CFK* key, CPointerArray** list);
// Every session with a valid key as "key<TAB>x x<TAB>name", the marks telling whether it has consumption
// rows and plan items; the plan-only list leaves out sessions with 136 bytes of plan data or fewer. 1 when the session
// table has rows, else 0 and a null list.
BRUNOK_API LONG KLGetClientList(CPointerArray** list);
BRUNOK_API LONG KLGetClientList_PlanOnly(CPointerArray** list);
BRUNOK_API LONG KLDelStddList(CPointerArray* list);

// ---- Foodstuff search: the filter's search, its spaces and kinds, category lists, best nutrients ----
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
// One requested value of the energy relation: a nutrient code and its value.
struct NutrientValue {
  char m_code[8] = {};
  double m_value = 0;
};
// Over the foods of the last optimisation result (ERGVERZ): GJZB becomes the result's total energy (kJ per
// 100 of the amounts' grams, as the relation window scales it), every other requested code the
// energy-weighted mean of its values. The caller owns the records (NutrientValue*); the list's order is
// sorted by code. Values of codes no food has stay as they were.
BRUNOK_API void BrunokGetNutDataForRel(const char* codes, CPointerArray* requested);
// The consumption of every client as a spreadsheet table, "clients.txt" in the export folder (a file that
// cannot be written is reported with 2303 and its path); and the table of one session (keys of type d or D)
// as two lines, empty for any other key.
BRUNOK_API void KLExtractAllConsumptionData();
BRUNOK_API void KLConsumptionDataforOneClient(const CFK* key, CString* text);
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

// The Word letters of a client key: 5 the client data, 6 and 8 the evaluation after an optimisation or an
// analysis (12 and 14 their short forms), 7 the standard protocol written before; other modes nothing. The
// data go into the Word folder, "word letter number" into the local settings, and the office program
// starts with the cover letter; failures are shown.
BRUNOK_API void KLAufRufWord(HWND window, LONG mode, const CFK* key);
// The client's and session's data as KLKLIDAT.TXT of the Word folder, then the client-data document: 1
// when started, 0 for a missing key, a client not read or a file not written. The mode is not used.
BRUNOK_API LONG BrunokClientDataToWord(const CFK* key, LONG mode);

// One step of the forms' category walk: the level below the parts of the key given. The caller passes
// the list empty, mode 2 (source and provider levels on) and own_tables 1 for own foods, recipe groups
// and recipes instead of the food table's search tables.
struct CategoryListEntry {
  CFK key;
  CString name;
  LONG ingredient_rows = 0;  // recipe ingredient rows under the key, at the food levels
  LONG picture = 0;          // 1 when the picture table holds the key, at the food levels
  LONG values[4] = {};
};
struct CategoryListRequest {
  CPointerArray list;  // CategoryListEntry pointers
  LONG mode = 0;       // out: the layout of the table the level read
  LONG own_tables = 0;
};
// The number of entries added; 0 without key or request, -1 when building failed.
BRUNOK_API LONG KLGetLMListFK(const CFK* key, CategoryListRequest* request);
// Deletes every entry and empties the list; the request stays.
BRUNOK_API void KLRemoveLMList(CategoryListRequest* request);

// ---- Start-up: the check and repair of the database, the restore of a backup ----
// Result codes of the check: 0 usable; 87000130 the temporary tables came from their template (usable);
// 87000110 usable, the search tables are to be rebuilt; 87000120 a rebuild is due and a step failed;
// 87000100 the tables cannot be opened (nothing was written, cleared or made); 87000101 usable, some
// missing tables were made anew, empty, after the start's backup (BrunokGetTablesMadeAnew tells which);
// 87000012 the backup before the repair could not be written; 87000005 a set-aside data folder could not
// be put back; any other the code of the failed step. Only a database without any of its tables is set up
// anew. A repair sets the data folder aside and puts it back when any step fails, also at the next start
// after a kill.

BRUNOK_API LONG Brunok_MakeDatabaseGood(HWND owner, SHORT crash, SHORT do_auto_save, SHORT first_time_done,
                                        LONG* handed_on);
BRUNOK_API LONG MakeDatabaseGood(HWND owner, SHORT crash, SHORT* do_auto_save, SHORT* first_time_done, LONG* handed_on);
BRUNOK_API LONG BrunokGetDoAutoSave();
BRUNOK_API SHORT BrunokGetFirstTimeDone();
// The note of the last check on the tables it made anew (their names and the start's backup), for the
// start to show; empty when it made none.
BRUNOK_API const char* BrunokGetTablesMadeAnew();
// Repairs the fatty-acid rows of own foods while the "nut inst" switch is on; always 0.
BRUNOK_API LONG Init_ERGNAME_STOFFGRP_On_Semaphore_NUT_INIT();
// A new data root: the template folders and the demonstration food table, each only where missing; 1 when
// both are there.
BRUNOK_API LONG BrunokInstallTemplates();
// The empty table of every definition whose file is missing (tables no template holds); 1 when all exist.
BRUNOK_API LONG BrunokCreateMissingTables();

// The backup dialog and the restore: 0 restored, 3 the delivered data are to be inserted again (by the
// caller), -1 nothing restored, 111 a newer format, 89000011 no readable backup, else the failing code.
BRUNOK_API LONG Data_Restore(HWND parent, HWND owner, LONG edit_protected);
BRUNOK_API LONG Data_Restore_0(HWND owner, LONG edit_protected, const char* file_name, LONG clear_first);
// 1 when the archive's text part names a version from 1 to 6 (none counts as 1), stored in version.
BRUNOK_API LONG ReadBackupVersion(const char* file_name, LONG* version);

// The restore driver: a zipped or bare backup or exchange file read back whole or under new keys (0,
// 11610 without a file, 111 a newer format, 89000022 an archive holding more than a backup, 89000021 it
// cannot be unpacked, 89000011 the text part was refused or cannot be read, else the code of the restore
// under new keys), the delivered data of ":ORIGINAL:" in name order, and the name of a new backup file
// (modes 1 to 6; empty when none is due).
BRUNOK_API LONG BrunokSerIn(HWND owner, LONG protected_switch, const char* file_name, LONG full, LONG conflict_word,
                            LONG change_mode, LONG* version, CPointerArray* restored_keys);
BRUNOK_API LONG BrunokSerInOriginal(HWND owner, LONG protected_switch, LONG* version);
BRUNOK_API const char* BrunokSer_Generate_Save_Filename(SHORT mode);

// ---- Session data and stored plans of the plan module ----
// The header of a plan document carries the session's person values and evaluation operator; the plan
// itself is the session's block field (SITZUNG field 25), handed over in blocks of 24000 bytes. Each
// pair of calls keeps its rows open from the first call to the second; pair them through the guards
// below, so that no way out leaves a row, and with a writable one the multi-user lock, behind.

class CPlanHeader;
using SessionDataRecord = CPlanHeader;

// The header's session part from the session row of the key (for type C the sex from the client row);
// 1 when the row was found.
BRUNOK_API LONG KLClientDataGetFromDB(CPlanHeader* record, const CFK* key);
// Memo, diet, sex, age, height, weight and body fat into the session row; 1 when written.
BRUNOK_API LONG KLClientDataWriteToDB(CPlanHeader* record, const CFK* key);
// As KLClientDataGetFromDB, keeping the rows: the stored plan's blocks, valid until the second call; null
// (nothing kept) when the row is missing or holds no plan.
BRUNOK_API const CChunkBuffer* KLClientDataPlanGetFromDB1(CPlanHeader* record, const CFK* key);
// Frees the rows of the first call; 1 when it kept any.
BRUNOK_API LONG KLClientDataPlanGetFromDB2();
// Puts the header's values into the writable session row and keeps it: its blocks, null when the row is
// missing. Frees the row of an earlier first call; without record or key it only does that.
BRUNOK_API const CChunkBuffer* KLClientDataPlanWriteToDB1(CPlanHeader* record, const CFK* key);
// Writes the kept row with a copy of the blocks (null: the stored plan stays) and frees it; 1 when
// written, 0 without a kept row.
BRUNOK_API LONG KLClientDataPlanWriteToDB2(const CChunkBuffer* blocks);

// The read pair: the blocks while the object lives.
class StoredPlanRead {
 public:
  StoredPlanRead(CPlanHeader* record, const CFK* key) : blocks_(KLClientDataPlanGetFromDB1(record, key)) {}
  ~StoredPlanRead() { KLClientDataPlanGetFromDB2(); }
  StoredPlanRead(const StoredPlanRead&) = delete;
  StoredPlanRead& operator=(const StoredPlanRead&) = delete;
  const CChunkBuffer* Blocks() const { return blocks_; }

 private:
  const CChunkBuffer* blocks_;
};

// The write pair: Write ends it; an object that ends unwritten frees the row without writing.
class StoredPlanWrite {
 public:
  StoredPlanWrite(CPlanHeader* record, const CFK* key) : open_(KLClientDataPlanWriteToDB1(record, key) != nullptr) {}
  ~StoredPlanWrite() {
    if (open_) KLClientDataPlanWriteToDB1(nullptr, nullptr);
  }
  StoredPlanWrite(const StoredPlanWrite&) = delete;
  StoredPlanWrite& operator=(const StoredPlanWrite&) = delete;
  bool IsOpen() const { return open_; }
  LONG Write(const CChunkBuffer* blocks) {
    if (!open_) return 0;
    open_ = false;
    return KLClientDataPlanWriteToDB2(blocks);
  }

 private:
  bool open_;
};

// Into a buffer of 256 characters, cut to 255 and the terminator: the buffer, an empty text (nothing
// written) without buffer or argument, the buffer emptied when nothing is found. The client's label
// (C, E, d) or the plan name of a catering-group session (F, H); the label of the header's names; the
// session's date and title.
BRUNOK_API char* KLGetKundeName(const CFK* key, char* buffer);
BRUNOK_API char* KLGetKundeNameDE(const CPlanHeader* record, char* buffer);
BRUNOK_API char* KLGetKundeDate(const CFK* key, char* buffer);
BRUNOK_API char* KLGetKundeDesc(const CFK* key, char* buffer);
// The energy (field 19) and the value (field 18, 16 bits) of an analysis into the session row; nothing
// for client numbers longer than 8 characters.
BRUNOK_API void KLWriteEnergyInKUNDE_DB(const CFK* key, double energy, LONG value);

// ---- Analysis and optimisation values of clients (KUNDENUT) ----
// One row per client, session and nutrient code: Wert1 to Wert5 the REF, the analysed and optimised
// amounts and their two ratings, Wert6 and Wert7 the two "above the reference" flags.
class CKundeNutRec;
// The table opened for writing; null when out of memory. Closed and freed by KLCloseKUNDENUT (null: nothing).
BRUNOK_API CKundeNutRec* KLOpenKUNDENUT();
// Deletes every row; with null, of the table opened for this call alone.
BRUNOK_API void KLEmptyKUNDENUT(CKundeNutRec* table);
BRUNOK_API void KLCloseKUNDENUT(CKundeNutRec* table);
// Writes or replaces the row of the key (types C, F and d) and the packed nutrient code; 1 when written.
BRUNOK_API LONG KLWriteToTableKundeNut(CKundeNutRec* table, CFK key, DWORD code, double value1, double value2,
                                       double value3, double value4, double value5, LONG flag1, LONG flag2);
// One cell of the value table: the packed code of its column, the text shown ("-" for a missing row),
// the column's unit and the value (0 when missing).
struct AnaOptValueCell {
  DWORD m_code = 0;
  LONG m_reserved1 = 0, m_reserved2 = 0, m_reserved3 = 0;
  LONG m_reserved4 = -2;
  LONG m_reserved5 = -1;
  CString m_text;
  CString m_unit;
  double m_value = 0;
};
// A row of the value table; the caller owns rows and cells.
struct AnaOptValueRow {
  CPointerArray m_cells;
};
// Appends to the caller's rows (row 0 the header, row r the client of keys[r - 1]; CFK*) the Kestil
// column when asked for and one column per nutrient (DWORD* ids), in list order; 0.
BRUNOK_API LONG BrunokGetAnaOptValues(LONG active, const CPointerArray* nutrients, const CPointerArray* keys,
                                      CPointerArray* table, LONG with_kestil, LONG unused);

// One ingredient of a recipe: its key and amount in grams.
struct IngredientAmountEntry {
  CFK m_key{nullptr, 'b'};
  double m_amount = 0;
};
// Appends the recipe's ingredients (IngredientAmountEntry) to the list, a new one when null, and gives
// the recipe's name, portion size per person and persons when asked; the list.
BRUNOK_API CPointerArray* BrunokIngredientList(const CFK* key, CPointerArray* list, char* name, double* portion,
                                               SHORT* persons);
// Deletes the entries and the list; 0.
BRUNOK_API LONG BrunokIngredientRemoveList(CPointerArray* list);

// ---- Stored plans as foodstuffs ----
// A key of type E (a client session's plan) or H (a catering group's) asked for with
// KLFoodstuffGetNutrients or KLFoodstuffGetNutrientList has the nutrients of the plan's mixture. When
// its cache entry is missing or dirty the request reads the plan into a summary; the line list of
// KLFoodstuffGetNutrients then receives one PlanLine per item and headline (ask with the merge flag 0),
// each with its component's allergen flags, a headline's the union of the items below it.

struct PlanLine {
  // The flags from their eight words, selector bits and texts rebuilt.
  PlanLine(const CFK& key, LONG headline, const CString& text, const DWORD* flag_words)
      : m_key(key), m_headline(headline), m_text(text) {
    for (int i = 0; i < 4; ++i) {
      m_flags.m_contains[i] = flag_words ? flag_words[i] : 0;
      m_flags.m_traces[i] = flag_words ? flag_words[4 + i] : 0;
    }
    m_flags.UpdateTexts();
  }
  CFK m_key;  // an empty key of type b for a headline
  CAlFlags m_flags;
  LONG m_headline = 0;  // 1 for a headline
  CString m_text;
};

// ---- Recipes: amount recalculation, ingredient editing and insertion ----
// Each change runs as one unit of work: a failure leaves recipe, ingredients, search entry and nutrient
// cache as they were and answers its code; out values and amount arrays are written only when it is kept.

// Pre-tests of the three amount changes: 0 when the change may be made, else a negative code that
// BrunokMakeRecipeErrorString words; 0 without a key.
BRUNOK_API LONG BrunokPreTestNeueAnzahlPersonen(const CFK* recipe, int persons, int count);
BRUNOK_API LONG BrunokPreTestNeueAnzahlPersGmF(const CFK* recipe, int persons, int count);
BRUNOK_API LONG BrunokPreTestNeueGesamtMenge(const CFK* recipe, int count, double total);
BRUNOK_API LONG BrunokPreTestNeueMenge(const CFK* recipe, int count, double portion);
// New persons: with a count and an amount array every ingredient is scaled with the persons (separators
// keep theirs) and the total follows; else total and ingredients stay and the portion follows. New total or
// portion: every ingredient and the other amount scaled in proportion. 0, 1 (the cache mark failed), 215
// (a write failed); -1 without a key, for persons outside 1 to 32000, for a total or portion not above 0,
// and for a recipe without persons where the change needs them.
BRUNOK_API LONG BrunokNeueAnzahlPersonen(const CFK* recipe, int persons, int count, double* amounts,
                                         double* out_portion, double* out_total);
BRUNOK_API LONG BrunokNeueGesamtMenge(const CFK* recipe, int count, double* amounts, double total, double* out_portion);
BRUNOK_API LONG BrunokNeueMenge(const CFK* recipe, int count, double* amounts, double portion, double* out_total);
// Sets the text of a pre-test's code (others leave it) and answers its characters; null without a text.
BRUNOK_API const char* BrunokMakeRecipeErrorString(int code, CString* text);

// Ingredient editing. Moves report 0-based indexes (position - 1); direction 0 moves towards position 1,
// any other towards the end, by the number of places (below 1: to the end). 0, 201 (no cursor), 212 (a
// position not written), 216 (the ingredient is not in the recipe: the indexes stay); -1 for a null key.
BRUNOK_API LONG BrunokVerschieben(const CFK* recipe, const CFK* ingredient, int* out_old_index, int* out_new_index,
                                  int direction, int places);
// The measure and the shown name of an ingredient: 0 (also for one the recipe lacks), 201, 206, 215.
BRUNOK_API LONG BrunokNeueSVLNummer(const CFK* recipe, const CFK* ingredient, int number);
BRUNOK_API LONG BrunokNeueBezNummer(const CFK* recipe, const CFK* ingredient, int number);
// A new amount of one ingredient moves the recipe's total by the difference; 0, 1, 200, 201, 206, 214, 215.
BRUNOK_API LONG BrunokNeueMengeZutat(const CFK* recipe, const CFK* ingredient, double amount, double* out_portion,
                                     double* out_total);
// The total as the sum of all ingredients (separators too); 0, 1, 200, 207, 214.
BRUNOK_API LONG BrunokMengeNachRechnen(const CFK* recipe, double* out_portion, double* out_total);
// Deletes the listed ingredients (CFK*; keys the recipe lacks are passed over), renumbers the rest and
// lowers total and stored count by what was deleted; 0, 1, 200, 201, 206, 213, 214 or the search-table
// codes 20, 21, 30, 31; -1 for a null key or list.
BRUNOK_API LONG BrunokDeleteZutat(const CFK* recipe, const CPointerArray* keys, double* out_portion, double* out_total);

// The detail of a foodstuff to insert: the caller's serving-list, third and name numbers are read.
struct IngredientInsertDetail {
  CFK Key{nullptr, 'b'};
  double Amount = 0;
  LONG Mark = 0;
  LONG SvlNumber = 0;
  LONG Third = 0;
  LONG BezNumber = 0;
};

// One foodstuff to insert; the new ingredients follow each other by ascending order number.
struct IngredientInsertItem {
  CFK Key;
  LONG OrderNumber = 0;
  BYTE Flag = 0;
  IngredientInsertDetail* Detail = nullptr;
};

// Inserts the items (IngredientInsertItem*) after the ingredient the position key names: first when it
// names none, last when the recipe lacks it. Each gets one portion of its food (own separators "49" 0.1 g).
// Recipes nested more than ten levels deep are left out with a notice. 0; 1, 20, 203 (nothing to insert),
// 205, 207, 212 (the position key twice), 220 (all present), 2000, or the search-table codes. The key of a
// foodstuff the recipe held goes to out_present (also for 220), the last inserted to out_inserted. 0 and
// nothing done when an argument but the first and the last is null.
BRUNOK_API LONG BrunokEinigeZutatenEinfuegen(HWND owner, const CFK* recipe, const CFK* position,
                                             const CPointerArray* items, CFK* out_present, CFK* out_inserted,
                                             int ignore_changed_portion);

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

// ---- Allergy test of a client's foods and the bad-flag lists ----
// The client's allergy flags, kept by pointer (the caller's set must outlive the tests); answers it.
BRUNOK_API const CAlFlags* BrunokSetClientAllergie(const CAlFlags* flags);
// Tests the foods of a stored plan (E, H, h keys), the optimisation result (with client nutrients) or the
// consumption protocol against the client's flags, into a fresh bad-flag list (the optimisation list with a
// list choice and client nutrients). 0 no test made, 1 nothing found, 2 foods found; count: the foods
// tested.
BRUNOK_API SHORT BrunokAlTestClientAndInitBadList(HWND window, const CFK* key, SHORT list_choice,
                                                  const CString* client_nutrients, LONG consumption_flag, LONG* count);
// The lists of CFK pointers, null until a test made them.
BRUNOK_API CPointerArray* BrunokAlGetBadFlaggedFoodStuffList();
BRUNOK_API CPointerArray* BrunokAlGetBadFlaggedFoodStuffOptList();
BRUNOK_API void BrunokAlClearBadFlagList();

// ---- Recipes and own foods moved, copied and deleted; categories renamed, moved and deleted ----
// A recipe or own food under a new key with every use of the old one; 1, or 0 when the failed keys
// (or, for an own food, the taken new key) were shown. Progress: the caller's bar when show is set, with
// its running total and position (either may be null).
BRUNOK_API LONG KLChangeRecipe(HWND window, const CFK* old_key, const CFK* new_key, LONG show, LONG* total,
                               LONG* position);
BRUNOK_API LONG KLChangeBLSExt(HWND window, const CFK* old_key, const CFK* new_key, LONG show, LONG* total,
                               LONG* position);
// The recipe copied (1 when everything was written) or moved (the change's result) into the target group,
// under its ident or the group's first free one, which goes to out (may be null); 0 for an incomplete
// target group.
BRUNOK_API LONG BrunokRecipeCopy(HWND window, const CFK* source, const CFK* target_group, CFK* out, LONG show,
                                 LONG* total, LONG* position);
BRUNOK_API LONG BrunokRecipeMove(HWND window, const CFK* source, const CFK* target_group, CFK* out, LONG show,
                                 LONG* total, LONG* position);
// The name of the key's category: 1 when its PROVIDER row was written.
BRUNOK_API LONG BrunokCategoryChangeName(const CFK* key, const CString* name);
// A client, plan, recipe or own-food category to another provider, or a recipe group to another group of
// its kind, with everything under it: 1, or 0 (refused, or something stayed; the category then stays too).
BRUNOK_API LONG KLChangeProviderOrGroup(HWND window, const CFK* old_key, const CFK* new_key);
// The deletion protocol: prepare (the deletable keys, owned here until do-it or the provider clear-up;
// null when no state can be made), the count of keys in use, ask (6 yes, 7 no or nothing to delete, -1 no
// state), do it (0, -1 without state; deletes only after yes, frees the state).
BRUNOK_API CPointerArray* KLDeleteRecipeOrBLSExtPrepare(HWND window, const CPointerArray* keys,
                                                        const CPointerArray* names, CFK* user);
BRUNOK_API LONG KLGetCouldNotDel();
BRUNOK_API LONG KLDeleteRecipeOrBLSExtAsk(LONG unused);
BRUNOK_API LONG KLDeleteRecipeDoIt(HWND window);
BRUNOK_API LONG KLDeleteBLSExtDoIt(HWND window);
// Empty recipe groups, and categories (recipe and own-food ones only when empty, client and plan ones
// with everything under them) deleted: the keys deleted, kept until the clear-up or the next call. The
// provider clear-up also drops a deletion protocol that was not carried out.
BRUNOK_API CPointerArray* KLDeleteGroups(const CPointerArray* keys);
BRUNOK_API void KLDeleteGroupsClearUp();
BRUNOK_API CPointerArray* KLDeleteProvider(HWND window, const CPointerArray* keys);
BRUNOK_API void KLDeleteProviderClearUp();

// ---- The restore driver: restore under new keys, the delivered filters, failure information ----
// A text part read record by record, a key taken already overwritten, given the next free key or asked
// about by the conflict word's fields (0 overwrite, 1 new entry, 2 ask; bits 0-1 own foods, 2-3 recipes,
// 4-5 recipe groups, 6-7 standard protocols, 8-9 clients, 10-11 filters). 0 success; 30099 the user
// cancelled a question; 30011 a header the reader refused (its line in the failure information); 30016
// a category without a free key; else the failing step's code.
BRUNOK_API LONG BrunokSerInAllAlternateKey(HWND owner, LONG protected_switch, const char* part_file, LONG conflict_word,
                                           LONG change_mode, LONG* version, CPointerArray* restored_keys);
// The delivered filters ":ORIGINAL:org.qlf" read back; 30907 (after a box) when the file is missing.
BRUNOK_API LONG BrunokSerInOrgFilter(HWND owner);
// The detail of the last restore's failure (cleared when a restore starts) and its line.
BRUNOK_API const char* BrunokSer_get_Error_Info(LONG* line);
// The last status text sent to the main frame.
BRUNOK_API const char* BrunokSer_get_Msg_Info();

// ---- Restore of clients and filters (the import under new keys) ----
// The client record of the current reader with its sessions and data, in one unit of work; the keys of
// the sessions made for level-1 files are appended to the list as new CFK objects (the caller frees
// them). Then the reader's key map is applied to the client's stored plans. 1 when the record was read.
BRUNOK_API LONG RestoreCust(LONG context, const CFK* key, CPointerArray* list);
// The filter record of the head text ("F0" and the name) copied into the temporary filter file.
BRUNOK_API LONG RestoreFilter(const char* head);
// The current reader's temporary filter file, read by the filter library once the reader has ended;
// empty without a reader.
BRUNOK_API const char* RestoreFilterFileName();

// ---- The food table's version test and the plain pointer list ----
// 0 only when the food table holds the test food "B601011" and its version field is not "II.2"; else 1
// (also when the table cannot be read).
BRUNOK_API LONG BrunokBLSVersionsTest();
// With a null list at the address: a new empty list stored there. With a list: the list freed (its
// elements stay the caller's) and the address set to null.
BRUNOK_API void BrunokGetAONumFK(CPointerArray** list);

// ---- The optimisation result readers (ERGSTOFF and ERGVERZ into the engine interface's lists) ----
// Plain records the engine interface reads by member and frees with delete; texts cut to their room and
// zero-ended, an absent source empty or 0.
struct NutrientResultLine {
  LONG group;
  LONG sortKey;
  char code[8];
  char name[64];
  char spareText[32];
  char valueAText[32];
  double valueA;
  char valueBText[32];
  double valueB;
  char markB[16];
  double spareValueB;
  LONG flagB;
  char valueCText[32];
  double valueC;
  char markC[16];
  double spareValueC;
  LONG flagC;
  char valueDText[32];
  double valueD;
  char markD[16];
  double spareValueD;
  LONG flagD;
};

struct FoodstuffResultGroup {
  char text[16];
  double amount;
  char description[32];
};

struct FoodstuffResultLine {
  LONG lineNumber;
  CFK key;
  char name[80];
  FoodstuffResultGroup groups[5];  // analysis; variant 1 and 2 optimised; variant 1 and 2 difference
};

// Each returns the number of lines in the list afterwards. Variant 1 appends a line per row; variant 2
// fills the second variant into the line of the same code or key (a nutrient without one is appended, a
// food without one ignored); the last removes the foods whose first three amounts are all 0.
BRUNOK_API LONG KLReadNutrientResultOpt1(CPointerArray* lines);
BRUNOK_API LONG KLReadNutrientResultOpt2(CPointerArray* lines);
BRUNOK_API LONG KLReadFoodstuffResultOpt1(CPointerArray* lines);
BRUNOK_API LONG KLReadFoodstuffResultOpt2(CPointerArray* lines);
BRUNOK_API LONG KLRemoveZeroFoodstuffFromResult(CPointerArray* lines);

// ---- The batch reader of the planner's result ----
// One reader per library, fed line by line by the result-file reader: KLBOOpenKunde, KLBOGetKundeDataAndDiet,
// KLBOOpen2, KLBOSetNabrelInAnazus, KLBOResetGesamtMenge, the lines, KLBOCheckAndGetName and KLBOClose; after
// each step KLBOReadingGetError. The first error stays until the next KLBOOpenKunde. Out buffers carry their
// capacity as their content: a text is copied only when it is shorter than the run of characters there.
BRUNOK_API LONG KLBOReadingGetError();
// Client, session and consumption of the session key; the length of the session's diet text, -1 when
// the client table or the session is not there. A plan key (F) gets the plan's name in name.
BRUNOK_API LONG KLBOOpenKunde(const CFK* key, char* name);
// The other tables, the three result tables emptied; 1 when the summary table was emptied.
BRUNOK_API LONG KLBOOpen2();
BRUNOK_API LONG KLBOGetNumberOfFieldsKunde();
// The diet text, the client's text (column 17) and the person data (sex -1 when the client table does not
// keep it); the session's days.
BRUNOK_API LONG KLBOGetKundeDataAndDiet(char* diet, char* text, BOPersonData* person);
BRUNOK_API void KLBOSetNabrelInAnazus(LONG flag, const char* first, const char* second);
BRUNOK_API void KLBOSetHammingDistanceInAnazus(double distance);
BRUNOK_API void KLBOSetKdNrAndKestilInAnazus(const CFK* key, const char* first, const char* second);
// One "IS" line as a nutrient row; 1 when written.
BRUNOK_API LONG KLBOErgSetNutrient(const char* code, const char* line, LONG quantity_digits, LONG fuzzy_digits,
                                   LONG unused);
// One "SP" line (code: the planner's alias or food code) as a food row, added to the totals; 1 when written
// or skipped as zero.
BRUNOK_API LONG KLBOErgSetFoodstuff(LONG number, const char* code, const char* line, LONG skip_consumption,
                                    LONG keep_zero);
BRUNOK_API void KLBOSpecialSettingsForMalvik();
// Checks the row counts, writes the summary row and copies the client's name into name.
BRUNOK_API void KLBOCheckAndGetName(char* name);
BRUNOK_API void KLBOResetGesamtMenge();
BRUNOK_API double KLBOGetGesamtAnalyse();
BRUNOK_API double KLBOGetGesamtOptimierung();
BRUNOK_API void KLBOCloseErgVerz();
// Closes every table of the reader and frees the plan portion list; the totals stay.
BRUNOK_API void KLBOClose();
