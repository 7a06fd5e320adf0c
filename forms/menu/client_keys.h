#pragma once
// The current client, the current group-catering plan and the working mode (0 clients, 1 group catering)
// as the settings library keeps them: read, chosen by mode, written back with the standard protocol of
// the chosen key, and switched when the menu moves between its client and plan sections.

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

// Set by the menu's switch into its client or plan section; the mode then reaches the settings through
// SwitchClientMode only.
bool& ModeChanged();

// The stored keys, or the default key of their type (provider "A0", blank ident) when none is stored.
void LoadCurrentClientKeys(CFK* client, CFK* plan);
void PickCurrentKey(LONG mode, const CFK* client, const CFK* plan, CFK* current);
void StoreCurrentClientKeys(LONG mode, CFK* client, CFK* plan, const CFK* current);
void SwitchClientMode(LONG mode);

// The key the client forms work on: the current plan in group-catering mode, else the current client;
// the empty key of type b when none is stored.
CFK* GetCurrentClientKey(CFK* key);
