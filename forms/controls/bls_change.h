#pragma once
// The name-and-portion change of a food-table food in a protocol position, shared by the protocol forms:
// the diet library's dialog prepared from the position's texts and flags, its result stored as the food's
// change record.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

// The result word's bits.
inline constexpr LONG kBlsNameInUse = 0x40;
inline constexpr LONG kBlsSecondAmount = 0x80;
inline constexpr LONG kBlsOwnEquivalent = 0x100;
// The change record takes the portion text as well.
inline constexpr LONG kBlsStorePortion = 0x08;

struct BlsChangeTexts {
  CString name;         // the food's own name
  CString alternative;  // in and out: the name the user gave
  CString unit;
  CString second_text;
  CString first_amount;
  CString second_amount;
  CString third_amount;  // in and out: the equivalent portion size
  LONG alternative_flag = 0;
  LONG second_flag = 0;
  LONG third_flag = 0;
};

// The flags as the dialog takes them: 0x40 name in use, 0x80 second amount, 0x100 own equivalent size.
LONG BlsStateFlags(const BlsChangeTexts& texts);

// Runs the dialog with the shell windows disabled; on OK the chosen name and equivalent size come back
// into the texts and are stored for the food. The result flags, 0 when cancelled; state_flags (may be
// null) gets the flags the dialog started with.
LONG EditBLSChange(HWND owner, const CFK& key, LONG serving, BlsChangeTexts& texts, LONG* state_flags);
