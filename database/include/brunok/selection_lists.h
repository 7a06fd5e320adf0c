#pragma once
// The selection lists of standard protocols, positions and sessions.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"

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
