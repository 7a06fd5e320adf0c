#pragma once
// The diet library's branded diet line: its products stand as pseudo-nutrients "SI03" to "SI30" for branded
// foods of the food extensions ("X 38 2090001" and following), some of its modifiers have generic
// replacements, and some are vitamin products.

#include "framework/cstring.h"
#include "framework/types.h"
#include "morvax/morvax.h"

class CPointerArray;

// A group or modifier of a client's diet lists, made and freed by the library.
struct KDDietEntry {
  LONG m_index = 0;  // in the module set
  DWORD m_sort = 0;
  LONG m_id = 0;
  LONG m_index2 = 0;
  LONG m_zero1 = 0, m_zero2 = 0;
  LONG m_hasDialog = 0;
  LONG m_needsProfile = 0;
  CString m_name;
};

// A chosen modifier and its replacement: -2 for a modifier outside the branded line, -1 or 0 for one
// without a replacement.
struct KDDietPair {
  LONG m_id = 0;
  LONG m_replacement = -2;
};

// 1 for the 27 vitamin-product modifiers.
MORVAX_API LONG KDTestForVitaminProduct(LONG modifier);
// The branded food key of the product code (exact case), a library constant, or null. amount gets the daily
// amount factor (tripled or doubled by the current diets for SI30 and SI25); for "X 38 2090014" the
// current diets may name another product and a second one (second_key, second_amount).
MORVAX_API const char* KDGetSBLSFromSI(const char* code, double* amount, const CPointerArray* entries,
                                       const char** second_key, double* second_amount);
// Appends the 31 branded foods (new CFK objects) and answers the list's count; Remove deletes and empties.
MORVAX_API LONG KDGetALlNuvessaLMList(CPointerArray* list);
MORVAX_API void KDRemoveALlNuvessaLMList(CPointerArray* list);
// 43, the number of branded-line modifiers.
MORVAX_API LONG KDGetALlNuvessaModifs();
// 1 and the pair's replacement when the modifier is one of the branded line, else 0 (the pair untouched).
MORVAX_API LONG KDTestIflNuvessaModifAndErsatz(LONG modifier, KDDietPair* pair);
// Appends a pair per chosen entry unless its id is already in the list as an id or a replacement.
MORVAX_API void KDErfasseAktuelleDiaeten(const CPointerArray* chosen, CPointerArray* pairs);
MORVAX_API void KDRemoveDietSwitchSel(CPointerArray* pairs);

// ---- A client's diet lists (entries are KDDietEntry, the caller's lists) ----
class CFK;
class CKDDlg;
class CKDEsser;
class CKDPersonInfo;
class CString;
// The groups offered to the person as entries; the window-less dialog goes into the holder (one there is
// deleted first), the first group's id into default_group. Answers 0.
MORVAX_API LONG KDGetBaseForGMO(const CKDPersonInfo* person, CKDDlg** dialog, CPointerArray* groups,
                                LONG* default_group);
// The position of the group in the list, 0 when no entry has the id.
MORVAX_API LONG KDGetGroupIndexFromCode(const CPointerArray* groups, LONG group_id);
// For the group's position, the modifiers available and chosen in the stored selection (lists may be
// null); the profile of the selection goes into the holder, the first failing position (or -1) to failing.
MORVAX_API void KDGetDietsForCD(const char* selection, LONG group_id, CKDEsser** profile, const CKDPersonInfo* person,
                                CKDDlg* dialog, const CPointerArray* groups, CPointerArray* available,
                                CPointerArray* chosen, LONG* failing);
// The modifier added to or removed from the client's diet: the selection saved with the dialog, then
// person and selection written into the client's data (mode 3) and the chosen list replaced. 1 when the
// changed selection was saved and written, else 0 (nothing written).
MORVAX_API LONG KDFZSelectDietForCDGroup(const CFK* client, const CKDPersonInfo* person, const CPointerArray* groups,
                                         CPointerArray* available, CPointerArray* chosen, CKDDlg** dialog,
                                         CKDEsser** profile, LONG group_id, LONG modifier, CString* selection);
MORVAX_API LONG KDFZRemoveDietForCDGroup(const CFK* client, const CKDPersonInfo* person, const CPointerArray* groups,
                                         CPointerArray* available, CPointerArray* chosen, CKDDlg** dialog,
                                         CKDEsser** profile, LONG group_id, LONG modifier, CString* selection);
// Person and selection into the client's data with the mode; a salutation only where none is stored
// ("Frau", "Herr" or "GV"). The database layer's result.
MORVAX_API LONG KDClientDataToDB(const CFK* client, const CKDPersonInfo* person, const char* selection, LONG mode);
// Deletes the entries of both lists (either may be null).
MORVAX_API void KDRemoveGetGOMODataForCFK(CPointerArray* first, CPointerArray* second);
// Deletes the profile and the window-less dialog and clears both holders.
MORVAX_API void KDRemoveDietDlgEsserForCKF(CKDDlg** dialog, CKDEsser** profile);
