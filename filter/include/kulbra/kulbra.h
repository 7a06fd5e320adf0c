#pragma once
// The filter library: named foodstuff filters in one pool kept in ":DATEN:FILTER.BIN" and exchanged as
// text filter files, the result lists that the database library fills through the callbacks below, and
// the recipe selection. It uses the texts library for texts, settings, paths and error reports.

#include "framework/types.h"

#define KULBRA_API extern "C" __attribute__((visibility("default")))

#include "kulbra/filter_dialogs.h"

class CFK;
class COutFile;
class CPointerArray;
class CKLFResultListEntry;

// ---- Result-list callbacks of the database library ----
// A result list is the caller's CPointerArray of CKLFResultListEntry pointers; every entry is made and
// freed here. Null lists, keys and entries are ignored.

// Sets the list's count; new slots are null, entries beyond the new count are not freed.
KULBRA_API void Kulbra_RL_SetSize(CPointerArray* list, LONG count);
// A new entry of the key (20 bytes) and name at the index, the list grown to reach it; whatever pointer
// stood there is replaced without being freed.
KULBRA_API void Kulbra_RL_NewEntry(CPointerArray* list, LONG index, const CFK* key, const char* name);
// count values of 0.0 (the old ones freed); with_lower also makes the lower values a copy of them.
KULBRA_API void Kulbra_RLE_NewArray(CKLFResultListEntry* entry, LONG count, LONG with_lower);
// Frees the entry with its arrays and texts, never the members of a group.
KULBRA_API void Kulbra_Remove_RLE(CKLFResultListEntry* entry);
// Frees the entry at the index (the list grown to reach it) and empties its slot.
KULBRA_API void KulbraDeleteParle(CPointerArray* list, LONG index);
// Frees the list's storage once its entries are freed; answers 0.
KULBRA_API LONG KulbraParleRemoveAll(CPointerArray* list);
// The same for the lists of allergen parts of a filter run; the parts belong to their filter.
KULBRA_API void KulbraFlagFilterRemoveAll(CPointerArray* list);

// ---- The filter pool ----

// Writes the pool file; answers 0.
KULBRA_API LONG KDFoodStuffFilterSavePool();
// Deletes every filter of the pool, if it was made yet; the pool file is not written. Answers 0.
KULBRA_API LONG KDFoodStuffFilterClearPool();
// Reads a text filter file into the pool; a filter already there is overwritten (mode 0), added beside
// under a new name (1), or the user is asked (2). 0 read completely, 1 an error (recorded), 2 cancelled.
KULBRA_API LONG KDFoodStuffFilterReadFromAscFile(const char* path, LONG mode);
// Appends every filter to an existing text filter file; 1 when it cannot be opened or written.
KULBRA_API LONG KDFoodStuffFilterAppendToAscFile(const char* path);
// Writes every filter into the caller's open file at its position, without flushing or closing it;
// 1 for a null file or one in error.
KULBRA_API LONG KDFoodStuffFilterAscWriteToWRITECLASS(COutFile* file);

// ---- Recipe selection and extra information ----

// 1 when the recipe selection holds a recipe.
KULBRA_API LONG KulbraIsRecipeSelection();
// The code part of the recipe chosen last (empty for key types without one); valid until the next call.
KULBRA_API const char* KulbraGetSelectedRecipe();
// The same, and the recipe's type letter and provider into the buffers (2 and 3 bytes, either may be null).
KULBRA_API const char* KulbraGetSelectedRecipe2(char* type_letter, char* provider);
// 1 while the user has restricted the filter's search to the caller's own object.
KULBRA_API LONG KulbraGetExtraInfo();
KULBRA_API void KulbraResetExtraInfo();
