#pragma once
// The diet library's branded diet line: its products stand as pseudo-nutrients "SI03" to "SI30" for branded
// foods of the food extensions ("X 38 2090001" and following), some of its modifiers have generic
// replacements, and some are vitamin products.

#include "common/fuzzy/diet_entry.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "morvax/morvax.h"

class CPointerArray;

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

// ---- A client's diet data and the branded line's switch ----
// Appends copies of the profile's "SI" fuzzy sets, sorted by their zero value (smallest first).
MORVAX_API void KDGetFuzzySetsForClientEsser(const CKDEsser* profile, CPointerArray* list);
// The client's person (whole centimetres and grams), the group of the stored selection (or the first
// offered one), the groups, the available and chosen modifiers, the profile's product fuzzy sets, the
// window-less dialog and the profile into their holders, the planning days and the selection. The lists
// are emptied first; a missing client leaves everything.
MORVAX_API void KDGetDietDataForCFK(const CFK* client, CKDPersonInfo* person, LONG* group_id, CPointerArray* fuzzy_sets,
                                    CPointerArray* groups, CPointerArray* available, CPointerArray* chosen,
                                    CKDDlg** dialog, CKDEsser** profile, LONG* client_value, CString* selection);
// The entry's values into the outs (an index outside the list fills nothing); answers -1.
MORVAX_API LONG KDFZGMOGetClientDietSelectAt(const CPointerArray* entries, LONG index, CString* name, LONG* id,
                                             DWORD* sort, LONG* has_dialog, LONG* needs_profile);
// Without restore the branded-line modifiers of the pairs are removed and their replacements chosen;
// with restore the replacements go and the recorded modifiers come back.
MORVAX_API void KDEntferneNuvessaDiaeten(const CFK* client, const CKDPersonInfo* person, const CPointerArray* pairs,
                                         const CPointerArray* groups, CPointerArray* available, CPointerArray* chosen,
                                         CKDDlg** dialog, CKDEsser** profile, LONG group_id, LONG restore,
                                         CString* selection);
// Before an optimisation or when a client is left: the client's diets recorded into the pairs and
// switched, written (mode 3) and read again; then the customer's minimum and maximum settings (their
// result, 47 for a failed write) or, with restore, the branded line's first step (0).
MORVAX_API LONG KDSwitchPrepare(HWND parent, const CFK* client, LONG restore, LONG customer1, LONG customer2,
                                CFK* minmax_key, CPointerArray* chosen, CPointerArray* pairs, CPointerArray* groups,
                                CPointerArray* available, LONG minmax_value);
// Deletes the fuzzy-set copies (and the entries) and empties the lists.
MORVAX_API void KDRemoveDietDataForCKFFuzzyOnly(CPointerArray* fuzzy_sets);
MORVAX_API void KDRemoveDietDataForCKF(CPointerArray* fuzzy_sets, CPointerArray* entries);
