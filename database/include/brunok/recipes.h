#pragma once
// Recipes: categories, new recipes, counts, names and texts, ingredient lists, paging and pictures.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

class CChunkBuffer;
class ShopListItem;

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

// ---- Recipes: paging and pictures ----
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

// ---- Recipes: ingredients with their amounts ----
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
