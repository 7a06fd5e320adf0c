#pragma once
// The condensator of the shopping list.

#include "brunok/api.h"

class ShopListItem;

// ---- The condensator of the shopping list ----
// Replaces an item's food by the base entry of its family in the search table, converting the amount
// to buy in mode 2 (by a nutrient ratio) or 3 (by fixed factors).
BRUNOK_API void BrunokOpenBLSCondensator(LONG mode, LONG recipes_resolved);
BRUNOK_API void BrunokCloseBLSCondensator();
// A new empty item for null; else destroys the item and gives null.
BRUNOK_API ShopListItem* BrunokGetCondensedNumFK(ShopListItem* item);
// 1 when the result item holds a condensed food.
BRUNOK_API LONG BrunokUseBLSCondensator(const ShopListItem* in, ShopListItem* out);
