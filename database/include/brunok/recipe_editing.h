#pragma once
// Recipes edited: amounts recalculated, ingredients edited and inserted; recipes and own foods moved,
// copied and deleted; categories renamed, moved and deleted.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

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
