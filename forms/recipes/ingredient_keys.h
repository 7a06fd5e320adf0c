#pragma once
// The ingredient form's keyboard without a window: which keys of its edits and its list go to the form's
// key handler, what the three numeric edits take, and the Tab cycle of its fields.

#include "framework/types.h"

// The keys held while a key arrives: Shift, Ctrl, and whether F7 or F8 is down.
struct IngredientModifiers {
  bool shift = false;
  bool ctrl = false;
  bool f7_down = false;
  bool f8_down = false;
  static IngredientModifiers Now();
};

// The form's key handler sees the key: Tab always, of the key-downs Escape and the function keys, and with
// Ctrl the keys of its commands. Decided by the key and the modifiers, never by the flags' scan code.
bool RoutesToForm(UINT code, int kind, const IngredientModifiers& modifiers);

// After the form left the key: what a numeric edit holding `length` characters (with a selection or not)
// does with it (kind 0 a key going down, else a character or a key going up). True lets the edit take it;
// false swallows it.
bool NumericEditTakes(UINT code, int kind, int length, bool has_selection, int limit);

// The character limits of the total, persons and per-person edits.
inline constexpr int kTotalDigits = 9, kPersonsDigits = 5, kPerPersonDigits = 6;
// Codes of HandleKey that are no keys: apply the persons, the total, the amount per person.
inline constexpr int kApplyPersons = -1, kApplyTotal = -2, kApplyPerPerson = -3;

// The field after (or before) the id in the Tab cycle 1036, 1037, 1038, 1020, 1021, the list.
int NextFocusId(int id, bool backwards);
