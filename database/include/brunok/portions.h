#pragma once
// Kitchen units, servings and alternative names of foods, and the take-over of older databases'
// food-table changes.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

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
