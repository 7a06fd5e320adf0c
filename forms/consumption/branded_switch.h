#pragma once
// The branded diet line's switch of one client at a time: the client whose diets and minimum and maximum
// settings the diet library changed last is remembered with the lists it handed back, and switched back
// before another client is prepared.

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CPointerArray;

namespace branded_switch {

// The lists every preparation hands the diet library: A the groups, B the available modifiers, C the
// chosen ones, D the recorded pairs.
struct Lists {
  CPointerArray* a;
  CPointerArray* b;
  CPointerArray* c;
  CPointerArray* d;
};
Lists State();
const CFK& RememberedKey();

// The remembered client's diets back (the line's first step); nothing for a key without an ident.
void SwitchBack();
// The client becomes the remembered one, the one before switched back, unless it is the same. The lists
// go with the client they were filled for, the pairs too: another client's pairs would bring its diets.
void TakeOver(const CFK& client);
// Empties the four lists (the pairs with them).
void EmptyAll();
// The lists emptied and the key's 15 characters blanked; nothing switched back.
void Forget();

}  // namespace branded_switch

// Called by the menu dialog when it goes: the remembered client switched back, while the setting "with
// branded-line foods" is on.
void RestoreSwitchedClient();
// Called by the client management list on a row change: with the setting on and another key, the
// remembered client is switched back and the key remembered.
void SwitchToClient(const CFK& client);
// Called by the client data form after a diet change: the lists emptied and the key's text blanked.
void ForgetSwitchedClient();
