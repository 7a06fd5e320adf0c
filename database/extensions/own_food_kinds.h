#pragma once
// The kinds (ARTEN) and groups (GRUPPEN) of own foods, kept in step with the foods: a new food's kind and
// group are entered when missing, one that no own food uses any more is removed.

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

// 1, or the result of the last insert or delete made; keys of other types than X are left alone.
LONG CheckOwnFoodKindAndGroup(const CFK* new_key, const CFK* old_key);
// 1 while an own food of the key's kind (and group) is left, 0 when none, -1 when that cannot be told.
int OwnFoodsLeft(const CFK& key, bool with_group);
