#pragma once
// Allergy texts, and the allergy test of a client's foods with its bad-flag lists.

#include "brunok/api.h"
#include "common/allergy/al_flags.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Allergy texts ----
// Writes the allergy text with every allergen and trace flag set into a buffer holding 24 or more characters.
BRUNOK_API void KLSetAllFlagsInBuffer(char* buffer);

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
