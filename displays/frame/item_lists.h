#pragma once
// The library's two lists of display items, the client list and the foodstuff list, and the selector
// that names the current one. Item 0 of the current list is the item an export loads; the items added
// after it form the comparison list. Reads never grow a list: an index outside it stands for the last item.

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CKDNutItem;

CPointerArray& ClientItems();
CPointerArray& FoodstuffItems();
CPointerArray& CurrentItems();
bool IsClientListCurrent();
void SelectClientList();
void SelectFoodstuffList();
// The client list for a key of type d, else the foodstuff list.
void SelectListForKey(const CFK& key);

int ItemCount();
// The item at the index of the current list; an index outside the list (-1 among them) gives the last item,
// an empty list null. The list is never grown by a read.
CKDNutItem* ItemAt(int index);
// The index ItemAt reads: -1 for an empty list.
int BoundedIndex(int index);

CKDNutItem* NewItem();
void FreeItem(CKDNutItem* item);
// Frees every item of the list and empties it.
void FreeItems(CPointerArray& items);
// The current list becomes one new empty item 0.
void ResetItemList();

// Whether a key may join the comparison list: coded keys (B, R, X, b) with a code of seven characters as
// the food table writes them, numbered keys (C, F, d) with a number of 1 to 8 digits or capitals.
bool IsKeyAcceptedForList(const CFK& key);
// 0 when the key is refused; 1 when an item of the current list already has it or when a new item with it
// was appended and loaded.
int AddItemToList(const CFK& key, LONG serving, LONG option, double consumed);
